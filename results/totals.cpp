// Totals of marked rows and the class and module numbers among them.
#include "results/totals.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "config/fixed_text.h"
#include "results/record_fields.h"
#include "results/result_store.h"

namespace {

constexpr std::int32_t kProgressFrom = 1000;

// Labels only when g_marked_rows is 1000 or more. done is the row's 1-based position in the whole
// table, not the number of marked rows met, so the label counts every row passed.
void show_progress(platform::Progress& progress, int done, int count) {
  if (g_marked_rows < kProgressFrom) return;
  char label[80];
  std::snprintf(label, sizeof label, "Calculating number of steps %d / %d", done, count);
  progress.set_label(label);
}

// The class keyword kind is that of a class head.
bool is_class_head(int kind) { return kind == 1 || kind == 2; }

// Empty names, and names that is_out_of_module_name accepts, are left out of the class and module
// numbers.
bool skipped_name(const char* name) { return name[0] == '\0' || is_out_of_module_name(name); }

// Keeps out as the common full path of the records seen so far: the first
// record's path, "Multiple selection" once another path is met.
void merge_path(char* out, const module_rec& rec, int side) {
  // Once several paths have been met the result cannot change, so the path is not built again.
  if (std::strcmp(out, kMultipleSelection) == 0) return;
  char path[kPathSize];
  record_full_path(rec, side, path);
  if (std::strcmp(out, path) != 0) copy_cut(out, kPathSize, kMultipleSelection);
}

}  // namespace

// Clears all three current records and sets path and name to " " first, so with nothing marked
// they stay that way and every total is 0. Sums run in 64 bits and are narrowed to 32 at the end.
int total_selected_mod(mod_totals& out, platform::Progress& progress) {
  g_cur_after_rec = nullptr;
  g_cur_before_rec = nullptr;
  g_cur_pair_rec = nullptr;
  copy_cut(out.path, " ");
  copy_cut(out.name, " ");
  std::int64_t total = 0, actual = 0, counted = 0, code = 0, empty = 0, comment = 0;
  const int side = g_current_side;
  module_rec* records = side == 0 ? g_after_records : g_before_records;
  const int count = records == nullptr ? 0 : (side == 0 ? g_after_count : g_before_count);
  int seen = 0;
  for (int i = 0; i < count; ++i) {
    module_rec& rec = records[i];
    if (!rec.marked) continue;
    progress.pump();
    show_progress(progress, i + 1, count);
    total += rec.total_steps;
    actual += rec.actual_steps;
    counted += rec.counted_bytes;
    code += rec.code_bytes;
    empty += rec.empty_steps;
    comment += rec.comment_bytes;
    if (++seen == 1) {
      record_full_path(rec, side, out.path);
      copy_cut(out.name, rec.module_name);
      (side == 0 ? g_cur_after_rec : g_cur_before_rec) = &rec;
      continue;
    }
    // The second marked record turns the name to "Multiple selection" even when its name equals
    // the first. The path changes only when the file differs.
    if (seen == 2) copy_cut(out.name, kMultipleSelection);
    merge_path(out.path, rec, side);
  }
  out.total_steps = static_cast<std::int32_t>(total);
  out.actual_steps = static_cast<std::int32_t>(actual);
  out.counted_bytes = static_cast<std::int32_t>(counted);
  out.code_bytes = static_cast<std::int32_t>(code);
  out.empty_steps = static_cast<std::int32_t>(empty);
  out.comment_bytes = static_cast<std::int32_t>(comment);
  return 0;
}

// A marked row with neither record is skipped entirely, adding neither sums nor names.
int total_selected_pair(pair_totals& out, platform::Progress& progress) {
  g_cur_after_rec = nullptr;
  g_cur_before_rec = nullptr;
  g_cur_pair_rec = nullptr;
  copy_cut(out.after_path, " ");
  copy_cut(out.before_path, " ");
  copy_cut(out.name, " ");
  std::int64_t sums[5] = {};
  const int count = g_compare_pairs_tbl == nullptr ? 0 : g_pair_count;
  int seen = 0;
  for (int i = 0; i < count; ++i) {
    pair_rec& row = g_compare_pairs_tbl[i];
    if (!row.pair_marked || (row.after_rec == nullptr && row.before_rec == nullptr)) continue;
    progress.pump();
    show_progress(progress, i + 1, count);
    sums[0] += row.new_steps;
    sums[1] += row.original_steps;
    sums[2] += row.changed_steps;
    sums[3] += row.reused_steps;
    sums[4] += row.deleted_steps;
    if (++seen == 1) {
      g_cur_pair_rec = &row;
      // The before side is taken first so that, when both records exist, the after record's module
      // name overwrites it in out.name.
      if (row.before_rec != nullptr) {
        record_full_path(*row.before_rec, 1, out.before_path);
        copy_cut(out.name, row.before_rec->module_name);
        g_cur_before_rec = row.before_rec;
      }
      if (row.after_rec != nullptr) {
        record_full_path(*row.after_rec, 0, out.after_path);
        copy_cut(out.name, row.after_rec->module_name);
        g_cur_after_rec = row.after_rec;
      }
      continue;
    }
    if (seen == 2) copy_cut(out.name, kMultipleSelection);
    // A side missing from the first row keeps " " as its path, so the first later row that has
    // that side turns it into "Multiple selection".
    if (row.after_rec != nullptr) merge_path(out.after_path, *row.after_rec, 0);
    if (row.before_rec != nullptr) merge_path(out.before_path, *row.before_rec, 1);
  }
  out.new_steps = static_cast<std::int32_t>(sums[0]);
  out.original_steps = static_cast<std::int32_t>(sums[1]);
  out.changed_steps = static_cast<std::int32_t>(sums[2]);
  out.reused_steps = static_cast<std::int32_t>(sums[3]);
  out.deleted_steps = static_cast<std::int32_t>(sums[4]);
  return 0;
}

