/*
 * Tests the steps of a count or compare run, together with the start-up auto-execution around it.
 * run_action_steps works through fakes: a host window that snapshots the result arrays when asked
 * to show them, a progress whose pump can set the stop flag, and a result memory that refuses
 * large blocks. The result arrays, the stop flag, the settings and the auto-execution state and
 * outcome are globals, so each fixture resets them. A run reports through its return value, the
 * warnings, the batch_run flag and g_autoexec_outcome. autoexec_run reads a sectioned run file,
 * fills the host's lists and starts the named run. autoexec_exit_status then turns the outcome
 * into the program's exit status and a reason.
 */
#include "engine/compare/run_steps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "config/autoexec_file.h"
#include "config/lang_def_file.h"
#include "config/path_join.h"
#include "config/settings_fixture.h"
#include "engine/count/module_cut.h"
#include "engine/count/stop_flag.h"
#include "results/result_store.h"

namespace {

// The window as a run sees it: records what the run asked of it, and what
// the result arrays held when the results were to be shown.
class FakeHost : public RunHost {
 public:
  void before_enabled() override { ++disabled; }
  void after_enabled() override { ++enabled; }
  // The result arrays are freed once shown, so they are copied here, while they are still filled.
  void show_results(int action) override {
    shown.push_back(action);
    after_count = g_after_count;
    before_count = g_before_count;
    pair_count = g_pair_count;
    if (g_after_count > 0) first_after = g_after_records[0];
    for (int i = 0; i < g_pair_count; ++i)
      if (g_compare_pairs_tbl[i].before_rec == nullptr) ++new_rows;
  }
  int disabled = 0, enabled = 0;
  std::vector<int> shown;
  int after_count = 0, before_count = 0, pair_count = 0, new_rows = 0;
  module_rec first_after{};
};

// A progress whose pump can act like the Abort action.
class StoppingProgress : public test::RecordingProgress {
 public:
  // Each pump is counted. From the stop_at-th call on, the stop flag is set; a stop_at of 0 never
  // stops.
  void pump() override {
    ++pumps;
    if (stop_at > 0 && pumps >= stop_at) set_stop(1);
  }
  int pumps = 0;
  int stop_at = 0;
};

// Refuses blocks above a size, so that [MDCUTMAX] cannot be had.
class SmallMemory : public ResultMemory {
 public:
  // The fake installs itself as the result memory for its own lifetime and puts the previous one
  // back when destroyed.
  SmallMemory() { previous_ = set_result_memory(this); }
  ~SmallMemory() override { set_result_memory(previous_); }
  void* allocate(std::size_t bytes) override {
    // Any block above max_bytes fails; smaller ones go to the platform memory.
    return bytes > max_bytes ? nullptr : platform_result_memory().allocate(bytes);
  }
  void clear(void* b, std::size_t n) override { platform_result_memory().clear(b, n); }
  void release(void* b, std::size_t n) override { platform_result_memory().release(b, n); }
  std::size_t max_bytes = SIZE_MAX;

 private:
  ResultMemory* previous_;
};

class RunSteps : public test::SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    g_sys_settings.delimit = 2;
    autoexec_reset();
    set_stop(0);
    // The definition gives .c files a language, so that a.c and b.c are counted. The new a.c has
    // three lines, one of them empty.
    test::write_bytes(dir_.file("c.edt"), "[EXTNAME]\r\nc\r\n");
    ASSERT_EQ(edt_load("c.edt", -1), 0);
    src_ = dir_.file("new");
    old_ = dir_.file("old");
    std::filesystem::create_directories(src_);
    std::filesystem::create_directories(old_);
    test::write_bytes(src_ + "/a.c", "int x;\n\nint y;\n");
    test::write_bytes(src_ + "/b.c", "int z;\n");
    test::write_bytes(old_ + "/a.c", "int x;\n");
    // The rows given to run are names relative to these roots.
    copy_cut(g_after_root, src_.c_str());
    copy_cut(g_before_root, old_.c_str());
    ctx_.progress = &progress_;
    ctx_.conv = &conv_;
    ctx_.rules = &rules_;
    ctx_.batch_run = &batch_run_;
    ctx_.host = &host_;
  }
  void TearDown() override {
    edt_clear_all();
    set_stop(0);
    autoexec_reset();
    g_after_root[0] = g_before_root[0] = '\0';
    SettingsFixture::TearDown();
  }

  int run(int action, std::vector<std::string> after, std::vector<std::string> before) {
    return run_action_steps(action, after, before, ctx_);
  }

  std::string src_, old_;
  StoppingProgress progress_;
  DEdEvar conv_;
  namerule_list rules_;
  std::uint8_t batch_run_ = 0;
  FakeHost host_;
  run_context ctx_;
};

