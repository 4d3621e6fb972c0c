// CSV report writers.
#include "results/csv_report.h"

#include <string>

#include "config/settings_block.h"
#include "results/record_fields.h"
#include "results/report_rules.h"
#include "results/row_grouping.h"
#include "results/totals.h"

namespace {

// Begins with a comma because it follows the name columns. Its five columns are in step_cells'
// order.
const char* const kStepHeaders =
    ",New number of steps,Original number of steps,Changed number of steps,"
    "Re-used number of steps,Deleted number of steps";
// Ten columns matching the split cells of compare_tail_cells: the five outside-module figures
// first, then the five in-module figures.
const char* const kSplitHeaders =
    ",New (Out of module),Original (Out of module),Changed (Out of module),"
    "Re-used (Out of module),Deleted (Out of module),New (In of module),"
    "Original (In the module),Changed (In the module),Re-used (In the module),"
    "Deleted (In the module)";

// Comment columns appear only when cmtspccnt is exactly 1, and the summary only when mdcntflg is
// 1. The other flags turn on for any non-zero value.
bool count_comment_columns() { return g_sys_settings.cmtspccnt == 1; }
bool side_columns() { return g_sys_settings.outmode != 0; }
bool side_comment_columns() { return g_sys_settings.cmtspcout != 0; }
bool side_rate_column() { return g_sys_settings.outcmtmd != 0; }
bool time_column() { return g_sys_settings.fcmptime != 0; }
bool summary_on() { return g_sys_settings.mdcntflg == 1; }

// Side 0 reads the after records and any other side the before records. A null table gives count
// 0, so the loops skip it whatever the stored count says.
module_rec* current_records(int* count) {
  const int side = g_current_side;
  module_rec* records = side == 0 ? g_after_records : g_before_records;
  *count = records == nullptr ? 0 : (side == 0 ? g_after_count : g_before_count);
  return records;
}

int pair_count() { return g_compare_pairs_tbl == nullptr ? 0 : g_pair_count; }

std::string cell(const std::string& text) { return csv_text_cell(text.c_str()); }
std::string bare(const char* text) { return csv_bare_cell(text); }

// record_full_path fills a kPathSize buffer, which is then copied out as a string.
std::string full_path(const module_rec& rec, int side) {
  char path[kPathSize];
  record_full_path(rec, side, path);
  return path;
}

std::string report_name(const module_rec& rec, int side, DEdEvar* conv) {
  char name[kReportNameSize];
  head_text_names().report_name(rec, side, conv, name, sizeof name);
  return name;
}

// ---- headers ----

// The count columns after "Actual".
void count_header_tail(ReportStream& out) {
  // Must stay in step with count_cells: Comment/Empty only with cmtspccnt 1, the rate always, and
  // the hits column (titled with the after title) only when there are search columns.
  if (count_comment_columns()) out.put(",Comment,Empty");
  out.put(",Comment [%]");
  if (search_column_count() > 0) out.print(",%s", bare(g_search_title_after).c_str());
  out.put("\n");
}

// The compare columns after the five step counts.
void compare_header_tail(ReportStream& out, bool split, bool result_column) {
  // Must stay in step with compare_tail_cells: the after side ("Changed"), then the before side
  // ("Original"), the split columns, the after/before hits, and last the result column, which has
  // no counterpart there.
  if (side_columns()) {
    out.put(",Changed total steps,Changed actual steps");
    if (side_comment_columns()) out.put(",Changed comment steps,Changed empty steps");
    if (side_rate_column()) out.put(",Comment after change [%]");
    out.put(",Original total steps,Original actual steps");
    if (side_comment_columns()) out.put(",Original comment steps,Original empty steps");
    if (side_rate_column()) out.put(",Comment before change[%]");
  }
  if (split) out.put(kSplitHeaders);
  if (search_column_count() > 0)
    out.print(",%s,%s", bare(g_search_title_after).c_str(), bare(g_search_title_before).c_str());
  if (result_column) out.put(",Result comparison");
  out.put("\n");
}

// ---- value cells ----

// Total, Actual, [Comment, Empty], rate, [hits] of count figures.
void count_cells(ReportStream& out, const record_sums& s) {
  out.print(",%lld,%lld", static_cast<long long>(s.total_steps), static_cast<long long>(s.actual_steps));
  if (count_comment_columns())
    out.print(",%lld,%lld", static_cast<long long>(s.comment_steps()), static_cast<long long>(s.empty_steps));
  // One decimal after rate_value. The count level uses count_rate, while side_cells uses
  // compare_rate.
  out.print(",%.1f", rate_value(s.count_rate()));
  if (search_column_count() > 0) out.print(",%lld", static_cast<long long>(s.hits));
}

void step_cells(ReportStream& out, const step_sums& s) {
  out.print(",%lld,%lld,%lld,%lld,%lld", static_cast<long long>(s.new_steps),
            static_cast<long long>(s.original_steps), static_cast<long long>(s.changed_steps),
            static_cast<long long>(s.reused_steps), static_cast<long long>(s.deleted_steps));
}

// One side's Total, Actual, [Comment, Empty], [rate]; zeros for a side
// without records.
void side_cells(ReportStream& out, const record_sums& s) {
  // A side without records keeps its zero sums, so it still fills its columns.
  out.print(",%lld,%lld", static_cast<long long>(s.total_steps), static_cast<long long>(s.actual_steps));
  if (side_comment_columns())
    out.print(",%lld,%lld", static_cast<long long>(s.comment_steps()), static_cast<long long>(s.empty_steps));
  if (side_rate_column()) out.print(",%.1f", rate_value(s.compare_rate()));
}

// The compare columns after the five step counts, from sums.
void compare_tail_cells(ReportStream& out, const compare_sums& s, bool split) {
  if (side_columns()) {
    side_cells(out, s.after);
    side_cells(out, s.before);
  }
  if (split) {
    // The outside-module figures are printed inline and the in-module figures through step_cells,
    // both in kSplitHeaders' order.
    out.print(",%lld,%lld,%lld,%lld,%lld", static_cast<long long>(s.out_of_module.new_steps),
              static_cast<long long>(s.out_of_module.original_steps),
              static_cast<long long>(s.out_of_module.changed_steps),
              static_cast<long long>(s.out_of_module.reused_steps),
              static_cast<long long>(s.out_of_module.deleted_steps));
    step_cells(out, s.in_module);
  }
  if (search_column_count() > 0)
    out.print(",%lld,%lld", static_cast<long long>(s.after.hits), static_cast<long long>(s.before.hits));
}

// A one-record sum, so a module line and the total are computed with the same arithmetic.
record_sums sums_of(const module_rec& rec) {
  record_sums s;
  s.add(rec);
  return s;
}

// ---- module and class-plus-module levels ----

int count_module_level(std::FILE* file, DEdEvar* conv, bool with_class) {
  ReportStream out(file);
  out.put(with_class ? "Path,Class name,Module name,Kind,Total,Actual" : "Path,Module name,Kind,Total,Actual");
  count_header_tail(out);
  if (out.failed()) return kReportWriteFailed;
  const int side = g_current_side;
  int count = 0;
  module_rec* records = current_records(&count);
  record_sums grand;
  for (int i = 0; i < count; ++i) {
    const module_rec& rec = records[i];
    // Unmarked records are neither written nor added to the total.
    if (!rec.marked) continue;
    const std::string name = cell(report_name(rec, side, conv));
    if (with_class) {
      char cls[kClassNameSize];
      record_class_name(rec, cls);
      out.print("%s,%s,%s,%s", cell(full_path(rec, side)).c_str(), cell(cls).c_str(), name.c_str(),
                cell(record_kind_name(rec)).c_str());
    } else {
      // Without a class column the kind goes through bare; with one it goes through cell.
      out.print("%s,%s,%s", cell(full_path(rec, side)).c_str(), name.c_str(), bare(record_kind_name(rec)).c_str());
    }
    count_cells(out, sums_of(rec));
    out.put("\n");
    // The first failed write ends the report, with no total line.
    if (out.failed()) return kReportWriteFailed;
    grand.add(rec);
  }
  // The title takes the Path column, and one blank fills each remaining name column ("Class name,
  // Module name, Kind" gives three blanks), so the figures line up under Total.
  out.print(with_class ? "%s, , , " : "%s, , ", kTotalStepsTitle);
  count_cells(out, grand);
  out.put("\n");
  if (out.failed()) return kReportWriteFailed;
  // With [MDCNTFLG] 1, the class and module counts follow after an empty line.
  if (summary_on()) {
    std::int32_t classes = 0, modules = 0;
    count_cls_mod(&classes, &modules);
    out.print("\n%s,%d\n%s,%d\n", "Number of classes", classes, "Number of modules", modules);
  }
  return out.result();
}

void compare_summary(ReportStream& out) {
  if (!summary_on()) return;
  cls_mod_numbers n{};
  count_cls_mod_cmp(n);
  // Columns in the order New, Modified, Re-used, Deleted.
  out.print("\n,%s,%s,%s,%s\n", "New", "Modified", "Re-used", "Deleted");
  // Each array is read at indices 0, 1, 3, 2, so its fourth entry fills the Re-used column and its
  // third the Deleted column.
  out.print("%s,%d,%d,%d,%d\n", "Number of classes", n.classes[0], n.classes[1], n.classes[3], n.classes[2]);
  out.print("%s,%d,%d,%d,%d\n", "Number of modules", n.modules[0], n.modules[1], n.modules[3], n.modules[2]);
}

int compare_module_level(std::FILE* file, DEdEvar* conv, int auto_flag, bool with_class) {
  ReportStream out(file);
  const bool result_column = result_column_on(auto_flag) != 0;
  char folder[kReportFolderSize] = "";
  // The folder is filled only when the result column is on; otherwise links stay bare page names.
  if (result_column) report_path_join(folder);
  out.put(with_class ? "Path name after change,Path name before change,Class name,Module name,Kind"
                     : "Path name after change,Path name before change,Module name,Kind");
  out.put(kStepHeaders);
  compare_header_tail(out, false, result_column);
  if (out.failed()) return kReportWriteFailed;
  compare_sums grand;
  const int count = pair_count();
  for (int i = 0; i < count; ++i) {
    const pair_rec& row = g_compare_pairs_tbl[i];
    const module_rec* rec = pair_record(row);
    // pair_record supplies the record used for the class, name and kind; rows without one are
    // skipped even when marked.
    if (!row.pair_marked || rec == nullptr) continue;
    // An absent side is one blank cell, which keeps the column count the same on every line.
    if (row.after_rec != nullptr)
      out.print("%s,", cell(full_path(*row.after_rec, 0)).c_str());
    else
      out.put(" ,");
    if (row.before_rec != nullptr)
      out.print("%s", cell(full_path(*row.before_rec, 1)).c_str());
    else
      out.put(" ");
    if (with_class) {
      char cls[kClassNameSize];
      record_class_name(*rec, cls);
      out.print(",%s", cell(cls).c_str());
    }
    // The name is built for the side that pair_record_side reports for the row, not for a fixed
    // side.
    out.print(",%s,%s", cell(report_name(*rec, pair_record_side(row), conv)).c_str(),
              bare(record_kind_name(*rec)).c_str());
    // A one-row sum, added the same way as the grand total.
    compare_sums one;
    one.add(row);
    step_cells(out, one.steps);
    compare_tail_cells(out, one, false);
    char page[16];
    // Pages are numbered from 1 (row 0 gives page 1). When html_page_name fails, the line simply
    // has no result cell.
    if (result_column && html_page_name(i + 1, row, page)) {
      // With folder "out" and page "p.html", the link is "out/p.html"; with an empty folder it is
      // just "p.html".
      const std::string link = folder[0] != '\0' ? std::string(folder) + "/" + page : std::string(page);
      out.print(",%s", (row.after_rec != nullptr ? bare(link.c_str()) : cell(link)).c_str());
    }
    out.put("\n");
    if (out.failed()) return kReportWriteFailed;
    grand.add(row);
  }
  // The title is followed by one blank for each of the before path, class, module and kind
  // columns.
  out.print(with_class ? "%s, , , , " : "%s, , , ", kTotalStepsTitle);
  step_cells(out, grand.steps);
  compare_tail_cells(out, grand, false);
  out.put("\n");
  if (out.failed()) return kReportWriteFailed;
  compare_summary(out);
  return out.result();
}

// ---- file level of compare results ----

int compare_file_level(std::FILE* file, bool split) {
  ReportStream out(file);
  out.put("Path name after change,Path name before change");
  if (time_column()) out.put(",Modified");
  out.put(kStepHeaders);
  compare_header_tail(out, split, false);
  if (out.failed()) return kReportWriteFailed;
  compare_sums grand;
  const int rc = group_compare_rows(compare_grouping::file, grand, [&](const compare_group& g) {
    const module_rec* after = g.leader->after_rec;
    // Each path is computed once and used both for its cell and for the time lookup.
    const std::string after_path = after != nullptr ? full_path(*after, 0) : std::string();
    const std::string before_path = g.before_rec != nullptr ? full_path(*g.before_rec, 1) : std::string();
    if (after != nullptr)
      out.print("%s,", cell(after_path).c_str());
    else
      out.put(" ,");
    if (g.before_rec != nullptr)
      out.print("%s", cell(before_path).c_str());
    else
      out.put(" ");
    if (time_column()) {
      char time[64];
      // The time comes from the after path, or from the before path when the after file is absent.
      file_time_text(after != nullptr ? after_path.c_str() : before_path.c_str(), time, sizeof time);
      out.print(",%s", time);
    }
    step_cells(out, g.sums.steps);
    compare_tail_cells(out, g.sums, split);
    out.put("\n");
    // The stream's state goes back to group_compare_rows; any non-zero rc it then returns is
    // reported as a write failure.
    return out.result();
  });
  if (rc != 0) return kReportWriteFailed;
  // With the time column on, one blank fills the Modified column.
  out.print(time_column() ? "%s, , " : "%s, ", kTotalStepsTitle);
  step_cells(out, grand.steps);
  compare_tail_cells(out, grand, split);
  out.put("\n");
  return out.result();
}

}  // namespace

