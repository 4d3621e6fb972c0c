// The run-progress dialog: the batch runs on the window's own thread and
// pumps events through the progress interface, so "Cancel" is seen between
// rows.
#include "ui/pavl_progress_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "engine/count/pavl_batch.h"
#include "platform/user_message.h"
#include "ui/qt_progress.h"
#include "ui/screen_fit.h"

TOKBottomDlg4::TOKBottomDlg4(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("OKBottomDlg4"));
  setWindowTitle(QStringLiteral("Pavlen-lumo! execute"));
  create_controls();
  connect_signals();
}

void TOKBottomDlg4::create_controls() {
  Label1 = new QLabel(QStringLiteral("Execute"));
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setMinimumWidth(320);
  ProgressBar1 = new QProgressBar;
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"));
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(ProgressBar1);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TOKBottomDlg4::connect_signals() {
  connect(CancelBtn, &QPushButton::clicked, this, &TOKBottomDlg4::CancelBtnClick);
}

void TOKBottomDlg4::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The batch starts once the window is on the screen and its modal loop
  // runs, so that its progress and "Cancel" are there to see and use.
  if (!event->spontaneous()) QTimer::singleShot(0, this, &TOKBottomDlg4::FormActivate);
}

void TOKBottomDlg4::FormActivate() {
  if (running_) return;
  running_ = true;
  fit_to_screens(this);
  QtProgress progress(ProgressBar1, Label1);
  last_result_ = pavl_batch_run(progress, 0);
  const std::string message = pavl_batch_message(last_result_);
  if (!message.empty()) platform::show_warning(message.c_str());
  running_ = false;
  QTimer::singleShot(0, this, &QDialog::close);
}

void TOKBottomDlg4::CancelBtnClick() { pavl_batch_stop(1); }

void TOKBottomDlg4::reject() {
  if (running_) {
    pavl_batch_stop(1);
    return;
  }
  QDialog::reject();
}
