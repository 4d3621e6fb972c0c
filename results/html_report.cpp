// HTML report writers.
#include "results/html_report.h"

#include <cstdint>
#include <string>

#include "config/settings_block.h"
#include "results/record_fields.h"
#include "results/report_rules.h"
#include "results/row_grouping.h"
#include "results/totals.h"

namespace {

// html_head_put writes this title twice: as the page's title element and as the large blue heading
// above the table.
constexpr const char* kPageTitle = "Mirto-lumo! Execution result";
// Written once, in the green footer paragraph that html_tail_put adds below the table.
constexpr const char* kRightsNotice = "Mirto-lumo! Copyright (C) The Mirto-lumo! developers. All rights reserved.";
// Written unescaped, unlike every other cell text, so a cell without text still holds a
// non-breaking space.
constexpr const char* kNoText = "&nbsp;";

// The header row variants, one per writer.
enum head_variant : int {
  // Even values below 8 are count pages and odd ones are compare pages; 8 is the compare file page
  // with the outside and inside step columns added. html_head_put writes a header row only for 0
  // through 8.
  head_cnt_mod = 0,
  head_cmp_mod = 1,
  head_cnt_file = 2,
  head_cmp_file = 3,
  head_cnt_cls = 4,
  head_cmp_cls = 5,
  head_cnt_clsmod = 6,
  head_cmp_clsmod = 7,
  head_cmp_file_inout = 8,
};

// This flag and mdcntflg take effect only when exactly 1, while the other column flags below turn
// on with any nonzero value.
bool count_comment_columns() { return g_sys_settings.cmtspccnt == 1; }
bool side_columns() { return g_sys_settings.outmode != 0; }
bool side_comment_columns() { return g_sys_settings.cmtspcout != 0; }
bool side_rate_column() { return g_sys_settings.outcmtmd != 0; }
bool time_column() { return g_sys_settings.fcmptime != 0; }
bool summary_on() { return g_sys_settings.mdcntflg == 1; }
bool search_on() { return search_column_count() > 0; }

// Side 0 selects the after-change table and any other side the before-change one. A null table
// yields count 0, so callers' loops never run: side 1 with g_before_records null gives 0 whatever
// g_before_count holds.
module_rec* current_records(int* count) {
  const int side = g_current_side;
  module_rec* records = side == 0 ? g_after_records : g_before_records;
  *count = records == nullptr ? 0 : (side == 0 ? g_after_count : g_before_count);
  return records;
}

int pair_count() { return g_compare_pairs_tbl == nullptr ? 0 : g_pair_count; }

// ---- cells ----

// Every text of a cell, a path, a name or a title, is escaped: a name may
// hold '<', '&' or a quote.
void text_cell(ReportStream& out, const char* text) {
  out.print("<td align=left><font>%s</font></td>\n", html_escape(text).c_str());
}
void title_cell(ReportStream& out, const char* text) {
  out.print("<td align=middle><font>%s</font></td>\n", html_escape(text).c_str());
}
void number_cell(ReportStream& out, std::int64_t n) {
  out.print("<td align=right><font>%lld</font></td>\n", static_cast<long long>(n));
}
// Prints the value that rate_value derives from the per-mille figure, with one decimal place.
void rate_cell(ReportStream& out, std::int64_t permille) {
  out.print("<td align=right><font>%.1f</font></td>\n", rate_value(permille));
}
// The cell of a missing text: "&nbsp;".
void blank_cell(ReportStream& out) { out.print("<td align=left><font>%s</font></td>\n", kNoText); }
// A present text escaped; a missing one as "&nbsp;".
void text_or_blank_cell(ReportStream& out, const char* text) {
  // A null pointer and an empty string both give the blank cell, so an absent side of a compare
  // row still fills its column.
  if (text != nullptr && text[0] != '\0')
    text_cell(out, text);
  else
    blank_cell(out);
}

// ---- page head and tail ----

void count_titles(ReportStream& out) {
  // These titles must stay in the order count_cells writes its values: Total, Actual, the two
  // comment columns only when cmtspccnt is 1, the rate, then the single after-change search title.
  title_cell(out, "Total");
  title_cell(out, "Actual");
  if (count_comment_columns()) {
    title_cell(out, "Comment");
    title_cell(out, "Empty");
  }
  title_cell(out, "Comment [%]");
  if (search_on()) title_cell(out, g_search_title_after);
}

// The order must match compare_cells: five step titles; then, with outmode set, the after-change
// side before the before-change side; then the ten split titles, outside before inside; then the
// after and before search titles.
void compare_titles(ReportStream& out, bool split) {
  for (const char* t : {"New", "Original", "Changed", "Re-used", "Deleted"}) title_cell(out, t);
  if (side_columns()) {
    title_cell(out, "Changed total steps");
    title_cell(out, "Changed actual steps");
    if (side_comment_columns()) {
      title_cell(out, "Changed comment steps");
      title_cell(out, "Changed empty steps");
    }
    if (side_rate_column()) title_cell(out, "Comment after change [%]");
    title_cell(out, "Original total steps");
    title_cell(out, "Original actual steps");
    if (side_comment_columns()) {
      title_cell(out, "Original comment steps");
      title_cell(out, "Original empty steps");
    }
    if (side_rate_column()) title_cell(out, "Comment before change[%]");
  }
  if (split) {
    for (const char* t : {"New(Out)", "Original(Out)", "Changed(Out)", "Re-used(Out)", "Deleted(Out)", "New(In)",
                          "Original(In)", "Changed(In)", "Re-used(In)", "Deleted(In)"})
      title_cell(out, t);
  }
  if (search_on()) {
    title_cell(out, g_search_title_after);
    title_cell(out, g_search_title_before);
  }
}

// The page head and the header row of the variant; a variant outside 0..8
// writes the page head alone. result_flag 1 adds the "Result comparison"
// title to the compare module variants.
void html_head_put(ReportStream& out, int variant, int result_flag) {
  out.put("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
          "\"http://www.w3.org/TR/html4/loose.dtd\">\n");
  out.put("<html>\n<head>\n");
  out.put("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\n");
  out.put("<meta http-equiv=\"Content-Style-Type\" content=\"text/css\">\n");
  out.print("<title>%s</title>\n", kPageTitle);
  out.put("</head>\n\n");
  out.put("<body bgcolor=\"#ffffff\" text=\"#000000\" link=\"#0000ff\" vlink=\"#ff00ff\" alink=\"#f77b00\">\n");
  out.put("<basefont size=3>\n\n<a name=\"topmain\"></a>\n");
  out.print("<p align=\"left\"><font color=\"#0000ff\" size=\"+3\">%s</font></p>\n<hr>\n\n", kPageTitle);
  out.put("<p><table border=\"1\">\n");
  // An out-of-range variant stops after the opening table tag, writing neither tbody nor a header
  // row.
  if (variant < head_cnt_mod || variant > head_cmp_file_inout) return;
  // The compare file pages open their header row without a table body.
  if (variant != head_cmp_file && variant != head_cmp_file_inout) out.put("<tbody>\n\n");
  out.put("<tr>\n");
  // Each case writes as many text columns as its writer later passes to totals_start. That is 2
  // for count modules and 3 with the class column, 1 or 2 for count files depending on the time
  // column, 1 for classes, 3 or 4 for compare modules, and 2 or 3 for compare files.
  switch (variant) {
    case head_cnt_mod:
      text_cell(out, "Path");
      text_cell(out, "Module name");
      count_titles(out);
      break;
    case head_cnt_clsmod:
      text_cell(out, "Path");
      text_cell(out, "Class name");
      text_cell(out, "Module name");
      count_titles(out);
      break;
    case head_cnt_file:
      text_cell(out, "Path");
      if (time_column()) text_cell(out, "Modified");
      count_titles(out);
      break;
    case head_cnt_cls:
      text_cell(out, "Class name");
      count_titles(out);
      break;
    case head_cmp_mod:
    case head_cmp_clsmod:
      text_cell(out, "Path name after change");
      text_cell(out, "Path name before change");
      if (variant == head_cmp_clsmod) text_cell(out, "Class name");
      text_cell(out, "Module name");
      compare_titles(out, false);
      // Only the two compare module variants read result_flag. Callers pass 1 exactly when rows
      // carry the result column, so header and row cells stay in step.
      if (result_flag == 1) title_cell(out, "Result comparison");
      break;
    case head_cmp_file:
    case head_cmp_file_inout:
      text_cell(out, "Path name after change");
      text_cell(out, "Path name before change");
      if (time_column()) text_cell(out, "Modified");
      compare_titles(out, variant == head_cmp_file_inout);
      break;
    case head_cmp_cls:
      text_cell(out, "Class name");
      compare_titles(out, false);
      break;
  }
  out.put("</tr>\n");
}

// Closes the table that the page head opened, or the summary table when summary_table_start
// replaced it, then adds a link back to the "topmain" anchor and the footer.
void html_tail_put(ReportStream& out) {
  out.put("\n</tbody>\n</table></p>\n\n<hr>\n\n");
  out.put("<p align=\"right\"><a href=\"#topmain\">PAGE TOP</a></p>\n\n");
  out.print("<p align=\"left\" style=\"background:#ccffcc\">%s</p>\n</body>\n</html>\n", kRightsNotice);
}

// Ends the main table and opens a second bordered table after a line break, with its own tbody;
// html_tail_put then closes this second table.
void summary_table_start(ReportStream& out) {
  out.put("\n</tbody>\n</table>\n<br>\n<p align=\"left\"><table border=\"1\">\n");
  out.put("<tbody>\n\n");
}

// ---- value cells ----

// Total, Actual, [Comment, Empty], rate, [hits] of count figures.
void count_cells(ReportStream& out, const record_sums& s) {
  number_cell(out, s.total_steps);
  number_cell(out, s.actual_steps);
  if (count_comment_columns()) {
    number_cell(out, s.comment_steps());
    number_cell(out, s.empty_steps);
  }
  // Count pages use count_rate here, while the side columns of compare pages use compare_rate.
  rate_cell(out, s.count_rate());
  if (search_on()) number_cell(out, s.hits);
}

void step_cells(ReportStream& out, const step_sums& s) {
  number_cell(out, s.new_steps);
  number_cell(out, s.original_steps);
  number_cell(out, s.changed_steps);
  number_cell(out, s.reused_steps);
  number_cell(out, s.deleted_steps);
}

// One side's Total, Actual, [Comment, Empty], [rate]; zeros for a side
// without records.
void side_cells(ReportStream& out, const record_sums& s) {
  // Comment columns depend on cmtspcout and the rate on outcmtmd, not on the flags the count pages
  // use.
  number_cell(out, s.total_steps);
  number_cell(out, s.actual_steps);
  if (side_comment_columns()) {
    number_cell(out, s.comment_steps());
    number_cell(out, s.empty_steps);
  }
  if (side_rate_column()) rate_cell(out, s.compare_rate());
}

// The step counts, [side columns], [split counts], [hits of both sides].
void compare_cells(ReportStream& out, const compare_sums& s, bool split) {
  step_cells(out, s.steps);
  if (side_columns()) {
    side_cells(out, s.after);
    side_cells(out, s.before);
  }
  if (split) {
    step_cells(out, s.out_of_module);
    step_cells(out, s.in_module);
  }
  if (search_on()) {
    number_cell(out, s.after.hits);
    number_cell(out, s.before.hits);
  }
}

// The full path is built in a kPathSize buffer and returned as a string, so callers can still
// escape it once the buffer is gone.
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

// The "Total number of steps" cell and a blank cell for each further text
// column.
void totals_start(ReportStream& out, int text_columns) {
  // Opens the totals row with its title and text_columns minus one blank cells; the caller writes
  // the value cells and closes the row. For example, text_columns 3 gives the title and two
  // blanks.
  out.put("<tr>\n");
  text_cell(out, kTotalStepsTitle);
  for (int i = 1; i < text_columns; ++i) blank_cell(out);
}

// ---- module and class-plus-module levels ----

int count_module_level(std::FILE* file, DEdEvar* conv, bool with_class) {
  // Writes one row per marked record of the current side, summed alone, then a totals row and the
  // optional summary table. The first failed write returns kReportWriteFailed and leaves the page
  // cut short; otherwise the stream's own result is returned.
  ReportStream out(file);
  html_head_put(out, with_class ? head_cnt_clsmod : head_cnt_mod, 0);
  if (out.failed()) return kReportWriteFailed;
  const int side = g_current_side;
  int count = 0;
  module_rec* records = current_records(&count);
  record_sums grand;
  for (int i = 0; i < count; ++i) {
    const module_rec& rec = records[i];
    // Unmarked records are skipped before both the row and the grand sum, so the totals row covers
    // exactly the rows shown.
    if (!rec.marked) continue;
    record_sums one;
    one.add(rec);
    out.put("<tr>\n");
    text_cell(out, full_path(rec, side).c_str());
    if (with_class) {
      char cls[kClassNameSize];
      record_class_name(rec, cls);
      text_cell(out, cls);
    }
    text_cell(out, report_name(rec, side, conv).c_str());
    count_cells(out, one);
    out.put("</tr>\n");
    if (out.failed()) return kReportWriteFailed;
    grand.add(rec);
  }
  totals_start(out, with_class ? 3 : 2);
  count_cells(out, grand);
  out.put("</tr>\n");
  if (out.failed()) return kReportWriteFailed;
  if (summary_on()) {
    std::int32_t classes = 0, modules = 0;
    count_cls_mod(&classes, &modules);
    summary_table_start(out);
    out.put("<tr>\n");
    text_cell(out, "Number of classes");
    number_cell(out, classes);
    out.put("</tr>\n<tr>\n");
    text_cell(out, "Number of modules");
    number_cell(out, modules);
    out.put("</tr>\n");
    if (out.failed()) return kReportWriteFailed;
  }
  html_tail_put(out);
  return out.result();
}

// Writes a blank corner cell and four centered titles, then one row for classes and one for
// modules.
void compare_summary(ReportStream& out) {
  cls_mod_numbers n{};
  count_cls_mod_cmp(n);
  summary_table_start(out);
  out.put("<tr>\n");
  blank_cell(out);
  for (const char* t : {"New", "Modified", "Re-used", "Deleted"}) title_cell(out, t);
  out.put("</tr>\n");
  // The numbers are held New, Modified, Deleted, Re-used; shown New,
  // Modified, Re-used, Deleted.
  const struct {
    const char* title;
    const std::int32_t* numbers;
  } lines[] = {{"Number of classes", n.classes}, {"Number of modules", n.modules}};
  for (const auto& line : lines) {
    out.put("<tr>\n");
    text_cell(out, line.title);
    for (int k : {0, 1, 3, 2}) number_cell(out, line.numbers[k]);
    out.put("</tr>\n");
  }
}

// A pair is written only when it is marked and pair_record finds a record for it. That record
// supplies the class and the module name, read for the side pair_record_side reports.
int compare_module_level(std::FILE* file, DEdEvar* conv, int result_flag, bool with_class) {
  ReportStream out(file);
  const bool result_column = result_column_on(result_flag) != 0;
  char folder[kReportFolderSize] = "";
  if (result_column) report_path_join(folder);
  html_head_put(out, with_class ? head_cmp_clsmod : head_cmp_mod, result_column ? 1 : 0);
  if (out.failed()) return kReportWriteFailed;
  compare_sums grand;
  const int count = pair_count();
  for (int i = 0; i < count; ++i) {
    const pair_rec& row = g_compare_pairs_tbl[i];
    const module_rec* rec = pair_record(row);
    if (!row.pair_marked || rec == nullptr) continue;
    compare_sums one;
    one.add(row);
    out.put("<tr>\n");
    // The after path is built for side 0 and the before path for side 1; a row lacking one side
    // gets a blank cell there.
    text_or_blank_cell(out, row.after_rec != nullptr ? full_path(*row.after_rec, 0).c_str() : nullptr);
    text_or_blank_cell(out, row.before_rec != nullptr ? full_path(*row.before_rec, 1).c_str() : nullptr);
    if (with_class) {
      char cls[kClassNameSize];
      record_class_name(*rec, cls);
      text_cell(out, cls);
    }
    text_cell(out, report_name(*rec, pair_record_side(row), conv).c_str());
    compare_cells(out, one, false);
    if (result_column) {
      char page[16];
      // The 1-based position in the whole pair table is passed, unmarked rows included. With no
      // page name the cell is blank; with an empty folder the name is plain text; otherwise it
      // links folder/name, with only the folder escaped.
      if (!html_page_name(i + 1, row, page))
        blank_cell(out);
      else if (folder[0] != '\0')
        out.print("<td align=left><a href=\"%s/%s\"><font>%s</font></a></td>\n", html_escape(folder).c_str(), page,
                  page);
      else
        text_cell(out, page);
    }
    out.put("</tr>\n");
    if (out.failed()) return kReportWriteFailed;
    grand.add(row);
  }
  // 4 text columns with the class column, 3 without: after path, before path and module name.
  totals_start(out, with_class ? 4 : 3);
  compare_cells(out, grand, false);
  // A blank cell fills the result column, so the totals row has as many cells as the header.
  if (result_column) blank_cell(out);
  out.put("</tr>\n");
  if (out.failed()) return kReportWriteFailed;
  if (summary_on()) {
    compare_summary(out);
    if (out.failed()) return kReportWriteFailed;
  }
  html_tail_put(out);
  return out.result();
}

// ---- file level of compare results ----

int compare_file_level(std::FILE* file, bool split) {
  // group_compare_rows groups rows by file and supplies each group's sums; grand is then written
  // as the totals row. The callback returns the stream's result after each row, and any nonzero rc
  // ends the page with kReportWriteFailed.
  ReportStream out(file);
  html_head_put(out, split ? head_cmp_file_inout : head_cmp_file, 0);
  if (out.failed()) return kReportWriteFailed;
  compare_sums grand;
  const int rc = group_compare_rows(compare_grouping::file, grand, [&](const compare_group& g) {
    // The after path comes from the group's leader row and the before path from the group's own
    // before_rec; each is built only when present.
    const module_rec* after = g.leader->after_rec;
    const std::string after_path = after != nullptr ? full_path(*after, 0) : std::string();
    const std::string before_path = g.before_rec != nullptr ? full_path(*g.before_rec, 1) : std::string();
    out.put("<tr>\n");
    text_or_blank_cell(out, after != nullptr ? after_path.c_str() : nullptr);
    text_or_blank_cell(out, g.before_rec != nullptr ? before_path.c_str() : nullptr);
    if (time_column()) {
      char time[64];
      // The modified time is read from the after path when there is one, otherwise from the before
      // path.
      file_time_text(after != nullptr ? after_path.c_str() : before_path.c_str(), time, sizeof time);
      text_cell(out, time);
    }
    compare_cells(out, g.sums, split);
    out.put("</tr>\n");
    return out.result();
  });
  if (rc != 0) return kReportWriteFailed;
  totals_start(out, time_column() ? 3 : 2);
  compare_cells(out, grand, split);
  out.put("</tr>\n");
  if (out.failed()) return kReportWriteFailed;
  html_tail_put(out);
  return out.result();
}

}  // namespace

