/*
 * Checks that the dialog loads the global settings block into its widgets on FormActivate and
 * writes them back on OK, leaving the block alone on Cancel or Escape. The fixture zeroes the
 * block and the first language definition before each test and restores them afterwards. Each test
 * seeds g_sys_settings, activates the dialog, may change widgets, then presses OK or cancels. Most
 * tests compare the block byte for byte with a copy taken beforehand. Modal runs are answered
 * through test::ModalDriver, and the browse buttons go through an injected file picker so no real
 * chooser opens.
 */
#include "ui/settings_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "config/factory_defaults.h"
#include "config/fixed_text.h"
#include "config/lang_def.h"
#include "config/settings_block.h"
#include "config/startup.h"
#include "modal_driver.h"
#include "test_support.h"
#include "ui/text_convert.h"

namespace {

// Every check box with the setting it shows.
struct BoxKey {
  // Object name of the check box, looked up with findChild at run time.
  const char* box;
  // Pointer to member, so a test reads or sets the box's field on any sys_settings with .* without
  // naming it.
  std::int32_t sys_settings::*key;
};
// The 36 pairs run CheckBox1 to CheckBox36 in order; a wrong pairing shows up as another box
// ticked in the per-box test.
const BoxKey kBoxes[] = {
    {"CheckBox1", &sys_settings::lcntknd},   {"CheckBox2", &sys_settings::noneflg},
    {"CheckBox3", &sys_settings::multflg},   {"CheckBox4", &sys_settings::dlnonflg},
    {"CheckBox5", &sys_settings::delcflg},   {"CheckBox6", &sys_settings::usecflg},
    {"CheckBox7", &sys_settings::cmtmlflg},  {"CheckBox8", &sys_settings::eofflg},
    {"CheckBox9", &sys_settings::subfflg},   {"CheckBox10", &sys_settings::foldclr},
    {"CheckBox11", &sys_settings::mdcntflg}, {"CheckBox12", &sys_settings::cmpnoflg},
    {"CheckBox13", &sys_settings::fldsvflg}, {"CheckBox14", &sys_settings::mdcutflg},
    {"CheckBox15", &sys_settings::mdcmpflg}, {"CheckBox16", &sys_settings::preproct},
    {"CheckBox17", &sys_settings::viewcls},  {"CheckBox18", &sys_settings::cmtcount},
    {"CheckBox19", &sys_settings::cgstrflg}, {"CheckBox20", &sys_settings::bdelcflg},
    {"CheckBox21", &sys_settings::outmode},  {"CheckBox22", &sys_settings::fcmpmode},
    {"CheckBox23", &sys_settings::striflg},  {"CheckBox24", &sys_settings::delcmpmd},
    {"CheckBox25", &sys_settings::fcmpoutm}, {"CheckBox26", &sys_settings::allcount},
    {"CheckBox27", &sys_settings::fcmptime}, {"CheckBox28", &sys_settings::outcmtmd},
    {"CheckBox29", &sys_settings::zerofile}, {"CheckBox30", &sys_settings::filechk},
    {"CheckBox31", &sys_settings::moutusec}, {"CheckBox32", &sys_settings::autofldsv},
    {"CheckBox33", &sys_settings::autostop}, {"CheckBox34", &sys_settings::cmtspccnt},
    {"CheckBox35", &sys_settings::cmtspcout}, {"CheckBox36", &sys_settings::cmtpermode},
};

// "解析" in CP932.
const char* const kSjisWord = "\x89\xF0\x90\xCD";

// Tests run against the process-wide g_sys_settings and g_lang_defs, so each test must leave them
// as it found them.
class SettingsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copies are taken before the memset below so TearDown can put the real values back.
    saved_settings_ = std::make_unique<sys_settings>(g_sys_settings);
    saved_lang_ = std::make_unique<lang_def>(g_lang_defs[0]);
    copy_cut(saved_folder_, g_program_folder);
    // A zeroed block gives every test the same start: all boxes off, all texts empty.
    std::memset(&g_sys_settings, 0, sizeof g_sys_settings);
    std::memset(&g_lang_defs[0], 0, sizeof(lang_def));
    // Code that uses g_program_folder during a test sees the scratch folder rather than the real
    // one.
    copy_cut(g_program_folder, dir_.path().c_str());
  }
  void TearDown() override {
    g_sys_settings = *saved_settings_;
    g_lang_defs[0] = *saved_lang_;
    copy_cut(g_program_folder, saved_folder_);
  }

  // Returns null for an unknown name, and the tests dereference it, so kBoxes names must match the
  // dialog's widgets.
  QCheckBox* box(const char* name) { return dialog_.findChild<QCheckBox*>(QString::fromLatin1(name)); }

  // A block whose every value field is set, texts with a Shift_JIS word.
  static void fill_values(sys_settings& s) {
    // 3 shows as "AUTO" in ComboBox1 and 12 as "AUTO 3" in ComboBox2, as the round-trip test
    // checks.
    s.delimit = 3;
    s.nextlchk = 12;
    // 255 and 1000000 sit at the top of the two spin edits; one more shows and stores as zero.
    s.pathcnt = 255;
    s.mdcutmax = 1000000;
    s.csvpatno = 10;
    s.csvlinno = 9;
    s.csvdatno = 8;
    s.csvdscno = 7;
    s.csvext1no = 6;
    s.csvext2no = 5;
    copy_cut(s.editor, "/usr/bin/editor");
    copy_cut(s.editopt, "+%d \"%s\"");
    copy_cut(s.extedit, "/opt/def edit/ed");
    copy_cut(s.autoexec, (std::string("/work/") + kSjisWord + ".lmc").c_str());
    copy_cut(s.cgstrpth, "/rules/names.csv");
    copy_cut(s.csvhdstr, "File,Line,Code,Text");
    copy_cut(s.csvapath, "/res/after.csv");
    copy_cut(s.csvbpath, "/res/before.csv");
    copy_cut(s.csvext1nam, "Severity");
    // A Shift_JIS text proves the edits convert to Unicode for display and back to CP932 on OK.
    copy_cut(s.csvext2nam, kSjisWord);
  }

  test::ScratchDir dir_;
  TPagesDlg dialog_;

 private:
  std::unique_ptr<sys_settings> saved_settings_;
  std::unique_ptr<lang_def> saved_lang_;
  char saved_folder_[kPathSize];
};

