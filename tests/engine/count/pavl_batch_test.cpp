/*
 * Tests pavl_batch_run, which takes each marked row, either from the comparison table (first
 * pavl_batch_set argument 1) or from the current side's records (0). For each row it writes a data
 * file into the temp folder, launches the external tool through FakeProcesses, waits for it and
 * reports progress. The fixture clears both stop flags and points outpath at a scratch path that
 * is never created; TearDown resets the batch settings. Tests check the row numbers after "/n" on
 * each command line, the data file as seen at each launch, the return codes 0, -1, -2, -3 and -4,
 * and the texts pavl_batch_message gives for them. PavlBatchAuto covers auto-execution runs with
 * their own tool path and report stamp.
 */
#include "engine/count/pavl_batch.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config/autoexec_file.h"
#include "engine/count/stop_flag.h"
#include "fake_processes.h"
#include "platform/system.h"
#include "results/handoff_fixture.h"

namespace {

using Fake = test::FakeProcesses;

class PavlBatch : public test::HandoffFixture {
 protected:
  void SetUp() override {
    HandoffFixture::SetUp();
    // Both the engine stop and the batch stop are cleared so that no state left by another test
    // can end a batch early.
    set_stop(0);
    g_pavl_stop = 0;
    out_ = scratch_.file("out");
    // out_ is only a path; CompareRowsGetTheirNumbersAndProgress checks that it stays absent when
    // no subfolder is asked for.
    std::strcpy(g_sys_settings.outpath, out_.c_str());
  }
  void TearDown() override {
    set_stop(0);
    pavl_batch_set(0, 0);
    g_pavl_stop = 0;
    HandoffFixture::TearDown();
  }

  // Seven comparison rows: the five of the report fixture and two more new
  // modules.
  void seven_rows() {
    // fill_compare gives five pairs; the two add_pair calls with a null before record add two
    // after-only pairs, so rows 6 and 7 are new modules.
    fill_compare();
    add_pair(&g_after_records[0], nullptr, 1, 0, 0, 0, 0);
    add_pair(&g_after_records[1], nullptr, 2, 0, 0, 0, 0);
  }

  // Takes the 8 characters after "/n" from each launch's command line, or "" when a line has no
  // "/n".
  std::vector<std::string> rows_passed() const {
    std::vector<std::string> out;
    for (const std::string& line : fake_.command_lines()) {
      const std::size_t at = line.find("/n");
      out.push_back(at == std::string::npos ? "" : line.substr(at + 2, 8));
    }
    return out;
  }

  // The data file as the tool sees it at each launch.
  void keep_data_files() {
    // Every row's data file has the same name, so it is read at each launch: data_files_[k] is the
    // file handed to launch k.
    fake_.on_launch = [this](const Fake::Launch&) { data_files_.push_back(test::read_bytes(g_pavl_data_name)); };
  }

