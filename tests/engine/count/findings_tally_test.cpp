#include "engine/count/findings_tally.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "config/fixed_text.h"
#include "config/keyword_state.h"
#include "config/path_join.h"
#include "config/settings_block.h"
#include "engine/count/stop_flag.h"
#include "results/result_store.h"
#include "test_support.h"

namespace {

class FindingsTally : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::make_unique<sys_settings>(g_sys_settings);
    std::memset(&g_sys_settings, 0, sizeof g_sys_settings);
    g_sys_settings.csvpatno = 1;
    g_sys_settings.csvlinno = 2;
    g_sys_settings.csvdatno = 3;
    g_sys_settings.mdcutflg = 1;
    g_keyword[0] = '\0';
    g_after_root[0] = '\0';
    g_before_root[0] = '\0';
    set_stop(0);
  }
  void TearDown() override {
    g_sys_settings = *saved_;
    g_keyword[0] = '\0';
    g_after_root[0] = '\0';
    g_before_root[0] = '\0';
    set_stop(0);
  }

  // A record of path covering lines first .. first + lines - 1.
  static module_rec rec(const char* path, unsigned first, int lines) {
    module_rec r{};
    r.path = path;
    r.start_line = first;
    r.alt_start_line = first;
    r.total_steps = lines;
    return r;
  }

  void keyword(const char* text) {
    char buf[kKeywordSize];
    copy_cut(buf, text);
    set_keyword(0, buf);
  }

  std::string csv(const std::string& body) {
    const std::string p = dir_.file("findings.csv");
    test::write_bytes(p, body);
    return p;
  }

  int tally(std::vector<module_rec>& recs, const std::string& path, int side = 0) {
    int lines = -1;
    int r = csvtally_open(recs.data(), static_cast<int>(recs.size()), path.c_str(), &lines);
    if (r != 0) return r;
    return csvtally_read(side, recs.data(), static_cast<int>(recs.size()), path.c_str(), progress_);
  }

  test::ScratchDir dir_;
  test::RecordingProgress progress_;
  std::unique_ptr<sys_settings> saved_;
};

struct SplitCase {
  const char* line;
  int path_col, line_col, code_col;
  const char* file;
  int line_no;
  const char* code;
};

TEST_F(FindingsTally, SplitsColumns) {
  const SplitCase cases[] = {
      {"a.c,12,E01", 1, 2, 3, "a.c", 12, "E01"},
      {"E01,  12 , a.c ", 3, 2, 1, "a.c", 12, "E01"},
      // A quoted field holding commas stays one column.
      {"\"x,y\",\"a.c\",\"7\",\"W 2\"", 2, 3, 4, "a.c", 7, "W 2"},
      {"\"x,y,\"\"z\"\"\",a.c,3,W", 2, 3, 4, "a.c", 3, "W"},
      // Doubled quotes inside a quoted field are one quote of the name.
      {"\"q\"\"a.c\",5,W", 1, 2, 3, "q\"a.c", 5, "W"},
      {"\" x\"\"\",5,\"W\"\"1\"", 1, 2, 3, "x\"", 5, "W\"1"},
      // Empty fields keep the following columns' numbers.
      {"a.c,,9,,C1", 1, 3, 5, "a.c", 9, "C1"},
      {",a.c,4,", 2, 3, 4, "a.c", 4, ""},
      // No comma: nothing at all.
      {"a.c 12 E01", 1, 2, 3, "", 0, ""},
      // Column 0 names no column; a column beyond the line stays empty.
      {"a.c,12,E01", 0, 2, 9, "", 12, ""},
      {"a.c,x12,E01", 1, 2, 3, "a.c", 0, "E01"},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.line);
    g_sys_settings.csvpatno = c.path_col;
    g_sys_settings.csvlinno = c.line_col;
    g_sys_settings.csvdatno = c.code_col;
    char file[kCsvFileSize];
    char code[kCsvCodeSize];
    int line_no = -1;
    EXPECT_EQ(csv_split(c.line, file, &line_no, code), 0);
    EXPECT_STREQ(file, c.file);
    EXPECT_EQ(line_no, c.line_no);
    EXPECT_STREQ(code, c.code);
  }
}

