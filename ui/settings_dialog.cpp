// The settings dialog: builds the seven pages, moves every setting between
// the settings block and its control, and keeps the three dependent boxes
// usable only while the box they depend on is ticked.
#include "ui/settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <string>

#include "config/settings_access.h"
#include "ui/screen_fit.h"
#include "ui/text_convert.h"

namespace {

// Upper bound of the "Extracted max number" spin edit; FormActivate shows a stored value above it
// as 0, so 2000000 appears as 0 and OK then stores 0.
constexpr int kMaxModuleRecords = 1000000;
// Upper bound of the "Maximum number of different folders" spin edit; FormActivate shows a stored
// value above it as 0, so 300 appears as 0.
constexpr int kMaxFolderDepth = 255;

// Each browse button passes one default extension and one filter to browse. This pair serves
// Button1 and Button6.
constexpr const char* kExeDefaultExt = "exe";
constexpr const char* kExeFilter = "Execution file(*.exe)|*.EXE|All files(*.*)|*.*";
// Serves Button2 (Edit3).
constexpr const char* kAutoDefaultExt = "lmc";
constexpr const char* kAutoFilter = "Auto execution file(*.lmc)|*.lmc|All files(*.*)|*.*";
// Shared by Button3, which uses kRuleFilter, and by Button4 and Button5, which use kResultFilter.
constexpr const char* kCsvDefaultExt = "csv";
constexpr const char* kRuleFilter = "String replace file(*.csv)|*.CSV|All files(*.*)|*.*";
constexpr const char* kResultFilter = "Result of static analysis(*.csv)|*.csv";

// The *_set accessors take each flag as an int, so a tick becomes exactly 1 and no tick becomes 0.
int ticked(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

// Converts the edit's text to the CP932 string the accessors take, the reverse of from_cp932 in
// FormActivate. The returned temporary lives to the end of the full expression, so its c_str()
// stays valid for the whole accessor call in OKBtnClick.
std::string text_of(const QLineEdit* edit) { return to_cp932(edit->text()); }

// An edit with its browse button beside it.
QWidget* edit_with_button(QLineEdit* edit, QPushButton* button) {
  // The row has zero margins so the edit lines up with controls that stand alone.
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  // Stretch factor 1 gives the edit all spare width, while the button keeps its own size.
  layout->addWidget(edit, 1);
  layout->addWidget(button);
  return row;
}

// A label over the control it names, for captions too long to stand beside.
void add_labelled(QVBoxLayout* layout, const char* caption, QWidget* control) {
  // The label has no parent until the layout adds it, which gives it the layout's widget as
  // parent.
  layout->addWidget(new QLabel(QString::fromLatin1(caption)));
  layout->addWidget(control);
}

QLabel* form_label(const char* caption) { return new QLabel(QString::fromLatin1(caption)); }

// Keeps a dependent box indented under the box that governs it.
QWidget* indented(QWidget* control) {
  // The row gets a 20-pixel left margin and no other margin, so the box sits in line with its
  // governing box but shifted right.
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(20, 0, 0, 0);
  layout->addWidget(control);
  return row;
}

}  // namespace

// The order matters: create_controls sets every member pointer that connect_signals then uses.
// Settings are not loaded here; showEvent loads them at each showing.
TPagesDlg::TPagesDlg(QWidget* parent) : QDialog(parent), picker_(default_open_file_picker()) {
  setObjectName(QStringLiteral("PagesDlg"));
  setWindowTitle(QStringLiteral("Mirto-lumo! system setting"));
  create_controls();
  connect_signals();
  // The four items are indices 0 to 3, and that index is what FormActivate loads and OKBtnClick
  // stores as the line separation code: 0 is CR+LF, 3 is AUTO.
  ComboBox1->clear();
  ComboBox1->addItems({QStringLiteral("CR+LF"), QStringLiteral("CR"), QStringLiteral("LF"), QStringLiteral("AUTO")});
  // CheckBox3 starts unticked, so no toggled signal has fired yet. The rule runs here by hand so
  // that CheckBox4 starts disabled.
  CheckBox3Click();
}

// The object name equals the member name, so each box can also be found by name.
QCheckBox* TPagesDlg::check_box(const char* name, const char* caption) {
  auto* box = new QCheckBox(QString::fromLatin1(caption));
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

QLineEdit* TPagesDlg::line_edit(const char* name) {
  auto* edit = new QLineEdit;
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

QPushButton* TPagesDlg::browse_button(const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromLatin1(caption));
  button->setObjectName(QString::fromLatin1(name));
  // Buttons in a dialog are auto-default by default and would take Enter while focused. With that
  // turned off, Enter keeps going to OKBtn, the default button.
  button->setAutoDefault(false);
  return button;
}

// Adds the 11 items "0" to "10", so an item's index equals its number; index 3 shows "3" and is
// stored as 3.
QComboBox* TPagesDlg::position_list(const char* name) {
  auto* list = new QComboBox;
  list->setObjectName(QString::fromLatin1(name));
  for (int i = 0; i <= 10; ++i) list->addItem(QString::number(i));
  return list;
}

// Every make_* call fills the member pointers of its page's controls, and FormActivate and
// OKBtnClick read those pointers later.
void TPagesDlg::create_controls() {
  PageControl1 = new QTabWidget;
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->setUsesScrollButtons(false);  // every page's tab in sight
  TabSheet1 = make_step_calculation_page();
  TabSheet2 = make_step_compare_page();
  TabSheet3 = make_file_operation_page();
  TabSheet4 = make_extension_page();
  TabSheet5 = make_auto_execution_page();
  TabSheet6 = make_others_page();
  TabSheet7 = make_static_analysis_page();
  const struct {
    QWidget* page;
    const char* name;
    const char* caption;
  } pages[] = {{TabSheet1, "TabSheet1", "Step calculation"},
               {TabSheet2, "TabSheet2", "Step compare"},
               {TabSheet3, "TabSheet3", "File operation"},
               {TabSheet4, "TabSheet4", "Extension file operation"},
               {TabSheet5, "TabSheet5", "Auto execution"},
               {TabSheet6, "TabSheet6", "Others"},
               {TabSheet7, "TabSheet7", "Static analysis"}};
  // Tabs are added in array order, so TabSheet7 is the last tab; FormActivate looks its index up
  // again before hiding or showing it.
  for (const auto& p : pages) {
    p.page->setObjectName(QString::fromLatin1(p.name));
    PageControl1->addTab(p.page, QString::fromLatin1(p.caption));
  }

  OKBtn = new QPushButton(QStringLiteral("OK"));
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  // Enter anywhere in the dialog runs OKBtnClick, because browse buttons are not auto-default.
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"));
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  // Setting the layout on the dialog reparents every page and button to it, so the dialog owns and
  // later deletes them all.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl1);
  layout->addLayout(buttons);
}

QWidget* TPagesDlg::make_step_calculation_page() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  // The list is empty here; the constructor fills it once every control exists.
  ComboBox1 = new QComboBox;
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  auto* form = new QFormLayout;
  form->addRow(form_label("Line separation code"), ComboBox1);
  layout->addLayout(form);
  CheckBox1 = check_box("CheckBox1", "Count number of steps by module");
  CheckBox2 = check_box("CheckBox2", "Ignore the line with only space or control code");
  CheckBox3 = check_box("CheckBox3", "Count multi-statement as line separation");
  CheckBox4 = check_box("CheckBox4", "Ignore line separation code at multi-statement count");
  CheckBox7 = check_box("CheckBox7", "Valid multiple comment");
  CheckBox8 = check_box("CheckBox8", "Count EOF line with text");
  CheckBox16 = check_box("CheckBox16", "Count code in the pre-processor");
  CheckBox18 = check_box("CheckBox18", "Step count of all comments");
  CheckBox26 = check_box("CheckBox26", "Total number of steps do not count as a blank line");
  CheckBox29 = check_box("CheckBox29", "Counts the file size of zero");
  CheckBox36 = check_box("CheckBox36", "Calculated the comment rate from the number of steps");
  layout->addWidget(CheckBox1);
  layout->addWidget(CheckBox2);
  layout->addWidget(CheckBox3);
  // CheckBox4 is governed by CheckBox3: CheckBox3Click disables and clears it whenever CheckBox3
  // is unticked.
  layout->addWidget(indented(CheckBox4));
  for (QCheckBox* box : {CheckBox7, CheckBox8, CheckBox16, CheckBox18, CheckBox26, CheckBox29, CheckBox36})
    layout->addWidget(box);
  layout->addStretch(1);
  return page;
}

QWidget* TPagesDlg::make_step_compare_page() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  ComboBox2 = new QComboBox;
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  // Indices 0 to 9 show "1" to "10" and indices 10 to 12 show "AUTO 1" to "AUTO 3". The stored
  // value is the index, not the number shown, so a stored 4 shows as "5".
  for (int i = 1; i <= 10; ++i) ComboBox2->addItem(QString::number(i));
  ComboBox2->addItems({QStringLiteral("AUTO 1"), QStringLiteral("AUTO 2"), QStringLiteral("AUTO 3")});
  CSpinEdit2 = new QSpinBox;
  CSpinEdit2->setObjectName(QStringLiteral("CSpinEdit2"));
  CSpinEdit2->setRange(0, kMaxFolderDepth);
  auto* form = new QFormLayout;
  form->addRow(form_label("Number of lines judge that is the same"), ComboBox2);
  form->addRow(form_label("Maximum number of different folders"), CSpinEdit2);
  layout->addLayout(form);

