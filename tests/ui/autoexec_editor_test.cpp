// The auto-execution file editor and the main window's save and open of
// auto-execution files; the unregistered-files dialog.
#include "ui/autoexec_editor_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>

#include "main_window_fixture.h"
#include "ui/unregistered_files_dialog.h"

namespace {

using test::MainWindowTest;
using test::MainModalDriver;

// The globals are set before the dialog is built, so the driver sees them in the fields. OK then
// stores the fields back, and only the fields changed in the callback differ afterwards.
TEST_F(MainWindowTest, TheEditorShowsAndStoresEveryField) {
  g_sys_settings.autofldsv = 1;
  g_autoexec.exemode = 2;
  g_autoexec.rslmode = 12;  // outside the items: shown empty
  copy_cut(g_autoexec.rslname, "name");
  copy_cut(g_autoexec.rslpath, "/out");
  g_autoexec.msgmode = 1;
  g_autoexec.schmode = 5;
  copy_cut(g_autoexec.syspath, "/sys.dat");
  TOKBottomDlg6 dialog;
  // The callback runs while exec() holds the dialog open; it checks the fields, edits three of
  // them and presses OK.
  MainModalDriver driver([&](QWidget*) {
    EXPECT_TRUE(dialog.CheckBox1->isChecked());
    EXPECT_EQ(dialog.ComboBox1->currentText(), "Step count change after ");
    EXPECT_EQ(dialog.ComboBox2->currentIndex(), -1);
    EXPECT_EQ(dialog.ComboBox4->currentText(), "Static analysis results file");
    EXPECT_EQ(dialog.Edit2->text(), "/out");
    EXPECT_EQ(dialog.Edit5->text(), "/sys.dat");
    EXPECT_TRUE(dialog.CheckBox2->isChecked());
    // Accepts either Cancel holding the focus or no widget holding it at all.
    EXPECT_TRUE(dialog.CancelBtn->hasFocus() || QApplication::focusWidget() == nullptr);
    dialog.CheckBox1->setChecked(false);
    dialog.ComboBox7->setCurrentIndex(6);
    // 300 characters are typed, but only the first 255 reach g_autoexec.rslname.
    dialog.Edit1->setText(QString(300, 'n'));
    dialog.OKBtn->click();
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  // done() confirms the callback ran, so the checks inside it were made.
  EXPECT_TRUE(driver.done());
  EXPECT_EQ(g_sys_settings.autofldsv, 0);
  EXPECT_EQ(g_autoexec.rslmode, -1);  // the empty combo box is stored as -1
  EXPECT_EQ(g_autoexec.pavlslct, 6);
  EXPECT_EQ(std::string(g_autoexec.rslname), std::string(255, 'n'));
  // Fields the callback left alone keep their values through OK: exemode stays 2 and syspath stays
  // the same.
  EXPECT_EQ(g_autoexec.exemode, 2);
  EXPECT_STREQ(g_autoexec.syspath, "/sys.dat");

  // Cancel stores nothing.
  MainModalDriver cancel([&](QWidget*) {
    dialog.Edit5->setText("/other.dat");
    dialog.CancelBtn->click();
  });
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  EXPECT_STREQ(g_autoexec.syspath, "/sys.dat");
}

// answer_folder and answer_open preset what the pickers return. Button1 fills Edit2 with a folder
// and Button2 fills Edit3 with a file.
TEST_F(MainWindowTest, TheEditorsPickersFillTheirBoxes) {
  TOKBottomDlg6 dialog;
  answer_folder("/picked/results");
  answer_open({"/keywords.txt"});
  dialog.Button1->click();
  EXPECT_EQ(dialog.Edit2->text(), "/picked/results");
  dialog.Button2->click();
  EXPECT_EQ(dialog.Edit3->text(), "/keywords.txt");
  // The replacement picker returns its start folder with "/sub" added, so the result shows which
  // folder it was started from.
  file_pickers().folder = [](QWidget*, const QString&, const QString& start) { return start + "/sub"; };
  dialog.Button1->click();
  EXPECT_EQ(dialog.Edit2->text(), "/picked/results/sub");  // the last choice is the start folder
}

TEST_F(MainWindowTest, SavingAnAutoExecutionFile) {
  w().Saveauto1->trigger();
  // With no files registered, the save stops at this warning before any editor or save dialog.
  EXPECT_EQ(messages_.warnings, std::vector<std::string>{"File is not registered."});

  test::write_bytes(dir_.file("src/a.c"), "x");
  char path[kPathSize];
  copy_cut(path, dir_.file("src").c_str());
  // Registers the src folder, which now holds a.c, so the save has a row to write.
  w().SetAfterFileList(path, 0, 1);
  const std::string lmc = dir_.file("run.lmc");
  // Every save in the blocks below goes to run.lmc, which is preset as the save dialog's answer.
  answer_save(QString::fromStdString(lmc));

  // A cancelled editor writes nothing.
  {
    MainModalDriver driver([](QWidget* modal) { qobject_cast<TOKBottomDlg6*>(modal)->CancelBtn->click(); });
    w().Saveauto1->trigger();
    EXPECT_TRUE(driver.done());
    EXPECT_FALSE(std::filesystem::exists(lmc));
  }
  // The rows themselves, joined to their root.
  {
    MainModalDriver driver([](QWidget* modal) { qobject_cast<TOKBottomDlg6*>(modal)->OKBtn->click(); });
    w().Saveauto1->trigger();
    EXPECT_EQ(driver.seen(), "TOKBottomDlg6");
    const std::string text = test::read_bytes(lmc);
    // The file uses CRLF line ends; the [AFTPATH] section holds the row's full path, src/a.c.
    EXPECT_NE(text.find("[AFTPATH]\r\n" + dir_.file("src/a.c") + "\r\n"), std::string::npos) << text;
    EXPECT_EQ(w().Label1->text(), "Under suspension");
  }
  // The registered folders instead, with "Save a registered folder".
  {
    MainModalDriver driver([](QWidget* modal) {
      auto* dialog = qobject_cast<TOKBottomDlg6*>(modal);
      dialog->CheckBox1->setChecked(true);
      dialog->OKBtn->click();
    });
    w().Saveauto1->trigger();
    const std::string text = test::read_bytes(lmc);
    // With CheckBox1 checked, the section holds the registered folder, src, in place of its file.
    EXPECT_NE(text.find("[AFTPATH]\r\n" + dir_.file("src") + "\r\n"), std::string::npos) << text;
  }
}

TEST_F(MainWindowTest, OpeningAnAutoExecutionFileEmptiesBothSides) {
  test::write_bytes(dir_.file("src/a.c"), "x");
  char path[kPathSize];
  copy_cut(path, dir_.file("src").c_str());
  w().SetAfterFileList(path, 0, 1);
  const std::string lmc = dir_.file("job.lmc");
  // A minimal file holding only an [EXEMODE] section with 0.
  test::write_bytes(lmc, "[EXEMODE]\r\n0\r\n");
  answer_open({QString::fromStdString(lmc)});
  // Set to 1 beforehand, so the 0 checked later shows that the open cleared it.
  g_batch_run = 1;
  w().Openauto1->trigger();
  EXPECT_STREQ(g_auto_exec_file, lmc.c_str());
  EXPECT_EQ(w().ListView1->topLevelItemCount(), 0);
  EXPECT_TRUE(w().Memo2.empty());
  EXPECT_TRUE(w().Edit2->text().isEmpty());
  EXPECT_STREQ(g_after_root, "");
  EXPECT_STREQ(basefolder_get(0), "");
  EXPECT_EQ(g_batch_run, 0);
  EXPECT_EQ(g_auto_from_menu, 0);
}

TEST(UnregisteredFilesDialog, ShowsTheLinesItIsGiven) {
  TOKBottomDlg2 dialog;
  // The second line holds non-ASCII bytes, and the memo must show them converted to the Unicode
  // text expected below.
  dialog.set_lines({"/a/readme.txt", "/a/\x93\xFA.c"});
  EXPECT_EQ(dialog.Memo1->toPlainText(), QString::fromUtf8("/a/readme.txt\n/a/\xE6\x97\xA5.c"));
  EXPECT_TRUE(dialog.Memo1->isReadOnly());
  EXPECT_EQ(dialog.windowTitle(), "File registration");
  EXPECT_EQ(dialog.size(), QSize(481, 257));
}

}  // namespace
