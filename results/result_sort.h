// Sorting the rows of a result list by a clicked column, for the count and
// the compare result windows alike. The sort state is +-(column + 1): a
// positive state sorts ascending, a negative one descending. "No." (column 0)
// and the step columns sort by value, the path, class, module and kind
// columns by text through a comparison the window supplies (its locale's,
// ignoring letter case).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "results/result_lists.h"

// Negative, 0 or positive as text a sorts before, with or after text b.
using sort_text_compare = std::function<int(const std::string& a, const std::string& b)>;

// The sort state after a click on column: column + 1, or its negation when
// the state already is column + 1.
std::int32_t result_sort_click(std::int32_t state, int column);

// 1 when column holds texts (path, class when viewcls is 1, module name,
// kind), 0 when it sorts by value.
int result_sort_is_text(int column, int viewcls);

// The text of a row's column k >= 1 (cell k - 1); empty for a column the row
// has no cell for (a column added after the row was filled).
const std::string& result_cell_text(const result_row& row, int column);
// A text read as a decimal number: leading blanks, an optional sign, then the
// leading digits; 0 when none.
std::int64_t result_number_of(const std::string& text);

// result_sort_compare: row r1 against row r2 by column |state| - 1. Texts
// give compare_text's sign times the state; numbers give 0 when equal, the
// state when r1 is greater and its negation when r1 is smaller. A positive
// result puts r1 after r2.
int result_sort_compare(const result_row& r1, const result_row& r2, std::int32_t state, int viewcls,
                        const sort_text_compare& compare_text);
