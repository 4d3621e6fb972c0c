/*
 * Builds a fixed-size modal dialog whose controls sit in a three-column grid: label, control, and
 * an optional "About..." button. Each showing reloads every control from g_autoexec and from
 * g_sys_settings.autofldsv. Save writes them all back in the same order and accepts, while Cancel
 * only rejects. The two folder buttons start from result_start_ and pavl_start_, which are taken
 * from the stored paths at each showing and replaced by each folder picked. The two file buttons
 * start from the stored search path and extension path.
 */
#include "ui/autoexec_editor_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "config/autoexec_file.h"
#include "config/fixed_text.h"
#include "ui/window_pickers.h"
#include "ui/screen_fit.h"
#include "ui/text_convert.h"

namespace {

// Shared by ComboBox3 and ComboBox7. An item's position is the number stored in rslslct or
// pavlslct.
const QStringList kSelectItems = {"Select all",    "Select New + Original", "Select New",    "Select Original",
                                  "Select Changed", "Select Re-used",       "Select Deleted"};

// The list cannot be edited, so what Save stores is an item's position in items, or -1 when no
// item is current.
QComboBox* combo(QWidget* parent, const char* name, const QStringList& items) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setEditable(false);
  box->addItems(items);
  return box;
}

QLineEdit* edit(QWidget* parent, const char* name, int max_length) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setMaxLength(max_length);
  return e;
}