  CheckBox19 = check_box("CheckBox19", "Character string is replaced");
  Edit4 = line_edit("Edit4");
  Button3 = browse_button("Button3", "Browse..");
  layout->addWidget(CheckBox19);
  // Button3 fills Edit4 through browse with the csv extension and kRuleFilter.
  add_labelled(layout, "String replaced date file", edit_with_button(Edit4, Button3));

  CheckBox12 = check_box("CheckBox12", "Ignore all space or control code at compare steps");
  CheckBox5 = check_box("CheckBox5", "Count deleted steps as changed steps");
  CheckBox6 = check_box("CheckBox6", "Count not-changed steps in the changed module as re-used steps");
  CheckBox31 = check_box("CheckBox31", "Count not-changed steps in out of the module as re-used steps");
  CheckBox15 = check_box("CheckBox15", "Same module name in separate files doesn't compare");
  CheckBox20 = check_box("CheckBox20", "Count changed steps as deleted steps");
  CheckBox22 = check_box("CheckBox22", "Two or more same name files are compare");
  CheckBox23 = check_box("CheckBox23", "Ignore case at compare steps");
  CheckBox24 = check_box("CheckBox24", "Delete file dosen't compare");
  layout->addWidget(CheckBox12);
  layout->addWidget(CheckBox5);
  layout->addWidget(CheckBox6);
  // CheckBox31 is enabled only while CheckBox6 is unticked (CheckBox6Click and FormActivate);
  // disabling it leaves its tick in place, and OK still stores that tick.
  layout->addWidget(indented(CheckBox31));
  for (QCheckBox* box : {CheckBox15, CheckBox20, CheckBox22, CheckBox23, CheckBox24}) layout->addWidget(box);
  layout->addStretch(1);
  return page;
}

