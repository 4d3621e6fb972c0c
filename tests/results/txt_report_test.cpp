// Every TXT report kind, saved from the small count and compare results of
// the fixture and compared byte for byte with expected files; then the
// fixed-width rules (common folder, column widths, long names, rules) and a
// save that fails part-way.
#include "results/txt_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_fixture.h"
#include "results/marks.h"
#include "results/report_formats.h"
#include "results/report_save.h"
#include "results/result_lists.h"
#include "results/result_store.h"

namespace {

std::string expected(const std::string& name) {
  // Expected reports are read from the source tree, so they must be updated whenever the output
  // format changes.
  return test::read_bytes(std::string(MIRTO_SOURCE_DIR) + "/tests/results/expected/" + name);
}

// The lines of a report, without their CR LF.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    // A last line without CR LF is still kept, and a trailing CR LF adds no empty line.
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    // Skipping two bytes passes the CR LF; for the last line this puts at past the size and ends
    // the loop.
    at = end + 2;
  }
  return lines;
}

class TxtReport : public test::ReportFixture {
 protected:
  void SetUp() override {
    test::ReportFixture::SetUp();
    saved_name_width_ = g_name_width;
    g_name_width = 21;  // what filling a list of these results leaves
    // With lcntknd 1 the counts are per module; CountOfWholeFilesUnderTheCommonFolder sets 0 for
    // whole files.
    g_sys_settings.lcntknd = 1;
  }
  void TearDown() override {
    g_name_width = saved_name_width_;
    test::ReportFixture::TearDown();
  }
  std::string save_count(int kind) {
    const std::string path = scratch_.file("report.txt");
    // Each save overwrites the same scratch file, so a test may save several times and compare
    // each result.
    EXPECT_EQ(save_count_report(kind, path.c_str(), nullptr), 0);
    return test::read_bytes(path);
  }
  std::string save_compare(int kind, int auto_flag = 0) {
    const std::string path = scratch_.file("report.txt");
    EXPECT_EQ(save_compare_report(kind, path.c_str(), nullptr, auto_flag), 0);
    return test::read_bytes(path);
  }

 private:
  std::int32_t saved_name_width_ = 0;
};

// ---- every kind ----

TEST_F(TxtReport, CountModuleLevelWithAHeadPerFile) {
  fill_count();
  mark_all_records(g_after_records, g_after_count);
  EXPECT_EQ(save_count(result_txt), expected("count_module.txt"));
  // A second module-level save gives the same bytes because this level leaves the marks set; file
  // level uses them up.
  EXPECT_EQ(save_count(result_txt), expected("count_module.txt"));  // the marks stay
}

TEST_F(TxtReport, CountClassModuleLevelWithEveryColumn) {
  fill_count();
  mark_all_records(g_after_records, g_after_count);
  g_sys_settings.viewcls = 1;
  g_sys_settings.cmtspccnt = 1;
  g_sys_settings.cmtpermode = 1;
  g_sys_settings.mdcntflg = 1;
  set_keyword_slots(1);
  search_title_set(0, "key");
  // The class, comment, per-mode, module-count and keyword settings all shape this one expected
  // file, so changing any of them changes the bytes compared.
  EXPECT_EQ(save_count(result_txt), expected("count_class_module_all_columns.txt"));
}

TEST_F(TxtReport, CountOfWholeFilesUnderTheCommonFolder) {
  fill_count();
  mark_all_records(g_after_records, g_after_count);
  g_sys_settings.lcntknd = 0;
  EXPECT_EQ(save_count(result_txt), expected("count_module_folder.txt"));
  // The class column needs modules: the class+module report is the same.
  g_sys_settings.viewcls = 1;
  // viewcls changes nothing for whole-file counts.
  EXPECT_EQ(save_count(result_txt), expected("count_module_folder.txt"));
}

TEST_F(TxtReport, CountFileLevelConsumesTheMarks) {
  fill_count();
  mark_all_records(g_after_records, g_after_count);
  EXPECT_EQ(save_count(file_result_txt), expected("count_file.txt"));
  for (int i = 0; i < g_after_count; ++i) EXPECT_EQ(g_after_records[i].marked, 0) << i;
}

TEST_F(TxtReport, CountClassLevelWithFindings) {
  fill_count();
  mark_all_records(g_after_records, g_after_count);
  set_keyword_slots(1);
  search_title_set(1, "");
  g_name_width = 0;  // no list was filled: the class column is 23 wide
  EXPECT_EQ(save_count(class_result_txt), expected("count_class.txt"));
}

TEST_F(TxtReport, CompareModuleLevelWithAHeadPerFilePair) {
  fill_compare();
  mark_all_pairs();
  EXPECT_EQ(save_compare(result_txt), expected("compare_module.txt"));
}