// A side left empty is refused with -1 and the action's own warning, and batch_run is cleared. The
// host is never disabled, so nothing was started.
TEST_F(RunSteps, EmptyInputIsRefusedWithTheActionsText) {
  const struct {
    int action;
    std::vector<std::string> after, before;
    const char* text;
  } cases[] = {
      {kRunCountAfter, {}, {"a.c"}, kMsgNoAfterFiles},
      {kRunCountBefore, {"a.c"}, {}, kMsgNoBeforeFiles},
      {kRunCompare, {}, {}, kMsgNoCompareFiles},
  };
  for (const auto& c : cases) {
    messages_.warnings.clear();
    batch_run_ = 1;
    EXPECT_EQ(run(c.action, c.after, c.before), -1);
    EXPECT_EQ(messages_.warnings, std::vector<std::string>{c.text});
    EXPECT_EQ(batch_run_, 0);
    EXPECT_EQ(host_.disabled, 0);
  }
  // A silent auto-execution shows nothing and keeps the batch run (so the
  // program closes as after any finished batch).
  messages_.warnings.clear();
  // With msgmode 1 the auto-execution is silent.
  g_autoexec.msgmode = 1;
  batch_run_ = 1;
  EXPECT_EQ(run(kRunCountAfter, {}, {}), -1);
  EXPECT_TRUE(messages_.warnings.empty());
  EXPECT_EQ(batch_run_, 1);
}

TEST_F(RunSteps, CountShowsTheResultsThenFreesThem) {
  EXPECT_EQ(run(kRunCountAfter, {"a.c", "b.c"}, {}), 0);
  ASSERT_EQ(host_.shown, std::vector<int>{kRunCountAfter});
  EXPECT_EQ(host_.after_count, 2);
  // The new a.c counts 3 lines in all, 1 of them empty.
  EXPECT_EQ(host_.first_after.total_steps, 3);
  EXPECT_EQ(host_.first_after.empty_steps, 1);
  EXPECT_EQ(host_.disabled, 1);
  EXPECT_EQ(host_.enabled, 1);
  EXPECT_TRUE(messages_.warnings.empty());
  // Once shown, the records are freed and the count is zeroed, and the progress label goes back to
  // idle.
  EXPECT_EQ(g_after_records, nullptr);
  EXPECT_EQ(g_after_count, 0);
  EXPECT_EQ(progress_.labels.back(), kIdleLabel);
}

// A row whose file went away (or became unreadable) after it was listed is
// logged and named for the unattended run's end; the other rows count.
TEST_F(RunSteps, ARowThatCannotBeReadIsNamed) {
  // The outcome is reset so that only this run's omissions are seen.
  g_autoexec_outcome = autoexec_outcome{};
  EXPECT_EQ(run(kRunCountAfter, {"a.c", "gone.c", "b.c"}, {}), 0);
  EXPECT_EQ(host_.after_count, 2);
  ASSERT_EQ(g_autoexec_outcome.left_out.size(), 1u);
  EXPECT_EQ(g_autoexec_outcome.left_out[0].path, src_ + "/gone.c");
  EXPECT_EQ(g_autoexec_outcome.left_out[0].why, omission::unreadable);
  // The unreadable row is moved into the outcome rather than left in g_unread_files.
  EXPECT_TRUE(g_unread_files.empty());
}

TEST_F(RunSteps, CompareWithOneEmptySideShowsOnlyNewModules) {
  EXPECT_EQ(run(kRunCompare, {"a.c", "b.c"}, {}), 0);
  ASSERT_EQ(host_.shown, std::vector<int>{kRunCompare});
  EXPECT_EQ(host_.pair_count, 2);
  EXPECT_EQ(host_.new_rows, 2);

  host_.new_rows = 0;
  // With only the before side listed, its one module still makes a pair, but no row is new.
  EXPECT_EQ(run(kRunCompare, {}, {"a.c"}), 0);
  EXPECT_EQ(host_.pair_count, 1);
  EXPECT_EQ(host_.new_rows, 0);
}

