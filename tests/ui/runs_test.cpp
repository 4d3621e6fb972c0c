// The main window's run actions and auto-execution run with the real result
// windows.
#include <gtest/gtest.h>

#include <QDialog>
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <filesystem>

#include "engine/compare/run_steps.h"
#include "results/result_store.h"
#include "ui/compare_result_window.h"
#include "ui/count_result_window.h"
#include "ui/main_window_fixture.h"
#include "ui/program_windows.h"
#include "ui/qt_messages.h"

namespace {

class Runs : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    g_sys_settings.delimit = 2;
    set_window_factory("TExecuteDlg", [](TSDIAppForm& m) { return new TExecuteDlg(&m); });
    set_window_factory("TExecuteDlg2", [](TSDIAppForm& m) { return new TExecuteDlg2(&m); });
    create_program_windows(w());
    src_ = dir_.file("src");
    std::filesystem::create_directories(src_);
    test::write_bytes(src_ + "/a.c", "int x;\n\nint y;\n");
    test::write_bytes(src_ + "/b.c", "int z;\n");
  }

  // Runs action with the result window answered: its list's row count.
  int rows_shown(void (TSDIAppForm::*action)(), std::string* seen) {
    int rows = -1;
    test::MainModalDriver driver([&rows](QWidget* modal) {
      if (auto* list = modal->findChild<QTreeView*>("ListView1")) rows = list->model()->rowCount();
      static_cast<QDialog*>(modal)->reject();
    });
    (w().*action)();
    *seen = driver.seen();
    return rows;
  }

  // Writes an auto-execution file that counts the after list into out and
  // names it for the first activation.
  void autoexec_count_into(const std::string& out, const std::string& more = "") {
    test::write_bytes(dir_.file("run.lmc"), "[AFTPATH]\r\n" + src_ + "\r\n[EXEMODE]\r\n2\r\n" + more +
                                                (out.empty() ? "" : "[RSLPATH]\r\n" + out + "\r\n"));
    copy_cut(g_auto_exec_file, dir_.file("run.lmc").c_str());
    g_activation_state = 0;
  }
  void activate_shown_window() {
    w().show();
    for (int i = 0; i < 50 && g_activation_state != 3; ++i) {
      QApplication::processEvents();
      QThread::msleep(2);
    }
  }

  std::string src_;
};

TEST_F(Runs, CountAndCompareShowTheirResultWindows) {
  char path[kPathSize];
  copy_cut(path, src_.c_str());
  w().SetAfterFileList(path, 0, 1);
  ASSERT_EQ(rows(0).size(), 2u);
  std::string seen;
  EXPECT_EQ(rows_shown(&TSDIAppForm::Astepcnt1Execute, &seen), 2);
  EXPECT_EQ(seen, "TExecuteDlg");
  EXPECT_EQ(rows_shown(&TSDIAppForm::Modulecmp1Execute, &seen), 2);
  EXPECT_EQ(seen, "TExecuteDlg2");
  EXPECT_FALSE(w().run_in_progress());
  EXPECT_TRUE(w().Astepcnt1->isEnabled());
  EXPECT_EQ(g_after_records, nullptr);
  // The before list is empty.
  w().Bstepcnt1Execute();
  EXPECT_EQ(messages_.warnings.back(), "Unable to count number of steps as no file before change.");
}

// A table of 300,000 equal rows against a copy with a row changed every
// hundred rows, compared with AUTO 1, which rejects every candidate of its
// 3,000 searches: the line comparison takes a while, its percentage shows in
// the label as it goes, and "Abort" on the tool bar stops it and the run (the
// file after it is not compared).
TEST_F(Runs, LongLineCompareShowsItsProgressAndStopsOnAbort) {
  const int rows = 300000;
  std::string before = "int table[] = {\n", after = before;
  for (int i = 0; i < rows; ++i) {
    before += "0,\n";
    after += i % 100 == 50 ? "1,\n" : "0,\n";
  }
  test::write_bytes(dir_.file("new/a.c"), after);
  test::write_bytes(dir_.file("old/a.c"), before);
  test::write_bytes(dir_.file("new/b.c"), "int b;\n");
  test::write_bytes(dir_.file("old/b.c"), "int b;\n");
  char path[kPathSize];
  copy_cut(path, dir_.file("new").c_str());
  w().SetAfterFileList(path, 0, 1);
  copy_cut(path, dir_.file("old").c_str());
  w().SetBeforeFileList(path, 0, 1);
  g_sys_settings.nextlchk = 10;

  // The percentages the label shows; "Abort" is clicked once one above 0
  // has been shown.
  std::vector<int> percents;
  bool pressed = false;
  QTimer watcher;
  watcher.setInterval(0);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    const QString label = w().Label1->text();
    if (!label.endsWith('%')) return;
    const int percent = label.section(' ', -1).chopped(1).toInt();
    if (percents.empty() || percents.back() != percent) percents.push_back(percent);
    QWidget* abort = w().ToolBar1->widgetForAction(w().Execstop1);
    if (pressed || percent < 1 || !abort->isEnabled()) return;
    pressed = true;
    QTest::mouseClick(abort, Qt::LeftButton);
  });
  watcher.start();
  std::string seen;
  rows_shown(&TSDIAppForm::Modulecmp1Execute, &seen);
  watcher.stop();

  ASSERT_TRUE(pressed);
  EXPECT_TRUE(seen.empty()) << seen;  // no result window
  ASSERT_FALSE(messages_.warnings.empty());
  EXPECT_EQ(messages_.warnings.back(), kMsgRunAborted);
  // The comparison went forward and stopped short of its end.
  ASSERT_FALSE(percents.empty());
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_GE(percents.back(), 1);
  EXPECT_LT(percents.back(), 100);
  EXPECT_FALSE(w().run_in_progress());
}

