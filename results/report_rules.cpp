// Rules shared by the report writers.
#include "results/report_rules.h"

#include <cstring>

#include "config/autoexec_file.h"
#include "config/fixed_text.h"
#include "config/keyword_state.h"
#include "platform/file_io.h"
#include "platform/system.h"
#include "results/marks.h"
#include "results/record_fields.h"

char g_search_title_after[kSearchTitleSize];
char g_search_title_before[kSearchTitleSize];
std::int32_t g_search_warning = 0;

// Formats into a 1024-byte stack buffer first. vsnprintf returns the full length the text needs,
// so a line of 1024 bytes or more is formatted again into a heap string. Example: a 1500-byte line
// gives n = 1500, big of 1501 bytes, and 1500 bytes written without the terminator.
void ReportStream::print(const char* format, ...) {
  if (failed_) return;
  char small[1024];
  va_list ap;
  va_start(ap, format);
  const int n = std::vsnprintf(small, sizeof small, format, ap);
  va_end(ap);
  // A negative n is a formatting error. It counts as a failed write, so later prints and puts do
  // nothing.
  if (n < 0) {
    failed_ = true;
    return;
  }
  if (static_cast<std::size_t>(n) < sizeof small) {
    failed_ = platform::text_write(file_, small, static_cast<std::size_t>(n)) < 0;
    return;
  }
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  // The first vsnprintf consumed ap, so the list must be restarted before formatting again.
  va_start(ap, format);
  std::vsnprintf(big.data(), big.size(), format, ap);
  va_end(ap);
  failed_ = platform::text_write(file_, big.data(), static_cast<std::size_t>(n)) < 0;
}

void ReportStream::put(const char* text) {
  if (failed_) return;
  failed_ = platform::text_puts(file_, text) < 0;
}

int search_title_set(int mode, const char* keyword) {
  char word[kKeywordSize];
  copy_cut(word, keyword);
  // Flag and both titles are reset before the switch, so a mode outside 0..3 leaves them empty
  // with the flag 0.
  g_search_warning = 0;
  g_search_title_after[0] = '\0';
  g_search_title_before[0] = '\0';
  switch (mode) {
    case 0:
      copy_cut(g_search_title_after, word);
      copy_cut(g_search_title_before, word);
      break;
    case 1:
      copy_cut(g_search_title_after, "Warning");
      copy_cut(g_search_title_before, "Warning");
      g_search_warning = 1;
      break;
    case 2:
      // snprintf cuts the composed title to kSearchTitleSize - 1 bytes when the keyword is long.
      std::snprintf(g_search_title_after, kSearchTitleSize, "%s(%s)", "Word after change", word);
      std::snprintf(g_search_title_before, kSearchTitleSize, "%s(%s)", "Word before change", word);
      break;
    case 3:
      copy_cut(g_search_title_after, "Warning after change");
      copy_cut(g_search_title_before, "Warning before change");
      g_search_warning = 1;
      break;
    default:
      break;
  }
  return 0;
}

int search_column_count() {
  // Clamping keeps a negative or oversized slot count from making callers loop past kKeywordSlots.
  int n = g_keyword_slot_count;
  if (n < 0) n = 0;
  if (n > kKeywordSlots) n = kKeywordSlots;
  return n;
}

int csv_quote(const char* text, std::string& out) {
  out.clear();
  if (text == nullptr) return -1;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '"') out.push_back('"');
    out.push_back(*p);
  }
  return 0;
}

namespace {

// Expects a non-null text; both callers test for null first. An empty text gives false, since
// text[0] is the terminator.
bool formula_start(const char* text) {
  return text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@';
}

}  // namespace

std::string csv_text_cell(const char* text) {
  std::string quoted;
  csv_quote(text, quoted);
  std::string out = "\"";
  // The apostrophe goes inside the opening quote, before the doubled text: =A1 becomes "'=A1".
  if (text != nullptr && formula_start(text)) out += '\'';
  out += quoted;
  out += '"';
  return out;
}