int out_csv_cnt_mod(std::FILE* file, DEdEvar* conv) { return count_module_level(file, conv, false); }

int out_csv_cnt_clsmod(std::FILE* file, DEdEvar* conv) { return count_module_level(file, conv, true); }

int out_csv_cnt_file(std::FILE* file) {
  ReportStream out(file);
  out.put(time_column() ? "Path,Modified,Total,Actual" : "Path,Total,Actual");
  count_header_tail(out);
  if (out.failed()) return kReportWriteFailed;
  const int side = g_current_side;
  record_sums grand;
  // Rows are grouped by file, and the group's leader record supplies the path on the current side.
  const int rc = group_count_rows(count_grouping::file, grand, [&](const count_group& g) {
    const std::string path = full_path(*g.leader, side);
    out.print("%s", cell(path).c_str());
    if (time_column()) {
      char time[64];
      file_time_text(path.c_str(), time, sizeof time);
      out.print(",%s", time);
    }
    count_cells(out, g.sums);
    out.put("\n");
    return out.result();
  });
  if (rc != 0) return kReportWriteFailed;
  out.print(time_column() ? "%s, " : "%s", kTotalStepsTitle);
  count_cells(out, grand);
  out.put("\n");
  return out.result();
}

int out_csv_cnt_cls(std::FILE* file) {
  ReportStream out(file);
  out.put("Class name,Total,Actual");
  count_header_tail(out);
  if (out.failed()) return kReportWriteFailed;
  record_sums grand;
  const int rc = group_count_rows(count_grouping::klass, grand, [&](const count_group& g) {
    // The group's class key is the only name cell, so the total title needs no blanks.
    out.print("%s", cell(g.class_key).c_str());
    count_cells(out, g.sums);
    out.put("\n");
    return out.result();
  });
  if (rc != 0) return kReportWriteFailed;
  out.put(kTotalStepsTitle);
  count_cells(out, grand);
  out.put("\n");
  return out.result();
}

