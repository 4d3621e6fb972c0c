// Every HTML report kind, saved from the small count and compare results of
// the fixture and compared byte for byte with expected pages; then the cells
// that the expected pages leave out, and a save that fails part-way.
#include "results/html_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_fixture.h"
#include "results/marks.h"
#include "results/record_fields.h"
#include "results/report_formats.h"
#include "results/report_save.h"
#include "results/result_store.h"

namespace {

// Expected pages come from the source tree and are compared byte for byte, so their CR LF line
// ends matter.
std::string expected(const std::string& name) {
  return test::read_bytes(std::string(MIRTO_SOURCE_DIR) + "/tests/results/expected/" + name);
}

// Rebuilds one table cell as the writer emits it: text left-aligned, numbers right-aligned, each
// followed by CR LF. Tests use it to find fragments in pages that have no expected file.
std::string text_cell(const std::string& text) { return "<td align=left><font>" + text + "</font></td>\r\n"; }
std::string number_cell(const std::string& n) { return "<td align=right><font>" + n + "</font></td>\r\n"; }

class HtmlReport : public test::ReportFixture {
 protected:
  std::string save_count(int kind) {
    const std::string path = scratch_.file("report.html");
    EXPECT_EQ(save_count_report(kind, path.c_str(), nullptr), 0);
    return test::read_bytes(path);
  }
  // auto_flag defaults to 0. Both helpers write to the same scratch file and expect a return of 0.
  std::string save_compare(int kind, int auto_flag = 0) {
    const std::string path = scratch_.file("report.html");
    EXPECT_EQ(save_compare_report(kind, path.c_str(), nullptr, auto_flag), 0);
    return test::read_bytes(path);
  }
  // The static-analysis tool is usable and its pages lie in a dated folder.
  void use_tool() {
    // The tool file is written under a prog folder, and the program folder is pointed there. A
    // fixed stamp keeps the expected page the same on every run.
    test::write_bytes(scratch_.file("prog/zoridudevo"), "tool");
    std::strcpy(g_program_folder, scratch_.file("prog").c_str());
    std::strcpy(g_autoexec.pavlpath, "/out/pv");
    g_autoexec.pavlauto = 2;
    std::strcpy(g_auto_stamp, "20240301_090507");
  }
};

TEST_F(HtmlReport, CountModuleLevel) {
  fill_count();
  mark_all_records(g_after_records, g_after_count);
  EXPECT_EQ(save_count(result_html), expected("count_module.html"));
  // Module-level saves leave the marks for the next save.
  EXPECT_EQ(save_count(result_html), expected("count_module.html"));
}

// Class view, the comment columns, mdcntflg and one keyword column are all switched on, so one
// expected page covers the optional columns.
TEST_F(HtmlReport, CountClassModuleLevelWithEveryColumn) {
  fill_count();
  mark_all_records(g_after_records, g_after_count);
  g_sys_settings.viewcls = 1;
  g_sys_settings.cmtspccnt = 1;
  g_sys_settings.cmtpermode = 1;
  g_sys_settings.mdcntflg = 1;
  set_keyword_slots(1);
  search_title_set(0, "key");
  EXPECT_EQ(save_count(result_html), expected("count_class_module_all_columns.html"));
}

TEST_F(HtmlReport, CountFileLevelConsumesTheMarks) {
  fill_count();
  mark_all_records(g_after_records, g_after_count);
  EXPECT_EQ(save_count(file_result_html), expected("count_file.html"));
  // After a file-level save every record's mark is 0.
  for (int i = 0; i < g_after_count; ++i) EXPECT_EQ(g_after_records[i].marked, 0) << i;
}

TEST_F(HtmlReport, CountClassLevel) {
  fill_count();
  mark_all_records(g_after_records, g_after_count);
  set_keyword_slots(1);
  search_title_set(0, "key");
  EXPECT_EQ(save_count(class_result_html), expected("count_class.html"));
}

TEST_F(HtmlReport, NothingMarkedGivesZeroTotalsAndSummary) {
  fill_count();
  g_sys_settings.mdcntflg = 1;
  const std::string page = save_count(result_html);
  // With nothing marked the totals row holds a placeholder and then 0, 0 and 0.0. The summary
  // counts are 0, and no after-side path appears.
  EXPECT_NE(page.find("<tr>\r\n" + text_cell("Total number of steps") + text_cell("&nbsp;") + number_cell("0") +
                      number_cell("0") + number_cell("0.0") + "</tr>\r\n"),
            std::string::npos);
  EXPECT_NE(page.find(text_cell("Number of classes") + number_cell("0")), std::string::npos);
  EXPECT_NE(page.find(text_cell("Number of modules") + number_cell("0")), std::string::npos);
  EXPECT_EQ(page.find("/src/new/"), std::string::npos);
}

TEST_F(HtmlReport, CompareModuleLevel) {
  fill_compare();
  mark_all_pairs();
  EXPECT_EQ(save_compare(result_html), expected("compare_module.html"));
  // Without a usable static-analysis tool the auto flag adds nothing.
  std::strcpy(g_program_folder, scratch_.path().c_str());
  g_autoexec.pavlauto = 2;
  std::strcpy(g_autoexec.pavlpath, "/out/pv");
  EXPECT_EQ(save_compare(result_html, 1), expected("compare_module.html"));
}

TEST_F(HtmlReport, CompareClassModuleLevelWithEveryColumn) {
  fill_compare();
  mark_all_pairs();
  g_sys_settings.viewcls = 1;
  g_sys_settings.outmode = 1;
  g_sys_settings.cmtspcout = 1;
  g_sys_settings.outcmtmd = 1;
  g_sys_settings.mdcntflg = 1;
  g_sys_settings.cmtpermode = 1;  // compare rates are by bytes all the same
  set_keyword_slots(1);
  search_title_set(2, "key");
  // With the tool usable and the auto flag 1, the expected page covers what the tool settings add.
  use_tool();
  g_autoexec.pavlslct = select_new_original;
  EXPECT_EQ(save_compare(result_html, 1), expected("compare_class_module_all_columns.html"));
}

TEST_F(HtmlReport, CompareFileLevel) {
  fill_compare();
  mark_all_pairs();
  EXPECT_EQ(save_compare(file_result_html), expected("compare_file.html"));
  for (int i = 0; i < g_pair_count; ++i) EXPECT_EQ(g_compare_pairs_tbl[i].pair_marked, 0) << i;
}

TEST_F(HtmlReport, CompareFileLevelSplitOutsideAndInsideModules) {
  fill_compare();
  mark_all_pairs();
  g_sys_settings.fcmpoutm = 1;
  g_sys_settings.outmode = 1;
  // fcmpoutm together with outmode selects the expected page with the file counts split.
  EXPECT_EQ(save_compare(file_result_html), expected("compare_file_inout.html"));
}

TEST_F(HtmlReport, CompareClassLevel) {
  fill_compare();
  mark_all_pairs();
  set_keyword_slots(1);
  search_title_set(3, "");
  EXPECT_EQ(save_compare(class_result_html), expected("compare_class.html"));
}

// Reads every name back as a head text longer than a record holds.
class LongHeads final : public HeadTextNames {
 public:
  // Renaming does nothing, so records keep their names. report_name appends the side and 600
  // characters. The full 600 must reach the page, so the writer's buffer must be larger than that.
  void rename_from_head(module_rec&, int, DEdEvar*) override {}
  void report_name(const module_rec& rec, int side, DEdEvar*, char* out, std::size_t size) override {
    std::snprintf(out, size, "%s%d:%s", rec.module_name, side, std::string(600, 'h').c_str());
  }
};

TEST_F(HtmlReport, NamesComeFromTheHeadReaderAndAreEscaped) {
  fill_compare();
  // The < and & in this name must come out escaped in the cell.
  std::strcpy(g_after_records[1].module_name, "a<b&c");
  g_compare_pairs_tbl[1].pair_marked = 1;  // a.c, Foo::run renamed
  g_compare_pairs_tbl[4].pair_marked = 1;  // the deleted module, named from its before record
  LongHeads heads;
  HeadTextNames* previous = set_head_text_names(&heads);
  const std::string page = save_compare(result_html);
  // The previous reader is put back only if the save returns; the EXPECT inside it does not stop
  // the test.
  set_head_text_names(previous);
  // Side 0 marks the after record. The deleted row, named from its before record, shows side 1.
  EXPECT_NE(page.find(text_cell("a&lt;b&amp;c0:" + std::string(600, 'h'))), std::string::npos);
  EXPECT_NE(page.find(text_cell("Foo::old1:" + std::string(600, 'h'))), std::string::npos);
}

TEST_F(HtmlReport, ModifiedColumnOfTheFileLevel) {
  fill_count();
  // Only b.c is created under the new after root. The missing a.c gets an empty Modified cell but
  // still counts its 10 steps.
  std::strcpy(g_after_root, scratch_.path().c_str());
  test::write_bytes(scratch_.file("b.c"), "int b;\n");
  g_after_records[3].marked = 1;  // b.c
  g_after_records[0].marked = 1;  // a.c, which does not exist
  g_sys_settings.fcmptime = 1;
  char time[64];
  // file_time_text gives the exact time text expected for b.c. The ASSERT requires that text to be
  // non-empty.
  file_time_text(scratch_.file("b.c").c_str(), time, sizeof time);
  ASSERT_NE(time[0], '\0');
  const std::string page = save_count(file_result_html);
  EXPECT_NE(page.find(text_cell("Path") + text_cell("Modified") + "<td align=middle>"), std::string::npos);
  EXPECT_NE(page.find(text_cell(scratch_.file("a.c")) + text_cell("") + number_cell("10")), std::string::npos);
  EXPECT_NE(page.find(text_cell(scratch_.file("b.c")) + text_cell(time) + number_cell("7")), std::string::npos);
  // The total of 17 is a.c's 10 plus b.c's 7.
  EXPECT_NE(page.find(text_cell("Total number of steps") + text_cell("&nbsp;") + number_cell("17")),
            std::string::npos);
}

TEST_F(HtmlReport, FailedWritePartWayLeavesNoTail) {
  std::vector<std::string> paths;
  // 90 records with paths over 60 characters long make the page pass the 2000-byte limit before
  // any totals are written.
  for (int i = 0; i < 90; ++i) paths.push_back("some/rather/deep/folder/" + std::string(60, 'a' + i % 26) + ".c");
  g_current_side = 0;
  for (const std::string& p : paths)
    add_record(g_after_records, g_after_count, p.c_str(), "run", 10, 5, 2, 100, 10, 1, 0);
  mark_all_mod();
  const std::string path = scratch_.file("report.html");
  // The writer itself, on a stream that stops taking bytes: the save would
  // keep no partial file to look at.
  for (report_level level : {report_level::module, report_level::file}) {
    // The kind is used only to label failures.
    const int kind = static_cast<int>(level);
    int rc = 0;
    {
      // The size limit lasts only for this block, so reading the partial file back afterwards is
      // not limited.
      test::FileSizeLimit limit(2000);
      std::FILE* f = std::fopen(path.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      // Without buffering, the failure shows at the write that crosses the limit rather than later
      // at fclose.
      std::setvbuf(f, nullptr, _IONBF, 0);
      rc = write_html_count_report(f, level, nullptr);
      std::fclose(f);
    }
    // The writer returns -2 when a write fails partway.
    EXPECT_EQ(rc, -2) << kind;
    const std::string partial = test::read_bytes(path);
    // The partial file holds the table start but neither the totals row nor the page end.
    EXPECT_NE(partial.find("<p><table border=\"1\">"), std::string::npos) << kind;
    EXPECT_EQ(partial.find("Total number of steps"), std::string::npos) << kind;
    EXPECT_EQ(partial.find("PAGE TOP"), std::string::npos) << kind;
    // The marks are set again because the file-level pass consumed them.
    mark_all_mod();
  }
}

}  // namespace
