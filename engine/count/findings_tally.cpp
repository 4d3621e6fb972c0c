// The findings tally: reads the static-analysis CSV file line by line, finds
// the records of the finding's file (the list of the previous line serves
// again while the file name stays the same) and adds the hits of its code.
#include "engine/count/findings_tally.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "config/fixed_text.h"
#include "config/keyword_state.h"
#include "config/path_join.h"
#include "config/settings_block.h"
#include "config/text_utils.h"
#include "engine/count/stop_flag.h"
#include "platform/file_io.h"

namespace {

// Reads the next text-mode line into buf (kCsvLineMax + 1 bytes) with its
// line end cut; the rest of a longer line is read and dropped. False at the
// end of the file.
bool read_csv_line(std::FILE* f, char* buf) {
  if (platform::text_gets(buf, kCsvLineMax + 1, f) == nullptr) return false;
  std::size_t n = std::strlen(buf);
  if (n > 0 && buf[n - 1] == '\n') {
    buf[--n] = '\0';
  } else if (n == static_cast<std::size_t>(kCsvLineMax)) {
    char rest[256];
    while (platform::text_gets(rest, sizeof rest, f) != nullptr) {
      std::size_t r = std::strlen(rest);
      if (r > 0 && rest[r - 1] == '\n') break;
    }
  }
  if (n > 0 && buf[n - 1] == '\r') buf[--n] = '\0';
  return true;
}

void remove_quotes(char* text) {
  char* out = text;
  for (const char* p = text; *p != '\0'; ++p)
    if (*p != '"') *out++ = *p;
  *out = '\0';
}

bool trims(unsigned char c) { return c <= 0x20 || c == '"'; }

bool blank(unsigned char c) { return c <= 0x20; }

// The field [begin, end) without bytes up to 0x20 and double quotes at
// either end. A quoted field whose text holds quotes (doubled, as CSV
// writers escape them, and as the reports and the static-analysis tool
// write a name holding '"') loses only its outer pair and gets its inner
// quotes back single, so such a name still matches its records.
std::string trimmed_field(const char* begin, const char* end) {
  while (begin < end && blank(static_cast<unsigned char>(*begin))) ++begin;
  while (end > begin && blank(static_cast<unsigned char>(end[-1]))) --end;
  if (end - begin >= 2 && *begin == '"' && end[-1] == '"' &&
      std::find(begin + 1, end - 1, '"') != end - 1) {
    std::string text;
    for (const char* p = begin + 1; p < end - 1; ++p) {
      text += *p;
      if (*p == '"' && p + 1 < end - 1 && p[1] == '"') ++p;
    }
    std::size_t from = 0, to = text.size();
    while (from < to && blank(static_cast<unsigned char>(text[from]))) ++from;
    while (to > from && blank(static_cast<unsigned char>(text[to - 1]))) --to;
    return text.substr(from, to - from);
  }
  while (begin < end && trims(static_cast<unsigned char>(*begin))) ++begin;
  while (end > begin && trims(static_cast<unsigned char>(end[-1]))) --end;
  return std::string(begin, end);
}

// Calls take(column, begin, end) for every field of the line, the first
// column being 1. A field runs to the next comma that stands outside double
// quotes.
template <typename Take>
void for_each_field(const char* line, Take take) {
  const char* p = line;
  for (int column = 1;; ++column) {
    const char* begin = p;
    bool quoted = false;
    while (*p != '\0' && (quoted || *p != ',')) {
      if (*p == '"') quoted = !quoted;
      ++p;
    }
    take(column, begin, p);
    if (*p == '\0') break;
    ++p;  // the comma
  }
}

// The line's fields as the tally reads them (trimmed, outer quotes off),
// each ended by a NUL: two lines that give the same text hold the same
// finding in every column.
std::string finding_key(const char* line) {
  std::string key;
  for_each_field(line, [&](int, const char* begin, const char* end) {
    key += trimmed_field(begin, end);
    key += '\0';
  });
  return key;
}

int read_decimal(const std::string& text) {
  long v = std::strtol(text.c_str(), nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// The words of the search text, in order, as the keyword search splits them.
std::vector<std::string> keyword_words() {
  std::vector<std::string> words;
  const int len = static_cast<int>(std::strlen(g_keyword));
  char word[kKeywordSize];
  for (int pos = 0; pos < len;) {
    pos += keyword_next(g_keyword + pos, word);
    words.emplace_back(word);
  }
  return words;
}

// The first and last line of the record in its file. Its line count is
// total_steps + uncounted_lines, counted over the header range when the
// header comment belongs to the module, else over the main range.
void record_lines(const module_rec& rec, long long* first, long long* last) {
  *first = g_sys_settings.mdcutflg == 1 ? rec.alt_start_line : rec.start_line;
  const long long lines = static_cast<long long>(rec.total_steps) + rec.uncounted_lines;
  *last = lines < 1 ? *first : *first + lines - 1;
}

int tally_side(int side, module_rec* records, int count, const char* csv_path,
               platform::Progress& progress) {
  int lines = 0;
  int result = csvtally_open(records, count, csv_path, &lines);
  if (result != 0) return result;
  progress.set_range(0, lines);
  return csvtally_read(side, records, count, csv_path, progress);
}

}  // namespace

int csvtally_after(platform::Progress& progress) {
  return tally_side(0, g_after_records, g_after_count, g_sys_settings.csvapath, progress);
}

int csvtally_before(platform::Progress& progress) {
  return tally_side(1, g_before_records, g_before_count, g_sys_settings.csvbpath, progress);
}

int csvtally_open(module_rec* records, int count, const char* csv_path, int* line_count) {
  *line_count = 0;
  for (int i = 0; i < count; ++i) records[i].search_hits[0] = 0;
  std::FILE* f = platform::open_file(csv_path, "rb");
  if (f == nullptr) return -2;

  char line[kCsvLineMax + 1];
  const bool has_first = read_csv_line(f, line);
  if (!has_first) line[0] = '\0';
  if (g_sys_settings.csvhdstr[0] != '\0') {
    char expected[sizeof g_sys_settings.csvhdstr];
    copy_cut(expected, g_sys_settings.csvhdstr);
    remove_quotes(expected);
    remove_quotes(line);
    if (std::strcmp(expected, line) != 0) {
      platform::close_file(f);
      return -1;
    }
  }
  int lines = has_first ? 1 : 0;
  while (read_csv_line(f, line)) ++lines;
  platform::close_file(f);
  *line_count = lines;
  return 0;
}

int csvtally_read(int side, module_rec* records, int count, const char* csv_path,
                  platform::Progress& progress) {
  std::FILE* f = platform::open_file(csv_path, "rb");
  if (f == nullptr) return -2;

  char line[kCsvLineMax + 1];
  if (g_sys_settings.csvhdstr[0] != '\0') read_csv_line(f, line);

  const bool count_every_finding = g_keyword[0] == '\0';
  const std::vector<std::string> words = keyword_words();

  // Full paths of the records, joined once; records of one file share their
  // path text, so a path is joined again only when it changes.
  std::vector<std::string> full_paths(count > 0 ? count : 0);
  {
    const char* last_path = nullptr;
    char joined[kPathSize];
    for (int i = 0; i < count; ++i) {
      const char* p = records[i].path;
      if (p == nullptr) continue;
      if (p != last_path) {
        if (path_join(side, p, joined, 0) != 0) joined[0] = '\0';
        last_path = p;
      }
      full_paths[i] = joined;
    }
  }

  // A findings file that several runs added to holds each finding once per
  // run: a line identical in every field to an earlier one counts once.
  // Two findings of one code on one line that differ in any column (a
  // column number, a text) are two.
  std::unordered_set<std::string> seen;
  std::string previous_file;
  bool have_previous = false;
  std::vector<int> file_records;
  char file[kCsvFileSize];
  char code[kCsvCodeSize];
  char label[64];
  int result = 0;
  for (int n = 1; read_csv_line(f, line); ++n) {
    progress.pump();
    if (g_stop_flag == 1) {
      result = 1;
      break;
    }
    progress.set_position(n);
    std::snprintf(label, sizeof label, "CSV File\nNo.%6d Analyzing", n);
    progress.set_label(label);

    int line_no = 0;
    csv_split(line, file, &line_no, code);
    if (file[0] != '\0') {
      if (!seen.insert(finding_key(line)).second) continue;
    }
    if (!have_previous || previous_file != file) {
      previous_file = file;
      have_previous = true;
      file_records.clear();
      if (file[0] != '\0') {
        for (int i = 0; i < count; ++i)
          if (!full_paths[i].empty() && str_compare_mode(full_paths[i].c_str(), file, 1) == 0)
            file_records.push_back(i);
      }
    }

    for (int i : file_records) {
      long long first = 0, last = 0;
      record_lines(records[i], &first, &last);
      if (line_no < first || line_no > last) continue;
      if (count_every_finding) {
        ++records[i].search_hits[0];
        continue;
      }
      for (const std::string& w : words)
        if (!w.empty() && str_compare_striflg(w.c_str(), code) == 0) ++records[i].search_hits[0];
    }
  }
  platform::close_file(f);
  return result;
}

int csv_split(const char* line, char* file, int* line_no, char* code) {
  file[0] = '\0';
  code[0] = '\0';
  *line_no = 0;
  if (std::strchr(line, ',') == nullptr) return 0;

  const int path_col = g_sys_settings.csvpatno;
  const int line_col = g_sys_settings.csvlinno;
  const int code_col = g_sys_settings.csvdatno;
  for_each_field(line, [&](int column, const char* begin, const char* end) {
    if (column == path_col) copy_cut(file, kCsvFileSize, trimmed_field(begin, end).c_str());
    if (column == code_col) copy_cut(code, kCsvCodeSize, trimmed_field(begin, end).c_str());
    if (column == line_col) *line_no = read_decimal(trimmed_field(begin, end));
  });
  return 0;
}
