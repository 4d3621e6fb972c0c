// The sort callback of the result lists.
#include "results/result_sort.h"

#include <cstdlib>

std::int32_t result_sort_click(std::int32_t state, int column) {
  const std::int32_t key = column + 1;
  // With state 3, a click on column 2 gives key 3, which equals the state, so the result is -3.
  // Clicking column 2 again gives 3, and clicking column 0 gives 1.
  return state == key ? -state : key;
}

int result_sort_is_text(int column, int viewcls) {
  // With the class column on, columns 1 to 4 are path, class, module and kind. With it off,
  // columns 1 to 3 are path, module and kind.
  const int last_text = viewcls == 1 ? 4 : 3;
  return column >= 1 && column <= last_text ? 1 : 0;
}

const std::string& result_cell_text(const result_row& row, int column) {
  static const std::string empty;
  // Column 0 ("No.") has no cell, so it reads as empty here.
  if (column < 1 || static_cast<std::size_t>(column) > row.cells.size()) return empty;
  return row.cells[static_cast<std::size_t>(column) - 1];
}

std::int64_t result_number_of(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Digit reading stops before the value can overflow, and the digits read so far are kept.
    if (value > (INT64_MAX - 9) / 10) break;  // far beyond any step count
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

int result_sort_compare(const result_row& r1, const result_row& r2, std::int32_t state, int viewcls,
                        const sort_text_compare& compare_text) {
  // State 0 means the list is unsorted, so every pair compares equal.
  if (state == 0) return 0;
  const int column = std::abs(state) - 1;
  if (result_sort_is_text(column, viewcls)) {
    const int order = compare_text(result_cell_text(r1, column), result_cell_text(r2, column));
    if (order == 0) return 0;
    // Multiplying by the state's sign reverses the order for a descending sort. With state -2, r1
    // sorting after r2 by text returns -2, which puts r1 first.
    return order > 0 ? state : -state;
  }
  // Column 0 sorts by the row number itself, since it has no cell.
  const std::int64_t a = column == 0 ? r1.number : result_number_of(result_cell_text(r1, column));
  const std::int64_t b = column == 0 ? r2.number : result_number_of(result_cell_text(r2, column));
  if (a == b) return 0;
  return a > b ? state : -state;
}