QWidget* TPagesDlg::make_file_operation_page() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);

  auto* select = new QGroupBox(QStringLiteral("Select file"));
  auto* select_layout = new QVBoxLayout(select);
  CheckBox9 = check_box("CheckBox9", "Don't target sub folder for file search");
  CheckBox10 = check_box("CheckBox10", "Clear file list when folder selected");
  CheckBox13 = check_box("CheckBox13", "Record the selected folder");
  CheckBox30 = check_box("CheckBox30", "View a list of files that have not been registered");
  for (QCheckBox* box : {CheckBox9, CheckBox10, CheckBox13, CheckBox30}) select_layout->addWidget(box);
  layout->addWidget(select);

  auto* edit = new QGroupBox(QStringLiteral("Edit file"));
  auto* edit_layout = new QVBoxLayout(edit);
  Edit1 = line_edit("Edit1");
  Button1 = browse_button("Button1", "Browse..");
  Edit2 = line_edit("Edit2");
  add_labelled(edit_layout, "Path for used editor", edit_with_button(Edit1, Button1));
  // Edit2 has no browse button; its text is stored as typed.
  add_labelled(edit_layout, "Line specification option (Line number = %d  File name = %s)", Edit2);
  layout->addWidget(edit);
  layout->addStretch(1);
  return page;
}

