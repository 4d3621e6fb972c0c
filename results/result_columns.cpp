// Column layouts of the result lists.
#include "results/result_columns.h"

namespace {

bool is_class_on(int viewcls) { return viewcls == 1; }

void append_narrow(list_columns& columns, const char* caption) {
  columns.push_back({caption, kNarrowColumnWidth});
}

}  // namespace

list_columns count_columns_base() {
  return {{"No.", 48},  {"Path", 240}, {"Module name", 120}, {"Kind", 40}, {"Total number of steps", 80},
          {"Actual number of steps", 80}};
}

list_columns compare_columns_base() {
  return {{"No.", 48},     {"Path", 160},     {"Module name", 120}, {"Kind", 40},     {"New", 48},
          {"Original", 48}, {"Changed", 48}, {"Re-used", 48},      {"Deleted", 48}};
}

// Column 2 follows "No." and "Path". A list of two columns or fewer never counts as having the
// class column.
void columns_fit_class(list_columns& columns, int viewcls) {
  const bool has_class = columns.size() > 2 && columns[2].caption == kClassColumn;
  if (is_class_on(viewcls) && !has_class) {
    // A list of under two columns has no place for the class column and is left unchanged.
    if (columns.size() < 2) return;
    columns.insert(columns.begin() + 2, {kClassColumn, kClassColumnWidth});
  } else if (!is_class_on(viewcls) && has_class) {
    columns.erase(columns.begin() + 2);
  }
}

void count_columns_fit_comment(list_columns& columns, int viewcls, int cmtspccnt) {
  // b is the number of base columns: 6, plus the class column when viewcls is 1.
  const std::size_t b = is_class_on(viewcls) ? 7 : 6;
  if (cmtspccnt == 1) {
    // Appending only when exactly b columns stand keeps a list that already has comment or search
    // columns from gaining a second pair.
    if (columns.size() == b) {
      append_narrow(columns, kCommentColumn);
      append_narrow(columns, kEmptyColumn);
    }
    return;
  }
  if (columns.size() >= b + 2 && columns[b].caption == kCommentColumn && columns[b + 1].caption == kEmptyColumn)
    columns.erase(columns.begin() + static_cast<long>(b), columns.begin() + static_cast<long>(b) + 2);
}

int name_columns(int viewcls) { return is_class_on(viewcls) ? 4 : 3; }

int count_search_column(int viewcls, int cmtspccnt) {
  // Example: viewcls 1 and cmtspccnt 1 gives 6 + 1 + 2 = 9, the first column after class, base and
  // comment columns.
  return 6 + (is_class_on(viewcls) ? 1 : 0) + (cmtspccnt == 1 ? 2 : 0);
}

// The compare base has 9 columns, so the search pair starts right after them, or one later with
// the class column.
int compare_search_column(int viewcls) { return is_class_on(viewcls) ? 10 : 9; }

void count_search_column_show(list_columns& columns, int c, const std::string& caption) {
  // Adds at most one column, so column c is captioned only once it exists.
  if (static_cast<int>(columns.size()) <= c) append_narrow(columns, "");
  if (c >= 0 && c < static_cast<int>(columns.size())) columns[static_cast<std::size_t>(c)].caption = caption;
}

void compare_search_columns_show(list_columns& columns, int c, int warning) {
  if (static_cast<int>(columns.size()) <= c) {
    append_narrow(columns, "");
    append_narrow(columns, "");
  }
  if (c < 0 || c + 1 >= static_cast<int>(columns.size())) return;
  columns[static_cast<std::size_t>(c)].caption = warning == 1 ? kWarningAfterColumn : kWordAfterColumn;
  columns[static_cast<std::size_t>(c) + 1].caption = warning == 1 ? kWarningBeforeColumn : kWordBeforeColumn;
}

int count_search_column_remove(list_columns& columns, int c) {
  if (c < 0 || static_cast<int>(columns.size()) <= c) return 0;
  columns.erase(columns.begin() + c);
  return 1;
}

int compare_search_columns_remove(list_columns& columns, int c) {
  if (c < 0 || static_cast<int>(columns.size()) <= c + 1) return 0;
  // Erases c + 1 before c, so the first erase does not shift the second column's index.
  columns.erase(columns.begin() + c + 1);
  columns.erase(columns.begin() + c);
  return 1;
}