int out_html_cnt_mod(std::FILE* file, DEdEvar* conv) { return count_module_level(file, conv, false); }

int out_html_cnt_clsmod(std::FILE* file, DEdEvar* conv) { return count_module_level(file, conv, true); }

// Groups rows by file on the current side. Each row shows the path of the group's leader record
// and, with the time column on, that file's modified time.
int out_html_cnt_file(std::FILE* file) {
  ReportStream out(file);
  html_head_put(out, head_cnt_file, 0);
  if (out.failed()) return kReportWriteFailed;
  const int side = g_current_side;
  record_sums grand;
  const int rc = group_count_rows(count_grouping::file, grand, [&](const count_group& g) {
    const std::string path = full_path(*g.leader, side);
    out.put("<tr>\n");
    text_cell(out, path.c_str());
    if (time_column()) {
      char time[64];
      file_time_text(path.c_str(), time, sizeof time);
      text_cell(out, time);
    }
    count_cells(out, g.sums);
    out.put("</tr>\n");
    return out.result();
  });
  if (rc != 0) return kReportWriteFailed;
  totals_start(out, time_column() ? 2 : 1);
  count_cells(out, grand);
  out.put("</tr>\n");
  if (out.failed()) return kReportWriteFailed;
  html_tail_put(out);
  return out.result();
}

