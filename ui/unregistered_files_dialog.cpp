/*
 * Builds a fixed-size modal dialog that lists the paths file registration skipped, in a read-only
 * memo with OK. Controls sit at absolute positions inside a sunken frame. The caller fills the
 * memo with set_lines before showing it, and each showing fits the window to the screens.
 */
#include "ui/unregistered_files_dialog.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ui/screen_fit.h"
#include "ui/text_convert.h"

TOKBottomDlg2::TOKBottomDlg2(QWidget* parent) : QDialog(parent) {
  setObjectName("TOKBottomDlg2");
  create_controls();
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

void TOKBottomDlg2::create_controls() {
  setWindowTitle("File registration");
  // The customized flags keep the title, system menu and close button but leave off minimize and
  // maximize; closing from the title bar rejects the dialog.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::CustomizeWindowHint);
  // The size is fixed because every child below is placed by absolute geometry inside this area.
  setFixedSize(481, 257);
  setModal(true);

  Bevel1 = new QFrame(this);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setFrameShape(QFrame::StyledPanel);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Bevel1->setGeometry(8, 8, 465, 206);

  Label1 = new QLabel("The following files were not registered.", this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(16, 14, 449, 18);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  // Without wrapping, long paths stay on one line and are reached through the horizontal scroll
  // bar.
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setGeometry(16, 36, 449, 170);

  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  OKBtn->setGeometry(203, 222, 75, 25);
}

void TOKBottomDlg2::set_lines(const std::vector<std::string>& lines) {
  QStringList text;
  for (const std::string& line : lines) text << from_cp932(line);
  // Each path becomes one line; an empty vector leaves the memo empty.
  Memo1->setPlainText(text.join('\n'));
}

void TOKBottomDlg2::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

void TOKBottomDlg2::FormActivate() { fit_to_screens(this); }
