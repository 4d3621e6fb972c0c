#include "engine/count/auto_saves.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "config/autoexec_file.h"
#include "config/keyword_state.h"
#include "engine/count/stop_flag.h"
#include "platform/file_save.h"
#include "results/report_fixture.h"
#include "results/report_rules.h"
#include "results/report_save.h"

namespace {

class AutoSaves : public test::ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    set_stop(0);
    src_ = scratch_.file("src");
    out_ = scratch_.file("out");
    std::filesystem::create_directories(out_);
    std::strcpy(g_after_root, src_.c_str());
    std::strcpy(g_before_root, (src_ + "/old").c_str());
    g_sys_settings.schmode = 3;  // the user's own search kind: whole words
    std::strcpy(g_autoexec.rslpath, out_.c_str());
    g_autoexec.rslmode = 0;  // module-level CSV
    g_autoexec.schmode = 1;  // the run's: substrings
  }
  void TearDown() override {
    set_stop(0);
    char none[1] = "";
    set_keyword(0, none);
    ReportFixture::TearDown();
  }

  module_rec& file_record(module_rec* records, std::int32_t& count, const std::string& name,
                          const std::string& text, int side = 0) {
    test::write_bytes((side == 0 ? src_ : src_ + "/old") + "/" + name, text);
    module_rec& r = add_record(records, count, names_.emplace_back(name).c_str(), name.c_str(), 1, 1, 0, 10, 0, 1, 0);
    r.range_end = r.alt_range_end = static_cast<std::uint32_t>(text.size() - 1);
    return r;
  }

  // Three files of the after-change side.
  void count_result() {
    g_current_side = 0;
    file_record(g_after_records, g_after_count, "f1.c", "apples bananas\n");
    file_record(g_after_records, g_after_count, "f2.c", "bananas cherry\n");
    file_record(g_after_records, g_after_count, "f3.c", "cherry\n");
  }

  void keywords(const std::string& lines) {
    test::write_bytes(scratch_.file("keys.txt"), lines);
    std::strcpy(g_autoexec.schpath, scratch_.file("keys.txt").c_str());
  }

  std::vector<std::string> reports() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(out_)) names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> out;
    for (const std::string& n : names) out.push_back(test::read_bytes(n));
    return out;
  }

  static std::string first_line(const std::string& text) { return text.substr(0, text.find('\r')); }
  static int lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

  std::string src_, out_;
  std::deque<std::string> names_;
  test::RecordingProgress progress_;
  DEdEvar converter_;
};

TEST_F(AutoSaves, CountSavesOncePerKeywordWithTheRunsSearchKind) {
  count_result();
  keywords("banana\n\ncherry\n");
  g_autoexec.schslct = 1;  // only records with hits
  EXPECT_EQ(auto_save_count(progress_, converter_), 0);
  EXPECT_EQ(g_sys_settings.schmode, 3);  // the user's kind is back

  const std::vector<std::string> r = reports();
  ASSERT_EQ(r.size(), 3u);  // three names, three stamps
  EXPECT_EQ(auto_saved_reports(), 3);
  // "banana" as a substring finds "bananas" in two files (whole words would not).
  EXPECT_EQ(first_line(r[0]), "Path,Module name,Kind,Total,Actual,Comment [%],banana");
  EXPECT_NE(r[0].find("f1.c\",c,1,1,0.0,1\r\n"), std::string::npos);
  EXPECT_NE(r[0].find("f2.c\",c,1,1,0.0,1\r\n"), std::string::npos);
  EXPECT_EQ(r[0].find("f3.c"), std::string::npos);
  // The empty line: no search column; with no hits no record is kept.
  EXPECT_EQ(first_line(r[1]), "Path,Module name,Kind,Total,Actual,Comment [%]");
  EXPECT_EQ(lines(r[1]), 2);  // the header and the totals
  EXPECT_EQ(first_line(r[2]), "Path,Module name,Kind,Total,Actual,Comment [%],cherry");
  EXPECT_EQ(r[2].find("f1.c"), std::string::npos);
  EXPECT_NE(r[2].find("f3.c"), std::string::npos);
  EXPECT_EQ(std::strlen(g_auto_stamp), 15u);
  // The marks of the last save stay for the static-analysis batch.
  EXPECT_EQ(g_after_records[0].marked, 0);
  EXPECT_EQ(g_after_records[2].marked, 1);
}

// The temporary file that a killed save left in the result folder, where no
// journal names it, is gone once the next run has saved its report there.
TEST_F(AutoSaves, AKilledSavesTemporaryFileIsRemovedFromTheResultFolder) {
  count_result();
  test::write_bytes(out_ + "/.mlsave-Ab12Cd", "cut");
  ASSERT_EQ(auto_save_count(progress_, converter_), 0);
  ASSERT_EQ(auto_saved_report_names().size(), 1u);
  EXPECT_EQ(reports().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(out_ + "/.mlsave-Ab12Cd"));
}

TEST_F(AutoSaves, CountWithoutKeywordsSavesOnceWithoutSearchColumns) {
  count_result();
  set_keyword_slots(1);
  keywords("banana\n");
  g_autoexec.schmode = 0;  // a keyword file without a search kind is not read
  EXPECT_EQ(auto_save_count(progress_, converter_), 0);
  const std::vector<std::string> r = reports();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(first_line(r[0]), "Path,Module name,Kind,Total,Actual,Comment [%]");
  EXPECT_EQ(lines(r[0]), 5);  // the header, every record and the totals
  EXPECT_EQ(get_keyword_slots(), 0);
  EXPECT_EQ(g_marked_rows, 3);
}