TEST_F(FindingsTally, SplitCutsLongFieldsToTheirBuffers) {
  const std::string long_path(600, 'p');
  const std::string long_code(200, 'c');
  const std::string line = long_path + ",1," + long_code;
  char file[kCsvFileSize];
  char code[kCsvCodeSize];
  int line_no = 0;
  csv_split(line.c_str(), file, &line_no, code);
  EXPECT_EQ(std::string(file), long_path.substr(0, 521));
  EXPECT_EQ(std::string(code), long_code.substr(0, 127));
}

TEST_F(FindingsTally, HeaderIsCheckedWithoutQuotes) {
  std::vector<module_rec> recs{rec("a.c", 1, 10)};
  recs[0].search_hits[0] = 5;
  const std::string path = csv("\"File\",\"Line\",\"Code\"\r\na.c,2,E1\r\na.c,3,E1\r\n");
  int lines = -1;

  copy_cut(g_sys_settings.csvhdstr, "File,Line,\"Code\"");
  EXPECT_EQ(csvtally_open(recs.data(), 1, path.c_str(), &lines), 0);
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(recs[0].search_hits[0], 0);
  EXPECT_EQ(csvtally_read(0, recs.data(), 1, path.c_str(), progress_), 0);
  EXPECT_EQ(recs[0].search_hits[0], 2);  // the header is not a finding
  EXPECT_EQ(progress_.labels.back(), "CSV File\nNo.     2 Analyzing");

  recs[0].search_hits[0] = 5;
  copy_cut(g_sys_settings.csvhdstr, "File,Line,Kind");
  EXPECT_EQ(csvtally_open(recs.data(), 1, path.c_str(), &lines), -1);
  EXPECT_EQ(recs[0].search_hits[0], 0);

  EXPECT_EQ(csvtally_open(recs.data(), 1, dir_.file("missing.csv").c_str(), &lines), -2);
  EXPECT_EQ(lines, 0);
  EXPECT_EQ(csvtally_read(0, recs.data(), 1, dir_.file("missing.csv").c_str(), progress_), -2);
}

TEST_F(FindingsTally, WithoutHeaderEveryLineIsAFinding) {
  std::vector<module_rec> recs{rec("a.c", 1, 10)};
  const std::string path = csv("a.c,1,E1\na.c,2,E1\na.c,3,E1");  // last line without line end
  EXPECT_EQ(tally(recs, path), 0);
  EXPECT_EQ(recs[0].search_hits[0], 3);
}

TEST_F(FindingsTally, KeywordsMustEqualTheWholeCode) {
  std::vector<module_rec> recs{rec("a.c", 1, 10)};
  const std::string path = csv(
      "a.c,1,E1\n"
      "a.c,2,e1\n"
      "a.c,3,E10\n"
      "a.c,4,W7\n"
      "a.c,5,\"W 7\"\n");
  keyword("E1 W7 \"W 7\"");
  EXPECT_EQ(tally(recs, path), 0);
  EXPECT_EQ(recs[0].search_hits[0], 3);  // E1, W7, "W 7"; not e1, not E10

  g_sys_settings.striflg = 1;
  EXPECT_EQ(tally(recs, path), 0);
  EXPECT_EQ(recs[0].search_hits[0], 4);  // e1 too

  // A keyword given twice counts twice.
  g_sys_settings.striflg = 0;
  keyword("W7 W7");
  EXPECT_EQ(tally(recs, path), 0);
  EXPECT_EQ(recs[0].search_hits[0], 2);
}