// Setting one key at a time catches a box wired to another box's key, or two boxes sharing one
// key.
TEST_F(SettingsDialog, EachCheckBoxShowsAndStoresItsOwnKey) {
  for (const BoxKey& k : kBoxes) {
    SCOPED_TRACE(k.box);
    std::memset(&g_sys_settings, 0, sizeof g_sys_settings);
    g_sys_settings.*k.key = 1;
    // Dependent boxes show cleared unless their governing key is on, so those keys are set too, or
    // the round trip would lose the tested value.
    if (k.key == &sys_settings::dlnonflg) g_sys_settings.multflg = 1;
    if (k.key == &sys_settings::outcmtmd || k.key == &sys_settings::cmtspcout) g_sys_settings.outmode = 1;
    const sys_settings before = g_sys_settings;
    dialog_.FormActivate();
    for (const BoxKey& other : kBoxes)
      EXPECT_EQ(box(other.box)->isChecked(), g_sys_settings.*other.key != 0) << other.box;
    dialog_.OKBtnClick();
    // A bytewise compare also catches OK changing fields that no check box shows.
    EXPECT_EQ(std::memcmp(&g_sys_settings, &before, sizeof before), 0);
  }
}

TEST_F(SettingsDialog, ListsSpinEditsAndTextsRoundTrip) {
  // The static-analysis tab shows only with a nonzero schmode; 2 and 0 cover both cases.
  for (int schmode : {2, 0}) {
    SCOPED_TRACE(schmode);
    std::memset(&g_sys_settings, 0, sizeof g_sys_settings);
    fill_values(g_sys_settings);
    g_sys_settings.schmode = schmode;
    const sys_settings before = g_sys_settings;
    dialog_.FormActivate();
    EXPECT_EQ(dialog_.ComboBox1->currentText(), "AUTO");
    EXPECT_EQ(dialog_.ComboBox2->currentText(), "AUTO 3");
    EXPECT_EQ(dialog_.CSpinEdit1->value(), 1000000);
    EXPECT_EQ(dialog_.CSpinEdit2->value(), 255);
    EXPECT_EQ(dialog_.ComboBox3->currentText(), "10");
    EXPECT_EQ(dialog_.ComboBox8->currentText(), "5");
    EXPECT_EQ(dialog_.Edit1->text(), "/usr/bin/editor");
    EXPECT_EQ(dialog_.Edit2->text(), "+%d \"%s\"");
    // The CP932 bytes come out as the UTF-8 of the same word, so the edit holds real Unicode text.
    EXPECT_EQ(dialog_.Edit3->text(), QString::fromUtf8("/work/\xE8\xA7\xA3\xE6\x9E\x90.lmc"));
    EXPECT_EQ(dialog_.Edit4->text(), "/rules/names.csv");
    EXPECT_EQ(dialog_.Edit5->text(), "File,Line,Code,Text");
    EXPECT_EQ(dialog_.Edit6->text(), "/res/after.csv");
    EXPECT_EQ(dialog_.Edit7->text(), "/res/before.csv");
    EXPECT_EQ(dialog_.Edit8->text(), "/opt/def edit/ed");
    EXPECT_EQ(dialog_.Edit9->text(), "Severity");
    EXPECT_EQ(dialog_.Edit10->text(), QString::fromUtf8("\xE8\xA7\xA3\xE6\x9E\x90"));
    // The static-analysis page is there only with a search kind, and its
    // values go back unchanged either way.
    EXPECT_EQ(dialog_.PageControl1->isTabVisible(6), schmode != 0);
    dialog_.OKBtnClick();
    // The CP932 text stored back must be byte-identical to the original, so the conversion is
    // lossless both ways.
    EXPECT_EQ(std::memcmp(&g_sys_settings, &before, sizeof before), 0);
  }
}