TEST_F(Runs, AutoExecutionFromTheMenuSavesTheReport) {
  const std::string out = dir_.file("out");
  std::filesystem::create_directories(out);
  test::write_bytes(dir_.file("run.lmc"),
                    "[AFTPATH]\r\n" + src_ + "\r\n[EXEMODE]\r\n2\r\n[RSLMODE]\r\n0\r\n[RSLPATH]\r\n" + out + "\r\n");
  answer_open({from_cp932(dir_.file("run.lmc"))});
  w().N2Click();
  EXPECT_EQ(rows(0).size(), 2u);
  EXPECT_TRUE(messages_.warnings.empty());
  EXPECT_EQ(g_batch_run, 0);  // a run from the menu never closes the program
  int reports = 0;
  for (const auto& e : std::filesystem::directory_iterator(out)) {
    ++reports;
    EXPECT_EQ(e.path().extension(), ".csv");
  }
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(w().Astepcnt1->isEnabled());
}

TEST_F(Runs, FirstActivationRunsTheFileAndClosesAfterABatch) {
  const std::string out = dir_.file("out");
  std::filesystem::create_directories(out);
  test::write_bytes(dir_.file("run.lmc"),
                    "[AFTPATH]\r\n" + src_ + "\r\n[EXEMODE]\r\n2\r\n[RSLPATH]\r\n" + out + "\r\n");
  copy_cut(g_auto_exec_file, dir_.file("run.lmc").c_str());
  w().show();
  g_activation_state = 0;
  w().FormActivate();
  EXPECT_EQ(g_batch_run, 1);
  EXPECT_FALSE(w().isVisible());
  EXPECT_FALSE(std::filesystem::is_empty(out));

  // "/na": the lists only, and nothing keeps the program from staying open.
  window_ = std::make_unique<TSDIAppForm>();
  window_->FormCreate({"/ns", "/na", "/a" + dir_.file("run.lmc")});
  create_program_windows(w());
  ASSERT_EQ(edt_load("c.edt", -1), 0);  // the start-up reset forgot the definitions
  std::filesystem::remove_all(out);
  std::filesystem::create_directories(out);
  g_activation_state = 0;
  w().FormActivate();
  EXPECT_EQ(rows(0).size(), 2u);
  EXPECT_EQ(g_batch_run, 0);
  EXPECT_EQ(g_no_auto_run, 0);
  EXPECT_TRUE(std::filesystem::is_empty(out));
}

// A box of the start-up (a settings file that does not load) is answered
// before the first activation: the auto-execution runs only once the box is
// closed and the window shown, not inside the box.
TEST_F(Runs, TheAutoExecutionWaitsForTheStartUpBox) {
  const std::string out = dir_.file("out");
  std::filesystem::create_directories(out);
  autoexec_count_into(out);
  QtMessages boxes;
  platform::UserMessages* recording = platform::set_user_messages(&boxes);
  int state_in_box = -1;
  bool saved_in_box = true;
  test::MainModalDriver driver([&](QWidget* box) {
    for (int i = 0; i < 20; ++i) {
      QApplication::processEvents();
      QThread::msleep(5);
    }
    state_in_box = g_activation_state;
    saved_in_box = !std::filesystem::is_empty(out);
    static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
  });
  platform::show_warning("System file is invalid.");
  platform::set_user_messages(recording);
  ASSERT_TRUE(driver.done());
  EXPECT_EQ(state_in_box, 0);
  EXPECT_FALSE(saved_in_box);

  activate_shown_window();
  EXPECT_EQ(g_activation_state, 3);
  EXPECT_FALSE(std::filesystem::is_empty(out));
  EXPECT_FALSE(w().isVisible());  // the batch closed the program
  EXPECT_EQ(w().exit_status(), 0);
}

// Without a display nobody can close a window: the first activation's
// auto-execution ends the program whatever came of it, and the exit status
// tells whether it saved its reports.
TEST_F(Runs, WithoutADisplayTheFirstActivationEndsTheProgram) {
  const std::string out = dir_.file("out");
  std::filesystem::create_directories(out);
  const struct {
    const char* name;
    std::string out;
    std::string more;
    int status;
  } cases[] = {
      {"saved", out, "", 0},
      {"quiet failed save", dir_.file("missing"), "[MSGMODE]\r\n1\r\n", kExitRunFailed},
      {"results to show", "", "", kExitRunFailed},  // no result folder: no result window either
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window_ = std::make_unique<TSDIAppForm>();
    window_->FormCreate({"/ns"});
    create_program_windows(w());
    ASSERT_EQ(edt_load("c.edt", -1), 0);
    w().set_no_display(true);
    autoexec_count_into(c.out, c.more);
    activate_shown_window();
    EXPECT_EQ(g_activation_state, 3);
    EXPECT_FALSE(w().isVisible());
    EXPECT_EQ(w().exit_status(), c.status);
  }
}

}  // namespace
