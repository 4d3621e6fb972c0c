// The result windows' rules that need no widget: list columns, sorting,
// clipboard text, the save choice and the property windows' rate text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "results/property_figures.h"
#include "results/result_clipboard.h"
#include "results/result_columns.h"
#include "results/result_sort.h"
#include "results/save_choice.h"

namespace {

std::vector<std::string> captions(const list_columns& columns) {
  std::vector<std::string> out;
  for (const auto& c : columns) out.push_back(c.caption);
  return out;
}

using Names = std::vector<std::string>;

TEST(ResultColumns, ClassCommentAndEmptyFollowTheSettings) {
  // The count base has six columns, "No." through "Actual number of steps". The class column goes
  // in at index 2 with width 120, and the comment and empty columns are appended, the last 48
  // wide.
  list_columns cols = count_columns_base();
  columns_fit_class(cols, 1);
  count_columns_fit_comment(cols, 1, 1);
  EXPECT_EQ(captions(cols), (Names{"No.", "Path", "Class name", "Module name", "Kind", "Total number of steps",
                                   "Actual number of steps", "Comment", "Empty"}));
  EXPECT_EQ(cols[2].width, 120);
  EXPECT_EQ(cols[8].width, 48);
  // Set up again with the same settings: nothing doubles.
  columns_fit_class(cols, 1);
  count_columns_fit_comment(cols, 1, 1);
  EXPECT_EQ(cols.size(), 9u);

  columns_fit_class(cols, 0);
  count_columns_fit_comment(cols, 0, 0);
  // Turning both settings off removes exactly what was added, leaving the base columns.
  EXPECT_EQ(captions(cols), captions(count_columns_base()));
}

TEST(ResultColumns, ASearchColumnStaysWhenCommentColumnsGo) {
  list_columns cols = count_columns_base();
  // The search column goes right after the base: 6 here, and 9 with both the class and comment
  // settings, that is 6 + 1 + 2.
  const int c = count_search_column(0, 0);
  EXPECT_EQ(c, 6);
  count_search_column_show(cols, c, "foo");
  EXPECT_EQ(cols.back().caption, "foo");
  EXPECT_EQ(cols.back().width, 48);
  count_search_column_show(cols, c, "bar");  // captions the existing column
  EXPECT_EQ(cols.size(), 7u);
  EXPECT_EQ(cols[6].caption, "bar");
  count_columns_fit_comment(cols, 0, 0);
  // Turning comment columns off keeps the search column in place.
  EXPECT_EQ(cols.size(), 7u);
  // With comment columns on, the search column is not "exactly the base
  // columns", so they are not added under it.
  count_columns_fit_comment(cols, 0, 1);
  EXPECT_EQ(cols.size(), 7u);
  // Remove returns 1 when it took the column away and 0 when there was none.
  EXPECT_EQ(count_search_column_remove(cols, c), 1);
  EXPECT_EQ(count_search_column_remove(cols, c), 0);
  EXPECT_EQ(count_search_column(1, 1), 9);
}

TEST(ResultColumns, CompareSearchColumnsComeInPairs) {
  list_columns cols = compare_columns_base();
  columns_fit_class(cols, 1);
  // With the class column the compare list has 10 columns, so its search pair starts at 10; flag 0
  // captions the pair as words and flag 1 as warnings.
  const int c = compare_search_column(1);
  EXPECT_EQ(c, 10);
  compare_search_columns_show(cols, c, 0);
  EXPECT_EQ(cols[10].caption, "Word after change");
  EXPECT_EQ(cols[11].caption, "Word before change");
  // A second show recaptions the existing pair instead of adding two more.
  compare_search_columns_show(cols, c, 1);
  ASSERT_EQ(cols.size(), 12u);
  EXPECT_EQ(cols[10].caption, "Warning after change");
  EXPECT_EQ(cols[11].caption, "Warning before change");
  EXPECT_EQ(compare_search_columns_remove(cols, c), 1);
  EXPECT_EQ(cols.size(), 10u);
  EXPECT_EQ(compare_search_columns_remove(cols, c), 0);
}

// A text comparison callback that orders texts by std::string::compare.
int plain_compare(const std::string& a, const std::string& b) { return a.compare(b); }

// Sorts a copy stably, so rows with equal keys keep their given order, and returns only the row
// numbers for easy comparison.
std::vector<int> sorted_numbers(std::vector<result_row> rows, int state, int viewcls) {
  std::stable_sort(rows.begin(), rows.end(), [&](const result_row& a, const result_row& b) {
    return result_sort_compare(a, b, state, viewcls, plain_compare) < 0;
  });
  std::vector<int> out;
  for (const auto& r : rows) out.push_back(r.number);
  return out;
}

TEST(ResultSort, ClicksToggleOnlyTheSameColumn) {
  std::int32_t state = 1;  // every filling
  // The state is column index + 1, with the sign as the direction. A click on the same column
  // negates it, and a click on another column gives that column ascending, e.g. column 4 gives 5.
  state = result_sort_click(state, 0);
  EXPECT_EQ(state, -1);  // first click on "No." after a filling: descending
  state = result_sort_click(state, 0);
  EXPECT_EQ(state, 1);
  state = result_sort_click(state, 4);
  EXPECT_EQ(state, 5);
  EXPECT_EQ(result_sort_click(state, 2), 3);
}

TEST(ResultSort, NumbersByValueTextsByTheGivenOrder) {
  // Cells: path, module, kind, total, actual.
  std::vector<result_row> rows = {
      {1, {"b.c", "m", "c", "10", "1"}},
      {2, {"a.c", "m", "c", "9", "2"}},
      {3, {"c.c", "m", "c", "x", "3"}},  // no digits: 0
      {10, {"a.c", "m", "c", "-2", "4"}},
  };
  // The total column holds 10, 9, "x" and -2, which read as 10, 9, 0 and -2. Ascending gives -2,
  // 0, 9, 10, that is rows 10, 3, 2, 1. State -1 sorts by "No." descending, which gives the same
  // order.
  EXPECT_EQ(sorted_numbers(rows, 4 + 1, 0), (std::vector<int>{10, 3, 2, 1}));  // total ascending
  EXPECT_EQ(sorted_numbers(rows, -(4 + 1), 0), (std::vector<int>{1, 2, 3, 10}));
  EXPECT_EQ(sorted_numbers(rows, -1, 0), (std::vector<int>{10, 3, 2, 1}));
  // Path is a text column: equal keys keep their order.
  EXPECT_EQ(sorted_numbers(rows, 2, 0), (std::vector<int>{2, 10, 1, 3}));
  // Column 4 is a text column only with the class column.
  EXPECT_EQ(result_sort_is_text(4, 1), 1);
  EXPECT_EQ(result_sort_is_text(4, 0), 0);
  EXPECT_EQ(result_sort_is_text(0, 1), 0);
  // The comparison keeps the state's magnitude, as the callback gives it.
  EXPECT_EQ(result_sort_compare(rows[0], rows[1], 5, 0, plain_compare), 5);
  EXPECT_EQ(result_sort_compare(rows[0], rows[1], -5, 0, plain_compare), -5);
}

TEST(ResultSort, AColumnWithoutCellsReadsAsEmpty) {
  // A search column left in the list after a refill without hits.
  result_row a{1, {"a.c", "m", "c", "1", "1"}};
  result_row b{2, {"b.c", "m", "c", "1", "1", "7"}};
  // Row a has only five cells, so index 6 reads as empty, and empty sorts before "7".
  EXPECT_EQ(result_cell_text(a, 6), "");
  EXPECT_LT(result_sort_compare(a, b, 7, 0, plain_compare), 0);
  // Leading blanks and a sign are skipped and reading stops at the first non-digit, so "  42abc"
  // gives 42; empty text gives 0.
  EXPECT_EQ(result_number_of("  42abc"), 42);
  EXPECT_EQ(result_number_of("+7"), 7);
  EXPECT_EQ(result_number_of(""), 0);
}

TEST(ResultClipboard, CellsAfterNumberJoinedByTab) {
  result_row a{3, {"/x/a.c", "main", "c", "12", "10"}};
  result_row b{1, {"/x/b.c", "f", "c", "2", "2", "0", "0", "5"}};
  // The row number is left out, each row's cells are joined by tabs and end with CR LF, rows come
  // in the given order, and no rows give empty text.
  EXPECT_EQ(result_copy_text({&a, &b}), "/x/a.c\tmain\tc\t12\t10\r\n/x/b.c\tf\tc\t2\t2\t0\t0\t5\r\n");
  EXPECT_EQ(result_copy_text({}), "");
}

TEST(SaveChoice, KindByExtensionAndFilter) {
  struct Case {
    int window;
    const char* name;
    int filter;
    int kind;
  };
  // In window 0, "out.csv" gives 4 with filter 5 and 0 with filter 1, and "out.html" with filter 1
  // gives 1. Extensions match without regard to case. A name with no extension, an empty
  // extension, or a dot only in a folder gives -1.
  const Case cases[] = {
      {0, "/r/out.csv", 1, 0},   {0, "/r/out.CSV", 5, 4},   {0, "/r/out.csv", 8, 7},
      {0, "/r/out.html", 6, 5},  {0, "/r/out.Html", 9, 8},  {0, "/r/out.html", 1, 1},
      {0, "/r/out.txt", 5, 2},   {0, "/r/out.txt", 7, 6},   {0, "/r/out.txt", 10, 9},
      {0, "/r/out.tag", 1, 3},   {0, "/r/out.dat", 5, 0},   {0, "/r/out", 2, -1},
      {0, "/r/out.", 1, -1},     {0, "/r.d/out", 1, -1},    {1, "/r/out.tag", 1, 0},
      {1, "/r/out.csv", 4, 4},   {1, "/r/out.html", 4, 1},  {1, "/r/out.csv", 7, 7},
      {1, "/r/out.html", 8, 8},  {1, "/r/out.txt", 6, 6},   {1, "/r/out.txt", 9, 9},
      {1, "/r/out.csv", 5, 0},   {1, "/r/out", 1, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(save_kind_for(c.window, c.name, c.filter), c.kind) << c.window << " " << c.name << " " << c.filter;
}

TEST(SaveChoice, FilterLists) {
  int n = 0;
  const save_filter* count = save_filters(0, &n);
  // The count window offers 10 filters and the compare window 9, each with a caption and an
  // extension.
  ASSERT_EQ(n, 10);
  EXPECT_STREQ(count[3].caption, "Tag file(*.tag)");
  EXPECT_STREQ(count[9].caption, "Class Result data(*.txt)");
  const save_filter* compare = save_filters(1, &n);
  ASSERT_EQ(n, 9);
  EXPECT_STREQ(compare[3].caption, "File Result data(*.csv)");
  EXPECT_STREQ(compare[3].extension, "csv");
}

TEST(PropertyFigures, RateInShortestForm) {
  // The value is in tenths of a percent: 123 gives "12.3", and a zero tenth is dropped, so 250
  // gives "25" and 1000 gives "100".
  const std::pair<int, const char*> cases[] = {{123, "12.3"}, {1000, "100"}, {0, "0"}, {5, "0.5"}, {250, "25"}};
  for (const auto& [permille, text] : cases) {
    char out[32];
    rate_percent_text(permille, out, sizeof out);
    EXPECT_STREQ(out, text) << permille;
  }
}

}  // namespace