// Starts from the zeroed block, so only the widgets changed here can make fields differ from zero.
TEST_F(SettingsDialog, StoresWhatTheUserChanged) {
  dialog_.FormActivate();
  // Index 2 stores delimit 2, the value the line-end test also gets for LF.
  dialog_.ComboBox1->setCurrentIndex(2);
  dialog_.ComboBox2->setCurrentIndex(0);  // "1"
  dialog_.CSpinEdit1->setValue(250);
  dialog_.Edit1->setText("  /bin/ed  ");
  dialog_.Edit9->setText(QString(80, QLatin1Char('n')));
  dialog_.OKBtnClick();
  EXPECT_EQ(g_sys_settings.delimit, 2);
  EXPECT_EQ(g_sys_settings.nextlchk, 0);
  EXPECT_EQ(g_sys_settings.mdcutmax, 250);
  // Spaces around the edit's text are trimmed before it is stored.
  EXPECT_STREQ(g_sys_settings.editor, "/bin/ed");
  // 80 characters typed, 63 stored: the text is cut to fit the field.
  EXPECT_EQ(std::string(g_sys_settings.csvext1nam), std::string(63, 'n'));
}

// An out-of-range stored value is not clamped to the maximum; the spin edit shows 0 and OK stores
// 0.
TEST_F(SettingsDialog, StoredValuesBeyondTheSpinEditsShowAndStoreAsZero) {
  g_sys_settings.mdcutmax = 1000001;
  g_sys_settings.pathcnt = 256;
  dialog_.FormActivate();
  EXPECT_EQ(dialog_.CSpinEdit1->value(), 0);
  EXPECT_EQ(dialog_.CSpinEdit2->value(), 0);
  dialog_.OKBtnClick();
  EXPECT_EQ(g_sys_settings.mdcutmax, 0);
  EXPECT_EQ(g_sys_settings.pathcnt, 0);
}

// Only foldclr (CheckBox10) and mdcutflg (CheckBox14) are on after set_default_settings.
TEST_F(SettingsDialog, FactoryStateShowsTheDefaults) {
  set_default_settings();
  dialog_.FormActivate();
  for (const BoxKey& k : kBoxes) {
    const bool on = std::strcmp(k.box, "CheckBox10") == 0 || std::strcmp(k.box, "CheckBox14") == 0;
    EXPECT_EQ(box(k.box)->isChecked(), on) << k.box;
  }
  EXPECT_EQ(dialog_.ComboBox1->currentText(), "CR+LF");
  EXPECT_EQ(dialog_.ComboBox2->currentText(), "2");
  EXPECT_EQ(dialog_.CSpinEdit1->value(), 0);
  EXPECT_EQ(dialog_.ComboBox3->currentText(), "0");
  // Only widgets named "Edit…" are checked, leaving out QLineEdits that belong to the combo and
  // spin boxes.
  for (QLineEdit* edit : dialog_.findChildren<QLineEdit*>()) {
    if (edit->objectName().startsWith(QLatin1String("Edit"))) {
      EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
    }
  }
  EXPECT_FALSE(dialog_.PageControl1->isTabVisible(6));
}