// The pump stops the run at its first call. The return value is 1, the abort warning is shown
// despite msgmode 1, and batch_run is cleared. Nothing is shown, yet the host is enabled again and
// the records are freed.
TEST_F(RunSteps, AUsersStopIsShownEvenInASilentBatchRun) {
  g_autoexec.msgmode = 1;
  batch_run_ = 1;
  progress_.stop_at = 1;
  EXPECT_EQ(run(kRunCountAfter, {"a.c", "b.c"}, {}), 1);
  EXPECT_EQ(messages_.warnings, std::vector<std::string>{kMsgRunAborted});
  EXPECT_EQ(batch_run_, 0);
  EXPECT_TRUE(host_.shown.empty());
  EXPECT_EQ(host_.enabled, 1);
  EXPECT_EQ(g_after_records, nullptr);
  EXPECT_EQ(g_autoexec_outcome.failure, "stopped by the user");
}

// The switch is on but the rule file is missing. The warning is shown, no rules are in force, and
// the compare still shows its results.
TEST_F(RunSteps, UnreadableRuleFileIsShownAndTheCompareGoesOn) {
  g_sys_settings.cgstrflg = 1;
  copy_cut(g_sys_settings.cgstrpth, dir_.file("missing.txt").c_str());
  EXPECT_EQ(run(kRunCompare, {"a.c"}, {"a.c"}), 0);
  EXPECT_EQ(messages_.warnings, std::vector<std::string>{kMsgRuleFileBad});
  EXPECT_EQ(host_.shown, std::vector<int>{kRunCompare});
  EXPECT_EQ(g_namerule_count, 0);
}

TEST_F(RunSteps, MemoryFallbackIsShownWithoutEndingTheBatch) {
  SmallMemory memory;
  // The [MDCUTMAX] block of 20000 records is refused, while a block of 15000 records or fewer can
  // still be had. The fallback warning is shown and the batch goes on.
  g_sys_settings.mdcutmax = 20000;
  memory.max_bytes = 15000 * sizeof(module_rec);
  batch_run_ = 1;
  g_autoexec.rslmode = 0;
  copy_cut(g_autoexec.rslpath, dir_.path().c_str());
  EXPECT_EQ(run(kRunCountAfter, {"a.c"}, {}), 0);
  EXPECT_EQ(messages_.warnings, std::vector<std::string>{kMsgMemoryFallback});
  EXPECT_EQ(batch_run_, 1);

  // Not even the fallback: the run ends before anything is cleared.
  memory.max_bytes = 100;
  messages_.warnings.clear();
  // At 100 bytes even the fallback fails, and the run returns -3. The host's count of 1 is left
  // from the first run, so this run never disabled it.
  EXPECT_EQ(run(kRunCountAfter, {"a.c"}, {}), -3);
  EXPECT_EQ(messages_.warnings, std::vector<std::string>{kMsgMemoryFailed});
  EXPECT_EQ(batch_run_, 0);
  EXPECT_EQ(host_.disabled, 1);
}

// With batch_run set, the report is saved as one .csv file that names a.c, instead of being shown.
// The outcome records result 0 and one report.
TEST_F(RunSteps, BatchRunSavesTheReportInsteadOfShowingIt) {
  const std::string out = dir_.file("out");
  std::filesystem::create_directories(out);
  copy_cut(g_autoexec.rslpath, out.c_str());
  g_autoexec.rslmode = 0;
  batch_run_ = 1;
  EXPECT_EQ(run(kRunCountBefore, {}, {"a.c"}), 0);
  EXPECT_TRUE(host_.shown.empty());
  EXPECT_EQ(batch_run_, 1);
  EXPECT_EQ(host_.enabled, 1);
  int reports = 0;
  for (const auto& e : std::filesystem::directory_iterator(out)) {
    ++reports;
    EXPECT_EQ(e.path().extension(), ".csv");
    EXPECT_NE(test::read_bytes(e.path().string()).find("a.c"), std::string::npos);
  }
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(g_autoexec_outcome.result, 0);
  EXPECT_EQ(g_autoexec_outcome.reports, 1);

  // A report that cannot be written ends the batch with a box.
  copy_cut(g_autoexec.rslpath, dir_.file("no/such/folder").c_str());
  // An unusable result folder returns -2 with the abort warning last, clears the batch, and names
  // the folder in the outcome.
  EXPECT_EQ(run(kRunCompare, {"a.c"}, {"a.c"}), -2);
  ASSERT_FALSE(messages_.warnings.empty());
  EXPECT_EQ(messages_.warnings.back(), kMsgRunAborted);
  EXPECT_EQ(batch_run_, 0);
  EXPECT_EQ(g_autoexec_outcome.result, -2);
  EXPECT_EQ(g_autoexec_outcome.reports, 0);
  EXPECT_EQ(g_autoexec_outcome.failure, "the result folder is missing or no folder: " + dir_.file("no/such/folder"));
  // So does a report type that names none.
  copy_cut(g_autoexec.rslpath, out.c_str());
  g_autoexec.rslmode = -1;
  batch_run_ = 1;
  // An [RSLMODE] of -1 also returns -2, with its own failure text.
  EXPECT_EQ(run(kRunCountAfter, {"a.c"}, {}), -2);
  EXPECT_EQ(g_autoexec_outcome.failure, "[RSLMODE] names no report type (0 to 10)");
}

