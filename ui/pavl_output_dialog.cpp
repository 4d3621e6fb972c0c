// The output-folder dialog over the settings OUTPATH and MKPAVLDIR, which
// have no accessor group: the dialog reads and writes the block itself.
#include "ui/pavl_output_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "config/fixed_text.h"
#include "config/settings_block.h"
#include "config/startup.h"
#include "ui/screen_fit.h"
#include "ui/text_convert.h"

// picker_ starts as the default chooser; set_folder_picker can replace it, and an empty one makes
// Browse do nothing.
TOKBottomDlg5::TOKBottomDlg5(QWidget* parent) : QDialog(parent), picker_(default_folder_picker()) {
  setObjectName(QStringLiteral("OKBottomDlg5"));
  setWindowTitle(QStringLiteral("Pavlen-lumo! execute"));
  create_controls();
  connect_signals();
}

void TOKBottomDlg5::create_controls() {
  Edit1 = new QLineEdit;
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setMinimumWidth(320);
  Button1 = new QPushButton(QStringLiteral("Browse..."));
  Button1->setObjectName(QStringLiteral("Button1"));
  // Without this, Browse would become the default button while focused, and Enter in the edit box
  // could press it instead of OK.
  Button1->setAutoDefault(false);
  CheckBox1 = new QCheckBox(QStringLiteral("Create a destination folder in the current date and time"));
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));

  auto* folder = new QHBoxLayout;
  folder->addWidget(Edit1, 1);
  folder->addWidget(Button1);

  OKBtn = new QPushButton(QStringLiteral("OK"));
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"));
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Output folder")));
  layout->addLayout(folder);
  layout->addWidget(CheckBox1);
  layout->addLayout(buttons);
  // The dialog takes its layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TOKBottomDlg5::connect_signals() {
  connect(Button1, &QPushButton::clicked, this, &TOKBottomDlg5::Button1Click);
  connect(OKBtn, &QPushButton::clicked, this, &TOKBottomDlg5::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TOKBottomDlg5::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only a show caused by the program refills the controls, so each opening reloads the stored
  // values.
  if (!event->spontaneous()) FormActivate();
}

void TOKBottomDlg5::FormActivate() {
  fit_to_screens(this);
  // An empty OUTPATH is written into the settings at once, so it stays even if Cancel follows.
  if (g_sys_settings.outpath[0] == '\0') copy_cut(g_sys_settings.outpath, g_program_folder);
  Edit1->setText(from_cp932(g_sys_settings.outpath));
  CheckBox1->setChecked(g_sys_settings.mkpavldir != 0);
  // The dialog opens with the focus on Cancel.
  CancelBtn->setFocus();
}

void TOKBottomDlg5::Button1Click() {
  // An empty result, from a cancelled chooser or from no picker at all, leaves the settings
  // untouched.
  const QString chosen = picker_ ? picker_(this, from_cp932(g_sys_settings.outpath)) : QString();
  if (chosen.isEmpty()) return;
  // The chosen folder goes into the settings at once, and a later Cancel does not undo it.
  copy_cut(g_sys_settings.outpath, to_cp932(chosen).c_str());
  Edit1->setText(from_cp932(g_sys_settings.outpath));
}

void TOKBottomDlg5::OKBtnClick() {
  // OK stores whatever the edit box holds, including typed text, and the check box as 1 or 0.
  copy_cut(g_sys_settings.outpath, to_cp932(Edit1->text()).c_str());
  g_sys_settings.mkpavldir = CheckBox1->isChecked() ? 1 : 0;
  accept();
}
