/*
 * Tests the static-analysis result-file dialog, output-folder dialog and batch progress dialog
 * against the shared settings block. The file dialogs are driven either directly, through their
 * activate and OK handlers, or modally through a ModalDriver; their picker callbacks are swapped
 * for lambdas that record each request. The progress tests count launches and waits on fake
 * processes and read back the dialog's last result and the recorded warnings. Hooks on those fakes
 * fire while the batch waits on a process, so a stop, a Cancel or an Escape can arrive mid-batch.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <cstring>
#include <string>
#include <vector>

#include "config/fixed_text.h"
#include "engine/count/pavl_batch.h"
#include "engine/count/stop_flag.h"
#include "fake_processes.h"
#include "modal_driver.h"
#include "results/handoff_fixture.h"
#include "ui/pavl_output_dialog.h"
#include "ui/pavl_progress_dialog.h"
#include "ui/static_analysis_file_dialog.h"

namespace {

using Fake = test::FakeProcesses;

// The result-file and output-folder dialogs work on the settings block and
// the program folder, which the hand-off fixture keeps and puts back.
class StaticAnalysisDialogs : public test::HandoffFixture {
 protected:
  // Clears both stop flags and the batch setting before the fixture restores the settings, so an
  // abort or a batch from one test cannot leak into the next.
  void TearDown() override {
    set_stop(0);
    pavl_batch_set(0, 0);
    g_pavl_stop = 0;
    HandoffFixture::TearDown();
  }
  // Collects the warnings the dialogs raise, so tests can assert their exact text or that none
  // appeared.
  test::RecordingMessages messages_;
};

TEST_F(StaticAnalysisDialogs, ResultFileDialogShowsBrowsesAndStoresBothFiles) {
  copy_cut(g_sys_settings.csvapath, "/res/a/after.csv");
  copy_cut(g_sys_settings.csvbpath, "/res/b/before.csv");
  TOKBottomDlg dialog;
  std::vector<OpenFileRequest> requests;
  dialog.set_open_file_picker([&](QWidget*, const OpenFileRequest& r) {
    requests.push_back(r);
    return QStringLiteral("/picked/new.csv");
  });
  dialog.FormActivate();
  EXPECT_EQ(dialog.windowTitle(), "Static analysis");
  EXPECT_EQ(dialog.Edit6->text(), "/res/a/after.csv");
  EXPECT_EQ(dialog.Edit7->text(), "/res/b/before.csv");

  // The picker starts in the folder of Edit7's stored path: "/res/b/before.csv" gives "/res/b",
  // and the picked path fills only the edit.
  dialog.Button5->click();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].default_ext, "csv");
  EXPECT_EQ(requests[0].filter, "Result of static analysis(*.csv)|*.csv");
  EXPECT_EQ(requests[0].folder, "/res/b");
  EXPECT_EQ(dialog.Edit7->text(), "/picked/new.csv");
  EXPECT_STREQ(g_sys_settings.csvbpath, "/res/b/before.csv");  // nothing stored yet

  // On OK both edits are written back as they stand, so the cleared Edit6 stores an empty path.
  dialog.Edit6->clear();
  dialog.OKBtnClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_STREQ(g_sys_settings.csvapath, "");
  EXPECT_STREQ(g_sys_settings.csvbpath, "/picked/new.csv");
}

TEST_F(StaticAnalysisDialogs, ResultFileDialogCancelStoresNothing) {
  copy_cut(g_sys_settings.csvapath, "/res/after.csv");
  TOKBottomDlg dialog;
  // The driver acts once the dialog is running modally; Cancel must leave the stored path
  // untouched even though the edit was changed.
  test::ModalDriver driver([&](QWidget*) {
    EXPECT_EQ(dialog.Edit6->text(), "/res/after.csv");
    dialog.Edit6->setText("/elsewhere.csv");
    dialog.CancelBtn->click();
  });
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  EXPECT_TRUE(driver.ran());
  EXPECT_STREQ(g_sys_settings.csvapath, "/res/after.csv");
}

TEST_F(StaticAnalysisDialogs, OutputFolderDialogFillsAnEmptyFolderEvenWhenCancelled) {
  g_sys_settings.mkpavldir = 1;
  TOKBottomDlg5 dialog;
  test::ModalDriver driver([&](QWidget*) {
    // With no output folder stored, the program folder is filled in and kept even on Cancel, and
    // focus starts on Cancel.
    EXPECT_EQ(dialog.Edit1->text().toStdString(), std::string(g_program_folder));
    EXPECT_TRUE(dialog.CheckBox1->isChecked());
    EXPECT_EQ(dialog.focusWidget(), dialog.CancelBtn);
    dialog.CancelBtn->click();
  });
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  EXPECT_STREQ(g_sys_settings.outpath, g_program_folder);
  EXPECT_EQ(g_sys_settings.mkpavldir, 1);
}

TEST_F(StaticAnalysisDialogs, OutputFolderDialogChoosesAndStores) {
  copy_cut(g_sys_settings.outpath, "/out/old");
  TOKBottomDlg5 dialog;
  std::vector<QString> starts;
  QString answer = QStringLiteral("/out/new");
  dialog.set_folder_picker([&](QWidget*, const QString& start) {
    starts.push_back(start);
    return answer;
  });
  dialog.FormActivate();
  EXPECT_FALSE(dialog.CheckBox1->isChecked());
  dialog.Button1->click();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0], "/out/old");
  // A chosen folder goes into the settings at once.
  EXPECT_STREQ(g_sys_settings.outpath, "/out/new");
  EXPECT_EQ(dialog.Edit1->text(), "/out/new");
  // An empty answer, as from a cancelled picker, leaves both the setting and the edit as they
  // were.
  answer.clear();
  dialog.Button1->click();
  EXPECT_STREQ(g_sys_settings.outpath, "/out/new");

  // OK stores the edit's text cut short: 600 characters in, 521 kept.
  dialog.Edit1->setText(QString(600, QLatin1Char('d')));
  dialog.CheckBox1->setChecked(true);
  dialog.OKBtnClick();
  EXPECT_EQ(std::string(g_sys_settings.outpath), std::string(521, 'd'));
  EXPECT_EQ(g_sys_settings.mkpavldir, 1);
}

class PavlProgressDialog : public StaticAnalysisDialogs {
 protected:
  void SetUp() override {
    StaticAnalysisDialogs::SetUp();
    set_stop(0);
    g_pavl_stop = 0;
    copy_cut(g_sys_settings.outpath, scratch_.file("out").c_str());
    // Two marked pairs and this batch setting make a full run launch seven processes, as the first
    // test below checks.
    fill_compare();
    add_pair(&g_after_records[0], nullptr, 1, 0, 0, 0, 0);
    add_pair(&g_after_records[1], nullptr, 2, 0, 0, 0, 0);
    mark_all_pairs();
    pavl_batch_set(1, 7);
  }
  Fake fake_;
  TOKBottomDlg4 dialog_;
};

TEST_F(PavlProgressDialog, RunsTheBatchOnceShownAndClosesItself) {
  EXPECT_EQ(dialog_.Label1->text(), "Execute");
  dialog_.exec();
  // A result of 0 means the batch ran to its end; the window then hides itself and shows a count
  // such as "7 / 7".
  EXPECT_EQ(dialog_.last_result(), 0);
  EXPECT_EQ(fake_.launches.size(), 7u);
  EXPECT_TRUE(messages_.warnings.empty());
  EXPECT_EQ(dialog_.ProgressBar1->maximum(), 7);
  EXPECT_EQ(dialog_.Label1->text(), "Executed Pavlen-lumo! 7 / 7");
  EXPECT_FALSE(dialog_.isVisible());
}

TEST_F(PavlProgressDialog, ReportsAToolThatRunsPastItsLimit) {
  // The second process never ends on its own, so the batch stops after two launches with -1 and
  // one warning.
  fake_.outcomes = {Fake::kEnds, Fake::kRunsOn};
  dialog_.exec();
  EXPECT_EQ(dialog_.last_result(), -1);
  EXPECT_EQ(fake_.launches.size(), 2u);
  EXPECT_EQ(messages_.warnings, std::vector<std::string>{"Unable to execute Pavlen-lumo!."});
}

TEST_F(PavlProgressDialog, ReportsAnAbortOfTheEnginesDuringTheBatchOnly) {
  set_stop(1);  // left by an earlier search: the batch runs all the same
  dialog_.exec();
  EXPECT_EQ(dialog_.last_result(), 0);
  EXPECT_EQ(fake_.launches.size(), 7u);

  // A stop raised while a process is being waited on ends the batch after that single launch, so
  // the count grows from 7 to 8, with -2.
  fake_.on_wait = [](platform::process_id) { set_stop(1); };
  dialog_.exec();
  EXPECT_EQ(dialog_.last_result(), -2);
  EXPECT_EQ(fake_.launches.size(), 8u);
  EXPECT_EQ(messages_.warnings, std::vector<std::string>{"Executed process was aborted."});
}

TEST_F(PavlProgressDialog, ReportsAResultFolderThatCannotBeMade) {
  g_sys_settings.mkpavldir = 1;
  // With folder creation on, the destination folder is made before any launch; this 495-character
  // path is expected to fail, giving -3 and no launch.
  copy_cut(g_sys_settings.outpath, std::string(495, 'x').c_str());
  dialog_.exec();
  EXPECT_EQ(dialog_.last_result(), -3);
  EXPECT_EQ(messages_.warnings, std::vector<std::string>{"Can't create destination folder result of Pavlen-lumo!."});
  EXPECT_TRUE(fake_.launches.empty());
}

TEST_F(PavlProgressDialog, CancelLetsTheRunningRowFinishThenEndsQuietly) {
  fake_.on_wait = [this](platform::process_id) {
    // Cancel during the second wait lets that process finish, then ends with 0 and no warning.
    if (fake_.waits.size() == 2) dialog_.CancelBtn->click();
  };
  dialog_.exec();
  EXPECT_EQ(dialog_.last_result(), 0);
  EXPECT_EQ(fake_.launches.size(), 2u);
  EXPECT_TRUE(messages_.warnings.empty());
}

TEST_F(PavlProgressDialog, EscapeDuringTheBatchStopsItInsteadOfHidingTheWindow) {
  fake_.on_wait = [this](platform::process_id) {
    if (fake_.waits.size() != 1) return;
    // Escape during the first wait stops the batch but must not hide the window while a process is
    // still running; it hides once the batch ends.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dialog_, &esc);
    EXPECT_TRUE(dialog_.isVisible());
  };
  dialog_.exec();
  EXPECT_EQ(fake_.launches.size(), 1u);
  EXPECT_FALSE(dialog_.isVisible());
}

}  // namespace