TEST_F(SettingsDialog, LineSeparationBoxFollowsMultiStatementBox) {
  // A stray DLNONFLG without MULTFLG shows cleared and disabled.
  g_sys_settings.dlnonflg = 1;
  dialog_.FormActivate();
  EXPECT_FALSE(dialog_.CheckBox4->isChecked());
  EXPECT_FALSE(dialog_.CheckBox4->isEnabled());
  // Ticking the multi-statement box enables the line-separation box, so the click on it that
  // follows takes effect.
  dialog_.CheckBox3->click();
  EXPECT_TRUE(dialog_.CheckBox4->isEnabled());
  dialog_.CheckBox4->click();
  dialog_.OKBtnClick();
  EXPECT_EQ(g_sys_settings.multflg, 1);
  EXPECT_EQ(g_sys_settings.dlnonflg, 1);

  dialog_.FormActivate();
  EXPECT_TRUE(dialog_.CheckBox4->isChecked());
  // Unticking the governing box clears its dependent, so OK stores both keys as 0.
  dialog_.CheckBox3->click();
  EXPECT_FALSE(dialog_.CheckBox4->isChecked());
  EXPECT_FALSE(dialog_.CheckBox4->isEnabled());
  dialog_.OKBtnClick();
  EXPECT_EQ(g_sys_settings.multflg, 0);
  EXPECT_EQ(g_sys_settings.dlnonflg, 0);
}

TEST_F(SettingsDialog, ReusedBoxDisablesOutOfModuleBoxKeepingItsTick) {
  g_sys_settings.moutusec = 1;
  dialog_.FormActivate();
  EXPECT_TRUE(dialog_.CheckBox31->isEnabled());
  // Unlike the line-separation pair, disabling here keeps the tick, and OK still stores moutusec
  // as 1.
  dialog_.CheckBox6->click();
  EXPECT_FALSE(dialog_.CheckBox31->isEnabled());
  EXPECT_TRUE(dialog_.CheckBox31->isChecked());
  dialog_.OKBtnClick();
  EXPECT_EQ(g_sys_settings.usecflg, 1);
  EXPECT_EQ(g_sys_settings.moutusec, 1);
  dialog_.FormActivate();
  EXPECT_FALSE(dialog_.CheckBox31->isEnabled());
  dialog_.CheckBox6->click();
  EXPECT_TRUE(dialog_.CheckBox31->isEnabled());
}

TEST_F(SettingsDialog, OutputBoxGovernsItsTwoDependentBoxes) {
  // Dependent values stored without OUTMODE show cleared and disabled.
  g_sys_settings.outcmtmd = 1;
  g_sys_settings.cmtspcout = 1;
  dialog_.FormActivate();
  EXPECT_FALSE(dialog_.CheckBox28->isChecked());
  EXPECT_FALSE(dialog_.CheckBox28->isEnabled());
  EXPECT_FALSE(dialog_.CheckBox35->isEnabled());

  g_sys_settings.outmode = 1;
  g_sys_settings.outcmtmd = 1;
  g_sys_settings.cmtspcout = 1;
  dialog_.FormActivate();
  EXPECT_TRUE(dialog_.CheckBox28->isEnabled());
  EXPECT_TRUE(dialog_.CheckBox35->isChecked());
  // Unticking the output box clears and disables both dependents, and OK stores all three as 0.
  dialog_.CheckBox21->click();
  EXPECT_FALSE(dialog_.CheckBox28->isChecked());
  EXPECT_FALSE(dialog_.CheckBox35->isChecked());
  EXPECT_FALSE(dialog_.CheckBox35->isEnabled());
  dialog_.OKBtnClick();
  EXPECT_EQ(g_sys_settings.outmode, 0);
  EXPECT_EQ(g_sys_settings.outcmtmd, 0);
  EXPECT_EQ(g_sys_settings.cmtspcout, 0);
}

// One loaded definition whose comment ends at the line end of the loading.
void load_definition_with_line_end() {
  g_sys_settings.extfile_count = 1;
  lang_def& d = g_lang_defs[0];
  copy_cut(d.name, "zz");
  d.comment_count = 1;
  d.comments[0].end_count = 1;
  copy_cut(d.comments[0].texts[0], "//");
  copy_cut(d.comments[0].texts[1], "\r\n");
}

