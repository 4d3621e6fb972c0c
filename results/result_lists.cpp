// Filling the count and compare result lists from the result arrays.
#include "results/result_lists.h"

#include <cstdio>
#include <cstring>

#include "config/settings_block.h"
#include "results/record_fields.h"
#include "results/report_rules.h"
#include "results/result_store.h"

// Both fill functions reset this to 21 before doing anything else, so it reflects only the rows of
// the last fill. A fill that returns early for a missing array leaves it at 21.
std::int32_t g_name_width = 0;

namespace {

constexpr std::int32_t kTotalTitleWidth = 21;  // strlen("Total number of steps")

// A null path reads as an empty text, so the run scan below can strcmp any two records. Two
// records with null paths count as one file.
const char* path_text(const module_rec& rec) { return rec.path != nullptr ? rec.path : ""; }

std::string number_text(std::int64_t n) { return std::to_string(n); }

void show_progress(platform::Progress& progress, int done, int count) {
  // The longest label, "Create list 2147483647 / 2147483647", has 35 characters, so 64 bytes hold
  // any pair of int values.
  char label[64];
  std::snprintf(label, sizeof label, "Create list %d / %d", done, count);
  progress.set_label(label);
}

// Class name of the row's record into the row when the class column is on,
// widening g_name_width in any case.
void add_class_cell(const module_rec& rec, result_row& row) {
  char cls[kClassNameSize];
  record_class_name(rec, cls);
  // The width counts bytes, not characters.
  const auto len = static_cast<std::int32_t>(std::strlen(cls));
  if (len > g_name_width) g_name_width = len;
  if (g_sys_settings.viewcls == 1) row.cells.emplace_back(cls);
}

std::string joined_path(const module_rec& rec, int side) {
  char path[kPathSize];
  // The record's full path is built into a fixed buffer, and the return converts it to a
  // std::string.
  record_full_path(rec, side, path, g_sys_settings.foldclr);
  return path;
}

// Gives record i a distinct name when another record of its file, the run
// [first, last], bears its current name.
void rename_repeated(module_rec* records, int i, int first, int last, int side, DEdEvar* conv) {
  // The scan keeps going after a rename, so later records of the run are compared with whatever
  // name rename_from_head left in records[i].
  for (int j = first; j <= last; ++j) {
    if (j == i) continue;
    if (std::strcmp(records[j].module_name, records[i].module_name) == 0)
      head_text_names().rename_from_head(records[i], side, conv);
  }
}

}  // namespace

int list_make_count(std::vector<result_row>& rows, platform::Progress& progress, DEdEvar* conv) {
  rows.clear();
  g_name_width = kTotalTitleWidth;
  const int side = g_current_side;
  // Side 0 reads the after-change records and side 1 the before-change records, each with its own
  // count.
  module_rec* records = side == 0 ? g_after_records : g_before_records;
  const int count = side == 0 ? g_after_count : g_before_count;
  // With no array the rows stay cleared and nothing else happens.
  if (records == nullptr) return 0;
  rows.reserve(static_cast<std::size_t>(count));
  const int columns = search_column_count();
  int run_first = 0;
  // Starting at -1 makes i = 0 open the first run.
  int run_last = -1;
  for (int i = 0; i < count; ++i) {
    progress.pump();
    module_rec& rec = records[i];
    // A run is the longest stretch of adjacent records from i whose path texts match. For paths A,
    // A, B, i = 0 gives the run [0, 1], i = 1 stays inside it, and i = 2 opens [2, 2]. Only
    // records inside the current run are checked for repeated names.
    if (i > run_last) {  // a new run of one file's records
      run_first = i;
      run_last = i;
      while (run_last + 1 < count && std::strcmp(path_text(records[run_last + 1]), path_text(rec)) == 0)
        ++run_last;
    }
    show_progress(progress, i + 1, count);
    result_row row;
    row.number = i + 1;
    row.cells.push_back(joined_path(rec, side));
    add_class_cell(rec, row);
    // The rename has to happen before the module name cell is copied, so that the row shows the
    // new name.
    rename_repeated(records, i, run_first, run_last, side, conv);
    row.cells.emplace_back(rec.module_name);
    row.cells.emplace_back(record_kind_name(rec));
    row.cells.push_back(number_text(rec.total_steps));
    row.cells.push_back(number_text(rec.actual_steps));
    if (g_sys_settings.cmtspccnt == 1) {
      // Comment steps are worked out in 64 bits so that subtracting the int32 counts cannot
      // overflow. For example, total 100, actual 60 and empty 15 give 25.
      row.cells.push_back(number_text(static_cast<std::int64_t>(rec.total_steps) - rec.actual_steps - rec.empty_steps));
      row.cells.push_back(number_text(rec.empty_steps));
    }
    // One cell per search column, in column order.
    for (int s = 0; s < columns; ++s) row.cells.push_back(number_text(rec.search_hits[s]));
    rows.push_back(std::move(row));
  }
  return 0;
}

int list_make_compare(std::vector<result_row>& rows, platform::Progress& progress) {
  rows.clear();
  g_name_width = kTotalTitleWidth;
  // With no table the rows stay cleared.
  if (g_compare_pairs_tbl == nullptr) return 0;
  rows.reserve(static_cast<std::size_t>(g_pair_count));
  const int columns = search_column_count();
  for (int i = 0; i < g_pair_count; ++i) {
    progress.pump();
    show_progress(progress, i + 1, g_pair_count);
    const pair_rec& pair = g_compare_pairs_tbl[i];
    const module_rec* rec = pair_record(pair);
    // A skipped row still uses up its number, so row numbers stay equal to the table index + 1 and
    // can have gaps.
    if (rec == nullptr) continue;
    result_row row;
    row.number = i + 1;
    // The path is joined for the side the shown record comes from.
    row.cells.push_back(joined_path(*rec, pair_record_side(pair)));
    add_class_cell(*rec, row);
    row.cells.emplace_back(rec->module_name);
    row.cells.emplace_back(record_kind_name(*rec));
    row.cells.push_back(number_text(pair.new_steps));
    row.cells.push_back(number_text(pair.original_steps));
    row.cells.push_back(number_text(pair.changed_steps));
    row.cells.push_back(number_text(pair.reused_steps));
    row.cells.push_back(number_text(pair.deleted_steps));
    for (int s = 0; s < columns; ++s) {
      // A side with no record shows 0 hits, so every row keeps two cells per search column.
      row.cells.push_back(number_text(pair.after_rec ? pair.after_rec->search_hits[s] : 0));
      row.cells.push_back(number_text(pair.before_rec ? pair.before_rec->search_hits[s] : 0));
    }
    rows.push_back(std::move(row));
  }
  return 0;
}
