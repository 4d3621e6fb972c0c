// Grouping marked rows into the lines of file- and class-level reports.
#include "results/row_grouping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_fixture.h"

namespace {

class RowGrouping : public test::ReportFixture {
 protected:
  struct line {
    int leader;
    std::string key;
    std::int64_t total;
    bool operator==(const line&) const = default;
  };

  std::vector<line> count_groups(count_grouping key, record_sums* grand = nullptr) {
    std::vector<line> lines;
    record_sums sums;
    EXPECT_EQ(group_count_rows(key, sums, [&](const count_group& g) {
                lines.push_back({static_cast<int>(g.leader - g_after_records), g.class_key, g.sums.total_steps});
                return 0;
              }),
              0);
    if (grand) *grand = sums;
    return lines;
  }

  struct pair_line {
    int leader;
    int before;  // index of the group's before record, -1 for none
    std::string key;
    std::int64_t added;
    bool operator==(const pair_line&) const = default;
  };

  std::vector<pair_line> compare_groups(compare_grouping key) {
    std::vector<pair_line> lines;
    compare_sums sums;
    EXPECT_EQ(group_compare_rows(key, sums, [&](const compare_group& g) {
                lines.push_back({static_cast<int>(g.leader - g_compare_pairs_tbl),
                                 g.before_rec ? static_cast<int>(g.before_rec - g_before_records) : -1, g.class_key,
                                 g.sums.steps.new_steps});
                return 0;
              }),
              0);
    return lines;
  }
};

TEST_F(RowGrouping, FilesInTheOrderOfTheirFirstMarkedRow) {
  fill_count();
  // a.c's first record unmarked: its second leads, and "A.C" joins it.
  for (int i : {1, 3, 4}) g_after_records[i].marked = 1;
  record_sums grand;
  EXPECT_EQ(count_groups(count_grouping::file, &grand), (std::vector<line>{{1, "", 25}, {3, "", 7}}));
  EXPECT_EQ(grand.total_steps, 32);
  // Every written row's mark is used up; the unmarked rows stay as they were.
  for (int i = 0; i < g_after_count; ++i) EXPECT_EQ(g_after_records[i].marked, 0);
  EXPECT_TRUE(count_groups(count_grouping::file).empty());
}

TEST_F(RowGrouping, CountClassKeysMatchExactly) {
  fill_count();
  std::strcpy(g_after_records[3].module_name, "foo::x");  // "foo" is another class than "Foo"
  mark_all_records(g_after_records, g_after_count);
  EXPECT_EQ(count_groups(count_grouping::klass),
            (std::vector<line>{{0, "", 10}, {1, "Foo", 55}, {3, "foo", 7}}));
}

TEST_F(RowGrouping, CompareFileGroupsJoinDeletedRowsOnlyThroughABeforePath) {
  fill_compare();
  // A deleted module of b.c: the group of b.c is led by a new module, which
  // has no before path, so the deleted one forms a group of its own.
  module_rec& old_b = add_record(g_before_records, g_before_count, "B.c", "gone", 1, 1, 0, 1, 0, 1, 0);
  add_pair(nullptr, &old_b, 0, 0, 0, 0, 1);
  // A new module of a.c joins a.c through its after path.
  module_rec& new_a = add_record(g_after_records, g_after_count, "a.c", "fresh", 1, 1, 0, 1, 0, 1, 0);
  add_pair(&new_a, nullptr, 2, 0, 0, 0, 0);
  mark_all_pairs();
  EXPECT_EQ(compare_groups(compare_grouping::file),
            (std::vector<pair_line>{{0, 0, "", 8}, {2, -1, "", 8}, {4, 2, "", 0}, {5, 4, "", 0}}));
}

TEST_F(RowGrouping, CompareGroupTakesTheBeforePathOfItsFirstMemberWithOne) {
  fill_compare();
  g_compare_pairs_tbl[1].pair_marked = 1;
  // A new module of a.c leads; the modified one after it brings the before path.
  module_rec& new_a = add_record(g_after_records, g_after_count, "a.c", "fresh", 1, 1, 0, 1, 0, 1, 0);
  pair_rec& lead = add_pair(&new_a, nullptr, 2, 0, 0, 0, 0);
  std::swap(lead, g_compare_pairs_tbl[0]);
  g_compare_pairs_tbl[0].pair_marked = 1;
  EXPECT_EQ(compare_groups(compare_grouping::file), (std::vector<pair_line>{{0, 1, "", 7}}));
}

TEST_F(RowGrouping, CompareClassKeysIgnoreCase) {
  fill_compare();
  mark_all_pairs();
  EXPECT_EQ(compare_groups(compare_grouping::klass),
            (std::vector<pair_line>{{0, 0, "", 1}, {1, 1, "Foo", 5}, {2, -1, "Bar", 8}}));
}

TEST_F(RowGrouping, AFailedLineStopsTheGrouping) {
  fill_count();
  mark_all_records(g_after_records, g_after_count);
  record_sums grand;
  int calls = 0;
  EXPECT_EQ(group_count_rows(count_grouping::file, grand, [&](const count_group&) { return ++calls == 1 ? -2 : 0; }),
            -2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(g_after_records[3].marked, 1);  // b.c was never reached
}

}  // namespace
