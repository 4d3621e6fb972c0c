// What every report writer shares, whatever its format: the report kinds,
// the output stream that remembers a failed write, the search column titles,
// CSV quoting and HTML escaping, comment rates in tenths of a percent, the file time text, the
// out-of-module test of a comparison row, and the "Result comparison" column
// that links a compare row to the static-analysis tool's page for it.
//
// Writers return 0, or -2 once a write failed; they stop at the first failed
// line, so a failed report has no totals.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

#include "config/settings_block.h"
#include "results/result_store.h"

// Report kinds: the save types of the result windows and the auto-execution
// [RSLMODE]. Kinds 0 to 2 are written at class-plus-module level when
// [VIEWCLS] is not 0; kind 10 always is.
enum result_kind : int {
  result_csv = 0,
  result_html = 1,
  result_txt = 2,
  tag_file = 3,
  file_result_csv = 4,
  file_result_html = 5,
  file_result_txt = 6,
  class_result_csv = 7,
  class_result_html = 8,
  class_result_txt = 9,
  class_module_csv = 10,
};

constexpr int kReportWriteFailed = -2;
constexpr const char* kMsgSaveFailed = "Unable to save the file.";
constexpr const char* kTotalStepsTitle = "Total number of steps";

// A text-mode output (each "\n" reaches the file as CR LF) that remembers
// whether any write failed; once one has, later writes do nothing.
class ReportStream {
 public:
  explicit ReportStream(std::FILE* file) : file_(file) {}
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void put(const char* text);
  bool failed() const { return failed_; }
  // 0, or -2 when a write failed.
  int result() const { return failed_ ? kReportWriteFailed : 0; }
  std::FILE* file() const { return file_; }

 private:
  std::FILE* file_;
  bool failed_ = false;
};

// ---- search columns ----

constexpr int kSearchTitleSize = 256;
// Titles of the search columns: the after-side (or the count reports' only)
// column and the before-side column; the TXT reports use fixed titles and
// the warning flag instead.
extern char g_search_title_after[kSearchTitleSize];
extern char g_search_title_before[kSearchTitleSize];
// 1 when the search columns hold static-analysis findings ("Warning").
extern std::int32_t g_search_warning;

// Sets the titles from the keyword (cut to 127 bytes): mode 0 the keyword on
// both sides; 1 "Warning" on both, warning flag set; 2 "Word after change(
// keyword)" and "Word before change(keyword)"; 3 "Warning after change" and
// "Warning before change", warning flag set; any other mode empty titles.
// Returns 0.
int search_title_set(int mode, const char* keyword);
// Search columns in use (g_keyword_slot_count within 0..2).
int search_column_count();

// ---- cells and numbers ----

// out = text with every double quote doubled. A null text gives an empty out
// and -1; otherwise 0.
int csv_quote(const char* text, std::string& out);
// A quoted CSV text cell: the text with its quotes doubled, inside double
// quotes; a text that begins with '=', '+', '-' or '@' gets a leading "'"
// inside the quotes, so that a spreadsheet takes it as text, not a formula.
// A null text gives "".
std::string csv_text_cell(const char* text);
// A CSV cell written bare (a kind, a search title, a link): the text as it
// is when it holds no ',', '"', CR or LF and does not begin like a formula,
// else csv_text_cell of it, so that it stays one cell.
std::string csv_bare_cell(const char* text);
// The text for HTML text and attribute values: '&', '<', '>' and '"' as
// character references, every other byte (CP932 pairs included) as it is.
std::string html_escape(const char* text);
// Comment rate of count figures in tenths of a percent, truncated: with
// [CMTPERMODE] 1 by lines, (total - actual - empty) * 1000 / total (0 when
// total is not positive); otherwise by bytes, comment_bytes * 1000 /
// counted_bytes (0 when counted_bytes is not positive).
std::int64_t rate_permille(std::int64_t total, std::int64_t actual, std::int64_t empty,
                           std::int64_t counted_bytes, std::int64_t comment_bytes);
// Comment rate of one compare side, always by bytes; 0 without counted bytes.
std::int64_t compare_rate_permille(std::int64_t comment_bytes, std::int64_t counted_bytes);
// The value a rate is printed with ("%.1f"): 25 prints 2.5.
inline double rate_value(std::int64_t permille) { return static_cast<double>(permille) * 0.1; }
// The file's last-write time as "yyyy/mm/dd h:nn:ss" in local time (the date
// alone at exactly midnight), or an empty text when the file cannot be
// examined. out holds size bytes.
void file_time_text(const char* path, char* out, std::size_t size);
// 1 when the row's record (after, else before) is an "Out of module"
// remainder; 0 otherwise or without a record.
int pair_out_of_module(const pair_rec& row);

// ---- "Result comparison" column ----

constexpr std::size_t kReportFolderSize = kPathSize + 16;
// The page name "%08d.html" of comparison row n (1-based) into out (at least
// 16 bytes) when the row passes the auto-execution [PAVLSLCT] filter (0 every
// row, 1..6 the select kinds, any other value no row). Returns 1 with the
// name, 0 with out empty.
int html_page_name(int n, const pair_rec& row, char* out);
// The folder the pages lie in: [PAVLPATH], followed by "/" and the run's
// time stamp when the effective [PAVLAUTO] is 2 and a stamp is set. out
// holds kReportFolderSize bytes. Returns 0.
int report_path_join(char* out);
// Whether report_path_join has put the run's time stamp into a folder since
// the last clearing call (clear true clears it after the answer): a report
// whose rows name that folder must be written again when it takes another
// stamp's name.
bool report_stamp_written(bool clear);
// 1 when a compare save with this auto flag carries the "Result comparison"
// column: the flag is 1 and the static-analysis tool is usable
// (pavlen_auto_enabled).
int result_column_on(int auto_flag);