TEST_F(TxtReport, CompareClassModuleLevelWithEveryColumn) {
  fill_compare();
  mark_all_pairs();
  g_sys_settings.viewcls = 1;
  g_sys_settings.outmode = 1;
  g_sys_settings.cmtspcout = 1;
  g_sys_settings.outcmtmd = 1;
  g_sys_settings.mdcntflg = 1;
  set_keyword_slots(1);
  search_title_set(2, "key");
  // The expected file matches a save with auto_flag 1 under these program folder, auto-execution
  // and stamp values.
  test::write_bytes(scratch_.file("prog/zoridudevo"), "tool");
  std::strcpy(g_program_folder, scratch_.file("prog").c_str());
  std::strcpy(g_autoexec.pavlpath, "/out/pv");
  g_autoexec.pavlauto = 2;
  g_autoexec.pavlslct = select_new_original;
  std::strcpy(g_auto_stamp, "20240301_090507");
  EXPECT_EQ(save_compare(result_txt, 1), expected("compare_class_module_all_columns.txt"));
}

TEST_F(TxtReport, CompareOfWholeFilesHasNoSideColumns) {
  fill_compare();
  mark_all_pairs();
  g_sys_settings.lcntknd = 0;
  g_sys_settings.outmode = 1;
  EXPECT_EQ(save_compare(result_txt), expected("compare_module_folder.txt"));
}

TEST_F(TxtReport, CompareFileLevel) {
  fill_compare();
  mark_all_pairs();
  EXPECT_EQ(save_compare(file_result_txt), expected("compare_file.txt"));
  // The file-level compare report also clears every pair mark it wrote.
  for (int i = 0; i < g_pair_count; ++i) EXPECT_EQ(g_compare_pairs_tbl[i].pair_marked, 0) << i;
}

TEST_F(TxtReport, CompareFileLevelSplitOutsideAndInsideModules) {
  fill_compare();
  mark_all_pairs();
  g_sys_settings.fcmpoutm = 1;
  g_sys_settings.outmode = 1;
  EXPECT_EQ(save_compare(file_result_txt), expected("compare_file_inout.txt"));
}

TEST_F(TxtReport, CompareClassLevelWithFindings) {
  fill_compare();
  mark_all_pairs();
  set_keyword_slots(1);
  search_title_set(3, "");
  g_name_width = 0;
  EXPECT_EQ(save_compare(class_result_txt), expected("compare_class.txt"));
}

// ---- fixed-width rules ----

TEST_F(TxtReport, CommonFolderPrefix) {
  // The cases show how the width comes out. It is the longest path length minus the prefix length:
  // "/src/a/b/long.c" (15) minus "/src/a" (6) gives 9. The prefix is cut at a folder boundary, so
  // "/src/ab" and "/src/abc" share only "/src". A name without a folder leaves no prefix, and the
  // width is then the whole longest path.
  g_after_root[0] = '\0';  // the record paths are full paths
  struct Case {
    std::vector<const char*> paths;
    const char* prefix;
    int width;
  } cases[] = {
      {{}, "", 0},
      {{"/src/a/x.c"}, "/src/a", 4},
      {{"/src/a/x.c", "/src/b/y.c"}, "/src", 6},
      {{"/src/a/x.c", "/src/a/b/long.c"}, "/src/a", 9},
      {{"/src/a/b/long.c", "/src/a/x.c"}, "/src/a", 9},
      {{"/x.c", "/y.c"}, "/", 3},            // files in the root
      {{"/a/x.c", "/b/yy.c"}, "/", 6},       // nothing shared but the root
      {{"/src/ab/x.c", "/src/abc/y.c"}, "/src", 8},  // a common start of two folder names is no folder
      {{"/src/abc/y.c", "/src/ab/x.c"}, "/src", 8},
      {{"/src/a/x.c", "y.c"}, "", 10},       // a name without a folder
  };
  for (const Case& c : cases) {
    after_list_clear();
    for (const char* p : c.paths) add_record(g_after_records, g_after_count, p, "m", 1, 1, 0, 1, 0, 1, 0);
    std::string prefix = "old";
    int width = -1;
    // Prefix and width start at "old" and -1 to show that both outputs are always written.
    EXPECT_EQ(path_common_prefix(g_after_records, g_after_count, prefix, width, 0), 0);
    EXPECT_EQ(prefix, c.prefix) << c.paths.size() << " " << (c.paths.empty() ? "" : c.paths.back());
    EXPECT_EQ(width, c.width) << prefix;
  }
}