// The exit status of a program after its start-up auto-execution: 0 only when
// a batch run saved its reports, or when nothing was asked of it unattended
// and a display lets the user go on.
TEST(AutoexecExitStatus, ZeroOnlyWhenTheAskedReportsWereSaved) {
  // Base outcome: a run file read, a batch compare, and two reports saved.
  autoexec_outcome saved;
  saved.file = 1;
  saved.batch = 1;
  saved.action = kRunCompare;
  saved.reports = 2;
  auto with = [&](auto change) {
    autoexec_outcome o = saved;
    change(o);
    return o;
  };
  // A case with an empty reason expects exit status 0; any other expects kExitRunFailed and a
  // reason that begins with the given text.
  const struct {
    const char* name;
    autoexec_outcome outcome;
    bool no_display;
    const char* reason;  // empty: exit status 0
  } cases[] = {
      {"saved", saved, true, ""},
      {"saved, with a display", saved, false, ""},
      {"no file, with a display", autoexec_outcome{}, false, ""},
      {"no file, no display", autoexec_outcome{}, true, "there is no display"},
      {"unreadable file", with([](auto& o) { o.file = -1, o.name = "/x/run.lmc"; }), false,
       "the auto-execution file cannot be opened: /x/run.lmc"},
      {"/na, with a display", with([](auto& o) { o.lists_only = 1, o.batch = 0, o.action = 0; }), false, ""},
      {"/na, no display", with([](auto& o) { o.lists_only = 1, o.batch = 0, o.action = 0; }), true, "with \"/na\""},
      {"no run named", with([](auto& o) { o.action = 0; }), false, "the auto-execution file names no run"},
      {"nothing registered", with([](auto& o) { o.result = -1, o.failure = kMsgNoCompareFiles; }), false,
       kMsgNoCompareFiles},
      {"stopped", with([](auto& o) { o.result = 1, o.failure = "stopped by the user"; }), false,
       "stopped by the user"},
      {"interactive failure, with a display", with([](auto& o) { o.batch = 0, o.result = -1; }), false, ""},
      {"results to show, with a display", with([](auto& o) { o.batch = 0, o.reports = 0; }), false, ""},
      {"results to show, no display", with([](auto& o) { o.batch = 0, o.reports = 0; }), true,
       "the results cannot be shown without a display"},
      {"no report saved", with([](auto& o) { o.reports = 0; }), false, "[RSLMODE] names no report type"},
      {"settings not loaded", with([](auto& o) { o.settings_failure = "the settings file", o.action = 0; }), false,
       "the settings file"},
      {"settings not loaded, interactive", with([](auto& o) { o.settings_failure = "x", o.batch = 0; }), false, ""},
      {"a path value empty", with([](auto& o) { o.value_failure = "[RSLPATH] is empty", o.action = 0; }), false,
       "[RSLPATH] is empty"},
      {"a path value empty, with \"/na\"",
       with([](auto& o) { o.value_failure = "[RSLPATH] is empty", o.lists_only = 1, o.batch = 0, o.action = 0; }),
       false, ""},
      {"a listed path missing", with([](auto& o) { o.left_out = {{"/t/typo", omission::missing}}; }), false,
       "1 listed file(s) or folder(s) could not be read or counted"},
      {"a definition lost", with([](auto& o) { o.lost_definitions = {"c.edt"}; }), false,
       "a registered definition file did not load, so the files of its language were not counted: c.edt"},
      {"a definition lost and the run stopped",
       with([](auto& o) { o.lost_definitions = {"c.edt"}, o.result = 1, o.failure = "stopped by the user"; }), false,
       "stopped by the user"},
      {"a definition lost, interactive", with([](auto& o) { o.lost_definitions = {"c.edt"}, o.batch = 0; }), false,
       ""},
      {"a listed file unread", with([](auto& o) { o.left_out = {{"/t/a.c", omission::unreadable}}; }), false,
       "1 listed file(s) or folder(s) could not be read"},
      {"only a pipe and a link left out",
       with([](auto& o) { o.left_out = {{"/t/p", omission::not_regular}, {"/t/up", omission::folder_link}}; }),
       false, ""},
      {"unread and then stopped", with([](auto& o) {
         // A stop by the user outranks the unread file as the reason.
         o.left_out = {{"/t/a.c", omission::unreadable}}, o.result = 1, o.failure = "stopped by the user";
       }), false, "stopped by the user"},
  };
  autoexec_reset();
  // An [RSLMODE] of 11 lies outside 0 to 10, so an outcome with no reports saved is explained by
  // the report type.
  g_autoexec.rslmode = 11;
  for (const auto& c : cases) {
    // Starting the reason as "stale" shows that a zero status also empties it.
    std::string reason = "stale";
    const int status = autoexec_exit_status(c.outcome, c.no_display, &reason);
    EXPECT_EQ(status, *c.reason ? kExitRunFailed : 0) << c.name;
    if (*c.reason)
      EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << c.name << ": " << reason;
    else
      EXPECT_EQ(reason, "") << c.name;
  }
  autoexec_reset();
}