QWidget* TPagesDlg::make_extension_page() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* edit = new QGroupBox(QStringLiteral("Edit file"));
  auto* edit_layout = new QVBoxLayout(edit);
  Edit8 = line_edit("Edit8");
  Button6 = browse_button("Button6", "Browse..");
  add_labelled(edit_layout, "Path for used editor", edit_with_button(Edit8, Button6));
  layout->addWidget(edit);
  layout->addStretch(1);
  return page;
}

QWidget* TPagesDlg::make_auto_execution_page() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);

  auto* setting = new QGroupBox(QStringLiteral("Setting auto execution file"));
  auto* setting_layout = new QVBoxLayout(setting);
  CheckBox32 = check_box("CheckBox32", "Save a registered folder");
  CheckBox33 = check_box("CheckBox33", "Show a message to auto execution file after loading");
  setting_layout->addWidget(CheckBox32);
  setting_layout->addWidget(CheckBox33);
  layout->addWidget(setting);

  auto* run = new QGroupBox(QStringLiteral("Auto execution"));
  auto* run_layout = new QVBoxLayout(run);
  Edit3 = line_edit("Edit3");
  Button2 = browse_button("Button2", "Browse..");
  add_labelled(run_layout, "Used file", edit_with_button(Edit3, Button2));
  layout->addWidget(run);
  layout->addStretch(1);
  return page;
}

QWidget* TPagesDlg::make_others_page() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);

  auto* property = new QGroupBox(QStringLiteral("Result property"));
  auto* property_layout = new QVBoxLayout(property);
  CheckBox17 = check_box("CheckBox17", "Display class name in result list");
  CheckBox11 = check_box("CheckBox11", "Display result with counting number of classes and modules");
  CheckBox34 = check_box("CheckBox34", "Display counts the comment and empty lines in step count");
  for (QCheckBox* box : {CheckBox17, CheckBox11, CheckBox34}) property_layout->addWidget(box);
  layout->addWidget(property);

  auto* cutting = new QGroupBox(QStringLiteral("Module cutting"));
  auto* cutting_layout = new QVBoxLayout(cutting);
  CSpinEdit1 = new QSpinBox;
  CSpinEdit1->setObjectName(QStringLiteral("CSpinEdit1"));
  // Stored values above this range show as 0 (see FormActivate); QSpinBox limits what the user can
  // enter to 0..1000000.
  CSpinEdit1->setRange(0, kMaxModuleRecords);
  auto* form = new QFormLayout;
  form->addRow(form_label("Extracted max number"), CSpinEdit1);
  cutting_layout->addLayout(form);
  CheckBox14 = check_box("CheckBox14", "Comment on the module header is cut out");
  cutting_layout->addWidget(CheckBox14);
  layout->addWidget(cutting);

  auto* output = new QGroupBox(QStringLiteral("Result output"));
  auto* output_layout = new QVBoxLayout(output);
  CheckBox21 = check_box("CheckBox21", "Save total steps and actual steps in step compare");
  CheckBox28 = check_box("CheckBox28", "Save total steps, actual steps and percentage of comments");
  CheckBox25 = check_box("CheckBox25", "Tally the step compare separately inside and out of module");
  CheckBox27 = check_box("CheckBox27", "Save modified of file tally the step compare ");
  CheckBox35 = check_box("CheckBox35", "Save total steps, actual steps and comments steps, empty steps");
  output_layout->addWidget(CheckBox21);
  // CheckBox28 and CheckBox35 are governed by CheckBox21: while it is unticked they are cleared
  // and disabled.
  output_layout->addWidget(indented(CheckBox28));
  output_layout->addWidget(indented(CheckBox35));
  output_layout->addWidget(CheckBox25);
  output_layout->addWidget(CheckBox27);
  layout->addWidget(output);
  layout->addStretch(1);
  return page;
}