QPushButton* about_button(QWidget* parent, const char* name) {
  auto* b = new QPushButton("About...", parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

// A stored value outside 0 .. count - 1 leaves the box blank instead of selecting a wrong item.
// For example, exemode 7 with four items shows nothing, and Save then stores -1.
void show_index(QComboBox* box, int value) { box->setCurrentIndex(value >= 0 && value < box->count() ? value : -1); }

// The limit is the smaller of the field's size and keep + 1, and it counts CP932 bytes. For
// example, a 600-byte field with keep 521 gives 522. The edit's maximum length counts characters,
// and a CP932 character can take two bytes.
void store_text(char* field, std::size_t size, std::size_t keep, const QLineEdit* e) {
  const std::string text = to_cp932(e->text());
  copy_cut(field, std::min(size, keep + 1), text.c_str());
}

}  // namespace

TOKBottomDlg6::TOKBottomDlg6(QWidget* parent) : QDialog(parent) {
  setObjectName("TOKBottomDlg6");
  create_controls();
  connect_signals();
}

void TOKBottomDlg6::create_controls() {
  setWindowTitle("Save File Auto Execution");
  // Only title, system menu and close hints are set under CustomizeWindowHint, so the window gets
  // no minimize or maximize buttons.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::CustomizeWindowHint);
  setFixedSize(465, 521);
  setModal(true);

  CheckBox1 = new QCheckBox("Save a registered folder", this);
  CheckBox1->setObjectName("CheckBox1");
  ComboBox1 = combo(this, "ComboBox1",
                    {"No execution ", "Step comparison ", "Step count change after ", "Step count change before"});
  ComboBox2 = combo(this, "ComboBox2",
                    {"Result data(*.csv)", "Result data(*.html)", "Result data(*.txt)", "Tag file(*.tag)",
                     "File Result data(*.csv)", "File Result data(*.html)", "File Result data(*.txt)",
                     "Class Result data(*.csv)", "Class Result data(*.html)", "Class Result data(*.txt)"});
  // These lengths match the keep values Save passes for the same fields: 255 for the result name
  // and 521 for each path.
  Edit1 = edit(this, "Edit1", 255);
  Edit2 = edit(this, "Edit2", 521);
  Button1 = about_button(this, "Button1");
  CheckBox2 = new QCheckBox("Do not display a warning message", this);
  CheckBox2->setObjectName("CheckBox2");
  ComboBox3 = combo(this, "ComboBox3", kSelectItems);
  ComboBox4 = combo(this, "ComboBox4",
                    {"None Search ", "All code target ", "Comments exclusion ", "All code object (word) ",
                     "Comments exclusion (word) ", "Static analysis results file"});
  Edit3 = edit(this, "Edit3", 521);
  Button2 = about_button(this, "Button2");
  ComboBox5 = combo(this, "ComboBox5", {"Select all ", "Search one or more selected"});
  ComboBox6 = combo(this, "ComboBox6", {"Not save ", "Save to specified folder ", "Save the date and time folder"});
  Edit4 = edit(this, "Edit4", 521);
  Button3 = about_button(this, "Button3");
  ComboBox7 = combo(this, "ComboBox7", kSelectItems);
  Edit5 = edit(this, "Edit5", 521);
  Button4 = about_button(this, "Button4");
  OKBtn = new QPushButton("Save", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  CancelBtn->setAutoDefault(false);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(12, 10, 12, 10);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(6);
  int row = 0;
  // A row with a label puts the control in column 1, one column wide when a button follows in
  // column 2, otherwise two columns wide. A row without a label spans all three columns from
  // column 0.
  auto add = [&](const char* label, QWidget* control, QWidget* button = nullptr) {
    if (label != nullptr) grid->addWidget(new QLabel(label, this), row, 0);
    grid->addWidget(control, row, label != nullptr ? 1 : 0, 1, label != nullptr ? (button ? 1 : 2) : 3);
    if (button != nullptr) grid->addWidget(button, row, 2);
    ++row;
  };
  add(nullptr, CheckBox1);
  add("Execute mode", ComboBox1);
  add("Save result mode", ComboBox2);
  add("Result file name", Edit1);
  add("Path of result folder", Edit2, Button1);
  add(nullptr, CheckBox2);
  add("Select result", ComboBox3);
  add("Search mode", ComboBox4);
  add("Path of select search result", Edit3, Button2);
  add("Select search result", ComboBox5);
  add("Pavlen-lumo! Save result", ComboBox6);
  add("Pavlen-lumo! path of result folder", Edit4, Button3);
  add("Pavlen-lumo! Select result", ComboBox7);
  add("Path of system data file", Edit5, Button4);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(grid->horizontalSpacing());
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  // The Save and Cancel row comes after the last control row and spans all three columns. The
  // stretch pushes both buttons to the right.
  grid->addLayout(buttons, row, 0, 1, 3);
  grid->setColumnStretch(1, 1);
}

void TOKBottomDlg6::connect_signals() {
  connect(OKBtn, &QPushButton::clicked, this, &TOKBottomDlg6::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button1, &QPushButton::clicked, this, &TOKBottomDlg6::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TOKBottomDlg6::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TOKBottomDlg6::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TOKBottomDlg6::Button4Click);
}

void TOKBottomDlg6::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Filling the controls at every showing means edits from a cancelled showing are gone the next
  // time the dialog opens.
  FormActivate();
}

void TOKBottomDlg6::FormActivate() {
  fit_to_screens(this);
  const autoexec_rec& a = g_autoexec;
  CheckBox1->setChecked(g_sys_settings.autofldsv != 0);
  show_index(ComboBox1, a.exemode);
  show_index(ComboBox2, a.rslmode);
  Edit1->setText(from_cp932(a.rslname));
  Edit2->setText(from_cp932(a.rslpath));
  CheckBox2->setChecked(a.msgmode != 0);
  show_index(ComboBox3, a.rslslct);
  show_index(ComboBox4, a.schmode);
  Edit3->setText(from_cp932(a.schpath));
  show_index(ComboBox5, a.schslct);
  show_index(ComboBox6, a.pavlauto);
  Edit4->setText(from_cp932(a.pavlpath));
  show_index(ComboBox7, a.pavlslct);
  Edit5->setText(from_cp932(a.syspath));
  // The pickers start from the stored paths. Typing in Edit2 or Edit4 does not move these start
  // folders; only a picked folder does.
  copy_cut(result_start_, a.rslpath);
  copy_cut(pavl_start_, a.pavlpath);
  CancelBtn->setFocus();
}

void TOKBottomDlg6::OKBtnClick() {
  autoexec_rec& a = g_autoexec;
  // This flag belongs to the system settings, not to the auto-execution record, unlike every other
  // control.
  g_sys_settings.autofldsv = CheckBox1->isChecked() ? 1 : 0;
  // A combo with no current item stores -1.
  a.exemode = ComboBox1->currentIndex();
  a.rslmode = ComboBox2->currentIndex();
  // The keep values repeat the edits' maximum lengths: 255 for the result name and 521 for the
  // paths below.
  store_text(a.rslname, sizeof a.rslname, 255, Edit1);
  store_text(a.rslpath, sizeof a.rslpath, 521, Edit2);
  a.msgmode = CheckBox2->isChecked() ? 1 : 0;
  a.rslslct = ComboBox3->currentIndex();
  a.schmode = ComboBox4->currentIndex();
  store_text(a.schpath, sizeof a.schpath, 521, Edit3);
  a.schslct = ComboBox5->currentIndex();
  a.pavlauto = ComboBox6->currentIndex();
  store_text(a.pavlpath, sizeof a.pavlpath, 521, Edit4);
  a.pavlslct = ComboBox7->currentIndex();
  store_text(a.syspath, sizeof a.syspath, 521, Edit5);
  accept();
}

void TOKBottomDlg6::Button1Click() {
  const QString chosen = pick_folder(this, QString(), from_cp932(result_start_));
  // An empty choice means the picker was cancelled, so the start folder and the edit stay as they
  // were.
  if (chosen.isEmpty()) return;
  copy_cut(result_start_, to_cp932(chosen).c_str());
  // The edit is refilled from result_start_, so it shows the path as that buffer holds it.
  Edit2->setText(from_cp932(result_start_));
}

void TOKBottomDlg6::Button3Click() {
  const QString chosen = pick_folder(this, QString(), from_cp932(pavl_start_));
  if (chosen.isEmpty()) return;
  copy_cut(pavl_start_, to_cp932(chosen).c_str());
  Edit4->setText(from_cp932(pavl_start_));
}

// The file dialog starts in the stored search path, not in whatever Edit3 now holds. Only the
// first chosen file is used.
void TOKBottomDlg6::Button2Click() {
  FileRequest request;
  request.filter = "Keyword search file(*.txt);;All files(*.*)";
  request.default_suffix = "txt";
  request.start_folder = from_cp932(g_autoexec.schpath);
  const QStringList chosen = pick_open_files(this, request);
  if (!chosen.isEmpty()) Edit3->setText(chosen.first());
}

void TOKBottomDlg6::Button4Click() {
  FileRequest request;
  request.filter = "System file(*.dat);;All files(*.*)";
  request.default_suffix = "dat";
  // The start folder comes from the system settings' extension path, not from Edit5 or the stored
  // syspath.
  request.start_folder = from_cp932(g_sys_settings.extpath);
  const QStringList chosen = pick_open_files(this, request);
  if (!chosen.isEmpty()) Edit5->setText(chosen.first());
}
