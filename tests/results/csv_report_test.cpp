// Every CSV and tag report kind, saved from the small count and compare
// results of the fixture and compared byte for byte with expected files.
#include "results/csv_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "report_fixture.h"
#include "results/record_fields.h"
#include "results/marks.h"
#include "results/report_save.h"
#include "results/result_store.h"

namespace {

std::string expected(const std::string& name) {
  return test::read_bytes(std::string(MIRTO_SOURCE_DIR) + "/tests/results/expected/" + name);
}

class CsvReport : public test::ReportFixture {
 protected:
  std::string save_count(int kind) {
    const std::string path = scratch_.file("report");
    EXPECT_EQ(save_count_report(kind, path.c_str(), nullptr), 0);
    return test::read_bytes(path);
  }
  std::string save_compare(int kind, int auto_flag = 0) {
    const std::string path = scratch_.file("report");
    EXPECT_EQ(save_compare_report(kind, path.c_str(), nullptr, auto_flag), 0);
    return test::read_bytes(path);
  }
};

TEST_F(CsvReport, CountModuleLevel) {
  fill_count();
  mark_all_records(g_after_records, g_after_count);
  EXPECT_EQ(save_count(result_csv), expected("count_module.csv"));
  // Module-level saves leave the marks for the next save.
  EXPECT_EQ(save_count(result_csv), expected("count_module.csv"));
}

TEST_F(CsvReport, CountClassModuleLevelWithEveryColumn) {
  fill_count();
  mark_all_records(g_after_records, g_after_count);
  g_sys_settings.cmtspccnt = 1;
  g_sys_settings.cmtpermode = 1;
  g_sys_settings.mdcntflg = 1;
  set_keyword_slots(1);
  search_title_set(0, "key");
  EXPECT_EQ(save_count(class_module_csv), expected("count_class_module_all_columns.csv"));
  // Kind 0 writes the same report when the class column is shown.
  g_sys_settings.viewcls = 1;
  EXPECT_EQ(save_count(result_csv), expected("count_class_module_all_columns.csv"));
}

TEST_F(CsvReport, CountFileLevelConsumesTheMarks) {
  fill_count();
  mark_all_records(g_after_records, g_after_count);
  EXPECT_EQ(save_count(file_result_csv), expected("count_file.csv"));
  for (int i = 0; i < g_after_count; ++i) EXPECT_EQ(g_after_records[i].marked, 0) << i;
  // A second save of the same marks finds no row left.
  EXPECT_EQ(save_count(file_result_csv),
            "Path,Total,Actual,Comment [%]\r\nTotal number of steps,0,0,0.0\r\n");
}

TEST_F(CsvReport, CountClassLevel) {
  fill_count();
  mark_all_records(g_after_records, g_after_count);
  set_keyword_slots(1);
  search_title_set(0, "key");
  EXPECT_EQ(save_count(class_result_csv), expected("count_class.csv"));
}

TEST_F(CsvReport, TagFileUsesTheHeadLine) {
  fill_count();
  mark_all_records(g_after_records, g_after_count);
  EXPECT_EQ(save_count(tag_file), expected("count.tag"));
  for (int i = 0; i < g_after_count; ++i) EXPECT_EQ(g_after_records[i].marked, 1);
  after_list_clear();
  EXPECT_EQ(save_count(tag_file), "");
}

// A head reader that reads a name cut short back without the comment that
// the stored name holds, as the real one does.
class CommentFreeHeads final : public HeadTextNames {
 public:
  void rename_from_head(module_rec&, int, DEdEvar*) override {}
  void report_name(const module_rec& rec, int, DEdEvar*, char* out, std::size_t size) override {
    if (std::strlen(rec.module_name) < 254) {
      std::snprintf(out, size, "%s", rec.module_name);
      return;
    }
    std::snprintf(out, size, "export function define<P, %s>(p: P)", std::string(300, 'T').c_str());
  }
};

TEST_F(CsvReport, TagFileAndCsvGiveAModuleTheSameName) {
  fill_count();
  mark_all_records(g_after_records, g_after_count);
  // A name that cutting cut at 255 bytes, with a comment inside the head.
  const std::string stored = "export function define< // props P, " + std::string(240, 'T');
  std::snprintf(g_after_records[1].module_name, sizeof g_after_records[1].module_name, "%s", stored.c_str());
  CommentFreeHeads heads;
  HeadTextNames* previous = set_head_text_names(&heads);
  const std::string csv = save_count(result_csv);
  const std::string tag = save_count(tag_file);
  set_head_text_names(previous);
  const std::string read_again = "export function define<P, " + std::string(300, 'T') + ">(p: P)";
  EXPECT_NE(csv.find("\"" + read_again + "\""), std::string::npos) << csv;
  EXPECT_NE(tag.find(") : " + read_again + "\r\n"), std::string::npos) << tag;
  EXPECT_EQ(tag.find("// props"), std::string::npos) << tag;
  // The other names are the stored ones in both.
  EXPECT_NE(tag.find(std::string(") : ") + g_after_records[0].module_name + "\r\n"), std::string::npos) << tag;
}

TEST_F(CsvReport, CountReportOfTheBeforeSide) {
  fill_count();
  // The same records on the before side are joined to the before root.
  for (int i = 0; i < g_after_count; ++i) g_before_records[i] = g_after_records[i];
  g_before_count = g_after_count;
  g_before_records[0].marked = 1;
  g_current_side = 1;
  EXPECT_EQ(save_count(tag_file), "/src/old/a.c(1) : Out of module\r\n");
}

TEST_F(CsvReport, CompareModuleLevel) {
  fill_compare();
  mark_all_pairs();
  EXPECT_EQ(save_compare(result_csv), expected("compare_module.csv"));
  // Without a usable static-analysis tool the auto flag adds nothing.
  EXPECT_EQ(save_compare(result_csv, 1), expected("compare_module.csv"));
}

TEST_F(CsvReport, CompareClassModuleLevelWithEveryColumn) {
  fill_compare();
  mark_all_pairs();
  g_sys_settings.outmode = 1;
  g_sys_settings.cmtspcout = 1;
  g_sys_settings.outcmtmd = 1;
  g_sys_settings.mdcntflg = 1;
  g_sys_settings.cmtpermode = 1;  // compare rates are by bytes all the same
  set_keyword_slots(1);
  search_title_set(2, "key");
  // The tool is usable: its executable lies in the program folder.
  test::write_bytes(scratch_.file("prog/zoridudevo"), "tool");
  std::strcpy(g_program_folder, scratch_.file("prog").c_str());
  std::strcpy(g_autoexec.pavlpath, "/out/pv");
  g_autoexec.pavlauto = 2;
  g_autoexec.pavlslct = select_deleted;
  std::strcpy(g_auto_stamp, "20240301_090507");
  EXPECT_EQ(save_compare(class_module_csv, 1), expected("compare_class_module_all_columns.csv"));
}

TEST_F(CsvReport, CompareFileLevel) {
  fill_compare();
  mark_all_pairs();
  EXPECT_EQ(save_compare(file_result_csv), expected("compare_file.csv"));
  for (int i = 0; i < g_pair_count; ++i) EXPECT_EQ(g_compare_pairs_tbl[i].pair_marked, 0) << i;
}

TEST_F(CsvReport, CompareFileLevelSplitOutsideAndInsideModules) {
  fill_compare();
  mark_all_pairs();
  g_sys_settings.fcmpoutm = 1;
  g_sys_settings.outmode = 1;
  EXPECT_EQ(save_compare(file_result_csv), expected("compare_file_inout.csv"));
}

TEST_F(CsvReport, CompareClassLevel) {
  fill_compare();
  mark_all_pairs();
  set_keyword_slots(1);
  search_title_set(3, "");
  EXPECT_EQ(save_compare(class_result_csv), expected("compare_class.csv"));
}

TEST_F(CsvReport, FileTimeColumn) {
  fill_count();
  std::strcpy(g_after_root, scratch_.path().c_str());
  test::write_bytes(scratch_.file("b.c"), "int b;\n");
  g_after_records[3].marked = 1;  // b.c only
  g_sys_settings.fcmptime = 1;
  char time[64];
  file_time_text(scratch_.file("b.c").c_str(), time, sizeof time);
  ASSERT_NE(time[0], '\0');
  const std::string path = scratch_.file("b.c");
  EXPECT_EQ(save_count(file_result_csv), "Path,Modified,Total,Actual,Comment [%]\r\n\"" + path + "\"," + time +
                                              ",7,7,0.0\r\nTotal number of steps, ,7,7,0.0\r\n");
}

TEST_F(CsvReport, CompareFileTimeOfTheBeforeFileWithoutAfterRecord) {
  fill_compare();
  std::strcpy(g_before_root, scratch_.path().c_str());
  test::write_bytes(scratch_.file("c.c"), "int c;\n");
  g_compare_pairs_tbl[4].pair_marked = 1;  // the deleted module of c.c
  g_sys_settings.fcmptime = 1;
  char time[64];
  file_time_text(scratch_.file("c.c").c_str(), time, sizeof time);
  ASSERT_NE(time[0], '\0');
  EXPECT_EQ(save_compare(file_result_csv),
            "Path name after change,Path name before change,Modified,New number of steps,Original number of "
            "steps,Changed number of steps,Re-used number of steps,Deleted number of steps\r\n"
            " ,\"" + scratch_.file("c.c") + "\"," + time + ",0,0,0,0,6\r\n"
            "Total number of steps, , ,0,0,0,0,6\r\n");
}

}  // namespace
