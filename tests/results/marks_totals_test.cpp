// Marks by selection, step kind and search hits; totals of the marked rows
// and the numbers of classes and modules among them.
#include "results/marks.h"

#include <gtest/gtest.h>

#include <vector>

#include "report_fixture.h"
#include "results/totals.h"

namespace {

class Marks : public test::ReportFixture {
 protected:
  std::vector<int> marked_records() const {
    std::vector<int> out;
    module_rec* r = g_current_side == 0 ? g_after_records : g_before_records;
    const int n = g_current_side == 0 ? g_after_count : g_before_count;
    for (int i = 0; i < n; ++i)
      if (r[i].marked) out.push_back(i);
    return out;
  }
  std::vector<int> marked_pairs() const {
    std::vector<int> out;
    for (int i = 0; i < g_pair_count; ++i)
      if (g_compare_pairs_tbl[i].pair_marked) out.push_back(i);
    return out;
  }
};

TEST_F(Marks, BySelectedRowNumbers) {
  fill_count();
  g_after_records[4].marked = 1;
  // List order after a sort; numbers that name no record are ignored.
  mark_selected_mod({3, 1, 99, 0, -4});
  EXPECT_EQ(marked_records(), (std::vector<int>{0, 2}));
  EXPECT_EQ(marked_count(), 2);

  fill_compare();
  mark_selected_pair({5, 2, 6});
  EXPECT_EQ(marked_pairs(), (std::vector<int>{1, 4}));
  EXPECT_EQ(marked_count(), 2);
}

TEST_F(Marks, AllRecordsOfTheCurrentSide) {
  fill_compare();  // current side 1 after a compare
  mark_all_mod();
  EXPECT_EQ(marked_count(), 4);
  EXPECT_EQ(marked_records(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(g_after_records[0].marked, 0);
}

TEST_F(Marks, ByStepKind) {
  fill_compare();
  const std::vector<std::vector<int>> expected = {
      {0, 1, 2, 3, 4},  // all
      {0, 1, 2},        // New + Original
      {0, 1, 2},        // New
      {0, 1},           // Original
      {1},              // Changed
      {3},              // Re-used
      {1, 4},           // Deleted
      {0, 1, 2, 3, 4},  // any other value: all
  };
  for (int kind = 0; kind < 8; ++kind) {
    mark_pair_by_kind(kind);
    EXPECT_EQ(marked_pairs(), expected[kind]) << kind;
    EXPECT_EQ(marked_count(), static_cast<int>(expected[kind].size())) << kind;
  }
  g_autoexec.rslslct = select_changed;
  g_autoexec.pavlslct = select_reused;
  mark_pair_for_report();
  EXPECT_EQ(marked_pairs(), (std::vector<int>{1}));
  mark_pair_for_pavl();
  EXPECT_EQ(marked_pairs(), (std::vector<int>{3}));
}

TEST_F(Marks, BySearchHits) {
  fill_count();
  mark_mod_hits();  // no search column in use: nothing has hits
  EXPECT_TRUE(marked_records().empty());
  set_keyword_slots(1);
  g_after_records[0].marked = 1;
  mark_mod_hits();
  EXPECT_EQ(marked_records(), (std::vector<int>{1, 2, 4}));
  // Hits of the second column count when two are in use.
  g_after_records[3].search_hits[1] = 1;
  mark_mod_hits();
  EXPECT_EQ(marked_records(), (std::vector<int>{1, 2, 4}));
  set_keyword_slots(2);
  mark_mod_hits();
  EXPECT_EQ(marked_records(), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(Marks, CompareRowsBySearchHits) {
  fill_compare();
  set_keyword_slots(1);
  g_after_records[3].search_hits[0] = 1;  // the re-used row has hits, but no New or Original steps
  g_compare_pairs_tbl[4].pair_marked = 1;  // no hits: unmarked
  mark_pair_hits();
  EXPECT_EQ(marked_pairs(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(marked_count(), 4);

  // With [RSLSLCT] 1 a row with hits but neither New nor Original steps
  // keeps the mark it had.
  g_autoexec.rslslct = select_new_original;
  mark_pair_by_kind(select_all);
  mark_pair_hits();
  EXPECT_EQ(marked_pairs(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(marked_count(), 3);
  mark_pair_for_report();
  mark_pair_hits();
  EXPECT_EQ(marked_pairs(), (std::vector<int>{0, 1, 2}));
}

class Totals : public test::ReportFixture {
 protected:
  test::RecordingProgress progress_;
};

TEST_F(Totals, NothingMarked) {
  fill_count();
  g_cur_before_rec = &g_before_records[0];
  mod_totals t{};
  EXPECT_EQ(total_selected_mod(t, progress_), 0);
  EXPECT_STREQ(t.path, " ");
  EXPECT_STREQ(t.name, " ");
  EXPECT_EQ(t.total_steps, 0);
  EXPECT_EQ(t.comment_bytes, 0);
  EXPECT_EQ(g_cur_after_rec, nullptr);
  EXPECT_EQ(g_cur_before_rec, nullptr);
  EXPECT_EQ(g_cur_pair_rec, nullptr);
}

TEST_F(Totals, RecordsOfOneFileAndOfSeveral) {
  fill_count();
  mark_selected_mod({2, 3});
  mod_totals t{};
  total_selected_mod(t, progress_);
  EXPECT_STREQ(t.path, "/src/new/a.c");
  EXPECT_STREQ(t.name, "Multiple selection");
  EXPECT_EQ(t.total_steps, 50);
  EXPECT_EQ(t.actual_steps, 35);
  EXPECT_EQ(t.empty_steps, 7);
  EXPECT_EQ(t.counted_bytes, 2000);
  EXPECT_EQ(t.comment_bytes, 300);
  EXPECT_EQ(g_cur_after_rec, &g_after_records[1]);
  EXPECT_EQ(progress_.pumps, 2);
  EXPECT_TRUE(progress_.labels.empty());  // progress only from 1000 marked rows

  mark_selected_mod({2, 4});
  total_selected_mod(t, progress_);
  EXPECT_STREQ(t.path, "Multiple selection");
  EXPECT_STREQ(t.name, "Multiple selection");

  mark_selected_mod({4});
  total_selected_mod(t, progress_);
  EXPECT_STREQ(t.path, "/src/new/b.c");
  EXPECT_STREQ(t.name, test::kSjisName);

  g_marked_rows = 1000;
  g_after_records[4].marked = 1;
  total_selected_mod(t, progress_);
  EXPECT_EQ(progress_.labels, (std::vector<std::string>{"Calculating number of steps 4 / 5",
                                                         "Calculating number of steps 5 / 5"}));
}

TEST_F(Totals, RecordOfTheBeforeSideBecomesTheCurrentOne) {
  fill_compare();
  mark_selected_mod({3});
  mod_totals t{};
  total_selected_mod(t, progress_);
  EXPECT_STREQ(t.path, "/src/old/c.c");
  EXPECT_EQ(g_cur_before_rec, &g_before_records[2]);
  EXPECT_EQ(g_cur_after_rec, nullptr);
}

TEST_F(Totals, ComparisonRows) {
  fill_compare();
  mark_selected_pair({2});
  pair_totals t{};
  total_selected_pair(t, progress_);
  EXPECT_STREQ(t.after_path, "/src/new/a.c");
  EXPECT_STREQ(t.before_path, "/src/old/a.c");
  EXPECT_STREQ(t.name, "Foo::run");
  EXPECT_EQ(g_cur_pair_rec, &g_compare_pairs_tbl[1]);
  EXPECT_EQ(g_cur_after_rec, &g_after_records[1]);
  EXPECT_EQ(g_cur_before_rec, &g_before_records[1]);

  // "A.C" is another path than "a.c"; the before paths agree.
  mark_selected_pair({2, 4});
  total_selected_pair(t, progress_);
  EXPECT_STREQ(t.after_path, "Multiple selection");
  EXPECT_STREQ(t.before_path, "/src/old/a.c");
  EXPECT_STREQ(t.name, "Multiple selection");
  EXPECT_EQ(t.new_steps, 5);
  EXPECT_EQ(t.original_steps, 15);
  EXPECT_EQ(t.changed_steps, 3);
  EXPECT_EQ(t.reused_steps, 3);
  EXPECT_EQ(t.deleted_steps, 2);

  // A deleted module alone: no after record.
  mark_selected_pair({5});
  total_selected_pair(t, progress_);
  EXPECT_STREQ(t.after_path, " ");
  EXPECT_STREQ(t.before_path, "/src/old/c.c");
  EXPECT_STREQ(t.name, "Foo::old");
  EXPECT_EQ(g_cur_after_rec, nullptr);
}

TEST_F(Totals, ClassesAndModulesOfCountRecords) {
  fill_count();
  std::int32_t classes = -1, modules = -1;
  mark_all_mod();
  count_cls_mod(&classes, &modules);
  // "class Foo" is a class head, not a module; "Out of module" is neither.
  EXPECT_EQ(classes, 1);
  EXPECT_EQ(modules, 3);
  mark_selected_mod({1});
  count_cls_mod(&classes, &modules);
  EXPECT_EQ(classes, 0);
  EXPECT_EQ(modules, 0);
  mark_selected_mod({3, 5});  // "Foo::run" and "bar": one class, two modules
  count_cls_mod(&classes, &modules);
  EXPECT_EQ(classes, 1);
  EXPECT_EQ(modules, 2);
}

TEST_F(Totals, ClassesAndModulesOfComparisonRowsByState) {
  fill_compare();
  cls_mod_numbers n{};
  mark_pair_by_kind(select_all);
  count_cls_mod_cmp(n);
  // Class Foo: its modified and its deleted module make it Modified.
  EXPECT_EQ(std::vector<int>(n.classes, n.classes + 4), (std::vector<int>{1, 1, 0, 1}));
  EXPECT_EQ(std::vector<int>(n.modules, n.modules + 4), (std::vector<int>{1, 1, 1, 1}));

  mark_selected_pair({5});  // only the deleted module of Foo
  count_cls_mod_cmp(n);
  EXPECT_EQ(std::vector<int>(n.classes, n.classes + 4), (std::vector<int>{0, 0, 1, 0}));
  EXPECT_EQ(std::vector<int>(n.modules, n.modules + 4), (std::vector<int>{0, 0, 1, 0}));

  mark_selected_pair({2});  // the unmarked deleted module of Foo does not count
  count_cls_mod_cmp(n);
  EXPECT_EQ(std::vector<int>(n.classes, n.classes + 4), (std::vector<int>{0, 1, 0, 0}));
  EXPECT_EQ(std::vector<int>(n.modules, n.modules + 4), (std::vector<int>{0, 1, 0, 0}));
}

TEST_F(Totals, ClassHeadOfAComparedClassCountsNoModule) {
  g_current_side = 1;
  module_rec& head = add_record(g_after_records, g_after_count, "k.c", "class K", 1, 1, 0, 1, 0, 1, 0);
  module_rec& old_head = add_record(g_before_records, g_before_count, "k.c", "class K", 1, 1, 0, 1, 0, 1, 0);
  module_rec& m = add_record(g_after_records, g_after_count, "k.c", "K::m", 1, 1, 0, 1, 0, 2, 0);
  module_rec& name_free = add_record(g_after_records, g_after_count, "k.c", "plain", 1, 1, 0, 1, 0, 3, 0);
  add_pair(&head, &old_head, 0, 0, 0, 1, 0);  // re-used
  add_pair(&m, nullptr, 1, 0, 0, 0, 0);       // new
  add_pair(&name_free, nullptr, 1, 0, 0, 0, 0);
  mark_pair_by_kind(select_all);
  cls_mod_numbers n{};
  count_cls_mod_cmp(n);
  // Class K is led by its re-used head and has a new module: Modified.
  EXPECT_EQ(std::vector<int>(n.classes, n.classes + 4), (std::vector<int>{0, 1, 0, 0}));
  EXPECT_EQ(std::vector<int>(n.modules, n.modules + 4), (std::vector<int>{2, 0, 0, 0}));
}

}  // namespace
