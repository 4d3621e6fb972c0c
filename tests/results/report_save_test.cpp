// The save dispatch and its failure rule, and the rules that every report
// writer shares.
#include "results/report_save.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <ctime>
#include <filesystem>
#include <string>

#include "config/fixed_text.h"
#include "platform/file_save.h"
#include "report_fixture.h"
#include "results/marks.h"
#include "results/report_rules.h"

namespace {

class ReportSave : public test::ReportFixture {};

// Enough records of long paths that the report outgrows the stream's buffer,
// so a write fails while the rows are being written.
void fill_many(std::vector<std::string>& paths) {
  g_current_side = 0;
  paths.reserve(90);
  for (int i = 0; i < 90; ++i) {
    paths.push_back("some/rather/deep/folder/of/the/project/" + std::string(60, 'a' + i % 26) + ".c");
    test::ReportFixture::add_record(g_after_records, g_after_count, paths.back().c_str(), "run", 10, 5, 2, 100,
                                    10, 1, 0);
  }
  mark_all_mod();
}

std::vector<std::string> listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  return names;
}

std::FILE* open_full_device(int fd) {
  ::close(fd);
  return std::fopen("/dev/full", "wb");
}

// A re-save that fails, part way through the rows or at the final flush,
// under a file-size limit or on a full disk, keeps the report that was there
// byte for byte and leaves no temporary file; the caller only says so.
TEST_F(ReportSave, FailedReSaveKeepsTheOldReportByteForByte) {
  std::vector<std::string> paths;
  fill_many(paths);
  const std::string path = scratch_.file("report.csv");
  const std::string previous = "Path,Module name\r\n\"old\",\"report\"\r\n";
  struct Case {
    const char* name;
    rlim_t limit;  // 0: a full disk instead
    const char* why;  // the system's reason, on the message's next line
  } cases[] = {{"limit reached by the rows", 1000, "File too large"},
               {"limit reached at the flush", 20, "File too large"},
               {"full disk", 0, "No space left on device"}};
  for (const Case& c : cases) {
    test::write_bytes(path, previous);
    int rc = 0;
    if (c.limit != 0) {
      test::FileSizeLimit limit(c.limit);
      rc = save_count_report(result_csv, path.c_str(), nullptr);
    } else {
      const platform::save_stream_opener saved = platform::set_save_stream_opener(open_full_device);
      rc = save_count_report(result_csv, path.c_str(), nullptr);
      platform::set_save_stream_opener(saved);
    }
    EXPECT_EQ(rc, -2) << c.name;
    EXPECT_EQ(test::read_bytes(path), previous) << c.name;
    EXPECT_EQ(listing(scratch_.path()), std::vector<std::string>{"report.csv"}) << c.name;
    test::RecordingMessages messages;
    EXPECT_EQ(report_save_failed(path.c_str(), rc, 0, nullptr), -1);
    EXPECT_EQ(test::read_bytes(path), previous) << c.name;
    EXPECT_EQ(messages.warnings, std::vector<std::string>{"Unable to save the file.\n" + path + ": " + c.why});
    EXPECT_EQ(report_save_failure(), c.why);
  }
  // The same save without a limit replaces the report and keeps its mode.
  ::chmod(path.c_str(), 0640);
  EXPECT_EQ(save_count_report(result_csv, path.c_str(), nullptr), 0);
  EXPECT_NE(test::read_bytes(path).find("Total number of steps"), std::string::npos);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// In a folder the user cannot write, holding an older report of theirs
// under the chosen name, the report is written in place behind a kept copy:
// a limit that cuts the new report puts the old one back whole, one that
// leaves no room even for the copy refuses the save. Either is a failed save.
TEST_F(ReportSave, FailedSaveInAFolderThatTakesNoTemporaryFileKeepsTheOldReport) {
  std::vector<std::string> paths;
  fill_many(paths);
  const std::string previous = "Path,Module name\r\n\"old\",\"report\"\r\n";
  const struct Case {
    const char* name;
    rlim_t limit;
    int result;
  } cases[] = {{"limit reached by the rows", 1000, -2}, {"limit of 0", 0, -1}, {"no limit", RLIM_INFINITY, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::create_directories(scratch_.file("locked"));
    test::LockedFolder folder(scratch_.file("locked"), "report.csv", previous);
    const int result = test::run_as_other_user(scratch_.file("runtime"), [&] {
      if (c.limit != RLIM_INFINITY) {
        struct rlimit lim;
        ::getrlimit(RLIMIT_FSIZE, &lim);
        lim.rlim_cur = c.limit;
        ::setrlimit(RLIMIT_FSIZE, &lim);
      }
      return -save_count_report(result_csv, folder.file().c_str(), nullptr);
    });
    EXPECT_EQ(-result, c.result);
    if (c.result == 0) {
      EXPECT_NE(test::read_bytes(folder.file()).find("Total number of steps"), std::string::npos);
    } else {
      EXPECT_EQ(test::read_bytes(folder.file()), previous);
    }
    EXPECT_EQ(folder.listing(), std::vector<std::string>{"report.csv"});
  }
}

// Past the file-size limit the program is not killed (SIGXFSZ): the save
// fails and the old report stays. Run in a child whose SIGXFSZ has its
// default action, as the program's has at start.
TEST_F(ReportSave, FileSizeLimitFailsTheSaveInsteadOfKillingTheProgram) {
  std::vector<std::string> paths;
  fill_many(paths);
  const std::string path = scratch_.file("report.csv");
  test::write_bytes(path, "old");
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_DFL);
    struct rlimit lim;
    ::getrlimit(RLIMIT_FSIZE, &lim);
    lim.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &lim);
    ::_exit(save_count_report(result_csv, path.c_str(), nullptr) == -2 ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(test::read_bytes(path), "old");
  EXPECT_EQ(listing(scratch_.path()), std::vector<std::string>{"report.csv"});
}

// A save killed between creating its temporary file and the rename leaves
// the temporary file, which the next start removes.
TEST_F(ReportSave, TemporaryFileOfAKilledSaveIsRemovedAtTheNextStart) {
  std::vector<std::string> paths;
  fill_many(paths);
  const std::string path = scratch_.file("report.csv");
  const pid_t pid = ::fork();
  if (pid == 0) {
    platform::FileSave save;
    save.open(path.c_str());
    ::_exit(0);  // no destructor, no commit: as if killed
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_EQ(listing(scratch_.path()).size(), 1u);
  EXPECT_EQ(listing(scratch_.path())[0].rfind(".mlsave-", 0), 0u);
  EXPECT_GE(platform::recover_stale_saves(), 1);
  EXPECT_TRUE(listing(scratch_.path()).empty());
}

// A new report of an unattended run takes its name only while nothing holds
// it: a name taken after it was made (by another run, or a link put there)
// passes to the next second's, and the report is written again when its
// rows name the stamp (the pages' dated folder); a report of file level,
// whose save consumes the marks, goes whole under the next name.
TEST_F(ReportSave, NewReportsNeverTakeANameInUse) {
  std::strcpy(g_program_folder, scratch_.path().c_str());
  test::write_bytes(scratch_.file("zoridudevo"), "tool");
  copy_cut(g_autoexec.rslpath, scratch_.file("out").c_str());
  std::filesystem::create_directory(g_autoexec.rslpath);
  std::strcpy(g_autoexec.pavlpath, "/out/pv");
  g_autoexec.pavlauto = 2;
  g_autoexec.rslmode = result_csv;
  fill_compare();
  mark_pair_by_kind(select_all);
  char name[kPathSize];
  ASSERT_EQ(make_result_file_name(name), result_csv);
  const std::string first = name;
  const std::string first_stamp = g_auto_stamp;
  test::write_bytes(first, "another run's report");
  ASSERT_EQ(save_new_compare_report(result_csv, name, nullptr, 1), 0);
  EXPECT_EQ(test::read_bytes(first), "another run's report");
  ASSERT_NE(std::string(name), first);
  ASSERT_NE(std::string(g_auto_stamp), first_stamp);
  const std::string text = test::read_bytes(name);
  EXPECT_NE(text.find("/out/pv/" + std::string(g_auto_stamp) + "/00000001.html"), std::string::npos) << text;
  EXPECT_EQ(text.find(first_stamp), std::string::npos) << text;

  result_free();
  ASSERT_EQ(result_alloc(), 0);
  fill_count();
  mark_all_mod();
  g_autoexec.rslmode = file_result_csv;
  ASSERT_EQ(make_result_file_name(name), file_result_csv);
  const std::string linked = name;
  std::filesystem::create_symlink(scratch_.file("elsewhere.csv"), linked);
  ASSERT_EQ(save_new_count_report(file_result_csv, name, nullptr), 0);
  EXPECT_NE(std::string(name), linked);
  EXPECT_FALSE(std::filesystem::exists(scratch_.file("elsewhere.csv")));
  const std::string files = test::read_bytes(name);
  EXPECT_NE(files.find("\"/src/new/b.c\""), std::string::npos) << files;
  for (const auto& e : std::filesystem::directory_iterator(g_autoexec.rslpath))
    EXPECT_NE(e.path().filename().string().rfind(".mlsave-", 0), 0u) << e.path();
}

TEST_F(ReportSave, FileThatCannotBeCreatedIsLeftAlone) {
  fill_count();
  mark_all_mod();
  // A folder of the chosen name cannot be opened as a report.
  const std::string folder = scratch_.file("taken");
  std::filesystem::create_directory(folder);
  const int rc = save_count_report(result_csv, folder.c_str(), nullptr);
  EXPECT_EQ(rc, -1);
  test::RecordingMessages messages;
  report_save_failed(folder.c_str(), rc, 0, nullptr);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(messages.warnings.size(), 1u);
  EXPECT_EQ(save_count_report(result_csv, scratch_.file("no/such/folder/r.csv").c_str(), nullptr), -1);
}

TEST_F(ReportSave, KindsWithoutWriterLeaveAnEmptyFile) {
  fill_compare();
  mark_pair_by_kind(select_all);
  const std::string path = scratch_.file("report");
  for (int kind : {3, -1, 11}) {
    test::write_bytes(path, "old contents");
    EXPECT_EQ(save_compare_report(kind, path.c_str(), nullptr, 0), 0) << kind;
    EXPECT_EQ(test::read_bytes(path), "") << kind;
  }
  fill_count();
  EXPECT_EQ(save_count_report(11, path.c_str(), nullptr), 0);
  EXPECT_EQ(test::read_bytes(path), "");
}

// ---- shared rules ----

TEST(ReportRules, CsvQuote) {
  std::string out = "x";
  EXPECT_EQ(csv_quote(nullptr, out), -1);
  EXPECT_EQ(out, "");
  EXPECT_EQ(csv_quote("", out), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(csv_quote("a\"b\"\"", out), 0);
  EXPECT_EQ(out, "a\"\"b\"\"\"\"");
  EXPECT_EQ(csv_quote("\x95\x5C", out), 0);  // a Shift_JIS pair passes unchanged
  EXPECT_EQ(out, "\x95\x5C");
}

class Rates : public test::ReportFixture {};

TEST_F(Rates, CommentRatesInTenthsOfAPercent) {
  struct Case {
    int mode;
    std::int64_t total, actual, empty, counted, comment, rate;
  } cases[] = {
      {0, 200, 150, 20, 4000, 1000, 250},   // by bytes
      {1, 200, 150, 20, 4000, 1000, 150},   // by lines
      {1, 0, 0, 0, 4000, 1000, 0},          // no steps
      {0, 200, 150, 20, 0, 1000, 0},        // no counted bytes
      {0, 3, 0, 0, 3, 2, 666},              // truncated
      {0, 1, 0, 0, 4000000, 3000000, 750},  // byte counts whose product exceeds 32 bits
  };
  for (const Case& c : cases) {
    g_sys_settings.cmtpermode = c.mode;
    EXPECT_EQ(rate_permille(c.total, c.actual, c.empty, c.counted, c.comment), c.rate)
        << c.mode << " " << c.counted;
  }
  g_sys_settings.cmtpermode = 1;
  EXPECT_EQ(compare_rate_permille(1000, 4000), 250);  // by bytes whatever the setting
  EXPECT_EQ(compare_rate_permille(1000, 0), 0);
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", rate_value(25));
  EXPECT_STREQ(text, "2.5");
}

TEST(ReportRules, SearchTitles) {
  struct Case {
    int mode;
    const char* after;
    const char* before;
    int warning;
  } cases[] = {
      {0, "key", "key", 0},
      {1, "Warning", "Warning", 1},
      {2, "Word after change(key)", "Word before change(key)", 0},
      {3, "Warning after change", "Warning before change", 1},
      {-1, "", "", 0},
      {4, "", "", 0},
  };
  for (const Case& c : cases) {
    search_title_set(c.mode, "key");
    EXPECT_STREQ(g_search_title_after, c.after) << c.mode;
    EXPECT_STREQ(g_search_title_before, c.before) << c.mode;
    EXPECT_EQ(g_search_warning, c.warning) << c.mode;
  }
  const std::string long_key(200, 'k');
  search_title_set(2, long_key.c_str());
  EXPECT_EQ(std::string(g_search_title_after), "Word after change(" + std::string(127, 'k') + ")");
  search_title_set(-1, "");
}

class ResultColumn : public test::ReportFixture {};

TEST_F(ResultColumn, PageNamesFollowThePavlslctFilter) {
  fill_compare();
  char page[16];
  g_autoexec.pavlslct = select_all;
  EXPECT_EQ(html_page_name(7, g_compare_pairs_tbl[3], page), 1);
  EXPECT_STREQ(page, "00000007.html");
  g_autoexec.pavlslct = select_reused;
  EXPECT_EQ(html_page_name(4, g_compare_pairs_tbl[3], page), 1);
  EXPECT_EQ(html_page_name(1, g_compare_pairs_tbl[0], page), 0);
  EXPECT_STREQ(page, "");
  g_autoexec.pavlslct = 9;  // a value outside the filters passes no row
  EXPECT_EQ(html_page_name(1, g_compare_pairs_tbl[0], page), 0);
}

TEST_F(ResultColumn, FolderAndWhetherTheColumnIsOn) {
  std::strcpy(g_autoexec.pavlpath, "/out/pv");
  std::strcpy(g_auto_stamp, "20240301_090507");
  g_autoexec.pavlauto = 2;
  std::strcpy(g_program_folder, scratch_.path().c_str());
  char folder[kReportFolderSize];
  // Without the tool's executable the column is off and the folder undated.
  EXPECT_EQ(result_column_on(1), 0);
  report_path_join(folder);
  EXPECT_STREQ(folder, "/out/pv");

  test::write_bytes(scratch_.file("zoridudevo"), "tool");
  g_autoexec.pavlauto = 2;
  EXPECT_EQ(result_column_on(0), 0);
  EXPECT_EQ(result_column_on(1), 1);
  report_path_join(folder);
  EXPECT_STREQ(folder, "/out/pv/20240301_090507");
  g_autoexec.pavlauto = 1;
  report_path_join(folder);
  EXPECT_STREQ(folder, "/out/pv");
  g_autoexec.pavlauto = 2;
  g_auto_stamp[0] = '\0';
  report_path_join(folder);
  EXPECT_STREQ(folder, "/out/pv");
}

TEST_F(ResultColumn, OutOfModuleRows) {
  fill_compare();
  EXPECT_EQ(pair_out_of_module(g_compare_pairs_tbl[0]), 1);
  EXPECT_EQ(pair_out_of_module(g_compare_pairs_tbl[1]), 0);
  pair_rec none{};
  EXPECT_EQ(pair_out_of_module(none), 0);
}

TEST(ReportRules, FileTimeText) {
  test::ScratchDir dir;
  const std::string path = dir.file("f.c");
  test::write_bytes(path, "x");
  auto set_local_time = [&](int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = 2024 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 1;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    struct timespec times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  };
  char text[64];
  set_local_time(9, 5, 7);
  file_time_text(path.c_str(), text, sizeof text);
  EXPECT_STREQ(text, "2024/03/01 9:05:07");
  set_local_time(0, 0, 0);  // midnight shows the date alone
  file_time_text(path.c_str(), text, sizeof text);
  EXPECT_STREQ(text, "2024/03/01");
  file_time_text(dir.file("missing.c").c_str(), text, sizeof text);
  EXPECT_STREQ(text, "");
}

}  // namespace