TEST_F(TxtReport, FileNamesBelowTheCommonFolderWidenTheColumn) {
  g_after_root[0] = '\0';
  g_current_side = 0;
  g_sys_settings.lcntknd = 0;
  // 38 bytes; the common folder /w/src leaves 32 for the name column.
  add_record(g_after_records, g_after_count, "/w/src/module_one/a_rather_long_name.c", "", 10, 6, 3, 400, 40, 1, 0);
  add_record(g_after_records, g_after_count, "/w/src/b.c", "", 7, 7, 0, 100, 0, 1, 0).marked = 1;
  // An unmarked record still shapes the folder and the width.
  add_record(g_after_records, g_after_count, "/w/src/c.c", "", 1, 1, 0, 1, 0, 1, 0);
  // Record 0 is marked after adding, so two rows are written while c.c still counts.
  g_after_records[0].marked = 1;
  const std::vector<std::string> lines = lines_of(save_count(result_txt));
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "Path Name [/w/src]");
  // The name column is 32 wide, so the rule is 32 + 39 = 71 dashes.
  EXPECT_EQ(lines[1], "File name" + std::string(23, ' ') + "        Total       Actual  Comment [%]");
  EXPECT_EQ(lines[2], std::string(71, '-'));
  // The name is shown below the common folder without its leading separator; its 31 bytes plus one
  // blank fill the column.
  EXPECT_EQ(lines[3], "module_one/a_rather_long_name.c " + std::string("           10            6         10.0"));
  EXPECT_EQ(lines[4], "b.c" + std::string(29, ' ') + "            7            7          0.0");
  EXPECT_EQ(lines[5], std::string(71, '-'));
  // Totals add the marked rows: 10 + 7 = 17 and 6 + 7 = 13.
  EXPECT_EQ(lines[6], "Total number of steps" + std::string(11, ' ') + "           17           13          8.0");
}

TEST_F(TxtReport, ModifiedColumnOfTheFileLevel) {
  fill_count();
  std::strcpy(g_after_root, scratch_.path().c_str());
  test::write_bytes(scratch_.file("b.c"), "int b;\n");
  g_after_records[3].marked = 1;  // b.c
  // Only b.c is written to the scratch folder, so a.c gets a blank modified cell.
  g_after_records[0].marked = 1;  // a.c, which does not exist
  g_sys_settings.fcmptime = 1;
  char time[64];
  file_time_text(scratch_.file("b.c").c_str(), time, sizeof time);
  ASSERT_NE(time[0], '\0');
  // The time is padded to 25 bytes; with the blank before it the column is 26 wide, as the rule 23
  // + 26 + 39 shows.
  const std::string pad(25 - std::strlen(time), ' ');
  const std::vector<std::string> lines = lines_of(save_count(file_result_txt));
  ASSERT_EQ(lines.size(), 7u);
  // The names are short, so the column is the totals title (21) plus two blanks, 23.
  EXPECT_EQ(lines[1], "File name" + std::string(14, ' ') + " Modified" + std::string(17, ' ') +
                          "        Total       Actual  Comment [%]");
  EXPECT_EQ(lines[2], std::string(23 + 26 + 39, '-'));
  EXPECT_EQ(lines[3], "a.c" + std::string(20, ' ') + " " + std::string(25, ' ') +
                          "           10            6         10.0");
  EXPECT_EQ(lines[4], "b.c" + std::string(20, ' ') + " " + time + pad + "            7            7          0.0");
  EXPECT_EQ(lines[6], "Total number of steps  " + std::string(26, ' ') + "           17           13          8.0");
}

TEST_F(TxtReport, ModuleNameColumnWidth) {
  struct Case {
    std::string name;
    std::size_t width;
  } cases[] = {
      {std::string(20, 'm'), 23},  // shorter than the totals title: two blanks more than it
      {std::string(21, 'm'), 21},  // as long as the longest name, no margin
      {std::string(30, 'm'), 30},
  };
  for (const Case& c : cases) {
    after_list_clear();
    g_current_side = 0;
    // Only the marked name shapes the width; the unmarked one is 40 bytes.
    add_record(g_after_records, g_after_count, "a.c", c.name.c_str(), 3, 2, 1, 10, 0, 1, 0).marked = 1;
    // An unmarked longer name does not count.
    add_record(g_after_records, g_after_count, "a.c", std::string(40, 'u').c_str(), 3, 2, 1, 10, 0, 1, 0);
    const std::vector<std::string> lines = lines_of(save_count(result_txt));
    ASSERT_EQ(lines.size(), 7u) << c.width;
    EXPECT_EQ(lines[2], "Module name" + std::string(c.width - 11, ' ') + "        Total       Actual  Comment [%]");
    EXPECT_EQ(lines[3], std::string(c.width + 39, '-'));
    EXPECT_EQ(lines[4], c.name + std::string(c.width - c.name.size(), ' ') + "            3            2          0.0");
    // The totals title is padded to the same width as the names.
    EXPECT_EQ(lines[6].substr(0, c.width + 1), "Total number of steps" + std::string(c.width - 21, ' ') + " ");
  }
}

