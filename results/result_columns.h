// The columns of the count and compare result lists: their captions and
// widths, and how the result windows add and remove the class, comment and
// empty columns to match the settings and the search columns around a
// search. Column 0 is "No."; column k > 0 shows cell k - 1 of a result_row.
#pragma once

#include <string>
#include <vector>

struct list_column {
  std::string caption;
  int width;
};
using list_columns = std::vector<list_column>;

constexpr const char* kClassColumn = "Class name";
constexpr const char* kCommentColumn = "Comment";
constexpr const char* kEmptyColumn = "Empty";
constexpr const char* kWarningColumn = "Warning";
constexpr const char* kWordAfterColumn = "Word after change";
constexpr const char* kWordBeforeColumn = "Word before change";
constexpr const char* kWarningAfterColumn = "Warning after change";
constexpr const char* kWarningBeforeColumn = "Warning before change";
// Width of the class column and of every comment, empty and search column.
constexpr int kClassColumnWidth = 120;
constexpr int kNarrowColumnWidth = 48;

// The columns every count list has: "No.", "Path", "Module name", "Kind",
// "Total number of steps", "Actual number of steps".
list_columns count_columns_base();
// The columns every compare list has: "No.", "Path", "Module name", "Kind",
// "New", "Original", "Changed", "Re-used", "Deleted".
list_columns compare_columns_base();

// With viewcls 1 and column 2 not captioned "Class name", inserts the class
// column at 2; with viewcls 0 and column 2 captioned so, removes it.
void columns_fit_class(list_columns& columns, int viewcls);
// Count lists, after columns_fit_class: with cmtspccnt 1 and exactly the
// base columns (and the class column), appends "Comment" and "Empty"; with
// any other value, removes them when they stand right after "Actual number
// of steps". A search column stays where it is.
void count_columns_fit_comment(list_columns& columns, int viewcls, int cmtspccnt);

// How many columns, from the left, name a list's rows: "No.", "Path", the
// class column when viewcls is 1, and "Module name".
int name_columns(int viewcls);

// Position of the search column of a count list and of the first of the two
// of a compare list.
int count_search_column(int viewcls, int cmtspccnt);
int compare_search_column(int viewcls);

// Count lists: appends a column when the list has no column c, then
// captions column c.
void count_search_column_show(list_columns& columns, int c, const std::string& caption);
// Compare lists: appends two columns when the list has at most c columns,
// then captions c and c + 1 "Word after change" and "Word before change", or
// "Warning after change" and "Warning before change" when warning is 1.
void compare_search_columns_show(list_columns& columns, int c, int warning);
// Remove the search column(s) when present (a compare list needs both).
// Return 1 when something was removed, else 0.
int count_search_column_remove(list_columns& columns, int c);
int compare_search_columns_remove(list_columns& columns, int c);