int out_csv_cmp_mod(std::FILE* file, DEdEvar* conv, int auto_flag) {
  return compare_module_level(file, conv, auto_flag, false);
}

int out_csv_cmp_clsmod(std::FILE* file, DEdEvar* conv, int auto_flag) {
  return compare_module_level(file, conv, auto_flag, true);
}

// Only out_csv_cmp_file_inout passes split true.
int out_csv_cmp_file(std::FILE* file) { return compare_file_level(file, false); }

int out_csv_cmp_file_inout(std::FILE* file) { return compare_file_level(file, true); }

int out_csv_cmp_cls(std::FILE* file) {
  ReportStream out(file);
  out.put("Class name");
  out.put(kStepHeaders);
  compare_header_tail(out, false, false);
  if (out.failed()) return kReportWriteFailed;
  compare_sums grand;
  // Rows are grouped by class key, and each group's sums are written like a file-level line
  // without the paths.
  const int rc = group_compare_rows(compare_grouping::klass, grand, [&](const compare_group& g) {
    out.print("%s", cell(g.class_key).c_str());
    step_cells(out, g.sums.steps);
    compare_tail_cells(out, g.sums, false);
    out.put("\n");
    return out.result();
  });
  if (rc != 0) return kReportWriteFailed;
  out.put(kTotalStepsTitle);
  step_cells(out, grand.steps);
  compare_tail_cells(out, grand, false);
  out.put("\n");
  return out.result();
}