// The window as the auto-execution run sees it.
class FakeAutoHost : public AutoRunHost {
 public:
  int row_count(int side) override { return static_cast<int>(added[side].size()); }
  // Each call records the rows the side already had and how many entries its section gave, empty
  // ones included.
  int add_path(int side, char* path, int rows_before, int paths_given) override {
    added[side].push_back(path);
    calls.push_back({rows_before, paths_given});
    return 0;
  }
  void refill_definitions() override { ++refills; }
  void run(int action) override { runs.push_back(action); }
  std::vector<std::string> added[2];
  std::vector<std::pair<int, int>> calls;
  std::vector<int> runs;
  int refills = 0;
};

class AutoRun : public test::SettingsFixture {
 protected:
  void TearDown() override {
    autoexec_reset();
    SettingsFixture::TearDown();
  }
  int run(const std::string& text, int from_menu = 0) {
    test::write_bytes(dir_.file("run.lmc"), text);
    copy_cut(file_, dir_.file("run.lmc").c_str());
    return autoexec_run(file_, from_menu, &batch_run_, &no_auto_run_, host_);
  }
  char file_[kPathSize] = "";
  std::uint8_t batch_run_ = 0;
  std::uint8_t no_auto_run_ = 0;
  FakeAutoHost host_;
};

// The after section gives three entries, one empty, so both of its calls see 3. The before section
// gives one. With [RSLPATH] present the run here is a batch run. An [EXEMODE] of 2 starts
// kRunCountAfter.
TEST_F(AutoRun, FillsTheListsAndStartsTheNamedRun) {
  run("[AFTPATH]\r\n/src/a\r\n\r\n/src/b\r\n[BFRPATH]\r\n/old\r\n[RSLPATH]\r\n/out\r\n[EXEMODE]\r\n2\r\n");
  // Empty entries count among the side's entries but add nothing.
  EXPECT_EQ(host_.added[0], (std::vector<std::string>{"/src/a", "/src/b"}));
  EXPECT_EQ(host_.added[1], std::vector<std::string>{"/old"});
  EXPECT_EQ(host_.calls, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {0, 1}}));
  EXPECT_EQ(batch_run_, 1);
  EXPECT_EQ(host_.runs, std::vector<int>{kRunCountAfter});
  EXPECT_EQ(g_autoexec_outcome.file, 1);
  EXPECT_EQ(g_autoexec_outcome.batch, 1);
  EXPECT_EQ(g_autoexec_outcome.action, kRunCountAfter);
}

