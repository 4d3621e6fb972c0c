// Filling the count and compare result lists, with the renaming of repeated
// module names.
#include "results/result_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_fixture.h"
#include "results/record_fields.h"

namespace {

using Cells = std::vector<std::string>;

// Gives every renamed record the name "head of <name> @<start line>" and
// keeps the calls.
class FakeHeads : public HeadTextNames {
 public:
  // Installs itself as the global head-name reader and keeps the one it replaced; the destructor
  // puts that one back, so each test leaves the reader as it found it.
  FakeHeads() { previous_ = set_head_text_names(this); }
  ~FakeHeads() override { set_head_text_names(previous_); }
  void rename_from_head(module_rec& rec, int side, DEdEvar*) override {
    sides.push_back(side);
    const std::string head = "head of " + std::string(rec.module_name).substr(0, 4) + " @" +
                             std::to_string(rec.start_line);
    std::snprintf(rec.module_name, sizeof rec.module_name, "%s", head.c_str());
  }
  void report_name(const module_rec& rec, int, DEdEvar*, char* out, std::size_t size) override {
    std::snprintf(out, size, "%s", rec.module_name);
  }
  // One entry per rename call, in call order, holding the side argument, so a test can count the
  // renames and check their side.
  std::vector<int> sides;

 private:
  HeadTextNames* previous_;
};

class ResultLists : public test::ReportFixture {
 protected:
  std::vector<result_row> rows_;
  test::RecordingProgress progress_;
};

TEST_F(ResultLists, CountRowsWithTheDefaultColumns) {
  fill_count();
  ASSERT_EQ(list_make_count(rows_, progress_, nullptr), 0);
  ASSERT_EQ(rows_.size(), 5u);
  EXPECT_EQ(rows_[1].number, 2);
  EXPECT_EQ(rows_[1].cells, (Cells{"/src/new/a.c", "class Foo", "c", "20", "15"}));
  EXPECT_EQ(rows_[3].cells, (Cells{"/src/new/b.c", test::kSjisName, "c", "7", "7"}));
  EXPECT_EQ(progress_.pumps, 5);
  EXPECT_EQ(progress_.labels.back(), "Create list 5 / 5");
  // 21 is also what an empty list leaves (see NameWidthFollowsTheLongestClass), so no class name
  // in the fixture is longer than that.
  EXPECT_EQ(g_name_width, 21);

  // [FOLDCLR] 1 shows the stored path text.
  g_sys_settings.foldclr = 1;
  // Refilling rebuilds the same rows_ vector with the path column taken from the stored text.
  list_make_count(rows_, progress_, nullptr);
  EXPECT_EQ(rows_[0].cells[0], "a.c");
}

TEST_F(ResultLists, CountRowsWithClassCommentAndSearchColumns) {
  fill_count();
  g_sys_settings.viewcls = 1;
  g_sys_settings.cmtspccnt = 1;
  set_keyword_slots(2);
  // Nine hits for keyword slot 1 on record 2; they appear as the last cell of row 2 below.
  g_after_records[2].search_hits[1] = 9;
  list_make_count(rows_, progress_, nullptr);
  EXPECT_EQ(rows_[2].cells, (Cells{"/src/new/a.c", "Foo", "Foo::run", "c", "30", "20", "5", "5", "2", "9"}));
  // A record without an enclosing class takes its class from its own name;
  // one whose name gives none shows an empty class.
  EXPECT_EQ(rows_[1].cells[1], "Foo");
  EXPECT_EQ(rows_[0].cells[1], "");
}

TEST_F(ResultLists, NameWidthFollowsTheLongestClass) {
  fill_count();
  std::strcpy(g_after_records[1].module_name, "class TwentyFiveCharacterNames1");
  list_make_count(rows_, progress_, nullptr);
  // The class column is hidden, but the width is still measured.
  EXPECT_EQ(g_name_width, 25);
  // With no after records the refill gives no rows and the width returns to 21, so the measured
  // width does not carry over from the previous filling.
  after_list_clear();
  list_make_count(rows_, progress_, nullptr);
  EXPECT_EQ(g_name_width, 21);
  EXPECT_TRUE(rows_.empty());
}

TEST_F(ResultLists, RepeatedNamesInOneFileGetTheirHeads) {
  FakeHeads heads;
  // Side 1 goes with the before records here, and the reader receives it on each rename, as sides
  // checks below.
  g_current_side = 1;
  module_rec* r = g_before_records;
  std::int32_t& n = g_before_count;
  add_record(r, n, "x.c", "run", 1, 1, 0, 1, 0, 10, 0);
  add_record(r, n, "x.c", "stop", 1, 1, 0, 1, 0, 20, 0);
  add_record(r, n, "x.c", "run", 1, 1, 0, 1, 0, 30, 0);
  add_record(r, n, "x.c", "run", 1, 1, 0, 1, 0, 40, 0);
  add_record(r, n, "y.c", "run", 1, 1, 0, 1, 0, 50, 0);  // another file
  add_record(r, n, "x.c", "run", 1, 1, 0, 1, 0, 60, 0);  // x.c again, not adjacent: another run
  list_make_count(rows_, progress_, nullptr);
  EXPECT_STREQ(r[0].module_name, "head of run @10");
  EXPECT_STREQ(r[1].module_name, "stop");
  EXPECT_STREQ(r[2].module_name, "head of run @30");
  EXPECT_STREQ(r[3].module_name, "run");
  EXPECT_STREQ(r[4].module_name, "run");
  EXPECT_STREQ(r[5].module_name, "run");
  // The row shows the renamed text, so the renaming happens before the rows are filled.
  EXPECT_EQ(rows_[0].cells[1], "head of run @10");
  EXPECT_EQ(heads.sides, (std::vector<int>{1, 1}));
}

// No FakeHeads is installed here, so adjacent duplicate names in one file are left as stored.
TEST_F(ResultLists, WithoutAHeadReaderNamesStayAsStored) {
  g_current_side = 0;
  add_record(g_after_records, g_after_count, "x.c", "run", 1, 1, 0, 1, 0, 10, 0);
  add_record(g_after_records, g_after_count, "x.c", "run", 1, 1, 0, 1, 0, 20, 0);
  list_make_count(rows_, progress_, nullptr);
  EXPECT_STREQ(g_after_records[0].module_name, "run");
  EXPECT_STREQ(g_after_records[1].module_name, "run");
}

TEST_F(ResultLists, CompareRows) {
  fill_compare();
  // The empty row still takes a number: the labels count 7 rows, but only 6 list rows come out,
  // and the last row carries number 7.
  g_compare_pairs_tbl[g_pair_count++] = pair_rec{};  // a row with neither record adds none
  add_pair(&g_after_records[2], nullptr, 1, 0, 0, 0, 0);
  set_keyword_slots(1);
  list_make_compare(rows_, progress_);
  ASSERT_EQ(rows_.size(), 6u);
  EXPECT_EQ(rows_[0].cells, (Cells{"/src/new/a.c", "Out of module", "c", "1", "5", "0", "0", "0", "1", "0"}));
  // A deleted module shows its before-change record.
  EXPECT_EQ(rows_[4].cells, (Cells{"/src/old/c.c", "Foo::old", "c", "0", "0", "0", "0", "6", "0", "0"}));
  EXPECT_EQ(rows_[5].number, 7);
  EXPECT_EQ(progress_.labels.back(), "Create list 7 / 7");

  // The second filling adds the class column and drops the search cells, giving 9 cells per row.
  g_sys_settings.viewcls = 1;
  set_keyword_slots(0);
  list_make_compare(rows_, progress_);
  EXPECT_EQ(rows_[1].cells, (Cells{"/src/new/a.c", "Foo", "Foo::run", "c", "5", "15", "3", "0", "2"}));
}

}  // namespace