TEST_F(AutoSaves, NoReportKindSavesNothing) {
  count_result();
  g_autoexec.rslmode = -1;
  EXPECT_EQ(auto_save_count(progress_, converter_), -1);  // no name without keywords
  keywords("banana\ncherry\n");
  EXPECT_EQ(auto_save_count(progress_, converter_), 0);  // the searches run, nothing is saved
  EXPECT_TRUE(reports().empty());
  EXPECT_EQ(auto_saved_reports(), 0);
  EXPECT_EQ(g_after_records[2].search_hits[0], 1);  // cherry, the last keyword
}

TEST_F(AutoSaves, KeywordFileThatDoesNotOpenSavesNothing) {
  count_result();
  std::strcpy(g_autoexec.schpath, scratch_.file("missing.txt").c_str());
  EXPECT_EQ(auto_save_count(progress_, converter_), -1);
  EXPECT_EQ(g_sys_settings.schmode, 3);
  EXPECT_TRUE(reports().empty());
}

TEST_F(AutoSaves, StoppedSearchEndsTheLoop) {
  count_result();
  keywords("banana\ncherry\n");
  progress_.on_pump = [](int) { set_stop(1); };
  EXPECT_EQ(auto_save_count(progress_, converter_), 2);
  EXPECT_EQ(g_sys_settings.schmode, 3);
  EXPECT_TRUE(reports().empty());
}

TEST_F(AutoSaves, FailedSaveIsToldAndStopsTheKeywords) {
  count_result();
  keywords("banana\ncherry\n");
  std::strcpy(g_autoexec.rslpath, scratch_.file("no_folder").c_str());
  test::RecordingMessages messages;
  EXPECT_EQ(auto_save_count(progress_, converter_), -1);
  ASSERT_EQ(messages.warnings.size(), 1u);
  EXPECT_EQ(messages.warnings[0].rfind("Unable to save the file.\n" + scratch_.file("no_folder/lumo_rslt"), 0), 0u)
      << messages.warnings[0];
  EXPECT_EQ(report_save_failure(), "No such file or directory");
  EXPECT_STREQ(g_keyword, "banana");  // the second keyword was never read
  EXPECT_EQ(auto_saved_reports(), 0);
  EXPECT_EQ(g_sys_settings.schmode, 3);
}

// A report whose writes fail (a full disk) leaves nothing under the name
// that was claimed for it.
TEST_F(AutoSaves, FailedWriteLeavesNoEmptyReport) {
  count_result();
  const platform::save_stream_opener previous = platform::set_save_stream_opener([](int fd) {
    ::close(fd);
    return std::fopen("/dev/full", "wb");
  });
  test::RecordingMessages messages;
  EXPECT_EQ(auto_save_count(progress_, converter_), -1);
  platform::set_save_stream_opener(previous);
  ASSERT_EQ(messages.warnings.size(), 1u);
  EXPECT_EQ(messages.warnings[0].rfind("Unable to save the file.\n" + scratch_.file("out/"), 0), 0u)
      << messages.warnings[0];
  EXPECT_NE(messages.warnings[0].find(": No space left on device"), std::string::npos) << messages.warnings[0];
  EXPECT_TRUE(reports().empty());
  EXPECT_TRUE(auto_saved_report_names().empty());
}

TEST_F(AutoSaves, FindingsTallyThatCannotReadEndsTheLoop) {
  count_result();
  keywords("W001\n");
  g_autoexec.schmode = 5;
  std::strcpy(g_sys_settings.csvapath, scratch_.file("missing.csv").c_str());
  EXPECT_EQ(auto_save_count(progress_, converter_), 2);
  EXPECT_EQ(g_search_warning, 1);
  EXPECT_EQ(g_sys_settings.schmode, 3);
}

TEST_F(AutoSaves, CompareRunsTheKeywordsWhateverTheSearchKind) {
  count_result();
  g_current_side = 1;
  module_rec& old = file_record(g_before_records, g_before_count, "f1.c", "apples\n", 1);
  add_pair(&g_after_records[0], &old, 1, 1, 0, 0, 0);
  add_pair(&g_after_records[1], nullptr, 1, 0, 0, 0, 0);
  add_pair(&g_after_records[2], nullptr, 1, 0, 0, 0, 0);
  keywords("apples\n");
  g_autoexec.schmode = 0;
  g_autoexec.rslslct = 2;  // rows with New steps: all three
  g_autoexec.schslct = 1;
  EXPECT_EQ(auto_save_compare(progress_, converter_), 0);
  EXPECT_EQ(g_sys_settings.schmode, 3);
  const std::vector<std::string> r = reports();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_NE(first_line(r[0]).find(",Word after change(apples),Word before change(apples)"), std::string::npos);
  // The hits filter keeps the row whose records hold the keyword.
  EXPECT_EQ(g_compare_pairs_tbl[1].pair_marked, 0);
  EXPECT_EQ(g_compare_pairs_tbl[2].pair_marked, 0);
}

}  // namespace
