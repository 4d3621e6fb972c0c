// The result-file dialog: two edits with their choosers over the settings
// CSVAPATH and CSVBPATH.
#include "ui/static_analysis_file_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "config/settings_access.h"
#include "ui/screen_fit.h"
#include "ui/text_convert.h"

// The picker is taken from the default at construction; set_open_file_picker can replace it
// afterwards, and an empty picker makes both browse buttons do nothing.
TOKBottomDlg::TOKBottomDlg(QWidget* parent) : QDialog(parent), picker_(default_open_file_picker()) {
  setObjectName(QStringLiteral("OKBottomDlg"));
  setWindowTitle(QStringLiteral("Static analysis"));
  create_controls();
  connect_signals();
}

void TOKBottomDlg::create_controls() {
  auto make_edit = [](const char* name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMinimumWidth(320);
    return edit;
  };
  // Browse buttons are not auto-default, so pressing Enter in an edit still goes to the default OK
  // button rather than opening a chooser.
  auto make_button = [](const char* name) {
    auto* button = new QPushButton(QStringLiteral("Browse..."));
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
  };
  Edit6 = make_edit("Edit6");
  Edit7 = make_edit("Edit7");
  Button4 = make_button("Button4");
  Button5 = make_button("Button5");

  auto* group = new QGroupBox(QStringLiteral("Result file"));
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel(QStringLiteral("After change")), 0, 0);
  grid->addWidget(Edit6, 0, 1);
  grid->addWidget(Button4, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Before change")), 1, 0);
  grid->addWidget(Edit7, 1, 1);
  grid->addWidget(Button5, 1, 2);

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
  layout->addWidget(group);
  layout->addLayout(buttons);
  // A fixed size constraint sizes the dialog to its layout and keeps the user from resizing it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TOKBottomDlg::connect_signals() {
  connect(Button4, &QPushButton::clicked, this, &TOKBottomDlg::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TOKBottomDlg::Button5Click);
  connect(OKBtn, &QPushButton::clicked, this, &TOKBottomDlg::OKBtnClick);
  // Cancel only rejects, so edits made since the last showing are dropped and the stored paths
  // stay as they were.
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TOKBottomDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only non-spontaneous shows, those from show() or exec(), reload the stored paths; a show from
  // the window system, such as a restore after minimizing, keeps what the user has typed.
  if (!event->spontaneous()) FormActivate();
}

void TOKBottomDlg::FormActivate() {
  fit_to_screens(this);
  char csvapath[kPathSize], csvbpath[kPathSize];
  // Both stored paths come back as CP932 bytes and are converted to Unicode only for display.
  csvpath_get(csvapath, csvbpath);
  Edit6->setText(from_cp932(csvapath));
  Edit7->setText(from_cp932(csvbpath));
  OKBtn->setFocus();
}

void TOKBottomDlg::Button4Click() { browse(Edit6); }

void TOKBottomDlg::Button5Click() { browse(Edit7); }

void TOKBottomDlg::OKBtnClick() {
  // Both paths are written together, converted back to CP932, before the dialog closes with
  // accepted; an empty edit is stored as an empty path.
  csvpath_set(to_cp932(Edit6->text()).c_str(), to_cp932(Edit7->text()).c_str());
  accept();
}

void TOKBottomDlg::browse(QLineEdit* edit) {
  OpenFileRequest request;
  request.default_ext = QStringLiteral("csv");
  request.filter = QStringLiteral("Result of static analysis(*.csv)|*.csv");
  // The chooser starts in a folder derived from the edit's current text, so a second browse opens
  // where the first choice was.
  request.folder = start_folder_of(edit->text());
  const QString chosen = picker_ ? picker_(this, request) : QString();
  // A cancelled chooser or an absent picker yields an empty name, which leaves the edit unchanged.
  if (!chosen.isEmpty()) edit->setText(chosen);
}
