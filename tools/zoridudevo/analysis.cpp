// The checks of the static-analysis tool over a record's cleaned text.
#include "tools/zoridudevo/analysis.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "config/lang_def.h"
#include "config/settings_block.h"
#include "config/text_utils.h"
#include "engine/count/line_passes.h"
#include "engine/count/nocount_scan.h"
#include "engine/count/preprocessor.h"
#include "engine/count/scan_tables.h"
#include "engine/count/string_scan.h"
#include "platform/codepage.h"
#include "platform/file_io.h"

namespace {

constexpr int kGuardBytes = 5;
constexpr int kModuleLengthLimit = 200;
constexpr int kDecisionLimit = 10;
constexpr int kNestingLimit = 4;
constexpr int kParameterLimit = 5;
constexpr int kLineLengthLimit = 120;
constexpr int kEncodingShiftJis = 2;

// Words and operators that open one more path through the code, in any
// language that the definitions describe; words are matched whole and
// without regard to case.
constexpr const char* kDecisionWords[] = {"if",    "elif",  "elsif", "elseif", "for",    "foreach", "while",
                                          "case",  "catch", "except", "when",  "until", "unless", "andalso",
                                          "orelse"};
constexpr const char* kDecisionOperators[] = {"&&", "||"};
constexpr const char* kMarkers[] = {"TODO", "FIXME", "XXX", "HACK"};

bool is_word_byte(unsigned char c) { return std::isalnum(c) != 0 || c == '_' || c >= 0x80; }

// Bytes of the character at text[i]: 2 for a CP932 double-byte character.
int char_size(const std::string& text, std::size_t i, int encoding) {
  return encoding == kEncodingShiftJis && platform::is_cp932_lead(static_cast<unsigned char>(text[i])) &&
                 i + 1 < text.size()
             ? 2
             : 1;
}

// Length of a whole word at text[i] equal to word (case as asked), else 0.
std::size_t word_at(const std::string& text, std::size_t i, std::size_t end, const char* word, bool any_case) {
  const std::size_t n = std::strlen(word);
  if (i + n > end) return 0;
  if (i > 0 && is_word_byte(static_cast<unsigned char>(text[i - 1]))) return 0;
  if (i + n < text.size() && is_word_byte(static_cast<unsigned char>(text[i + n]))) return 0;
  for (std::size_t k = 0; k < n; ++k) {
    const unsigned char a = static_cast<unsigned char>(text[i + k]);
    const unsigned char b = static_cast<unsigned char>(word[k]);
    if (any_case ? std::tolower(a) != std::tolower(b) : a != b) return 0;
  }
  return n;
}

struct line_span {
  std::size_t begin, end;  // the line without its line end
};

// The lines of the text by the line ends of the code (CR LF, CR or LF),
// each without its line end in every code: under LF and AUTO (where a CR LF
// pair stays whole) the CR of a CR LF pair belongs to the line end, and
// under CR the LF that follows it does.
std::vector<line_span> split_lines(const std::string& text, int code) {
  std::vector<line_span> spans;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (is_line_end(text.c_str() + i, code) == 1) {
      std::size_t end = i;
      std::size_t next = i + (code == 0 ? 2 : 1);
      if (code != 0 && text[i] == '\n' && end > begin && text[end - 1] == '\r') --end;
      if (code == 1 && next < text.size() && text[next] == '\n') ++next;
      spans.push_back({begin, end});
      i = next;
      begin = i;
    } else {
      ++i;
    }
  }
  if (begin < text.size()) spans.push_back({begin, text.size()});
  return spans;
}

bool blank_span(const std::string& clean, const line_span& s) {
  for (std::size_t i = s.begin; i < s.end; ++i)
    if (static_cast<unsigned char>(clean[i]) > 0x20) return false;
  return true;
}

// The UTF-16 units of bytes in the byte order, as little-endian bytes with
// every lone surrogate made U+FFFD. The count reads such a text unit by unit
// in the record's byte order; the conversion would step over an invalid unit
// by one byte and read the rest out of step (in the other byte order), so it
// is handed only units that it takes whole.
std::string whole_units(const std::string& bytes, std::size_t skip, bool big) {
  const std::size_t count = (bytes.size() - skip) / 2;
  std::vector<char16_t> units(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto first = static_cast<unsigned char>(bytes[skip + 2 * i]);
    const auto second = static_cast<unsigned char>(bytes[skip + 2 * i + 1]);
    units[i] = static_cast<char16_t>(big ? (first << 8) | second : (second << 8) | first);
  }
  std::string out(count * 2, '\0');
  for (std::size_t i = 0; i < count; ++i) {
    char16_t u = units[i];
    const bool high = u >= 0xD800 && u <= 0xDBFF;
    const bool low = u >= 0xDC00 && u <= 0xDFFF;
    if (high && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      out[2 * i] = static_cast<char>(u & 0xFF);
      out[2 * i + 1] = static_cast<char>(u >> 8);
      u = units[++i];
    } else if (high || low) {
      u = 0xFFFD;
    }
    out[2 * i] = static_cast<char>(u & 0xFF);
    out[2 * i + 1] = static_cast<char>(u >> 8);
  }
  return out;
}