QWidget* TPagesDlg::make_static_analysis_page() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);

  auto* csv = new QGroupBox(QStringLiteral("Result file of static analysis"));
  auto* form = new QFormLayout(csv);
  Edit5 = line_edit("Edit5");
  // All six position lists hold "0" to "10", and each stores its index directly.
  ComboBox3 = position_list("ComboBox3");
  ComboBox4 = position_list("ComboBox4");
  ComboBox5 = position_list("ComboBox5");
  ComboBox6 = position_list("ComboBox6");
  ComboBox7 = position_list("ComboBox7");
  ComboBox8 = position_list("ComboBox8");
  Edit9 = line_edit("Edit9");
  Edit10 = line_edit("Edit10");
  form->addRow(form_label("CSV file header"), Edit5);
  form->addRow(form_label("Path position"), ComboBox3);
  form->addRow(form_label("Line position"), ComboBox4);
  form->addRow(form_label("Code position"), ComboBox5);
  form->addRow(form_label("Description position"), ComboBox6);
  form->addRow(form_label("Expanded 1 position"), ComboBox7);
  form->addRow(form_label("Expanded 2 position"), ComboBox8);
  form->addRow(form_label("Expanded name 1"), Edit9);
  form->addRow(form_label("Expanded name 2"), Edit10);
  layout->addWidget(csv);

  auto* files = new QGroupBox(QStringLiteral("Result file"));
  auto* files_form = new QFormLayout(files);
  Edit6 = line_edit("Edit6");
  Button4 = browse_button("Button4", "Browse...");
  Edit7 = line_edit("Edit7");
  Button5 = browse_button("Button5", "Browse...");
  files_form->addRow(form_label("After change"), edit_with_button(Edit6, Button4));
  files_form->addRow(form_label("Before change"), edit_with_button(Edit7, Button5));
  layout->addWidget(files);
  layout->addStretch(1);
  return page;
}

// Must run after create_controls, since every pointer connected here is set there. The context
// object this drops all these connections when the dialog is destroyed.
void TPagesDlg::connect_signals() {
  connect(OKBtn, &QPushButton::clicked, this, &TPagesDlg::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &TPagesDlg::CancelBtnClick);
  // toggled (not clicked): a tick set while loading runs the rule as well.
  connect(CheckBox3, &QCheckBox::toggled, this, &TPagesDlg::CheckBox3Click);
  // Like CheckBox3, this and CheckBox21 react to toggled, so ticks set by FormActivate also update
  // the dependent boxes.
  connect(CheckBox6, &QCheckBox::toggled, this, &TPagesDlg::CheckBox6Click);
  connect(CheckBox21, &QCheckBox::toggled, this, &TPagesDlg::CheckBox21Click);
  // Each lambda pairs one button with the edit it fills and the extension and filter pair for that
  // kind of file.
  connect(Button1, &QPushButton::clicked, this, [this] { browse(Edit1, kExeDefaultExt, kExeFilter); });
  connect(Button2, &QPushButton::clicked, this, [this] { browse(Edit3, kAutoDefaultExt, kAutoFilter); });
  connect(Button3, &QPushButton::clicked, this, [this] { browse(Edit4, kCsvDefaultExt, kRuleFilter); });
  connect(Button4, &QPushButton::clicked, this, [this] { browse(Edit6, kCsvDefaultExt, kResultFilter); });
  connect(Button5, &QPushButton::clicked, this, [this] { browse(Edit7, kCsvDefaultExt, kResultFilter); });
  connect(Button6, &QPushButton::clicked, this, [this] { browse(Edit8, kExeDefaultExt, kExeFilter); });
}

