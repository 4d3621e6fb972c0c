// Output marks: which records of the current side, or which comparison rows,
// the next save, total or static-analysis batch works on. Every setter first
// sets g_marked_rows to 0 and counts the rows it marks; all but
// mark_pair_hits also clear every other mark of the array they work on.
#pragma once

#include <cstdint>
#include <vector>

// The row filter of the auto-execution keys [RSLSLCT] and [PAVLSLCT]; any
// other value selects every row, as select_all does.
enum select_kind : int {
  select_all = 0,
  select_new_original = 1,  // New > 0 or Original >= 1
  select_new = 2,           // New >= 1
  select_original = 3,      // Original >= 1
  select_changed = 4,       // Changed >= 1
  select_reused = 5,        // Re-used >= 1
  select_deleted = 6,       // Deleted >= 1
};

struct pair_rec;
// 1 when the comparison row passes the filter of the select kind, else 0.
int pair_passes_select(const pair_rec& row, int kind);

// Marks the records (rows) whose list rows are selected: numbers are the rows'
// "No." values in list order; a number that names no record is ignored.
// Return 0.
int mark_selected_mod(const std::vector<std::int32_t>& selected_numbers);
int mark_selected_pair(const std::vector<std::int32_t>& selected_numbers);
// Marks every record of the current side.
void mark_all_mod();
// Marks the comparison rows of the select kind (rows with neither record
// stay unmarked).
void mark_pair_by_kind(int kind);
// mark_pair_by_kind with the auto-execution [RSLSLCT] / [PAVLSLCT].
void mark_pair_for_report();
void mark_pair_for_pavl();
// Marks the records of the current side whose hits over the search columns
// in use add up to at least 1, and unmarks the others.
void mark_mod_hits();
// For every comparison row: hits of both records over the search columns in
// use below 1 unmark it; otherwise it is marked, except that with the
// auto-execution [RSLSLCT] 1 only a row with New or Original steps is marked
// and any other row keeps its mark.
void mark_pair_hits();
// g_marked_rows.
std::int32_t marked_count();