  Fake fake_;
  test::RecordingProgress progress_;
  std::string out_;
  std::vector<std::string> data_files_;
};

TEST_F(PavlBatch, CompareRowsGetTheirNumbersAndProgress) {
  seven_rows();
  // Table indices 2 and 6 are rows 3 and 7 in the 1-based numbers passed on the command line.
  g_compare_pairs_tbl[2].pair_marked = 1;
  g_compare_pairs_tbl[6].pair_marked = 1;
  keep_data_files();
  // The second argument is the number of marked rows, which becomes the progress range of 2.
  pavl_batch_set(1, 2);
  EXPECT_EQ(pavl_batch_run(progress_, 0), 0);
  EXPECT_EQ(rows_passed(), (std::vector<std::string>{"00000003", "00000007"}));
  EXPECT_EQ(progress_.labels, (std::vector<std::string>{"Executed Pavlen-lumo! 1 / 2", "Executed Pavlen-lumo! 2 / 2"}));
  EXPECT_EQ(progress_.range_max, 2);
  EXPECT_EQ(progress_.position, 2);
  // Row 3 is a new module: an after block and the row, no before block.
  ASSERT_EQ(data_files_.size(), 2u);
  EXPECT_EQ(data_files_[0][0x0FFBC], 1);
  EXPECT_EQ(data_files_[0][0x57EF4], 0);
  EXPECT_EQ(data_files_[0][0x9FE2C], 1);
  // No subfolder without [MKPAVLDIR].
  EXPECT_EQ(fake_.command_lines()[0].find("/p"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(out_));
}

TEST_F(PavlBatch, CountRowsOfTheCurrentSideWithOnePumpPerRecord) {
  // Record indices 1 and 3 give rows 2 and 4 in count mode.
  fill_compare();  // current side 1: four before-change records
  g_before_records[1].marked = 1;
  g_before_records[3].marked = 1;
  keep_data_files();
  // Mode 0 takes rows from the current side's records rather than from comparison pairs.
  pavl_batch_set(0, 2);
  EXPECT_EQ(pavl_batch_run(progress_, 0), 0);
  EXPECT_EQ(rows_passed(), (std::vector<std::string>{"00000002", "00000004"}));
  EXPECT_EQ(progress_.pumps, 4 + 2);  // one per record, one after each wait
  ASSERT_EQ(data_files_.size(), 2u);
  EXPECT_EQ(data_files_[1][0x0FFBC], 0);
  EXPECT_EQ(data_files_[1][0x57EF4], 1);
  EXPECT_EQ(data_files_[1][0x9FE2C], 0);
  // Each wait for the tool is given kPavlWaitMs.
  EXPECT_EQ(fake_.waits[0].second, kPavlWaitMs);
}

TEST_F(PavlBatch, ToolPastTheLimitEndsTheBatch) {
  seven_rows();
  mark_all_pairs();
  // The first launch ends and the second is still running at the limit. That one is terminated and
  // the batch stops with -1, although all seven rows are marked.
  fake_.outcomes = {Fake::kEnds, Fake::kRunsOn};
  pavl_batch_set(1, 7);
  EXPECT_EQ(pavl_batch_run(progress_, 0), -1);
  EXPECT_EQ(fake_.launches.size(), 2u);
  EXPECT_EQ(fake_.terminated, std::vector<platform::process_id>{fake_.launches[1].id});
  EXPECT_EQ(pavl_batch_message(-1), "Unable to execute Pavlen-lumo!.");
}

TEST_F(PavlBatch, CancelStopsBeforeTheNextRowWithoutMessage) {
  seven_rows();
  mark_all_pairs();
  // pavl_batch_stop is called during the first wait, so no second row starts. The return is still
  // 0, g_pavl_stop is left at 2 and no message is given.
  fake_.on_wait = [](platform::process_id) { pavl_batch_stop(1); };
  pavl_batch_set(1, 7);
  EXPECT_EQ(pavl_batch_run(progress_, 0), 0);
  EXPECT_EQ(fake_.launches.size(), 1u);
  EXPECT_EQ(g_pavl_stop, 2);
  EXPECT_EQ(pavl_batch_message(0), "");
}

TEST_F(PavlBatch, AbortOfTheEnginesEndsWithMinusTwo) {
  fill_count();
  mark_all_records(g_after_records, g_after_count);
  // The engine stop is raised during the first wait; this ends the batch with -2 after one launch.
  fake_.on_wait = [](platform::process_id) { set_stop(1); };
  pavl_batch_set(0, g_after_count);
  EXPECT_EQ(pavl_batch_run(progress_, 0), -2);
  EXPECT_EQ(fake_.launches.size(), 1u);
  EXPECT_EQ(pavl_batch_message(-2), "Executed process was aborted.");
}

TEST_F(PavlBatch, StopLeftByAnEarlierSearchDoesNotEndANewBatch) {
  fill_count();
  mark_all_records(g_after_records, g_after_count);
  // An interactive run (last argument 0) ignores a stop already set, unlike the auto-execution run
  // in StopOfTheRunEndsItsBatch, which returns -2.
  set_stop(1);  // an aborted keyword search before the batch
  pavl_batch_set(0, g_after_count);
  EXPECT_EQ(pavl_batch_run(progress_, 0), 0);
  EXPECT_EQ(fake_.launches.size(), static_cast<std::size_t>(g_after_count));
}

TEST_F(PavlBatch, DatedSubfolderIsMadeAndPassed) {
  fill_count();
  g_after_records[0].marked = 1;
  g_sys_settings.mkpavldir = 1;
  pavl_batch_set(0, 1);
  EXPECT_EQ(pavl_batch_run(progress_, 0), 0);
  ASSERT_EQ(fake_.launches.size(), 1u);
  const std::string line = fake_.launches[0].command_line;
  const std::size_t at = line.find("/p");
  ASSERT_NE(at, std::string::npos);
  // The 15 characters after "/p" are the subfolder name, with '_' at index 8, in the same
  // "%04d%02d%02d_%02d%02d%02d" layout the next test writes.
  const std::string name = line.substr(at + 2, 15);
  EXPECT_EQ(name.size(), 15u);
  EXPECT_EQ(name[8], '_');
  EXPECT_TRUE(std::filesystem::is_directory(out_ + "/" + name));
}

TEST_F(PavlBatch, SecondBatchOfTheSameSecondFindsItsFolderTaken) {
  fill_count();
  g_after_records[0].marked = 1;
  g_sys_settings.mkpavldir = 1;
  pavl_batch_set(0, 1);
  // Whatever second the batch starts in, its date-time folder exists already.
  const long long now = platform::wall_clock_ms();
  // Folders are made for this second and the next two, so whichever second the batch reads its
  // clock in, that folder already exists.
  for (int s = 0; s < 3; ++s) {
    const platform::local_time t = platform::local_time_at(now + 1000LL * s);
    char name[32];
    std::snprintf(name, sizeof name, "%04d%02d%02d_%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    std::filesystem::create_directories(out_ + "/" + name);
  }
  // The taken folder ends the batch with -3 before any row is launched.
  EXPECT_EQ(pavl_batch_run(progress_, 0), -3);
  EXPECT_TRUE(fake_.launches.empty());
}

TEST_F(PavlBatch, SubfolderThatCannotBeMadeStopsEveryRow) {
  fill_count();
  mark_all_records(g_after_records, g_after_count);
  g_sys_settings.mkpavldir = 1;
  pavl_batch_set(0, g_after_count);

  // A 493-byte path of 'a's below '/' is used; the subfolder cannot be made, and the batch returns
  // -3.
  std::memset(g_sys_settings.outpath, 'a', 493);
  g_sys_settings.outpath[0] = '/';
  g_sys_settings.outpath[493] = '\0';
  EXPECT_EQ(pavl_batch_run(progress_, 0), -3);

  // The second failure is a parent path that names a regular file.
  test::write_bytes(scratch_.file("file"), "x");  // a parent that is a file
  std::strcpy(g_sys_settings.outpath, scratch_.file("file").c_str());
  EXPECT_EQ(pavl_batch_run(progress_, 0), -3);
  EXPECT_TRUE(fake_.launches.empty());
  EXPECT_EQ(pavl_batch_message(-3), "Can't create destination folder result of Pavlen-lumo!.");
}

TEST_F(PavlBatch, RowsTheToolCouldNotAnalyseAreCountedWithTheirReasons) {
  seven_rows();
  // Indices 1, 2, 3 and 5 are rows 2, 3, 4 and 6.
  for (int i : {1, 2, 3, 5}) g_compare_pairs_tbl[i].pair_marked = 1;
  // Row 2 is analysed, row 3 ends with 2 and its reason, row 4 with 1 and
  // nothing said, row 6 cannot be started.
  fake_.outcomes = {Fake::kEnds, Fake::kEnds, Fake::kEnds, Fake::kFailsToStart};
  fake_.exit_codes = {0, 2, 1};
  // Only the first line of what row 3 writes to standard error becomes its reason; "more" is
  // dropped.
  fake_.said = {"", "zoridudevo: The page cannot be written: /o/00000003.html (No space left on device)\nmore\n"};
  pavl_batch_set(1, 4);
  // -4 says that some rows failed, while the other rows still ran: four launches for four marked
  // rows.
  EXPECT_EQ(pavl_batch_run(progress_, 0), -4);
  EXPECT_EQ(fake_.launches.size(), 4u);  // a failed row does not end the batch
  EXPECT_EQ(g_pavl_rows_failed,
            (std::vector<std::string>{
                "row 3: zoridudevo: The page cannot be written: /o/00000003.html (No space left on device)",
                "row 4: the static-analysis tool ended with exit status 1",
                "row 6: the static-analysis tool cannot be started: " + pavl_tool_path()}));
  // The message gives the count of failed rows out of those marked, followed by the first failure
  // only.
  EXPECT_EQ(pavl_batch_message(-4),
            "3 of 4 rows could not be analysed.\nrow 3: zoridudevo: The page cannot be written: /o/00000003.html "
            "(No space left on device)");
  // The files that took the tool's standard error are gone.
  ASSERT_EQ(fake_.error_files.size(), 4u);
  for (const std::string& f : fake_.error_files) EXPECT_FALSE(std::filesystem::exists(f)) << f;

  // The next batch starts with no failed row.
  fake_.outcomes.clear();
  EXPECT_EQ(pavl_batch_run(progress_, 0), 0);
  EXPECT_TRUE(g_pavl_rows_failed.empty());
}

TEST_F(PavlBatch, RowWhoseDataFileCannotBeWrittenIsNotHandedToTheTool) {
  fill_count();
  mark_all_records(g_after_records, g_after_count);
  const std::string missing = scratch_.file("no-such-temp");
  // A missing temp folder makes every row fail before launch, with the system's error text in the
  // reason.
  g_temp_folder = missing.c_str();
  pavl_batch_set(0, g_after_count);
  EXPECT_EQ(pavl_batch_run(progress_, 0), -4);
  EXPECT_TRUE(fake_.launches.empty());
  ASSERT_EQ(g_pavl_rows_failed.size(), static_cast<std::size_t>(g_after_count));
  EXPECT_EQ(g_pavl_rows_failed[0],
            "row 1: the data file cannot be written into the TEMP folder " + missing + " (No such file or directory)");

  // Under a file-size limit the data file would be cut short.
  g_temp_folder = temp_.c_str();
  {
    // Writes past 4096 bytes fail with "File too large", so the data file is larger than that. The
    // partly written files are removed, which leaves temp_ empty.
    test::FileSizeLimit limit(4096);
    EXPECT_EQ(pavl_batch_run(progress_, 0), -4);
  }
  EXPECT_TRUE(fake_.launches.empty());
  ASSERT_EQ(g_pavl_rows_failed.size(), static_cast<std::size_t>(g_after_count));
  EXPECT_EQ(g_pavl_rows_failed[0], "row 1: the data file cannot be written into the TEMP folder " + temp_ +
                                       " (File too large)");
  EXPECT_TRUE(std::filesystem::is_empty(temp_));
}

// Puts a file named "zoridudevo" in the scratch folder so the tool exists, sets the auto-execution
// tool path and a fixed report stamp, and marks the first two after records.
class PavlBatchAuto : public PavlBatch {
 protected:
  void SetUp() override {
    PavlBatch::SetUp();
    test::write_bytes(scratch_.file("zoridudevo"), "tool");
    pavl_ = scratch_.file("pavl");
    std::strcpy(g_autoexec.pavlpath, pavl_.c_str());
    std::strcpy(g_auto_stamp, "20240301_090507");
    fill_count();
    mark_all_records(g_after_records, 2);
    pavl_batch_set(0, 2);
    keep_data_files();
  }
  // Reads the outpath string from the data file's copy of sys_settings, which starts at byte 0x10.
  std::string outpath_in(const std::string& data) const {
    return std::string(data.c_str() + 0x10 + offsetof(sys_settings, outpath));
  }
  std::string pavl_;
};

TEST_F(PavlBatchAuto, ToolWritesIntoTheRunsFolderForTheDuration) {
  g_autoexec.pavlauto = 1;
  g_sys_settings.mkpavldir = 1;  // not read in an auto-execution run
  // With pavlauto 1, the data file carries pavl_ as its outpath, and the global outpath is back at
  // out_ after the run.
  EXPECT_EQ(pavl_batch_run(progress_, 1), 0);
  ASSERT_EQ(data_files_.size(), 2u);
  EXPECT_EQ(outpath_in(data_files_[0]), pavl_);
  EXPECT_STREQ(g_sys_settings.outpath, out_.c_str());
  EXPECT_EQ(fake_.command_lines()[0].rfind("/exec /s /n00000001 /f" + temp_ + "/Pa_", 0), 0u);
  // Auto-execution progress labels put the row counter on a second line.
  EXPECT_EQ(progress_.labels[1], "Executed Pavlen-lumo!\n2 / 2");
}

TEST_F(PavlBatchAuto, DatedFolderTakesTheReportStampOnce) {
  // With pavlauto 2, the subfolder is named from g_auto_stamp and passed after "/p".
  g_autoexec.pavlauto = 2;
  EXPECT_EQ(pavl_batch_run(progress_, 1), 0);
  EXPECT_TRUE(std::filesystem::is_directory(pavl_ + "/20240301_090507"));
  EXPECT_NE(fake_.command_lines()[0].find(" /p20240301_090507 "), std::string::npos);
  // The folder exists now: a second batch of the same stamp makes nothing.
  EXPECT_EQ(pavl_batch_run(progress_, 1), -3);
  EXPECT_EQ(fake_.launches.size(), 2u);
  EXPECT_STREQ(g_sys_settings.outpath, out_.c_str());
}

TEST_F(PavlBatchAuto, StopOfTheRunEndsItsBatch) {
  g_autoexec.pavlauto = 1;
  set_stop(1);  // the user's Abort during the run, before its batch
  EXPECT_EQ(pavl_batch_run(progress_, 1), -2);
  EXPECT_TRUE(fake_.launches.empty());
}

TEST_F(PavlBatchAuto, WithoutTheToolNoFolderIsMade) {
  // Without the tool the run returns 0, clears pavlauto and makes no folder.
  std::filesystem::remove(scratch_.file("zoridudevo"));
  g_autoexec.pavlauto = 2;
  EXPECT_EQ(pavl_batch_run(progress_, 1), 0);
  EXPECT_EQ(g_autoexec.pavlauto, 0);
  EXPECT_FALSE(std::filesystem::exists(pavl_ + "/20240301_090507"));
}

TEST_F(PavlBatchAuto, InteractiveBatchDoesNotReuseTheRunsStamp) {
  g_sys_settings.mkpavldir = 1;
  // An interactive run names its folder from the clock, so an existing folder with the stamp's
  // name neither blocks it nor is passed.
  std::filesystem::create_directories(out_ + "/20240301_090507");
  EXPECT_EQ(pavl_batch_run(progress_, 0), 0);
  EXPECT_EQ(fake_.command_lines()[0].find("/p20240301_090507"), std::string::npos);
}

}  // namespace