// The base handler runs first. Only non-spontaneous shows, those started by show() or exec(),
// reload the controls, so a show that comes from the window system leaves unsaved edits alone.
void TPagesDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormActivate();
}

// Each call overwrites every control with the values in the settings block, so edits left by an
// earlier Cancel are gone at the next showing.
void TPagesDlg::FormActivate() {
  // The sysprm_get arguments come in the same order as the sysprm_set arguments in OKBtnClick. The
  // two lists must be changed together.
  int delimit, lcntknd, noneflg, multflg, subfflg, foldclr, delcflg, usecflg, cmtmlflg, dlnonflg, eofflg,
      cmpnoflg, fldsvflg, mdcutmax, mdcutflg, moutusec;
  sysprm_get(&delimit, &lcntknd, &noneflg, &multflg, &subfflg, &foldclr, &delcflg, &usecflg, &cmtmlflg,
             &dlnonflg, &eofflg, &cmpnoflg, &fldsvflg, &mdcutmax, &mdcutflg, &moutusec);
  // Note that fcmptime comes before allcount here, and cmpprm_set likewise takes CheckBox27 before
  // CheckBox26.
  int nextlchk, mdcmpflg, pathcnt, preproct, viewcls, cmtcount, cgstrflg, bdelcflg, outmode, fcmpmode, striflg,
      delcmpmd, fcmpoutm, fcmptime, allcount, outcmtmd, zerofile, filechk;
  cmpprm_get(&nextlchk, &mdcmpflg, &pathcnt, &preproct, &viewcls, &cmtcount, &cgstrflg, &bdelcflg, &outmode,
             &fcmpmode, &striflg, &delcmpmd, &fcmpoutm, &fcmptime, &allcount, &outcmtmd, &zerofile, &filechk);
  int autofldsv, autostop, cmtspccnt, cmtspcout, cmtpermode;
  outprm_get(&autofldsv, &autostop, &cmtspccnt, &cmtspcout, &cmtpermode);

  // In this order, so that the dependent boxes are set after the boxes that
  // govern them.
  ComboBox1->setCurrentIndex(delimit);
  // setChecked emits toggled only when the state changes. For example, a stored multflg of 1 on an
  // unticked CheckBox3 runs CheckBox3Click, which enables CheckBox4 before dlnonflg sets
  // CheckBox4's tick.
  const struct {
    QCheckBox* box;
    int value;
  } boxes[] = {{CheckBox1, lcntknd},   {CheckBox2, noneflg},   {CheckBox3, multflg},    {CheckBox4, dlnonflg},
               {CheckBox5, delcflg},   {CheckBox6, usecflg},   {CheckBox7, cmtmlflg},   {CheckBox8, eofflg},
               {CheckBox12, cmpnoflg}, {CheckBox20, bdelcflg}, {CheckBox21, outmode},   {CheckBox22, fcmpmode},
               {CheckBox23, striflg},  {CheckBox24, delcmpmd}, {CheckBox25, fcmpoutm},  {CheckBox27, fcmptime},
               {CheckBox26, allcount}, {CheckBox28, outcmtmd}, {CheckBox29, zerofile},  {CheckBox30, filechk},
               {CheckBox31, moutusec}, {CheckBox32, autofldsv}, {CheckBox33, autostop}, {CheckBox34, cmtspccnt},
               {CheckBox35, cmtspcout}, {CheckBox36, cmtpermode}};
  // Any nonzero value ticks the box, not just 1.
  for (const auto& b : boxes) b.box->setChecked(b.value != 0);

  // Applied by hand because CheckBox21Click does not run when CheckBox21 already held outmode.
  // With outmode 0, both boxes end up unticked even if outcmtmd or cmtspcout was 1, so OK then
  // stores 0 for them.
  if (outmode != 0) {
    CheckBox28->setEnabled(true);
    CheckBox35->setEnabled(true);
  } else {
    CheckBox28->setChecked(false);
    CheckBox28->setEnabled(false);
    CheckBox35->setChecked(false);
    CheckBox35->setEnabled(false);
  }
  // Set by hand for the same reason; it matches CheckBox6Click. No tick is cleared.
  CheckBox31->setEnabled(usecflg == 0);

  CheckBox9->setChecked(subfflg != 0);
  CheckBox10->setChecked(foldclr != 0);
  // MDCNTFLG comes from its own accessor and is stored back through mdcnt_set.
  CheckBox11->setChecked(mdcnt_get() != 0);
  CheckBox13->setChecked(fldsvflg != 0);
  CheckBox14->setChecked(mdcutflg != 0);
  CheckBox16->setChecked(preproct != 0);
  CheckBox17->setChecked(viewcls != 0);
  CheckBox18->setChecked(cmtcount != 0);
  CheckBox19->setChecked(cgstrflg != 0);

  char editor[kPathSize], editopt[128], extedit[kPathSize];
  // The accessor fills the three buffers as CP932 text, and from_cp932 turns each into the edit's
  // text.
  editor_prm_get(editor, editopt, extedit);
  Edit1->setText(from_cp932(editor));
  Edit2->setText(from_cp932(editopt));
  Edit8->setText(from_cp932(extedit));

  // Values up to kMaxModuleRecords pass through unchanged; for example, 500 shows as 500.
  CSpinEdit1->setValue(mdcutmax > kMaxModuleRecords ? 0 : mdcutmax);

  char autoexec[kPathSize], cgstrpth[kPathSize];
  autoexec_path_get(autoexec);
  Edit3->setText(from_cp932(autoexec));
  cgstrpth_get(cgstrpth);
  Edit4->setText(from_cp932(cgstrpth));

  CheckBox15->setChecked(mdcmpflg != 0);
  // The index goes in as stored; as built, index 0 shows "1".
  ComboBox2->setCurrentIndex(nextlchk);
  CSpinEdit2->setValue(pathcnt > kMaxFolderDepth ? 0 : pathcnt);

  char csvapath[kPathSize], csvbpath[kPathSize], csvhdstr[512], ext1nam[64], ext2nam[64];
  int patno, linno, datno, dscno, ext1no, ext2no;
  // Paths and the header come back in the same order that csvprm_set takes them (Edit6, Edit7,
  // Edit5). The six positions are indices into lists of "0" to "10".
  csvprm_get(csvapath, csvbpath, csvhdstr, &patno, &linno, &datno, &dscno, &ext1no, &ext2no, ext1nam, ext2nam);
  ComboBox3->setCurrentIndex(patno);
  ComboBox4->setCurrentIndex(linno);
  ComboBox5->setCurrentIndex(datno);
  ComboBox6->setCurrentIndex(dscno);
  ComboBox7->setCurrentIndex(ext1no);
  ComboBox8->setCurrentIndex(ext2no);
  Edit5->setText(from_cp932(csvhdstr));
  Edit6->setText(from_cp932(csvapath));
  Edit7->setText(from_cp932(csvbpath));
  Edit9->setText(from_cp932(ext1nam));
  Edit10->setText(from_cp932(ext2nam));

  // The page is only hidden when schmode_get returns 0. Its controls are still loaded here and
  // still stored by OK.
  PageControl1->setTabVisible(PageControl1->indexOf(TabSheet7), schmode_get() != 0);

  // Runs after every control is loaded, on the dialog as shown. The move or no-move result is not
  // used.
  fit_to_screens(this);
  // Focus starts on Cancel at every showing.
  CancelBtn->setFocus();
}

