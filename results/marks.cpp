// Setting the output marks of records and comparison rows.
#include "results/marks.h"

#include "config/autoexec_file.h"
#include "results/report_rules.h"
#include "results/result_store.h"

namespace {

// One side's record array with the number of records that may be read from it.
struct side_records {
  module_rec* records;
  int count;
};

// Side 0 reads the after-change array and any other value reads the before-change one. A null
// array gives a count of 0, so loops over that side do nothing.
side_records current_side() {
  if (g_current_side == 0) return {g_after_records, g_after_records ? g_after_count : 0};
  return {g_before_records, g_before_records ? g_before_count : 0};
}

// With a null comparison table the count is 0, so every pair setter touches nothing.
int pair_count() { return g_compare_pairs_tbl ? g_pair_count : 0; }

// A null record, meaning a row without that side, adds 0. This lets mark_pair_hits add both sides
// without checking them first.
std::int64_t hits_of(const module_rec* rec) {
  if (rec == nullptr) return 0;
  std::int64_t sum = 0;
  for (int s = 0; s < search_column_count(); ++s) sum += rec->search_hits[s];
  return sum;
}

bool has_record(const pair_rec& row) { return row.after_rec != nullptr || row.before_rec != nullptr; }

}  // namespace

// Kinds not listed, select_all among them, pass every row.
int pair_passes_select(const pair_rec& row, int kind) {
  switch (kind) {
    case select_new_original:
      return row.new_steps > 0 || row.original_steps >= 1;
    case select_new:
      return row.new_steps >= 1;
    case select_original:
      return row.original_steps >= 1;
    case select_changed:
      return row.changed_steps >= 1;
    case select_reused:
      return row.reused_steps >= 1;
    case select_deleted:
      return row.deleted_steps >= 1;
    default:
      return 1;
  }
}

// Clears every mark first, then marks each valid 1-based number once. For example, {3, 3, 0, 9}
// over 5 records marks only record 3 and counts 1, because duplicates and numbers out of range are
// skipped.
int mark_selected_mod(const std::vector<std::int32_t>& selected_numbers) {
  g_marked_rows = 0;
  const side_records side = current_side();
  for (int i = 0; i < side.count; ++i) side.records[i].marked = 0;
  for (std::int32_t n : selected_numbers) {
    if (n < 1 || n > side.count || side.records[n - 1].marked) continue;
    side.records[n - 1].marked = 1;
    ++g_marked_rows;
  }
  return 0;
}

// Works like mark_selected_mod but on comparison rows. A row that holds neither record is also
// skipped and stays unmarked.
int mark_selected_pair(const std::vector<std::int32_t>& selected_numbers) {
  g_marked_rows = 0;
  const int count = pair_count();
  for (int i = 0; i < count; ++i) g_compare_pairs_tbl[i].pair_marked = 0;
  for (std::int32_t n : selected_numbers) {
    if (n < 1 || n > count) continue;
    pair_rec& row = g_compare_pairs_tbl[n - 1];
    if (row.pair_marked || !has_record(row)) continue;
    row.pair_marked = 1;
    ++g_marked_rows;
  }
  return 0;
}

// The count is set straight to the side's size, since every record ends up marked.
void mark_all_mod() {
  const side_records side = current_side();
  for (int i = 0; i < side.count; ++i) side.records[i].marked = 1;
  g_marked_rows = side.count;
}

// Every row's mark is computed again, so no earlier mark survives. The running count adds the 0/1
// marks.
void mark_pair_by_kind(int kind) {
  g_marked_rows = 0;
  const int count = pair_count();
  for (int i = 0; i < count; ++i) {
    pair_rec& row = g_compare_pairs_tbl[i];
    row.pair_marked = has_record(row) && pair_passes_select(row, kind) ? 1 : 0;
    g_marked_rows += row.pair_marked;
  }
}

void mark_pair_for_report() { mark_pair_by_kind(g_autoexec.rslslct); }

void mark_pair_for_pavl() { mark_pair_by_kind(g_autoexec.pavlslct); }

// Each record's mark is recomputed from its hit sum. For example, hits 0 and 2 over two columns
// sum to 2 and mark the record.
void mark_mod_hits() {
  g_marked_rows = 0;
  const side_records side = current_side();
  for (int i = 0; i < side.count; ++i) {
    module_rec& rec = side.records[i];
    rec.marked = hits_of(&rec) >= 1 ? 1 : 0;
    g_marked_rows += rec.marked;
  }
}

// A row with hits that fails the [RSLSLCT] 1 filter is left as it was. It keeps any earlier mark
// and is not added to g_marked_rows.
void mark_pair_hits() {
  g_marked_rows = 0;
  const int count = pair_count();
  for (int i = 0; i < count; ++i) {
    pair_rec& row = g_compare_pairs_tbl[i];
    if (hits_of(row.after_rec) + hits_of(row.before_rec) < 1) {
      row.pair_marked = 0;
    } else if (g_autoexec.rslslct != select_new_original || pair_passes_select(row, select_new_original)) {
      row.pair_marked = 1;
      ++g_marked_rows;
    }
  }
}

std::int32_t marked_count() { return g_marked_rows; }