// Under no_auto_run only the lists are filled. The flag is then cleared, so the same file run
// again starts its run, an [EXEMODE] of 1 giving kRunCompare.
TEST_F(AutoRun, ListsOnlyUnderNoAutoRunOnce) {
  no_auto_run_ = 1;
  run("[AFTPATH]\r\n/src\r\n[RSLPATH]\r\n/out\r\n[EXEMODE]\r\n1\r\n");
  EXPECT_EQ(host_.added[0].size(), 1u);
  EXPECT_TRUE(host_.runs.empty());
  EXPECT_EQ(batch_run_, 0);
  EXPECT_EQ(no_auto_run_, 0);
  EXPECT_EQ(g_autoexec_outcome.lists_only, 1);
  EXPECT_EQ(g_autoexec_outcome.batch, 0);
  run("[AFTPATH]\r\n/src\r\n[RSLPATH]\r\n/out\r\n[EXEMODE]\r\n1\r\n");
  EXPECT_EQ(host_.runs, std::vector<int>{kRunCompare});
  EXPECT_EQ(batch_run_, 1);
}

// A settings file that does not load leaves the defaults in force: a batch
// run would save results of settings nobody asked for, so it does not start;
// a run whose results are shown goes on as before.
TEST_F(AutoRun, ASettingsFileThatDoesNotLoadStartsNoBatchRun) {
  test::write_bytes(dir_.file("empty.dat"), "");
  test::write_bytes(dir_.file("garbage.dat"), "no settings here\r\n");
  // For each settings file that is missing, empty or not settings, no run starts. batch_run stays
  // set so the program ends, the reason is stored, and the exit status fails.
  for (const std::string name : {"missing.dat", "empty.dat", "garbage.dat"}) {
    SCOPED_TRACE(name);
    host_.runs.clear();
    run("[SYSPATH]\r\n" + dir_.file(name) + "\r\n[AFTPATH]\r\n/src\r\n[RSLPATH]\r\n/out\r\n[EXEMODE]\r\n2\r\n");
    EXPECT_TRUE(host_.runs.empty());
    EXPECT_EQ(batch_run_, 1);  // the program still ends, with the reason
    EXPECT_EQ(g_autoexec_outcome.settings_failure,
              "the settings file [SYSPATH] is missing, empty or not a settings file: " + dir_.file(name));
    EXPECT_EQ(autoexec_exit_status(g_autoexec_outcome, false, nullptr), kExitRunFailed);
  }
  batch_run_ = 0;
  // Without [RSLPATH] the count still runs. Four calls in this test give four refills of the
  // definitions.
  run("[SYSPATH]\r\n" + dir_.file("missing.dat") + "\r\n[AFTPATH]\r\n/src\r\n[EXEMODE]\r\n2\r\n");
  EXPECT_EQ(host_.runs, std::vector<int>{kRunCountAfter});
  EXPECT_EQ(host_.refills, 4);
}

// An [EXEMODE] of 0 names no run, so nothing starts and batch_run is cleared.
TEST_F(AutoRun, UnknownModeRunsNothingAndEndsTheBatch) {
  run("[AFTPATH]\r\n/src\r\n[RSLPATH]\r\n/out\r\n[EXEMODE]\r\n0\r\n");
  EXPECT_TRUE(host_.runs.empty());
  EXPECT_EQ(batch_run_, 0);
}

// With autostop set, only a start from the menu asks kMsgAutoConfirm. A "no" starts nothing, and a
// "yes" runs as usual.
TEST_F(AutoRun, AsksFromTheMenuOnlyWithAutostop) {
  g_sys_settings.autostop = 1;
  const std::string file = "[AFTPATH]\r\n/src\r\n[EXEMODE]\r\n2\r\n";
  run(file, 0);
  EXPECT_TRUE(messages_.questions.empty());
  EXPECT_EQ(host_.runs.size(), 1u);
  messages_.answer = false;
  run(file, 1);
  EXPECT_EQ(messages_.questions, std::vector<std::string>{kMsgAutoConfirm});
  EXPECT_EQ(host_.runs.size(), 1u);
  messages_.answer = true;
  run(file, 1);
  EXPECT_EQ(host_.runs.size(), 2u);
}

// An empty file name returns 0 and does nothing. A file that cannot be opened returns -1, starts
// nothing, and records its name with file set to -1.
TEST_F(AutoRun, NoFileOrAnUnreadableOneDoesNothing) {
  EXPECT_EQ(autoexec_run(file_, 0, &batch_run_, &no_auto_run_, host_), 0);
  copy_cut(file_, dir_.file("missing.lmc").c_str());
  EXPECT_EQ(autoexec_run(file_, 0, &batch_run_, &no_auto_run_, host_), -1);
  EXPECT_TRUE(host_.runs.empty());
  EXPECT_EQ(g_autoexec_outcome.file, -1);
  EXPECT_EQ(g_autoexec_outcome.name, dir_.file("missing.lmc"));
}

}  // namespace