// Stores every control back through the same accessor groups FormActivate read, then accepts.
void TPagesDlg::OKBtnClick() {
  // The argument order mirrors the sysprm_get order in FormActivate. The ComboBox1 index is the
  // line separation code, 0 to 3.
  sysprm_set(ComboBox1->currentIndex(), ticked(CheckBox1), ticked(CheckBox2), ticked(CheckBox3), ticked(CheckBox9),
             ticked(CheckBox10), ticked(CheckBox5), ticked(CheckBox6), ticked(CheckBox7), ticked(CheckBox4),
             ticked(CheckBox8), ticked(CheckBox12), ticked(CheckBox13), CSpinEdit1->value(), ticked(CheckBox14),
             ticked(CheckBox31));
  cmpprm_set(ComboBox2->currentIndex(), ticked(CheckBox15), CSpinEdit2->value(), ticked(CheckBox16),
             ticked(CheckBox17), ticked(CheckBox18), ticked(CheckBox19), ticked(CheckBox20), ticked(CheckBox21),
             ticked(CheckBox22), ticked(CheckBox23), ticked(CheckBox24), ticked(CheckBox25), ticked(CheckBox27),
             ticked(CheckBox26), ticked(CheckBox28), ticked(CheckBox29), ticked(CheckBox30));
  outprm_set(ticked(CheckBox32), ticked(CheckBox33), ticked(CheckBox34), ticked(CheckBox35), ticked(CheckBox36));
  // Each text_of temporary lives until the call returns, so the c_str() pointers are valid
  // throughout.
  editor_prm_set(text_of(Edit1).c_str(), text_of(Edit2).c_str(), text_of(Edit8).c_str());
  mdcnt_set(ticked(CheckBox11));
  autoexec_path_set(text_of(Edit3).c_str());
  cgstrpth_set(text_of(Edit4).c_str());
  csvprm_set(text_of(Edit6).c_str(), text_of(Edit7).c_str(), text_of(Edit5).c_str(), ComboBox3->currentIndex(),
             ComboBox4->currentIndex(), ComboBox5->currentIndex(), ComboBox6->currentIndex(),
             ComboBox7->currentIndex(), ComboBox8->currentIndex(), text_of(Edit9).c_str(), text_of(Edit10).c_str());
  // Runs after every value, including the line separation code from ComboBox1, has been stored.
  edt_delimit_apply();
  accept();
}

