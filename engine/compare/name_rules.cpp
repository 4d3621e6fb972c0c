// String-replacement rules: loading the rule file into the caller's rule
// list, parsing one rule line and applying the rules in force to the two
// texts of a pair. The rule file is a text file (CR LF or LF) read through
// the platform layer; nothing here shows a message, the compare action
// reports a rule file that cannot be opened.
#include "engine/compare/name_rules.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "config/fixed_text.h"
#include "config/settings_block.h"
#include "platform/file_io.h"

int g_namerule_count = 0;

namespace {

constexpr std::size_t kTextMax = kNameruleTextSize - 1;
constexpr int kLineBufferSize = 1023;  // 1022 bytes of a line and the NUL

// 0 when a and b are equal: ignoring ASCII case in mode 1, exactly otherwise
// (the comparison of str_compare_mode in config/text_utils.h).
int compare_in_mode(const char* a, const char* b, int mode) {
  if (mode != 1) return std::strcmp(a, b);
  auto fold = [](unsigned char c) -> unsigned char { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; };
  for (;; ++a, ++b) {
    unsigned char ca = fold(static_cast<unsigned char>(*a));
    unsigned char cb = fold(static_cast<unsigned char>(*b));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The value of a field that holds a decimal number, blanks around it
// allowed; -1 when the field is anything else.
int field_number(std::string_view field) {
  std::size_t i = 0;
  while (i < field.size() && is_blank(field[i])) ++i;
  std::size_t first_digit = i;
  long value = 0;
  while (i < field.size() && field[i] >= '0' && field[i] <= '9') {
    if (value < 1000) value = value * 10 + (field[i] - '0');
    ++i;
  }
  if (i == first_digit) return -1;
  while (i < field.size() && is_blank(field[i])) ++i;
  if (i != field.size()) return -1;
  return static_cast<int>(value);
}

// Stores a text field of 1..255 bytes; returns false when it is longer.
bool store_text(std::string_view field, char* out) {
  if (field.size() > kTextMax) return false;
  std::memcpy(out, field.data(), field.size());
  out[field.size()] = '\0';
  return true;
}

// Stores a text field cut to 255 bytes.
void store_text_cut(std::string_view field, char* out) {
  store_text(field.substr(0, kTextMax), out);
}

// Replaces every occurrence of from in text by to, left to right, without
// looking again at what was put in; the result is cut to 255 bytes.
void replace_all(char* text, const char* from, const char* to) {
  const std::size_t from_length = std::strlen(from);
  const std::size_t to_length = std::strlen(to);
  char result[kNameruleTextSize];
  std::size_t n = 0;
  const char* p = text;
  while (*p != '\0' && n < kTextMax) {
    if (std::strncmp(p, from, from_length) == 0) {
      std::size_t take = to_length < kTextMax - n ? to_length : kTextMax - n;
      std::memcpy(result + n, to, take);
      n += take;
      p += from_length;
    } else {
      result[n++] = *p++;
    }
  }
  result[n] = '\0';
  std::memcpy(text, result, n + 1);
}

}  // namespace

int namerule_load(namerule_list& rules) {
  g_namerule_count = 0;
  char path[kPathSize];
  copy_cut(path, g_sys_settings.cgstrpth);
  if (g_sys_settings.cgstrflg == 0 || path[0] == '\0') return 0;

  std::FILE* f = platform::open_file(path, "rb");
  if (f == nullptr) return -1;

  rules.clear();
  char line[kLineBufferSize];
  for (;;) {
    // A byte other than NUL or LF left in the last place means that the
    // line did not fit: the rest of it is skipped.
    line[kLineBufferSize - 2] = '\0';
    if (platform::text_gets(line, kLineBufferSize, f) == nullptr) break;
    const char last = line[kLineBufferSize - 2];
    if (last != '\0' && last != '\n') {
      int c;
      while ((c = std::getc(f)) != EOF && c != '\n') {
      }
    }
    if (char* lf = std::strchr(line, '\n')) *lf = '\0';
    if (line[0] != '\0') rules.emplace_back(line);
  }
  platform::close_file(f);
  g_namerule_count = static_cast<int>(rules.size());
  return 0;
}

void namerule_clear() { g_namerule_count = 0; }

int namerule_parse(const namerule_list& rules, int index, namerule_rec* out) {
  out->kind = 0;
  out->flag = 0;
  out->from_text[0] = '\0';
  out->to_text[0] = '\0';
  out->cond_text[0] = '\0';
  if (index < 0 || index >= g_namerule_count || static_cast<std::size_t>(index) >= rules.size()) return 0;

  std::string_view line(rules[static_cast<std::size_t>(index)].c_str());
  if (line.find(',') == std::string_view::npos) return 0;

  // Fields in order; empty pieces between commas are no fields.
  std::string_view fields[5];
  int field_count = 0;
  std::size_t pos = 0;
  while (pos < line.size() && field_count < 5) {
    std::size_t comma = line.find(',', pos);
    std::size_t end = comma == std::string_view::npos ? line.size() : comma;
    if (end > pos) fields[field_count++] = line.substr(pos, end - pos);
    pos = end + 1;
  }
  if (field_count < 4) return 0;

  const int kind = field_number(fields[0]);
  if (kind != 1 && kind != 2) return 0;
  out->flag = field_number(fields[1]) == 1 ? 1 : 0;

  // A from text too long for its buffer could match no name: it stays empty
  // and the rule changes nothing.
  store_text(fields[2], out->from_text);
  // A long to text is cut: the replaced name is cut to 255 bytes anyway, so
  // the result is the same as with the whole text.
  store_text_cut(fields[3], out->to_text);
  // A condition too long for its buffer can equal no class name, so the rule
  // can never apply; dropping it instead would apply the rule everywhere.
  if (field_count == 5 && !store_text(fields[4], out->cond_text)) return 0;

  out->kind = static_cast<std::uint8_t>(kind);
  return 0;
}

int namerule_apply(const char* after_text, const char* before_text, char* after_buf, char* before_buf,
                   const namerule_list& rules, int compare_mode) {
  char after_context[kNameruleTextSize];
  char before_context[kNameruleTextSize];
  copy_cut(after_context, after_buf);
  copy_cut(before_context, before_buf);
  copy_cut(after_buf, kNameruleTextSize, after_text);
  copy_cut(before_buf, kNameruleTextSize, before_text);

  namerule_rec rule;
  for (int i = 0; i < g_namerule_count; ++i) {
    namerule_parse(rules, i, &rule);
    if (rule.kind != 1 && rule.kind != 2) continue;
    char* text = rule.kind == 1 ? after_buf : before_buf;
    const char* context = rule.kind == 1 ? after_context : before_context;
    if (rule.cond_text[0] != '\0' && compare_in_mode(rule.cond_text, context, compare_mode) != 0) continue;
    if (rule.from_text[0] == '\0') continue;
    if (rule.flag == 1) {
      // The whole text equals the from text (in the compare mode, so also a
      // case variant of it when case is ignored): it becomes the to text.
      if (compare_in_mode(text, rule.from_text, compare_mode) != 0) continue;
      copy_cut(text, kNameruleTextSize, rule.to_text);
      continue;
    }
    replace_all(text, rule.from_text, rule.to_text);
  }
  return 0;
}