int count_cls_mod(std::int32_t* classes, std::int32_t* modules, platform::Progress* progress) {
  *classes = 0;
  *modules = 0;
  const int side = g_current_side;
  module_rec* records = side == 0 ? g_after_records : g_before_records;
  const int count = records == nullptr ? 0 : (side == 0 ? g_after_count : g_before_count);
  // Class names of the marked records met so far.
  std::unordered_set<std::string> met;
  for (int i = 0; i < count; ++i) {
    const module_rec& rec = records[i];
    if (!rec.marked) continue;
    if (progress != nullptr) progress->pump();
    char cls[kClassNameSize];
    // The kind tells class heads (1 or 2) apart; cls may come back empty, and an empty cls is
    // never counted as a class.
    const int kind = record_class_name_of(rec, rec.module_name, cls);
    const bool is_new_class = met.insert(cls).second;
    if (skipped_name(rec.module_name)) continue;
    if (!is_class_head(kind)) ++*modules;
    if (cls[0] != '\0' && is_new_class) ++*classes;
  }
  return 0;
}

// Works in two passes. The first records each row's class, state and kind and, per class name, its
// rows and first marked row; the second counts. A row without a record keeps kind -1 and an empty
// name.
int count_cls_mod_cmp(cls_mod_numbers& out, platform::Progress* progress) {
  out = cls_mod_numbers{};
  const int count = g_compare_pairs_tbl == nullptr ? 0 : g_pair_count;
  struct row_class {
    int kind = -1;
    int state = 0;
    std::string name;
  };
  // The class of every row with a record, and for each class name its rows
  // in table order and its first marked row.
  std::vector<row_class> rows(static_cast<std::size_t>(count));
  std::unordered_map<std::string, std::vector<int>> rows_of_class;
  std::unordered_map<std::string, int> first_marked;
  for (int i = 0; i < count; ++i) {
    const pair_rec& row = g_compare_pairs_tbl[i];
    const module_rec* rec = pair_record(row);
    if (rec == nullptr) continue;
    char cls[kClassNameSize];
    rows[i].kind = record_class_name_of(*rec, rec->module_name, cls);
    // The state indexes the arrays as state - 1, so pair_state_of must give 1 to 4.
    rows[i].state = pair_state_of(row);
    rows[i].name = cls;
    if (cls[0] == '\0') continue;
    rows_of_class[rows[i].name].push_back(i);
    // emplace keeps the first insertion, so this holds the earliest marked row in table order.
    if (row.pair_marked) first_marked.emplace(rows[i].name, i);
  }
  for (int i = 0; i < count; ++i) {
    const pair_rec& row = g_compare_pairs_tbl[i];
    if (!row.pair_marked) continue;
    if (progress != nullptr) progress->pump();
    const module_rec* rec = pair_record(row);
    if (rec == nullptr || skipped_name(rec->module_name)) continue;
    const row_class& mine = rows[i];
    if (mine.name.empty()) {
      // A row with no class name counts as a module of its own state, whatever its kind.
      ++out.modules[mine.state - 1];
      continue;
    }
    // first_marked always holds the name here, since this marked row with a class name was entered
    // in the first pass. Later rows of the class add only through the inner loop of their first
    // marked row.
    if (first_marked.at(mine.name) < i) continue;  // the class was counted at its first row
    if (!is_class_head(mine.kind)) ++out.modules[mine.state - 1];
    int class_state = mine.state;
    // Adds the modules of the class's later marked rows and makes the class Modified once one of
    // them differs in state: rows New, New, Deleted give one Modified class.
    for (int j : rows_of_class.at(mine.name)) {
      if (j <= i || !g_compare_pairs_tbl[j].pair_marked) continue;
      if (rows[j].state != class_state) class_state = pair_state_modified;
      if (!is_class_head(rows[j].kind)) ++out.modules[rows[j].state - 1];
    }
    ++out.classes[class_state - 1];
  }
  return 0;
}