TEST_F(SettingsDialog, CancelAndEscapeLeaveTheBlockUnchanged) {
  fill_values(g_sys_settings);
  g_sys_settings.multflg = 1;
  // delimit 0 goes with the definition's CRLF end; cancelling must keep both.
  g_sys_settings.delimit = 0;
  load_definition_with_line_end();
  const sys_settings before = g_sys_settings;
  // Changes every box, a combo, an edit and a spin edit, so a cancel that stored anything would
  // show up in the compare.
  auto change_everything = [this] {
    dialog_.ComboBox1->setCurrentIndex(2);
    for (const BoxKey& k : kBoxes) box(k.box)->click();
    dialog_.Edit1->setText("/other");
    dialog_.CSpinEdit2->setValue(3);
  };
  {
    test::ModalDriver driver([&](QWidget*) {
      // The dialog opens with Cancel focused, so Enter on a fresh dialog cancels.
      EXPECT_EQ(dialog_.focusWidget(), dialog_.CancelBtn);
      change_everything();
      dialog_.CancelBtn->click();
    });
    EXPECT_EQ(dialog_.exec(), QDialog::Rejected);
    EXPECT_TRUE(driver.ran());
  }
  EXPECT_EQ(std::memcmp(&g_sys_settings, &before, sizeof before), 0);
  {
    // The same changes, this time rejected by an Escape key press sent to the modal dialog.
    test::ModalDriver driver([&](QWidget* modal) {
      change_everything();
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(modal, &esc);
    });
    EXPECT_EQ(dialog_.exec(), QDialog::Rejected);
  }
  EXPECT_EQ(std::memcmp(&g_sys_settings, &before, sizeof before), 0);
  // The definitions are left alone too, not just the settings block.
  EXPECT_STREQ(g_lang_defs[0].comments[0].texts[1], "\r\n");
}

TEST_F(SettingsDialog, OkGivesTheDefinitionsTheNewLineEnd) {
  load_definition_with_line_end();
  test::ModalDriver driver([&](QWidget*) {
    // Index 2 is LF; OK also rewrites the loaded definition's line end to "\n".
    dialog_.ComboBox1->setCurrentIndex(2);  // LF
    dialog_.OKBtn->click();
  });
  EXPECT_EQ(dialog_.exec(), QDialog::Accepted);
  EXPECT_EQ(g_sys_settings.delimit, 2);
  EXPECT_STREQ(g_lang_defs[0].comments[0].texts[1], "\n");
}

TEST_F(SettingsDialog, BrowseButtonsAskForTheirFilesAndFillTheirEdits) {
  struct Case {
    QPushButton* button;
    QLineEdit* edit;
    const char* ext;
    const char* filter;
  };
  const char* exe = "Execution file(*.exe)|*.EXE|All files(*.*)|*.*";
  const char* result = "Result of static analysis(*.csv)|*.csv";
  const Case cases[] = {
      {dialog_.Button1, dialog_.Edit1, "exe", exe},
      {dialog_.Button2, dialog_.Edit3, "lmc", "Auto execution file(*.lmc)|*.lmc|All files(*.*)|*.*"},
      {dialog_.Button3, dialog_.Edit4, "csv", "String replace file(*.csv)|*.CSV|All files(*.*)|*.*"},
      {dialog_.Button4, dialog_.Edit6, "csv", result},
      {dialog_.Button5, dialog_.Edit7, "csv", result},
      {dialog_.Button6, dialog_.Edit8, "exe", exe},
  };
  std::vector<OpenFileRequest> requests;
  QString answer;
  // Records each request and answers with the current answer; an empty answer stands for a
  // cancelled chooser.
  dialog_.set_open_file_picker([&](QWidget*, const OpenFileRequest& r) {
    requests.push_back(r);
    return answer;
  });
  // A nonzero schmode makes the static-analysis page show, as Button4 and Button5 need.
  g_sys_settings.schmode = 1;
  dialog_.FormActivate();
  // Taken after activation: browsing changes only the widgets, and OK is never pressed, so the
  // block must match at the end.
  const sys_settings before = g_sys_settings;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit->objectName().toStdString());
    requests.clear();
    c.edit->setText("/start/here/old.file");
    answer = "/chosen/new.file";
    c.button->click();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].default_ext, c.ext);
    EXPECT_EQ(requests[0].filter, c.filter);
    // The chooser starts in the folder part of the edit's current text, without the file name.
    EXPECT_EQ(requests[0].folder, "/start/here");
    EXPECT_EQ(c.edit->text(), "/chosen/new.file");
    // An empty edit leaves the folder to the chooser; a cancelled chooser
    // leaves the edit.
    c.edit->clear();
    answer.clear();
    c.button->click();
    // The second request of this round, made with the edit empty.
    EXPECT_EQ(requests[1].folder, "");
    EXPECT_EQ(c.edit->text(), "");
  }
  EXPECT_EQ(std::memcmp(&g_sys_settings, &before, sizeof before), 0);
}

}  // namespace