std::string csv_bare_cell(const char* text) {
  if (text == nullptr) return std::string();
  // Example: a,b holds a comma and becomes "a,b"; -5 starts like a formula and becomes "'-5"; abc
  // stays bare.
  if (formula_start(text) || std::strpbrk(text, ",\"\r\n") != nullptr) return csv_text_cell(text);
  return text;
}

std::string html_escape(const char* text) {
  std::string out;
  // A null text is read as empty and gives an empty string.
  for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
    switch (*p) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += *p;
    }
  }
  return out;
}

std::int64_t rate_permille(std::int64_t total, std::int64_t actual, std::int64_t empty,
                           std::int64_t counted_bytes, std::int64_t comment_bytes) {
  // Integer division truncates. Example with cmtpermode 1: total 200, actual 150, empty 20 gives
  // 30 * 1000 / 200 = 150, printed as 15.0.
  if (g_sys_settings.cmtpermode == 1) return total > 0 ? (total - actual - empty) * 1000 / total : 0;
  return counted_bytes > 0 ? comment_bytes * 1000 / counted_bytes : 0;
}

std::int64_t compare_rate_permille(std::int64_t comment_bytes, std::int64_t counted_bytes) {
  // Tests counted_bytes != 0 rather than > 0 as rate_permille does.
  return counted_bytes != 0 ? comment_bytes * 1000 / counted_bytes : 0;
}

void file_time_text(const char* path, char* out, std::size_t size) {
  if (size == 0) return;
  out[0] = '\0';
  platform::file_time ft{};
  if (platform::last_write_time(path, &ft) != 0) return;
  // FILETIME counts 100 ns from 1601-01-01; the clock counts ms from 1970.
  constexpr long long kEpochDeltaMs = 11644473600000LL;
  // Joins the high and low 32-bit halves into one tick count.
  const unsigned long long ticks = (static_cast<unsigned long long>(ft.high) << 32) | ft.low;
  const platform::local_time t =
      platform::local_time_at(static_cast<long long>(ticks / 10000ULL) - kEpochDeltaMs);
  if (t.hour == 0 && t.minute == 0 && t.second == 0) {
    std::snprintf(out, size, "%04d/%02d/%02d", t.year, t.month, t.day);
  } else {
    std::snprintf(out, size, "%04d/%02d/%02d %d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
  }
}

int pair_out_of_module(const pair_rec& row) {
  const module_rec* rec = pair_record(row);
  return rec != nullptr && is_out_of_module_name(rec->module_name) ? 1 : 0;
}

int html_page_name(int n, const pair_rec& row, char* out) {
  // out is cleared first, so a rejected row leaves an empty name.
  out[0] = '\0';
  const int kind = g_autoexec.pavlslct;
  if (kind < select_all || kind > select_deleted || !pair_passes_select(row, kind)) return 0;
  // Example: n = 7 gives 00000007.html. That is 13 characters plus the terminator, within the 16
  // bytes for n up to 99999999.
  std::snprintf(out, 16, "%08d.html", n);
  return 1;
}

namespace {
bool g_stamp_written = false;
}  // namespace

// Reads the flag before any clearing, so one call both answers and resets. save_new_report calls
// it with true before a write to reset it and after to learn whether the stamp was used.
bool report_stamp_written(bool clear) {
  const bool written = g_stamp_written;
  if (clear) g_stamp_written = false;
  return written;
}

int report_path_join(char* out) {
  // Only this stamped branch sets the flag; the plain-path branch leaves it as it was.
  if (pavlen_auto_enabled() == 2 && g_auto_stamp[0] != '\0') {
    g_stamp_written = true;
    std::snprintf(out, kReportFolderSize, "%s/%s", g_autoexec.pavlpath, g_auto_stamp);
  } else {
    copy_cut(out, kReportFolderSize, g_autoexec.pavlpath);
  }
  return 0;
}

int result_column_on(int auto_flag) { return auto_flag == 1 && pavlen_auto_enabled() != 0 ? 1 : 0; }