// Stores nothing; the next showing reloads every control from the settings block.
void TPagesDlg::CancelBtnClick() { reject(); }

// The box is unticked before it is disabled, so a disabled CheckBox4 holds no tick from this path
// and OK stores 0 for DLNONFLG.
void TPagesDlg::CheckBox3Click() {
  if (CheckBox3->isChecked()) {
    CheckBox4->setEnabled(true);
  } else {
    CheckBox4->setChecked(false);
    CheckBox4->setEnabled(false);
  }
}

// The inverse of the box's own tick, and the tick of CheckBox31 is left alone; for example,
// ticking CheckBox6 greys out a ticked CheckBox31, which OK still stores as 1.
void TPagesDlg::CheckBox6Click() { CheckBox31->setEnabled(!CheckBox6->isChecked()); }

// Clears the dependent ticks before disabling them, the same order as CheckBox3Click.
void TPagesDlg::CheckBox21Click() {
  const bool on = CheckBox21->isChecked();
  if (!on) {
    CheckBox28->setChecked(false);
    CheckBox35->setChecked(false);
  }
  CheckBox28->setEnabled(on);
  CheckBox35->setEnabled(on);
}

// With no picker set, or with an empty result, the edit keeps its text. A chosen path goes into
// the edit unconverted, and OK converts it to CP932.
void TPagesDlg::browse(QLineEdit* edit, const char* default_ext, const char* filter) {
  OpenFileRequest request;
  request.default_ext = QString::fromLatin1(default_ext);
  request.filter = QString::fromLatin1(filter);
  request.folder = start_folder_of(edit->text());
  const QString chosen = picker_ ? picker_(this, request) : QString();
  if (!chosen.isEmpty()) edit->setText(chosen);
}
