// The rows that the count and compare result windows show, built from the
// result arrays. A row is the number of its record (count) or comparison row
// (compare), 1-based, which the window shows in its "No." column and hands
// back when rows are marked by selection, and the texts of the further
// columns in order. Filling a count list also gives repeated module names of
// one file distinct names, which stay in the records for the reports.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/progress.h"

class DEdEvar;

struct result_row {
  std::int32_t number;  // 1-based index of the record or comparison row
  // Count: path, class name ([VIEWCLS] 1), module name, Kind, Total, Actual,
  // Comment and Empty ([CMTSPCCNT] 1), one hit count per search column.
  // Compare: path, class name ([VIEWCLS] 1), module name, Kind, New,
  // Original, Changed, Re-used, Deleted, then per search column the after
  // and the before record's hits.
  std::vector<std::string> cells;
};

// Width of the class column of the TXT reports: 21 (the length of "Total
// number of steps") raised to the longest class name met by the last fill.
extern std::int32_t g_name_width;

// Replaces rows by one row per record of the current side, in array order.
// Paths are joined to their root unless [FOLDCLR] is 1. A module name that
// another record of the same file also bears is replaced by its head text, so
// that of n records of one name in one file the first n - 1 get their head
// texts and the last keeps the plain name. Shows "Create list %d / %d" and
// pumps once per record. Returns 0.
int list_make_count(std::vector<result_row>& rows, platform::Progress& progress, DEdEvar* conv);
// Replaces rows by one row per comparison row (a row with neither record
// adds none), showing its after record, else its before record. Returns 0.
int list_make_compare(std::vector<result_row>& rows, platform::Progress& progress);