TEST_F(FindingsTally, FindingsGoToTheRecordsOfTheirFileAndLines) {
  // Two files, each cut into two records; the second file is named in another
  // letter case and with the root folder.
  copy_cut(g_after_root, "/src");
  std::vector<module_rec> recs{rec("a.c", 1, 5), rec("a.c", 6, 5), rec("sub/B.c", 1, 3),
                               rec("sub/B.c", 4, 2)};
  recs[1].uncounted_lines = 2;  // lines 6..12
  const std::string path = csv(
      "/src/a.c,5,X\n"
      "/src/a.c,6,X\n"
      "/src/a.c,12,X\n"
      "/src/a.c,13,X\n"  // beyond every record
      "/SRC/SUB/b.c,3,X\n"
      "/src/a.c,1,X\n"  // the first file again after another
      "a.c,2,X\n"       // not the joined path
      "/src/sub/B.c,5,X\n");
  EXPECT_EQ(tally(recs, path), 0);
  EXPECT_EQ(recs[0].search_hits[0], 2);
  EXPECT_EQ(recs[1].search_hits[0], 2);
  EXPECT_EQ(recs[2].search_hits[0], 1);
  EXPECT_EQ(recs[3].search_hits[0], 1);

  // The before-change side joins to its own root.
  copy_cut(g_before_root, "/old");
  EXPECT_EQ(tally(recs, path, 1), 0);
  EXPECT_EQ(recs[0].search_hits[0], 0);
}

