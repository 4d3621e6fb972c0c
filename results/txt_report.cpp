// TXT report writers.
#include "results/txt_report.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "config/settings_block.h"
#include "config/text_utils.h"
#include "results/record_fields.h"
#include "results/report_rules.h"
#include "results/result_lists.h"
#include "results/row_grouping.h"
#include "results/totals.h"

namespace {

// The totals line writes "Total number of steps" (21 bytes) in the name
// column: a narrower column is widened to 23.
constexpr int kNameMinimum = 21;
// Used for the name column when the widest name is under kNameMinimum: 10 gives 23, while 30 stays
// 30.
constexpr int kNameDefault = 23;
// Rules never exceed 510 dashes, however wide the line.
constexpr int kRuleMaximum = 510;
// The summary rows are "%-18s" plus four " %10d", 18 + 4 × 11 = 62 bytes, which this rule matches.
constexpr int kSummaryRule = 62;

// Each test reads g_sys_settings on every call. The title and each row call them separately, so
// the settings must stay unchanged while a report is written for the columns to line up.
bool count_comment_columns() { return g_sys_settings.cmtspccnt == 1; }
bool side_columns() { return g_sys_settings.outmode != 0; }
bool side_comment_columns() { return g_sys_settings.cmtspcout != 0; }
bool side_rate_column() { return g_sys_settings.outcmtmd != 0; }
bool time_column() { return g_sys_settings.fcmptime != 0; }
bool summary_on() { return g_sys_settings.mdcntflg == 1; }
bool by_module() { return g_sys_settings.lcntknd == 1; }
bool search_on() { return search_column_count() > 0; }

int name_column(int width) { return width < kNameMinimum ? kNameDefault : width; }

// A null table counts as empty, whatever the stored count.
module_rec* current_records(int* count) {
  const int side = g_current_side;
  module_rec* records = side == 0 ? g_after_records : g_before_records;
  *count = records == nullptr ? 0 : (side == 0 ? g_after_count : g_before_count);
  return records;
}

int after_count() { return g_after_records == nullptr ? 0 : g_after_count; }
int before_count() { return g_before_records == nullptr ? 0 : g_before_count; }
int pair_count() { return g_compare_pairs_tbl == nullptr ? 0 : g_pair_count; }

std::string full_path(const module_rec& rec, int side) {
  char path[kPathSize];
  record_full_path(rec, side, path);
  return path;
}

void append(std::string& s, const char* format, ...) __attribute__((format(printf, 2, 3)));
void append(std::string& s, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  // The first call only measures; the list is restarted because the measuring call used it up. A
  // zero or negative length appends nothing.
  const int n = std::vsnprintf(nullptr, 0, format, ap);
  va_end(ap);
  if (n <= 0) return;
  const std::size_t at = s.size();
  // The extra byte holds vsnprintf's terminating null, which the second resize drops again.
  s.resize(at + static_cast<std::size_t>(n) + 1);
  va_start(ap, format);
  std::vsnprintf(s.data() + at, static_cast<std::size_t>(n) + 1, format, ap);
  va_end(ap);
  s.resize(at + static_cast<std::size_t>(n));
}

// A path's name below the common folder: without the folder and the
// separator after it; the whole path when the folder is empty.
const char* below_prefix(const std::string& full, const std::string& prefix) {
  // The result points into full, so full must outlive its use. Example: "/a/b/c.txt" below "/a/b"
  // is "c.txt".
  if (prefix.empty() || full.compare(0, prefix.size(), prefix) != 0) return full.c_str();
  const char* rest = full.c_str() + prefix.size();
  return *rest == '/' ? rest + 1 : rest;
}

// Narrows the common folder prefix to the one it shares with folder, cut
// only where a folder name ends.
void narrow_prefix(std::string& prefix, const char* folder) {
  const std::size_t folder_len = std::strlen(folder);
  std::size_t i = 0;
  while (i < prefix.size() && i < folder_len && prefix[i] == folder[i]) ++i;
  // i ends a folder name of text when text ends there or a separator stands
  // at i or just before it.
  const auto name_ends = [i](const char* text, std::size_t len) {
    return i == len || text[i] == '/' || (i > 0 && text[i - 1] == '/');
  };
  // Example: prefix "/src/app" with folder "/src/app/ui" stops here with the prefix unchanged;
  // with folder "/src" the next branch takes "/src".
  if (i == prefix.size() && name_ends(folder, folder_len)) return;  // folder lies within the prefix
  if (i == folder_len && name_ends(prefix.c_str(), prefix.size())) {
    prefix = folder;  // the prefix lies within folder
    return;
  }
  // Otherwise the shared text may end inside a name, as "/src/app" does against "/src/apple", so
  // it goes through path_folder_part rather than being kept.
  const std::string cut = prefix.substr(0, i);
  char part[kPathSize];
  path_folder_part(cut.c_str(), part);
  prefix = part;
}

// ---- layouts ----

// The columns of one report: the name column(s), then the columns that the
// settings and the level add, and the title line they make.
struct txt_layout {
  bool count = false;   // count columns, else compare columns
  bool time = false;    // "Modified"
  bool sides = false;   // each compare side's steps and rate
  bool split = false;   // step counts outside and inside modules
  bool result = false;  // "Result comparison"
  bool with_class = false;
  int class_width = 0;
  const char* name_title = "";
  // name_column never returns less than 21, which is wide enough for "Total number of steps" in
  // the totals line.
  int name_width = 0;
  std::string title;  // without its line end
  int width = 0;      // the line width, which every rule takes
};

void side_titles(std::string& t, const char* total, const char* actual, const char* comment, const char* empty,
                 const char* rate) {
  // Side fields are 22 wide and the rate field 24, so every side title fits. side_values must
  // print the same fields in the same order.
  append(t, " %22s %22s", total, actual);
  if (side_comment_columns()) append(t, " %22s %22s", comment, empty);
  if (side_rate_column()) append(t, " %24s", rate);
}

// Example: a count layout without class, comment or search columns and with a 23-wide name has a
// 39-byte tail: " Total", " Actual" and " Comment [%]" at 13 bytes each. Its width is therefore
// 62.
void make_title(txt_layout& l) {
  std::string t;
  if (l.with_class) append(t, "%-*s ", l.class_width, "Class name");
  append(t, "%-*s", l.name_width, l.name_title);
  std::string tail;
  if (l.time) append(tail, " %-25s", "Modified");
  if (l.count) {
    append(tail, " %12s %12s", "Total", "Actual");
    if (count_comment_columns()) append(tail, " %12s %12s", "Comment", "Empty");
    append(tail, " %12s", "Comment [%]");
    if (search_on()) append(tail, " %12s", g_search_warning ? "Warning" : "Word search");
  } else {
    append(tail, " %10s %10s %10s %10s %10s", "New", "Original", "Changed", "Re-used", "Deleted");
    if (l.sides) {
      side_titles(tail, "Changed total steps", "Changed actual steps", "Changed comment steps",
                  "Changed empty steps", "Comment after change [%]");
      side_titles(tail, "Original total steps", "Original actual steps", "Original comment steps",
                  "Original empty steps", "Comment before change[%]");
    }
    if (l.split) {
      for (const char* s : {"New(Out)", "Original(Out)", "Changed(Out)", "Re-used(Out)", "Deleted(Out)", "New(In)",
                            "Original(In)", "Changed(In)", "Re-used(In)", "Deleted(In)"})
        append(tail, " %16s", s);
    }
    if (search_on()) {
      if (g_search_warning)
        append(tail, " %21s %21s", "Warning after change", "Warning before change");
      else
        append(tail, " %21s %21s", "Word after change", "Word before change");
    }
    if (l.result) append(tail, " %-18s", "Result comparison");
  }
  // Every title fits its field, so the tail is exactly as wide as its fields.
  l.width = (l.with_class ? l.class_width + 1 : 0) + l.name_width + static_cast<int>(tail.size());
  l.title = t + tail;
}

void txt_rule_put(ReportStream& out, int width) {
  // A zero or negative width prints an empty line.
  const int n = std::min(width, kRuleMaximum);
  out.print("%s\n", n > 0 ? std::string(static_cast<std::size_t>(n), '-').c_str() : "");
}

void title_block(ReportStream& out, const txt_layout& l) {
  out.print("%s\n", l.title.c_str());
  txt_rule_put(out, l.width);
}

void name_cells(ReportStream& out, const txt_layout& l, const char* class_name, const char* name) {
  if (l.with_class) out.print("%-*s ", l.class_width, class_name);
  // %-*s pads but never cuts, so a name longer than name_width pushes the rest of its row to the
  // right.
  out.print("%-*s", l.name_width, name);
}

// ---- values ----

void count_values(ReportStream& out, const record_sums& s) {
  // Prints the count columns in the order make_title titles them; a change in one needs the same
  // change in the other.
  out.print(" %12lld %12lld", static_cast<long long>(s.total_steps), static_cast<long long>(s.actual_steps));
  if (count_comment_columns())
    out.print(" %12lld %12lld", static_cast<long long>(s.comment_steps()), static_cast<long long>(s.empty_steps));
  out.print(" %12.1f", rate_value(s.count_rate()));
  if (search_on()) out.print(" %12lld", static_cast<long long>(s.hits));
}

void side_values(ReportStream& out, const record_sums& s) {
  out.print(" %22lld %22lld", static_cast<long long>(s.total_steps), static_cast<long long>(s.actual_steps));
  if (side_comment_columns())
    out.print(" %22lld %22lld", static_cast<long long>(s.comment_steps()), static_cast<long long>(s.empty_steps));
  if (side_rate_column()) out.print(" %24.1f", rate_value(s.compare_rate()));
}

void split_values(ReportStream& out, const step_sums& s) {
  out.print(" %16lld %16lld %16lld %16lld %16lld", static_cast<long long>(s.new_steps),
            static_cast<long long>(s.original_steps), static_cast<long long>(s.changed_steps),
            static_cast<long long>(s.reused_steps), static_cast<long long>(s.deleted_steps));
}

// The compare columns of the layout, up to the search columns.
void compare_values(ReportStream& out, const txt_layout& l, const compare_sums& s) {
  // The five step columns are followed by both sides (after, then before), then the out-of-module
  // and in-module split counts, then the search hits, matching make_title. The result column is
  // printed by the caller.
  out.print(" %10lld %10lld %10lld %10lld %10lld", static_cast<long long>(s.steps.new_steps),
            static_cast<long long>(s.steps.original_steps), static_cast<long long>(s.steps.changed_steps),
            static_cast<long long>(s.steps.reused_steps), static_cast<long long>(s.steps.deleted_steps));
  if (l.sides) {
    side_values(out, s.after);
    side_values(out, s.before);
  }
  if (l.split) {
    split_values(out, s.out_of_module);
    split_values(out, s.in_module);
  }
  if (search_on()) out.print(" %21lld %21lld", static_cast<long long>(s.after.hits), static_cast<long long>(s.before.hits));
}

void time_value(ReportStream& out, const char* path) {
  char time[64];
  // file_time_text is given 64 bytes; the field pads to 25.
  file_time_text(path, time, sizeof time);
  out.print(" %-25s", time);
}

// ---- parts of a report ----

// Word searches name the keyword above the table; findings need no line.
void search_title_lines(ReportStream& out, bool compare) {
  // With warnings, or without a search, nothing is written here.
  if (!search_on() || g_search_warning) return;
  if (compare) {
    out.print("%s\n", g_search_title_after);
    out.print("%s\n", g_search_title_before);
  } else {
    out.print("%s(%s)\n", "Word search", g_search_title_after);
  }
}

// The rule and the totals line up to its values.
void totals_start(ReportStream& out, const txt_layout& l) {
  txt_rule_put(out, l.width);
  name_cells(out, l, "", kTotalStepsTitle);
  // Blank cells keep the totals values under the row values: the class column, when shown, is
  // empty, and the time column gets a padded blank.
  if (l.time) out.print(" %-25s", " ");
}

void count_summary(ReportStream& out) {
  std::int32_t classes = 0, modules = 0;
  count_cls_mod(&classes, &modules);
  // Counted without a progress object, so nothing is pumped while the summary is built.
  out.print("\n%-18s %12d\n%-18s %12d\n", "Number of classes", classes, "Number of modules", modules);
}

void compare_summary(ReportStream& out) {
  cls_mod_numbers n{};
  count_cls_mod_cmp(n);
  // The leading 19 blanks plus each 10-wide title line up with "%-18s" plus " %10d" in the rows
  // below.
  out.print("\n%19s%10s %10s %10s %10s\n", "", "New", "Modified", "Re-used", "Deleted");
  txt_rule_put(out, kSummaryRule);
  // The numbers are held New, Modified, Deleted, Re-used; shown New,
  // Modified, Re-used, Deleted.
  out.print("%-18s %10d %10d %10d %10d\n", "Number of classes", n.classes[0], n.classes[1], n.classes[3],
            n.classes[2]);
  // Example: modules held as {5, 2, 1, 4} print as New 5, Modified 2, Re-used 4, Deleted 1.
  out.print("%-18s %10d %10d %10d %10d\n", "Number of modules", n.modules[0], n.modules[1], n.modules[3],
            n.modules[2]);
}

// The common folders of both sides, and the wider of their name widths.
struct compare_prefixes {
  std::string after;
  std::string before;
  int width = 0;