TEST_F(TxtReport, ClassColumnOfAWidthLeftAtZero) {
  fill_count();
  g_after_records[2].marked = 1;  // Foo::run in class Foo
  g_sys_settings.viewcls = 1;
  g_name_width = 0;  // no list filled yet: each class name runs into the blank before the module
  const std::vector<std::string> lines = lines_of(save_count(result_txt));
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[2], "Class name Module name" + std::string(12, ' ') + "        Total       Actual  Comment [%]");
  EXPECT_EQ(lines[3], std::string(63, '-'));  // 0 + 1 + 23 + 39
  EXPECT_EQ(lines[4], "Foo Foo::run" + std::string(15, ' ') + "           30           20         16.6");
  // With a zero-width class column, the totals line begins with the blank that separates it from
  // the module column.
  EXPECT_EQ(lines[6], " Total number of steps  " + std::string("           30           20         16.6"));
}

TEST_F(TxtReport, RulesStopAt510Dashes) {
  fill_compare();
  std::memset(g_after_records[1].module_name, 'n', 255);  // Foo::run becomes 255 bytes long
  g_compare_pairs_tbl[1].pair_marked = 1;
  g_sys_settings.outmode = 1;
  g_sys_settings.cmtspcout = 1;
  g_sys_settings.outcmtmd = 1;
  const std::vector<std::string> lines = lines_of(save_compare(result_txt));
  ASSERT_EQ(lines.size(), 8u);
  // The title line is 255 + 55 + 2 * 117 bytes long, while the rules are capped at 510 dashes.
  EXPECT_EQ(lines[3].size(), 255u + 55 + 2 * 117);  // the title line is not cut
  EXPECT_EQ(lines[4], std::string(510, '-'));
  EXPECT_EQ(lines[5].size(), lines[3].size());
  EXPECT_EQ(lines[6], std::string(510, '-'));
}

TEST_F(TxtReport, ComparePairsOfOneAfterFileShareTheirHead) {
  fill_compare();
  // The second row of a.c now pairs with c.c: it stays under the head of
  // the first row.
  g_compare_pairs_tbl[1].before_rec = &g_before_records[2];
  mark_all_pairs();
  const std::string report = save_compare(result_txt);
  std::vector<std::string> heads;
  for (const std::string& line : lines_of(report))
    if (line.rfind("File Name [", 0) == 0) heads.push_back(line);
  EXPECT_EQ(heads, (std::vector<std::string>{"File Name [/src/new/a.c]", "File Name [/src/old/a.c]",
                                             "File Name [/src/new/b.c]", "File Name []",
                                             "File Name [/src/new/A.C]", "File Name [/src/old/a.c]",
                                             "File Name []", "File Name [/src/old/c.c]"}));
  // A deleted module of the before file of the row above joins that row's
  // group.
  g_compare_pairs_tbl[4].before_rec = &g_before_records[3];
  mark_all_pairs();
  heads.clear();
  for (const std::string& line : lines_of(save_compare(result_txt)))
    if (line.rfind("File Name [", 0) == 0) heads.push_back(line);
  // Two heads fewer than before: the deleted row no longer forms a group of its own.
  EXPECT_EQ(heads.size(), 6u);
}

TEST_F(TxtReport, FailedWritePartWayEndsTheReport) {
  std::vector<std::string> paths;
  // Each path is 86 bytes long, so 90 rows run well past the 1000-byte limit before any totals
  // could be written.
  for (int i = 0; i < 90; ++i) paths.push_back("some/rather/deep/folder/" + std::string(60, 'a' + i % 26) + ".c");
  g_current_side = 0;
  for (const std::string& p : paths)
    add_record(g_after_records, g_after_count, p.c_str(), "run", 10, 5, 2, 100, 10, 1, 0);
  const std::string path = scratch_.file("report.txt");
  // The writer itself, on a stream that stops taking bytes: the save would
  // keep no partial file to look at.
  for (report_level level : {report_level::module, report_level::file}) {
    const int kind = static_cast<int>(level);
    // The marks are set again on each pass because the file level uses them up.
    mark_all_mod();
    int rc = 0;
    {
      test::FileSizeLimit limit(1000);
      std::FILE* f = std::fopen(path.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      // Unbuffered, so the failing write is the one that crosses the limit, and the writer sees it
      // there rather than at fclose.
      std::setvbuf(f, nullptr, _IONBF, 0);
      rc = write_txt_count_report(f, level);
      std::fclose(f);
    }
    EXPECT_EQ(rc, -2) << kind;
    const std::string partial = test::read_bytes(path);
    EXPECT_LE(partial.size(), 1000u);
    // The partial file reaches at least one rule but not the totals, so writing stops at the first
    // failed line.
    EXPECT_NE(partial.find("-----\r\n"), std::string::npos) << kind;
    EXPECT_EQ(partial.find("Total number of steps"), std::string::npos) << kind;
  }
}

}  // namespace