// The record's text as CP932 (or EUC-JP / ISO-2022-JP as it stands), with a
// byte-order mark dropped; *encoding gets the encoding the passes read. A
// UTF-16 record is read in the byte order that it was counted in.
std::string to_analysis_text(const pavl_side_block& block, std::string raw, int* encoding) {
  if (block.is_utf16 == 1) {
    const bool big = block.text_encoding == 1;
    std::size_t skip = 0;
    if (raw.size() >= 2 && ((!big && raw.compare(0, 2, "\xFF\xFE") == 0) || (big && raw.compare(0, 2, "\xFE\xFF") == 0)))
      skip = 2;
    *encoding = kEncodingShiftJis;
    const std::string units = whole_units(raw, skip, big);
    return platform::utf16_to_cp932(reinterpret_cast<const unsigned char*>(units.data()), units.size() / 2, false);
  }
  if (block.text_encoding == 1) {
    if (raw.compare(0, 3, "\xEF\xBB\xBF") == 0) raw.erase(0, 3);
    *encoding = kEncodingShiftJis;
    return platform::utf8_to_cp932(raw);
  }
  *encoding = block.text_encoding;
  return raw;
}

// Runs the engine's passes over a copy of the text: comments_only gets the
// text of the comments alone (every other byte a blank, line ends kept);
// the result is the code alone (strings blanked too).
std::string clean_text(const std::string& text, const sys_settings& s, const lang_def* def, int side,
                       int encoding, std::string* comments_only) {
  const int code = s.delimit;
  const int nesting = s.cmtmlflg;
  const int len = static_cast<int>(text.size());
  std::string buf = text;
  buf.append(kGuardBytes, '\0');
  const scan_tables_pin pin(def);
  strip_nocount(buf.data(), len, def, code, nesting, encoding);
  if (def->nonum == 1) blank_line_numbers(buf.data(), len, def, code);
  if (def->prepro_count > 0 && s.preproct == 0)
    pp_strip(side, buf.data(), len, def, code, nesting, encoding, kPpFillCount);
  const std::string before_comments = buf;
  measure_comments(buf.data(), len, def, code, nesting, encoding);
  comments_only->assign(text.size(), ' ');
  for (int i = 0; i < len; ++i) {
    const char c = text[static_cast<std::size_t>(i)];
    if (c == '\r' || c == '\n') (*comments_only)[i] = c;
    else if (before_comments[i] != '\0' && buf[i] == '\0') (*comments_only)[i] = c;
  }
  blank_delstr(buf.data(), len, def, code, encoding);
  for (int i = 0; i < len;) {
    const int n = scan_string_literal(buf.data(), i, len, def, nullptr, code, encoding);
    if (n > 0) {
      for (int k = i; k < i + n && k < len; ++k)
        if (buf[k] != '\r' && buf[k] != '\n') buf[k] = '\0';
      i += n;
    } else {
      i += char_size(buf, static_cast<std::size_t>(i), encoding);
    }
  }
  buf.resize(text.size());
  return buf;
}

class checker {
 public:
  checker(const pavl_data_image& image, const pavl_side_block& block, const std::string& text,
          const std::string& clean, const std::string& comments, int encoding, analysis_result& result)
      : image_(image), block_(block), text_(text), clean_(clean), comments_(comments), encoding_(encoding),
        result_(result), spans_(split_lines(text, image.settings.delimit)) {
    head_ = 0;
    while (head_ < spans_.size() && blank_span(clean_, spans_[head_])) ++head_;
    if (head_ == spans_.size()) head_ = 0;
  }

  void run() {
    for (const line_span& s : spans_) result_.lines.push_back(text_.substr(s.begin, s.end - s.begin));
    module_length();
    decisions();
    nesting();
    parameters();
    long_lines();
    markers();
    std::stable_sort(result_.findings.begin(), result_.findings.end(),
                     [](const finding& a, const finding& b) { return a.line < b.line; });
  }