  // Built over every record of each side, marked or not, so the common folders and widths do not
  // change with the marking.
  compare_prefixes() {
    int after_width = 0, before_width = 0;
    path_common_prefix(g_after_records, after_count(), after, after_width, 0);
    path_common_prefix(g_before_records, before_count(), before, before_width, 1);
    width = std::max(after_width, before_width);
  }
  void head(ReportStream& out, const txt_layout& l) const {
    out.print("Path Name [%s]\n", after.c_str());
    out.print("Path Name [%s]\n", before.c_str());
    title_block(out, l);
  }
  // The name of the row's after file below the after folder, else of its
  // before file below the before folder; full is that file's full path.
  const char* file_name(const pair_rec& row, std::string& full) const {
    // Expects the row to have at least one record, since a row without an after record is read
    // through before_rec.
    if (row.after_rec != nullptr) {
      full = full_path(*row.after_rec, 0);
      return below_prefix(full, after);
    }
    full = full_path(*row.before_rec, 1);
    return below_prefix(full, before);
  }
};

// ---- module and class-plus-module levels ----

int count_module_level(std::FILE* file, bool with_class) {
  // Writes marked records only, each with its values, then the rule, the totals over the same
  // records and, when enabled, the class and module summary. By module, the rows are grouped under
  // a "File Name" heading per file; otherwise one "Path Name" heading is written and names are
  // shown below the common folder.
  ReportStream out(file);
  const int side = g_current_side;
  int count = 0;
  module_rec* records = current_records(&count);
  txt_layout l;
  l.count = true;
  std::string prefix;
  if (by_module()) {
    l.with_class = with_class;
    l.class_width = g_name_width;
    l.name_title = "Module name";
    l.name_width = name_column(name_width_mod(records, count));
  } else {
    int width = 0;
    // The common folder comes from all records of the side, not only the marked ones.
    path_common_prefix(records, count, prefix, width, side);
    l.name_title = "File name";
    l.name_width = name_column(width);
  }
  make_title(l);
  search_title_lines(out, false);
  if (!by_module()) {
    out.print("Path Name [%s]\n", prefix.c_str());
    title_block(out, l);
  }
  if (out.failed()) return kReportWriteFailed;
  record_sums grand;
  std::string previous;
  bool first = true;
  for (int i = 0; i < count; ++i) {
    const module_rec& rec = records[i];
    if (!rec.marked) continue;
    const std::string full = full_path(rec, side);
    if (by_module()) {
      // A new heading and title start whenever the path differs from the previous marked record's,
      // so a file whose records are not adjacent gets a heading for each run.
      if (first || full != previous) {
        out.print("\nFile Name [%s]\n", full.c_str());
        title_block(out, l);
      }
      char cls[kClassNameSize] = "";
      if (l.with_class) record_class_name(rec, cls);
      name_cells(out, l, cls, rec.module_name);
    } else {
      name_cells(out, l, "", below_prefix(full, prefix));
    }
    previous = full;
    first = false;
    // A row's values go through a one-record sum so that rows and totals share count_values and
    // its layout.
    record_sums one;
    one.add(rec);
    count_values(out, one);
    out.put("\n");
    // A failed write stops the report at once with kReportWriteFailed; no totals follow.
    if (out.failed()) return kReportWriteFailed;
    grand.add(rec);
  }
  totals_start(out, l);
  count_values(out, grand);
  out.put("\n");
  if (out.failed()) return kReportWriteFailed;
  if (summary_on()) count_summary(out);
  return out.result();
}

int compare_module_level(std::FILE* file, int result_flag, bool with_class) {
  ReportStream out(file);
  // The result column and the folder heading appear only when result_column_on accepts
  // result_flag.
  const bool result_column = result_column_on(result_flag) != 0;
  char folder[kReportFolderSize] = "";
  if (result_column) report_path_join(folder);
  const int count = pair_count();
  txt_layout l;
  l.result = result_column;
  // Built at both levels: at file level its width sets the name column and its folders head the
  // table.
  const compare_prefixes prefixes;
  if (by_module()) {
    // Side columns are shown only by module; at file level this writer shows the step columns
    // alone.
    l.sides = side_columns();
    l.with_class = with_class;
    l.class_width = g_name_width;
    l.name_title = "Module name";
    l.name_width = name_column(name_width_pair(g_compare_pairs_tbl, count));
  } else {
    l.name_title = "File name";
    l.name_width = name_column(prefixes.width);
  }
  make_title(l);
  if (result_column) out.print("%s [%s]\n", "Result comparison", folder);
  search_title_lines(out, true);
  if (!by_module()) prefixes.head(out, l);
  if (out.failed()) return kReportWriteFailed;
  compare_sums grand;
  // The full paths of the last written row; an absent side matches nothing.
  std::string previous_after, previous_before;
  bool had_after = false, had_before = false;
  for (int i = 0; i < count; ++i) {
    const pair_rec& row = g_compare_pairs_tbl[i];
    const module_rec* rec = pair_record(row);
    if (!row.pair_marked || rec == nullptr) continue;
    if (by_module()) {
      const std::string after = row.after_rec != nullptr ? full_path(*row.after_rec, 0) : std::string();
      const std::string before = row.before_rec != nullptr ? full_path(*row.before_rec, 1) : std::string();
      // A row continues the current file block when either side's path matches the previous row's
      // same side. A side absent from either row never matches.
      const bool same_file = (row.after_rec != nullptr && had_after && after == previous_after) ||
                             (row.before_rec != nullptr && had_before && before == previous_before);
      if (!same_file) {
        // Both headings are always written, with an absent side as empty brackets.
        out.print("\nFile Name [%s]\n", after.c_str());
        out.print("File Name [%s]\n", before.c_str());
        title_block(out, l);
      }
      previous_after = after;
      previous_before = before;
      had_after = row.after_rec != nullptr;
      had_before = row.before_rec != nullptr;
      char cls[kClassNameSize] = "";
      if (l.with_class) record_class_name(*rec, cls);
      name_cells(out, l, cls, rec->module_name);
    } else {
      std::string full;
      name_cells(out, l, "", prefixes.file_name(row, full));
    }
    compare_sums one;
    one.add(row);
    compare_values(out, l, one);
    char page[16];
    // The page column is added only when html_page_name gives a name for the row's 1-based
    // position.
    if (result_column && html_page_name(i + 1, row, page)) out.print(" %s", page);
    out.put("\n");
    if (out.failed()) return kReportWriteFailed;
    grand.add(row);
  }
  totals_start(out, l);
  compare_values(out, l, grand);
  out.put("\n");
  if (out.failed()) return kReportWriteFailed;
  if (summary_on()) compare_summary(out);
  return out.result();
}

// ---- file and class levels of compare results ----

int compare_group_level(std::FILE* file, compare_grouping key, bool split) {
  ReportStream out(file);
  txt_layout l;
  l.sides = side_columns();
  // split adds the out-of-module and in-module step columns of the file in-out report.
  l.split = split;
  const compare_prefixes prefixes;
  if (key == compare_grouping::file) {
    // The Modified column appears only at file level, and only when time_column is on.
    l.time = time_column();
    l.name_title = "File name";
    l.name_width = name_column(prefixes.width);
  } else {
    l.name_title = "Class name";
    l.name_width = name_column(g_name_width);
  }
  make_title(l);
  search_title_lines(out, true);
  prefixes.head(out, l);
  if (out.failed()) return kReportWriteFailed;
  compare_sums grand;
  // The callback writes one group row and returns out.result(). A nonzero rc from the grouping is
  // reported as a write failure, and the totals are then not written.
  const int rc = group_compare_rows(key, grand, [&](const compare_group& g) {
    if (key == compare_grouping::file) {
      std::string full;
      name_cells(out, l, "", prefixes.file_name(*g.leader, full));
      if (l.time) time_value(out, full.c_str());
    } else {
      name_cells(out, l, "", g.class_key);
    }
    compare_values(out, l, g.sums);
    out.put("\n");
    return out.result();
  });
  if (rc != 0) return kReportWriteFailed;
  totals_start(out, l);
  compare_values(out, l, grand);
  out.put("\n");
  return out.result();
}

// ---- file and class levels of count results ----

int count_group_level(std::FILE* file, count_grouping key) {
  ReportStream out(file);
  const int side = g_current_side;
  int count = 0;
  const module_rec* records = current_records(&count);
  txt_layout l;
  l.count = true;
  std::string prefix;
  int width = 0;
  // The common folder is computed at the class level too, because the "Path Name" heading is
  // written for both keys.
  path_common_prefix(records, count, prefix, width, side);
  if (key == count_grouping::file) {
    l.time = time_column();
    l.name_title = "File name";
    l.name_width = name_column(width);
  } else {
    l.name_title = "Class name";
    l.name_width = name_column(g_name_width);
  }
  make_title(l);
  search_title_lines(out, false);
  out.print("Path Name [%s]\n", prefix.c_str());
  title_block(out, l);
  if (out.failed()) return kReportWriteFailed;
  record_sums grand;
  const int rc = group_count_rows(key, grand, [&](const count_group& g) {
    if (key == count_grouping::file) {
      const std::string full = full_path(*g.leader, side);
      name_cells(out, l, "", below_prefix(full, prefix));
      // The time is read from the group leader's full path.
      if (l.time) time_value(out, full.c_str());
    } else {
      name_cells(out, l, "", g.class_key);
    }
    count_values(out, g.sums);
    out.put("\n");
    return out.result();
  });
  if (rc != 0) return kReportWriteFailed;
  totals_start(out, l);
  count_values(out, grand);
  out.put("\n");
  return out.result();
}

}  // namespace