// Groups by class; a group whose class key is null or empty gets a blank first cell.
int out_html_cnt_cls(std::FILE* file) {
  ReportStream out(file);
  html_head_put(out, head_cnt_cls, 0);
  if (out.failed()) return kReportWriteFailed;
  record_sums grand;
  const int rc = group_count_rows(count_grouping::klass, grand, [&](const count_group& g) {
    out.put("<tr>\n");
    text_or_blank_cell(out, g.class_key);
    count_cells(out, g.sums);
    out.put("</tr>\n");
    return out.result();
  });
  if (rc != 0) return kReportWriteFailed;
  totals_start(out, 1);
  count_cells(out, grand);
  out.put("</tr>\n");
  if (out.failed()) return kReportWriteFailed;
  html_tail_put(out);
  return out.result();
}

int out_html_cmp_mod(std::FILE* file, DEdEvar* conv, int result_flag) {
  return compare_module_level(file, conv, result_flag, false);
}

int out_html_cmp_clsmod(std::FILE* file, DEdEvar* conv, int result_flag) {
  return compare_module_level(file, conv, result_flag, true);
}

int out_html_cmp_file(std::FILE* file) { return compare_file_level(file, false); }

int out_html_cmp_file_inout(std::FILE* file) { return compare_file_level(file, true); }

// Groups compare rows by class; split columns are never written here, matching the head_cmp_cls
// header.
int out_html_cmp_cls(std::FILE* file) {
  ReportStream out(file);
  html_head_put(out, head_cmp_cls, 0);
  if (out.failed()) return kReportWriteFailed;
  compare_sums grand;
  const int rc = group_compare_rows(compare_grouping::klass, grand, [&](const compare_group& g) {
    out.put("<tr>\n");
    text_or_blank_cell(out, g.class_key);
    compare_cells(out, g.sums, false);
    out.put("</tr>\n");
    return out.result();
  });
  if (rc != 0) return kReportWriteFailed;
  totals_start(out, 1);
  compare_cells(out, grand, false);
  out.put("</tr>\n");
  if (out.failed()) return kReportWriteFailed;
  html_tail_put(out);
  return out.result();
}