 private:
  int file_line(std::size_t index) const { return result_.first_line + static_cast<int>(index); }

  void add(const char* code, std::size_t index, const std::string& description) {
    result_.findings.push_back({code, file_line(index), description});
  }

  static std::string text_of(const char* format, int a, int b) {
    char out[160];
    std::snprintf(out, sizeof out, format, a, b);
    return out;
  }

  void module_length() {
    if (block_.actual_steps > kModuleLengthLimit)
      add(kCheckModuleLength, head_,
          text_of("%d actual steps, more than %d", block_.actual_steps, kModuleLengthLimit));
  }

  void decisions() {
    int count = 0;
    for (std::size_t i = 0; i < clean_.size();) {
      std::size_t n = 0;
      for (const char* w : kDecisionWords)
        if ((n = word_at(clean_, i, clean_.size(), w, true)) != 0) break;
      if (n == 0)
        for (const char* op : kDecisionOperators)
          if (clean_.compare(i, 2, op) == 0) n = 2;
      if (n != 0) {
        ++count;
        i += n;
      } else {
        i += static_cast<std::size_t>(char_size(clean_, i, encoding_));
      }
    }
    if (count + 1 > kDecisionLimit)
      add(kCheckDecisions, head_, text_of("decision count %d, more than %d", count + 1, kDecisionLimit));
  }

  void nesting() {
    int depth = 0, deepest = 0;
    std::size_t entered = 0;
    for (std::size_t li = 0; li < spans_.size(); ++li) {
      for (std::size_t i = spans_[li].begin; i < spans_[li].end; ++i) {
        if (clean_[i] == '{') {
          if (++depth == kNestingLimit + 1) entered = li;
          deepest = std::max(deepest, depth);
        } else if (clean_[i] == '}' && depth > 0) {
          if (depth-- == kNestingLimit + 1) report_nesting(entered, deepest);
          if (depth <= kNestingLimit) deepest = depth;
        }
      }
    }
    if (depth > kNestingLimit) report_nesting(entered, deepest);
  }
  void report_nesting(std::size_t line, int deepest) {
    add(kCheckNesting, line, text_of("nesting depth %d, more than %d", deepest, kNestingLimit));
  }

  // Parameters of a module's head: the commas at the first level of the
  // first parenthesis of its code, before any "{" or ";".
  void parameters() {
    if (image_.settings.lcntknd != 1 || std::strncmp(block_.module_name, "Out of module", 13) == 0) return;
    if (head_ >= spans_.size()) return;
    std::size_t i = spans_[head_].begin;
    while (i < clean_.size() && clean_[i] != '(' && clean_[i] != '{' && clean_[i] != ';') ++i;
    if (i >= clean_.size() || clean_[i] != '(') return;
    int depth = 0, commas = 0;
    bool content = false;
    std::string first;
    for (; i < clean_.size(); ++i) {
      const char c = clean_[i];
      if (c == '(' || c == '[' || c == '<') {
        ++depth;
        if (depth == 1 && c == '(') continue;
      } else if (c == ')' || c == ']' || c == '>') {
        if (--depth == 0) break;
      } else if (c == ',' && depth == 1) {
        ++commas;
        continue;
      }
      if (static_cast<unsigned char>(c) > 0x20) {
        content = true;
        if (commas == 0) first += c;
      }
    }
    const int count = !content || (commas == 0 && first == "void") ? 0 : commas + 1;
    if (count > kParameterLimit)
      add(kCheckParameters, head_, text_of("%d parameters, more than %d", count, kParameterLimit));
  }

  void long_lines() {
    for (std::size_t li = 0; li < spans_.size(); ++li) {
      const int length = static_cast<int>(spans_[li].end - spans_[li].begin);
      if (length > kLineLengthLimit)
        add(kCheckLongLine, li, text_of("line of %d bytes, more than %d", length, kLineLengthLimit));
    }
  }

  void markers() {
    for (std::size_t li = 0; li < spans_.size(); ++li) {
      for (std::size_t i = spans_[li].begin; i < spans_[li].end;) {
        std::size_t n = 0;
        const char* found = nullptr;
        for (const char* m : kMarkers)
          if ((n = word_at(comments_, i, spans_[li].end, m, false)) != 0) {
            found = m;
            break;
          }
        if (found != nullptr) {
          add(kCheckMarker, li, std::string("marker comment ") + found);
          break;  // one finding per line
        }
        i += static_cast<std::size_t>(char_size(comments_, i, encoding_));
      }
    }
  }