// A findings file that reruns added to holds each finding once per run: a
// line identical in every field to an earlier one counts once, while two
// findings that differ in any column are two, whatever columns the settings
// name.
TEST_F(FindingsTally, OnlyALineIdenticalInEveryFieldCountsOnce) {
  const struct {
    const char* name;
    std::string lines;
    int description_column;
    int hits;
  } cases[] = {
      {"the same line twice", "a.c,1,E1,long\na.c,1,E1,long\n", 4, 1},
      {"the same fields, quoted or not", "\"a.c\",\"1\",\"E1\",\"long\"\r\na.c, 1,E1,long\r\n", 4, 1},
      {"texts differ, description column set", "a.c,1,E1,long\na.c,1,E1,longer\n", 4, 2},
      {"texts differ, no description column", "a.c,1,E1,long\na.c,1,E1,longer\n", 0, 2},
      {"a column field between", "a.c,3,3,E1,magic number\na.c,3,9,E1,magic number\n", 0, 2},
      {"codes differ", "a.c,1,E1,long\na.c,1,E2,long\n", 4, 2},
      {"lines differ", "a.c,1,E1,long\na.c,2,E1,long\n", 4, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_sys_settings.csvdscno = c.description_column;
    std::vector<module_rec> recs{rec("a.c", 1, 10)};
    ASSERT_EQ(tally(recs, csv(c.lines)), 0);
    EXPECT_EQ(recs[0].search_hits[0], c.hits);
    // The same findings added again by a rerun change nothing.
    ASSERT_EQ(tally(recs, csv(c.lines + c.lines)), 0);
    EXPECT_EQ(recs[0].search_hits[0], c.hits);
  }
  // With a keyword, only the findings of that code count, each once.
  g_sys_settings.csvdscno = 0;
  std::vector<module_rec> recs{rec("a.c", 1, 10), rec("b.c", 1, 10)};
  const std::string batch = "a.c,1,E1,long\na.c,1,E1,longer\na.c,1,E2,long\nb.c,1,E1,long\n";
  keyword("E1");
  EXPECT_EQ(tally(recs, csv(batch + batch)), 0);
  EXPECT_EQ((std::vector<int>{recs[0].search_hits[0], recs[1].search_hits[0]}), (std::vector<int>{2, 1}));
}

TEST_F(FindingsTally, RecordWithoutLinesHoldsItsStartLine) {
  std::vector<module_rec> recs{rec("a.c", 4, 0)};
  const std::string path = csv("a.c,3,X\na.c,4,X\na.c,5,X\n");
  EXPECT_EQ(tally(recs, path), 0);
  EXPECT_EQ(recs[0].search_hits[0], 1);
}

TEST_F(FindingsTally, HeaderCommentBelongsToTheModuleOnlyWithTheSetting) {
  // Lines 1-4 outside the module; a header comment on lines 5-6; the module
  // head on line 7 and the module to line 10. With the setting on, the
  // previous record ends before the comment; with it off, at the head.
  module_rec out = rec("a.c", 1, 4);
  module_rec mod = rec("a.c", 7, 6);  // header range: lines 5..10
  mod.alt_start_line = 5;
  std::vector<module_rec> recs{out, mod};
  const std::string path = csv("a.c,4,X\na.c,5,X\na.c,10,X\n");
  EXPECT_EQ(tally(recs, path), 0);
  EXPECT_EQ(recs[0].search_hits[0], 1);
  EXPECT_EQ(recs[1].search_hits[0], 2);

  g_sys_settings.mdcutflg = 0;
  recs[0].total_steps = 6;  // lines 1..6
  recs[1].total_steps = 4;  // lines 7..10
  EXPECT_EQ(tally(recs, path), 0);
  EXPECT_EQ(recs[0].search_hits[0], 2);
  EXPECT_EQ(recs[1].search_hits[0], 1);
}

TEST_F(FindingsTally, RestOfALongLineIsSkipped) {
  std::vector<module_rec> recs{rec("a.c", 1, 10)};
  std::string first = "a.c,2,E1,";
  first += std::string(kCsvLineMax - first.size(), 'x');
  const std::string path = csv(first + "a.c,3,E1\r\na.c,4,E1\r\n");
  int lines = 0;
  EXPECT_EQ(csvtally_open(recs.data(), 1, path.c_str(), &lines), 0);
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(tally(recs, path), 0);
  EXPECT_EQ(recs[0].search_hits[0], 2);
}

TEST_F(FindingsTally, StopKeepsTheHitsSoFar) {
  std::vector<module_rec> recs{rec("a.c", 1, 10)};
  const std::string path = csv("a.c,1,X\na.c,2,X\na.c,3,X\na.c,4,X\n");
  progress_.on_pump = [](int pumps) {
    if (pumps == 3) set_stop(1);
  };
  EXPECT_EQ(tally(recs, path), 1);
  EXPECT_EQ(recs[0].search_hits[0], 2);
}

TEST_F(FindingsTally, SidesUseTheirOwnRecordsAndFiles) {
  g_sys_settings.mdcutmax = 8;
  ASSERT_EQ(result_alloc(), 0);
  g_after_records[0] = rec("a.c", 1, 10);
  g_after_count = 1;
  g_before_records[0] = rec("a.c", 1, 10);
  g_before_records[1] = rec("a.c", 11, 10);
  g_before_count = 2;
  copy_cut(g_sys_settings.csvapath, csv("a.c,1,X\n").c_str());
  const std::string before = dir_.file("before.csv");
  test::write_bytes(before, "H\na.c,12,X\na.c,13,X\n");
  copy_cut(g_sys_settings.csvbpath, before.c_str());

  EXPECT_EQ(csvtally_after(progress_), 0);
  EXPECT_EQ(g_after_records[0].search_hits[0], 1);
  EXPECT_EQ(progress_.range_max, 1);

  copy_cut(g_sys_settings.csvhdstr, "H");
  EXPECT_EQ(csvtally_before(progress_), 0);
  EXPECT_EQ(progress_.range_max, 3);
  EXPECT_EQ(g_before_records[0].search_hits[0], 0);
  EXPECT_EQ(g_before_records[1].search_hits[0], 2);

  EXPECT_EQ(csvtally_after(progress_), -1);  // header missing in the after file
  copy_cut(g_sys_settings.csvbpath, dir_.file("none.csv").c_str());
  EXPECT_EQ(csvtally_before(progress_), -2);
  result_free();
}

}  // namespace