int name_width_mod(const module_rec* records, int count) {
  int width = 0;
  for (int i = 0; records != nullptr && i < count; ++i) {
    if (!records[i].marked) continue;
    // strnlen stops at the array size, so a name filling the whole array counts as that size.
    width = std::max(width, static_cast<int>(strnlen(records[i].module_name, sizeof records[i].module_name)));
  }
  return width;
}

int name_width_pair(const pair_rec* rows, int count) {
  int width = 0;
  for (int i = 0; rows != nullptr && i < count; ++i) {
    const module_rec* rec = pair_record(rows[i]);
    if (!rows[i].pair_marked || rec == nullptr) continue;
    width = std::max(width, static_cast<int>(strnlen(rec->module_name, sizeof rec->module_name)));
  }
  return width;
}

int path_common_prefix(const module_rec* records, int count, std::string& prefix, int& width, int side) {
  prefix.clear();
  width = 0;
  std::size_t longest = 0;
  char full[kPathSize];
  char folder[kPathSize];
  // Equal path fields mark a file already handled, but only against the previous record, so
  // records of a file must be adjacent to be skipped.
  for (int i = 0; records != nullptr && i < count; ++i) {
    // The records of one file share their path text.
    if (i > 0 && records[i].path == records[i - 1].path) continue;
    record_full_path(records[i], side, full);
    longest = std::max(longest, std::strlen(full));
    path_folder_part(full, folder);
    if (i == 0)
      prefix = folder;
    else
      narrow_prefix(prefix, folder);
  }
  // The width is the longest full path less the prefix length, which still includes the separator
  // that below_prefix drops. With no records, both the prefix and the width stay empty and 0.
  width = static_cast<int>(longest - prefix.size());
  return 0;
}

// The entry points fix the level. Module and class-plus-module reports share count_module_level or
// compare_module_level, and file and class reports use the grouping writers. Only the compare
// module levels take result_flag.
int out_txt_cnt_mod(std::FILE* file) { return count_module_level(file, false); }

int out_txt_cnt_clsmod(std::FILE* file) { return count_module_level(file, true); }

int out_txt_cnt_file(std::FILE* file) { return count_group_level(file, count_grouping::file); }

int out_txt_cnt_cls(std::FILE* file) { return count_group_level(file, count_grouping::klass); }

int out_txt_cmp_mod(std::FILE* file, int result_flag) { return compare_module_level(file, result_flag, false); }

int out_txt_cmp_clsmod(std::FILE* file, int result_flag) { return compare_module_level(file, result_flag, true); }

int out_txt_cmp_file(std::FILE* file) { return compare_group_level(file, compare_grouping::file, false); }

int out_txt_cmp_file_inout(std::FILE* file) { return compare_group_level(file, compare_grouping::file, true); }

int out_txt_cmp_cls(std::FILE* file) { return compare_group_level(file, compare_grouping::klass, false); }