  const pavl_data_image& image_;
  const pavl_side_block& block_;
  const std::string& text_;
  const std::string& clean_;
  const std::string& comments_;
  int encoding_;
  analysis_result& result_;
  std::vector<line_span> spans_;
  std::size_t head_;
};

}  // namespace

const std::vector<analysis_check>& analysis_checks() {
  static const std::vector<analysis_check> checks = {
      {kCheckModuleLength, "Module length", kModuleLengthLimit,
       "the record's actual steps (as counted) are more than the limit; reported at its first line of code"},
      {kCheckDecisions, "Decision count", kDecisionLimit,
       "1 + the branch words (if, elif, elsif, elseif, for, foreach, while, case, catch, except, when, until, "
       "unless, andalso, orelse; whole words, any case) and the operators && and || in the code, comments and "
       "strings removed, is more than the limit; reported at the first line of code"},
      {kCheckNesting, "Nesting depth", kNestingLimit,
       "braces { } in the code open more levels than the limit; reported once per excursion at the line where "
       "the level above the limit opens, with the deepest level reached"},
      {kCheckParameters, "Parameter count", kParameterLimit,
       "a module's head (counting by module) lists more parameters than the limit in its first parenthesis"},
      {kCheckLongLine, "Long line", kLineLengthLimit, "a line holds more bytes than the limit (line end excluded)"},
      {kCheckMarker, "Marker comment", 0, "a comment holds TODO, FIXME, XXX or HACK as a whole word"},
  };
  return checks;
}

int analysis_side(const pavl_data_image& image) {
  if (image.after.has_record == 1) return 0;
  if (image.before.has_record == 1) return 1;
  return -1;
}

void analyse_text(const pavl_data_image& image, const pavl_side_block& block, std::string raw,
                  analysis_result& result) {
  const sys_settings& s = image.settings;
  int encoding = 0;
  std::string text = to_analysis_text(block, std::move(raw), &encoding);
  normalize_cr_to_lf(text.data(), static_cast<int>(text.size()), s.delimit);
  result.first_line = block.start_line > 0 ? static_cast<int>(block.start_line) : 1;

  const int slot = block.lang_index >= 0 && block.lang_index < kMaxLangDefs ? block.lang_index : 0;
  g_sys_settings = s;
  std::memcpy(&g_lang_defs[slot], &block.definition, sizeof block.definition);
  std::string comments;
  const std::string clean = clean_text(text, s, &g_lang_defs[slot], result.side, encoding, &comments);
  checker(image, block, text, clean, comments, encoding, result).run();
  result.status = 0;
}

int analyse_record(const pavl_data_image& image, int side, analysis_result& result) {
  result = analysis_result{};
  result.side = side;
  if (side != 0 && side != 1) return result.status = -1;
  const pavl_side_block& block = side == 0 ? image.after : image.before;
  if (block.has_record != 1) return result.status = -1;
  // A range of 0 to 0 is the first byte of the file (a record of one empty
  // line at its head): only with a length of 0 too was it never set. An
  // empty file's record ends at -1, before its start: no text, no finding.
  const bool empty_file = block.range_start == 0 && block.range_end == 0xFFFFFFFFu;
  const long long size =
      empty_file ? 0 : static_cast<long long>(block.range_end) - block.range_start + 1;
  if ((block.range_start == 0 && block.range_end == 0 && block.range_length == 0) || (size < 1 && !empty_file))
    return result.status = -4;
  std::FILE* f = platform::open_file(block.path, "rb");
  if (f == nullptr) return result.status = -2;
  // The range is checked against the file before any memory is sized by it.
  const long long file_size = platform::file_size_of(block.path);
  if (file_size < 0 || (!empty_file && block.range_end >= file_size) || size > INT_MAX / 2) {
    platform::close_file(f);
    return result.status = -3;
  }
  std::string raw(static_cast<std::size_t>(size), '\0');
  const bool ok = std::fseek(f, static_cast<long>(block.range_start), SEEK_SET) == 0 &&
                  std::fread(raw.data(), 1, raw.size(), f) == raw.size();
  platform::close_file(f);
  if (!ok) return result.status = -3;
  analyse_text(image, block, std::move(raw), result);
  return result.status;
}

const char* analysis_message(int status) {
  switch (status) {
    case -1:
      return "The data file holds no record to analyse.";
    case -2:
      return "The record's file cannot be opened.";
    case -3:
      return "The record's range cannot be read from its file (the file is shorter).";
    case -4:
      return "The record's range is empty.";
    default:
      return "";
  }
}
