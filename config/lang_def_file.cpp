// Reading language definition files into g_lang_defs, and keeping the slots
// and the definition registry of the settings block in step: slot i always
// holds the definition read from registry entry i, for i below the EXTFILE
// count. A rejected file leaves its slot zeroed; slots from the count upward
// are kept zeroed, so a new definition never inherits an old one's fields.
//
// A registered file that fails to load holds no slot but stays registered,
// beside the registry of the settings block, in its place among the loaded
// ones: the settings file keeps it, and mending the file brings its language
// back at the next load or activation.
#include "config/lang_def_file.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "config/fixed_text.h"
#include "config/key_file.h"
#include "config/lang_def.h"
#include "config/settings_access.h"
#include "config/settings_block.h"
#include "config/startup.h"
#include "config/text_utils.h"
#include "platform/file_io.h"
#include "platform/zeroed_memory.h"

namespace {

constexpr int kLongLine = 1023;   // 1022 bytes and the NUL
constexpr int kShortLine = 127;   // 126 bytes and the NUL
constexpr int kLangLine = 31;     // the [MULTSCR] language line: 30 bytes
constexpr int kMaxFields = 12;
constexpr int kFullPathSize = 2 * kPathSize + 8;

lang_def& def(int slot) { return g_lang_defs[slot]; }

int loaded_count() {
  int n = g_sys_settings.extfile_count;
  if (n < 0) return 0;
  return n > kMaxLangDefs ? kMaxLangDefs : n;
}

// A registered file that failed to load, and the number of loaded
// definitions that stand before it in the registry's order.
struct unloaded_edt {
  int before;
  edt_file_rec entry;
};
// In registry order: by before, and in file order for equal ones.
std::vector<unloaded_edt> g_unloaded_edts;

// Notes a registered file that failed to load, after the others that stand
// before the same loaded definition.
void keep_unloaded(int before, const edt_file_rec& entry) {
  if (entry.path[0] == '\0') return;  // names nothing to mend
  auto at = g_unloaded_edts.begin();
  while (at != g_unloaded_edts.end() && at->before <= before) ++at;
  g_unloaded_edts.insert(at, unloaded_edt{before, entry});
}

// Lines that edt_readline has read from the file being loaded, and whether
// its last call met the end of the file: where a rejected file went wrong.
int g_edt_line = 0;
bool g_edt_ended = false;

// One line per file that failed to load since the failures were last taken;
// as many as the registry holds, so that loads nobody reports on (a caller
// that does not take them) cannot pile them up.
std::vector<std::string> g_edt_failures;

void note_failure(const char* file, const std::string& why) {
  if (g_edt_failures.size() < static_cast<std::size_t>(kMaxEdtFiles))
    g_edt_failures.push_back(std::string(file) + ": " + why);
}

// The 100 slots are 29 MB: clearing hands their pages back instead of writing
// zeros, so a slot costs memory only for the pages that a load fills.
void clear_slot(int slot) { platform::zeroed_range_clear(&g_lang_defs[slot], sizeof(lang_def)); }

// The runtime's decimal conversion (saturating), as the key files read it.
int to_int(const char* s) { return key_file_atoi(s); }

bool in_range(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Splits a line in place at commas. Runs of commas are one separator and
// empty fields are not seen. Stores up to max field pointers; returns the
// number of fields in the line.
int split_fields(char* line, char** fields, int max) {
  int n = 0;
  char* p = line;
  for (;;) {
    while (*p == ',') ++p;
    if (*p == '\0') break;
    if (n < max) fields[n] = p;
    ++n;
    while (*p != '\0' && *p != ',') ++p;
    if (*p == '\0') break;
    *p++ = '\0';
  }
  return n;
}

bool equal_nocase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
    if (x != y) return false;
    if (x == 0) return true;
  }
}

// A text of [COMMENT], [NOCOUNT], [CNTSTR], [MULTJDG] or [PREPRO]: cut to its
// field, then "Dlmt" and "None" substituted.
template <std::size_t N>
void store_subst(char (&field)[N], const char* line) {
  copy_cut(field, line);
  edt_token_subst(field, g_sys_settings.delimit);
}

// A count line (long or short): the value when it lies in 0..max, else 0;
// 0 also when the line is missing.
int read_count(std::FILE* file, int size, int max) {
  char line[kLongLine];
  if (!edt_readline(line, size, file)) return 0;
  int v = to_int(line);
  return in_range(v, 0, max) ? v : 0;
}

// A one-line switch or number: the value when it lies in lo..hi, else 0.
int read_value(std::FILE* file, int lo, int hi) {
  char line[kLongLine];
  if (!edt_readline(line, kLongLine, file)) return 0;
  int v = to_int(line);
  return in_range(v, lo, hi) ? v : 0;
}

// [COMMENT] and [NOCOUNT] item header: the end count alone, or up to five
// fields end count, options, column, open text, close text.
void parse_comment_header(char* line, comment_rec& c) {
  if (std::strchr(line, ',') == nullptr) {
    int v = to_int(line);
    if (in_range(v, 0, 8)) c.end_count = static_cast<std::int16_t>(v);
    return;
  }
  char* f[kMaxFields];
  int n = split_fields(line, f, kMaxFields);
  if (n >= 1 && in_range(to_int(f[0]), 0, 8)) c.end_count = static_cast<std::int16_t>(to_int(f[0]));
  if (n >= 2 && in_range(to_int(f[1]), 0, 15)) c.options = static_cast<std::int16_t>(to_int(f[1]));
  if (n >= 3 && in_range(to_int(f[2]), 0, 32767)) c.column = static_cast<std::int16_t>(to_int(f[2]));
  if (n >= 4 && in_range(static_cast<int>(std::strlen(f[3])), 1, 4)) copy_cut(c.open, f[3]);
  if (n >= 5 && in_range(static_cast<int>(std::strlen(f[4])), 1, 4)) copy_cut(c.close, f[4]);
  // An inner pair needs both texts: an open text given alone is dropped.
  if (n == 4) c.open[0] = '\0';
}

int read_comment_items(std::FILE* file, comment_rec* items, std::int16_t* count_field, int max) {
  int count = read_count(file, kShortLine, max);
  *count_field = static_cast<std::int16_t>(count);
  char line[kShortLine];
  for (int i = 0; i < count; ++i) {
    comment_rec& c = items[i];
    c.end_count = 0;
    c.options = 0;
    c.column = 1;
    c.open[0] = '\0';
    c.close[0] = '\0';
    if (!edt_readline(line, kShortLine, file)) return -1;
    parse_comment_header(line, c);
    for (int t = 0; t <= c.end_count; ++t) {
      if (!edt_readline(line, kShortLine, file)) return -1;
      store_subst(c.texts[t], line);
    }
  }
  return 0;
}

// One token reference of a module-head judge: token item, value, text,
// [type,] operator. Fails on a missing or out-of-range item or value and on
// an out-of-range text, type or operator (missing ones give 0).
int parse_token_ref(char* line, int cntstr_count, bool with_type, std::int16_t* item,
                    std::int32_t* value, std::int8_t* text, std::int8_t* type, std::int8_t* op) {
  char* f[kMaxFields];
  int n = split_fields(line, f, kMaxFields);
  if (n < 1) return -1;
  int v = to_int(f[0]);
  if (!in_range(v, -1, cntstr_count - 1)) return -1;
  *item = static_cast<std::int16_t>(v);
  if (n < 2) return -1;
  v = to_int(f[1]);
  if (v < -1) return -1;
  *value = v;
  int next = 2;
  if (n > next) {
    v = to_int(f[next]);
    if (!in_range(v, 0, 8)) return -1;
    *text = static_cast<std::int8_t>(v);
  }
  ++next;
  if (with_type) {
    if (n > next) {
      v = to_int(f[next]);
      if (!in_range(v, 0, 4)) return -1;
      *type = static_cast<std::int8_t>(v);
    }
    ++next;
  }
  if (n > next) {
    v = to_int(f[next]);
    if (!in_range(v, 0, 5)) return -1;
    *op = static_cast<std::int8_t>(v);
  }
  return 0;
}

int read_headjdg_item(std::FILE* file, headjdg_rec& h, int cntstr_count) {
  char line[kShortLine];
  std::int8_t unused_type = 0;
  // 1: kind and class flag.
  if (edt_readline(line, kShortLine, file)) {
    char* f[kMaxFields];
    int n = split_fields(line, f, kMaxFields);
    if (n >= 1 && in_range(to_int(f[0]), 0, 7)) h.kind = static_cast<std::int16_t>(to_int(f[0]));
    if (n >= 2 && in_range(to_int(f[1]), 0, 2)) h.class_flag = static_cast<std::int16_t>(to_int(f[1]));
  }
  // 2: the head token.
  if (edt_readline(line, kShortLine, file) &&
      parse_token_ref(line, cntstr_count, false, &h.head_item, &h.head_value, &h.head_text,
                      &unused_type, &h.head_op) != 0)
    return -1;
  // 3: body-start entries.
  if (edt_readline(line, kShortLine, file)) {
    int count = to_int(line);
    if (!in_range(count, 0, 8)) return -1;
    h.body_count = static_cast<std::int16_t>(count);
    for (int k = 0; k < count; ++k) {
      if (!edt_readline(line, kShortLine, file)) continue;
      if (parse_token_ref(line, cntstr_count, false, &h.body_item[k], &h.body_value[k],
                          &h.body_text[k], &unused_type, &h.body_op[k]) != 0)
        return -1;
    }
  }
  // 4: condition entries.
  if (edt_readline(line, kShortLine, file)) {
    int count = to_int(line);
    if (!in_range(count, 0, 16)) return -1;
    h.cond_count = static_cast<std::int16_t>(count);
    for (int k = 0; k < count; ++k) {
      if (!edt_readline(line, kShortLine, file)) continue;
      if (parse_token_ref(line, cntstr_count, true, &h.cond_item[k], &h.cond_value[k],
                          &h.cond_text[k], &h.cond_type[k], &h.cond_op[k]) != 0)
        return -1;
    }
  }
  return 0;
}

// [CLSEND] and [CLRSTCMT]: a flag line and, with flag 1, item, text, value.
int read_token_ref(std::FILE* file, token_ref_rec& r, bool reset_value) {
  r.item = 0;
  r.text = 0;
  if (reset_value) r.value = 0;
  char line[kShortLine];
  int flag = 0;
  if (edt_readline(line, kShortLine, file)) {
    flag = to_int(line);
    if (!in_range(flag, 0, 1)) flag = 0;
  }
  r.flag = static_cast<std::int16_t>(flag);
  if (flag != 1 || !edt_readline(line, kShortLine, file)) return 0;
  char* f[kMaxFields];
  int n = split_fields(line, f, kMaxFields);
  if (n >= 1 && in_range(to_int(f[0]), 0, 63)) r.item = static_cast<std::int16_t>(to_int(f[0]));
  if (n >= 2 && in_range(to_int(f[1]), 0, 8)) r.text = static_cast<std::int16_t>(to_int(f[1]));
  if (n >= 3) r.value = to_int(f[2]);
  return 0;
}

// A word list ([NOCOMMENT], [DELSTR], [NOADDFILE]): a count line, then one
// word per line, cut to the field.
template <std::size_t W>
int read_words(std::FILE* file, int line_size, int max, std::int16_t* count_field, char (*words)[W]) {
  int count = read_count(file, line_size, max);
  *count_field = static_cast<std::int16_t>(count);
  char line[kLongLine];
  for (int i = 0; i < count; ++i) {
    if (!edt_readline(line, line_size, file)) return -1;
    copy_cut(words[i], line);
  }
  return 0;
}

// One [MACRO] entry line: name, value and kind; a line without a comma, or of
// nothing but commas, is the name alone.
void parse_macro_entry(char* line, macro_rec& m) {
  m.value = 0;
  m.kind = 0;
  char* f[kMaxFields];
  bool has_comma = std::strchr(line, ',') != nullptr;
  int n = has_comma ? split_fields(line, f, kMaxFields) : 0;
  if (n == 0) {
    copy_cut(m.name, line);
    return;
  }
  copy_cut(m.name, f[0]);
  if (n >= 2) m.value = to_int(f[1]);
  if (n >= 3 && in_range(to_int(f[2]), 0, 3)) m.kind = static_cast<std::int16_t>(to_int(f[2]));
}

}  // namespace

// ---- lines, keys and tokens ----

int edt_readline(char* buffer, int size, std::FILE* file) {
  if (size < 2) return 0;
  for (;;) {
    // Filled with a byte that is never LF, so the LF that ended the line can
    // be found even when the line holds NUL bytes.
    std::memset(buffer, 1, static_cast<std::size_t>(size));
    g_edt_ended = false;
    if (platform::text_gets(buffer, size, file) == nullptr) {
      g_edt_ended = true;
      return 0;
    }
    ++g_edt_line;
    char* lf = static_cast<char*>(std::memchr(buffer, '\n', static_cast<std::size_t>(size - 1)));
    if (lf != nullptr) {
      *lf = '\0';
    } else {
      int c;
      while ((c = std::getc(file)) != EOF && c != '\n') {
      }
    }
    if (std::strncmp(buffer, "//+-", 4) == 0) continue;
    return 1;
  }
}

int edt_key_find(const char* line, const edt_key_rec* table, int count) {
  for (int i = 0; i < count; ++i)
    if (std::strcmp(line, table[i].name) == 0) return i;
  return -1;
}

int edt_token_subst(char* text, int code) {
  if (std::strcmp(text, "Dlmt") == 0) {
    delimit_write(code, text);
  } else if (std::strcmp(text, "None") == 0) {
    text[0] = '\0';
  }
  return 0;
}

// ---- the key handlers ----

int edt_extname(std::FILE* file, int slot) {
  char line[kLongLine];
  if (!edt_readline(line, kLongLine, file)) return -1;
  // The whole line is compared, so a name too long to keep equals none.
  const int loaded = loaded_count();
  for (int i = 0; i < loaded; ++i)
    if (i != slot && equal_nocase(g_lang_defs[i].name, line)) return -1;
  copy_cut(def(slot).name, line);
  return 0;
}

int edt_nonum(std::FILE* file, int slot) {
  def(slot).nonum = static_cast<std::int16_t>(read_value(file, 0, 1));
  return 0;
}

int edt_comment(std::FILE* file, int slot) {
  return read_comment_items(file, def(slot).comments, &def(slot).comment_count, 128);
}

int edt_string(std::FILE* file, int slot) {
  lang_def& d = def(slot);
  int count = read_count(file, kShortLine, 8);
  d.string_count = static_cast<std::int16_t>(count);
  char line[kShortLine];
  for (int i = 0; i < count; ++i) {
    string_rec& s = d.strings[i];
    copy_cut(s.start, edt_readline(line, kShortLine, file) ? line : "");
    copy_cut(s.end, edt_readline(line, kShortLine, file) ? line : "");
    if (!edt_readline(line, kShortLine, file)) line[0] = '\0';
    edt_token_subst(line, g_sys_settings.delimit);
    copy_cut(s.escape, line);
  }
  return 0;
}

int edt_cntstr(std::FILE* file, int slot) {
  lang_def& d = def(slot);
  int count = read_count(file, kShortLine, 64);
  d.cntstr_count = static_cast<std::int16_t>(count);
  char line[kShortLine];
  for (int i = 0; i < count; ++i) {
    cntstr_rec& c = d.cntstrs[i];
    c.n = 0;
    c.options = 0;
    if (!edt_readline(line, kShortLine, file)) return -1;
    char* f[kMaxFields];
    int n = split_fields(line, f, kMaxFields);
    if (n >= 1 && in_range(to_int(f[0]), 0, 8)) c.n = static_cast<std::int16_t>(to_int(f[0]));
    if (n >= 2 && in_range(to_int(f[1]), 0, 7)) c.options = static_cast<std::int16_t>(to_int(f[1]));
    for (int t = 0; t <= c.n; ++t) {
      if (!edt_readline(line, kShortLine, file)) return -1;
      store_subst(c.texts[t], line);
    }
  }
  return 0;
}

int edt_multjdg(std::FILE* file, int slot) {
  lang_def& d = def(slot);
  int count = read_count(file, kShortLine, 8);
  d.multjdg_count = static_cast<std::int16_t>(count);
  char line[kShortLine];
  for (int i = 0; i < count; ++i) {
    multjdg_rec& m = d.multjdgs[i];
    if (!edt_readline(line, kShortLine, file)) return -1;
    store_subst(m.text, line);
    m.item = 0;
    m.value = 0;
    if (!edt_readline(line, kShortLine, file)) continue;
    char* f[kMaxFields];
    if (split_fields(line, f, kMaxFields) < 2) return -1;
    int item = to_int(f[0]);
    int value = to_int(f[1]);
    if (!in_range(item, -1, d.cntstr_count - 1) || value < 0) return -1;
    m.item = static_cast<std::int16_t>(item);
    m.value = value;
  }
  return 0;
}

int edt_headjdg(std::FILE* file, int slot) {
  lang_def& d = def(slot);
  int count = read_count(file, kShortLine, 64);
  d.headjdg_count = static_cast<std::int16_t>(count);
  for (int i = 0; i < count; ++i) {
    headjdg_rec& h = d.headjdgs[i];
    std::memset(&h, 0, sizeof h);
    if (read_headjdg_item(file, h, d.cntstr_count) != 0) return -1;
  }
  return 0;
}

int edt_nocount(std::FILE* file, int slot) {
  return read_comment_items(file, def(slot).nocounts, &def(slot).nocount_count, 64);
}

int edt_clsjdg(std::FILE* file, int slot) {
  lang_def& d = def(slot);
  char line[kShortLine];
  if (!edt_readline(line, kShortLine, file)) return -1;
  int count = to_int(line);
  if (!in_range(count, 1, 8)) {
    // Not a count: the line is the one class keyword.
    d.clsjdg_count = 1;
    copy_cut(d.clsjdgs[0].name, line);
    d.clsjdgs[0].kind = 0;
    return 0;
  }
  d.clsjdg_count = static_cast<std::int16_t>(count);
  for (int i = 0; i < count; ++i) {
    if (!edt_readline(line, kShortLine, file)) return -1;
    char* f[kMaxFields];
    int n = split_fields(line, f, kMaxFields);
    if (n < 1) return -1;
    copy_cut(d.clsjdgs[i].name, f[0]);
    d.clsjdgs[i].kind = static_cast<std::int16_t>(n >= 2 ? to_int(f[1]) : 0);
  }
  return 0;
}

int edt_multscr(std::FILE* file, int slot) {
  lang_def& d = def(slot);
  int count = read_count(file, kLongLine, 8);
  d.multscr_count = static_cast<std::int16_t>(count);
  char line[kLongLine];
  for (int i = 0; i < count; ++i) {
    multscr_rec& m = d.multscrs[i];
    m.flag = 0;
    m.keyword[0] = '\0';
    if (edt_readline(line, kLongLine, file)) {
      char* f[kMaxFields];
      int n = split_fields(line, f, kMaxFields);
      if (n >= 1 && in_range(to_int(f[0]), 0, 1)) m.flag = static_cast<std::int16_t>(to_int(f[0]));
      if (n >= 2) copy_cut(m.keyword, f[1]);
    }
    if (!edt_readline(line, kShortLine, file)) return -1;
    copy_cut(m.start, line);
    if (!edt_readline(line, kShortLine, file)) return -1;
    copy_cut(m.end, line);
    if (!edt_readline(line, kLangLine, file)) return -1;
    copy_cut(m.language, line);
  }
  return 0;
}

int edt_allcount(std::FILE* file, int slot) {
  def(slot).allcount = static_cast<std::int16_t>(read_value(file, 0, 1));
  return 0;
}

int edt_cmtcount(std::FILE* file, int slot) {
  def(slot).cmtcount = static_cast<std::int16_t>(read_value(file, 0, 1));
  return 0;
}

int edt_prepro(std::FILE* file, int slot) {
  lang_def& d = def(slot);
  int count = read_count(file, kShortLine, 64);
  d.prepro_count = static_cast<std::int16_t>(count);
  char line[kShortLine];
  for (int i = 0; i < count; ++i) {
    prepro_rec& p = d.prepros[i];
    if (!edt_readline(line, kShortLine, file)) return -1;
    char* f[kMaxFields];
    int n = split_fields(line, f, kMaxFields);
    int texts = n >= 1 ? to_int(f[0]) : 0;
    p.n = static_cast<std::int16_t>(in_range(texts, 1, 8) ? texts : 0);
    int sense = n >= 2 ? to_int(f[1]) : 0;
    p.sense = static_cast<std::int16_t>(in_range(sense, 0, 1) ? sense : 0);
    // k0..kn follow; a kind not given keeps its value.
    for (int k = 0; k <= p.n && 2 + k < n && 2 + k < kMaxFields; ++k) {
      int kind = to_int(f[2 + k]);
      p.kinds[k] = static_cast<std::int16_t>(in_range(kind, 0, 2) ? kind : 0);
    }
    for (int t = 0; t <= p.n; ++t) {
      if (!edt_readline(line, kShortLine, file)) return -1;
      store_subst(p.texts[t], line);
    }
  }
  return 0;
}

int edt_spccount(std::FILE* file, int slot) {
  def(slot).spccount = static_cast<std::int16_t>(read_value(file, 0, 1));
  return 0;
}

int edt_macro(std::FILE* file, int slot) {
  // The entries are read on demand (edt_macro_load); here they are only
  // counted past, so that the file is known to hold them all.
  int count = read_count(file, kShortLine, kMaxMacros);
  def(slot).macro_count = static_cast<std::int16_t>(count);
  char line[kShortLine];
  for (int i = 0; i < count; ++i)
    if (!edt_readline(line, kShortLine, file)) return -1;
  return 0;
}

int edt_nocomment(std::FILE* file, int slot) {
  return read_words(file, kShortLine, 64, &def(slot).nocomment_count, def(slot).nocomments);
}

int edt_delstr(std::FILE* file, int slot) {
  return read_words(file, kShortLine, 16, &def(slot).delstr_count, def(slot).delstrs);
}

int edt_clsend(std::FILE* file, int slot) { return read_token_ref(file, def(slot).clsend, true); }

int edt_clrstcmt(std::FILE* file, int slot) {
  // A value not given keeps what an earlier [CLRSTCMT] of the file gave.
  return read_token_ref(file, def(slot).clrstcmt, false);
}

int edt_stdelbyte(std::FILE* file, int slot) {
  def(slot).stdelbyte = static_cast<std::int16_t>(read_value(file, 0, 32767));
  return 0;
}

int edt_striflg(std::FILE* file, int slot) {
  def(slot).striflg = static_cast<std::int16_t>(read_value(file, 0, 1));
  return 0;
}

int edt_noaddfile(std::FILE* file, int slot) {
  return read_words(file, kLongLine, 8, &def(slot).noaddfile_count, def(slot).noaddfiles);
}

int edt_strnotdlmt(std::FILE* file, int slot) {
  def(slot).strnotdlmt = static_cast<std::int16_t>(read_value(file, 0, 1));
  return 0;
}

int edt_stepjoin(std::FILE* file, int slot) {
  char line[kLongLine];
  if (!edt_readline(line, kLongLine, file)) return -1;
  copy_cut(def(slot).stepjoin, line);
  return 0;
}

const edt_key_rec edt_key_tbl[kEdtKeyCount] = {
    {"[EXTNAME]", edt_extname},     {"[NONUM]", edt_nonum},
    {"[COMMENT]", edt_comment},     {"[STRING]", edt_string},
    {"[CNTSTR]", edt_cntstr},       {"[MULTJDG]", edt_multjdg},
    {"[HEADJDG]", edt_headjdg},     {"[NOCOUNT]", edt_nocount},
    {"[CLSJDG]", edt_clsjdg},       {"[MULTSCR]", edt_multscr},
    {"[ALLCOUNT]", edt_allcount},   {"[CMTCOUNT]", edt_cmtcount},
    {"[PREPRO]", edt_prepro},       {"[SPCCOUNT]", edt_spccount},
    {"[MACRO]", edt_macro},         {"[NOCOMMENT]", edt_nocomment},
    {"[DELSTR]", edt_delstr},       {"[CLSEND]", edt_clsend},
    {"[CLRSTCMT]", edt_clrstcmt},   {"[STDELBYTE]", edt_stdelbyte},
    {"[STRIFLG]", edt_striflg},     {"[NOADDFILE]", edt_noaddfile},
    {"[STRNOTDLMT]", edt_strnotdlmt}, {"[STEPJOIN]", edt_stepjoin},
};

// ---- files, slots and the registry ----

int edt_resolve_path(const char* path, char* out, int size) {
  if (size < 1) return -1;
  out[0] = '\0';
  if (path == nullptr) return -1;
  std::size_t need = std::strlen(path) + 1;
  const bool relative = path[0] != platform::kPathSeparator;
  std::size_t folder = relative ? std::strlen(g_program_folder) + 1 : 0;
  if (folder + need > static_cast<std::size_t>(size)) return -1;
  if (relative) {
    std::memcpy(out, g_program_folder, folder - 1);
    out[folder - 1] = platform::kPathSeparator;
  }
  std::memcpy(out + folder, path, need);
  return 0;
}

int edt_load(const char* path, int slot) {
  g_macro_slot = -1;
  ++g_lang_defs_generation;
  const bool append = slot == -1;
  if (append) {
    // The registry also holds the files that failed to load.
    if (loaded_count() + static_cast<int>(g_unloaded_edts.size()) >= kMaxLangDefs) {
      if (path != nullptr) note_failure(path, "no room: 100 definition files are registered");
      return -200;
    }
    slot = loaded_count();
  } else if (slot < 0 || slot >= kMaxLangDefs) {
    return -200;
  }
  if (path == nullptr) return -1;
  // The settings file keeps at most 520 bytes of a registered path: a longer
  // one would name another file at the next start.
  char full[kFullPathSize];
  if ((append && std::strlen(path) > 520) || edt_resolve_path(path, full, sizeof full) != 0) {
    note_failure(path, "the path is too long to register");
    return -1;
  }
  std::FILE* file = platform::open_file(full, "rb");
  if (file == nullptr) {
    note_failure(full, "cannot be opened");
    return -1;
  }
  if (append) clear_slot(slot);

  int result = 0;
  int key = -1;
  char line[kLongLine];
  g_edt_line = 0;
  while (edt_readline(line, kLongLine, file)) {
    if (line[0] == '\0') continue;
    key = edt_key_find(line, edt_key_tbl, kEdtKeyCount);
    if (key < 0) continue;
    result = edt_key_tbl[key].handler(file, slot);
    if (result != 0) break;
  }
  platform::close_file(file);

  // A file without a name (empty, or without [EXTNAME]) serves no extension:
  // it is rejected rather than taking a slot that no file selects.
  if (result == 0 && def(slot).name[0] == '\0') {
    result = -1;
    note_failure(full, "no [EXTNAME] (empty, or not a definition file)");
  } else if (result != 0) {
    const std::string in = std::string(edt_key_tbl[key].name);
    note_failure(full, g_edt_ended ? "the file ends inside " + in + " (after line " + std::to_string(g_edt_line) + ")"
                                   : "line " + std::to_string(g_edt_line) + " (in " + in + ") is invalid");
  }
  if (result != 0) {
    clear_slot(slot);
    return result;
  }
  if (append) {
    copy_cut(g_sys_settings.edt_registry[slot].path, path);
    g_sys_settings.extfile_count = slot + 1;
    // A registered file that had failed and is added again is registered once.
    char other[kFullPathSize];
    std::erase_if(g_unloaded_edts, [&](const unloaded_edt& u) {
      return edt_resolve_path(u.entry.path, other, sizeof other) == 0 && std::strcmp(other, full) == 0;
    });
  }
  def(slot).self_index = static_cast<std::int16_t>(slot);
  return 0;
}

std::string edt_take_failures() {
  std::string text;
  for (const std::string& failure : g_edt_failures) text += (text.empty() ? "" : "\n") + failure;
  g_edt_failures.clear();
  return text;
}

std::vector<std::string> edt_unloaded_paths() {
  std::vector<std::string> paths;
  for (const unloaded_edt& u : g_unloaded_edts) paths.emplace_back(u.entry.path);
  return paths;
}

int edt_load_all() {
  g_edt_failures.clear();
  g_macro_slot = -1;
  ++g_lang_defs_generation;
  const int registered = loaded_count();
  std::vector<edt_file_rec> all;
  for (const edt_file_rec* entry : edt_registry_in_order()) all.push_back(*entry);
  g_unloaded_edts.clear();
  g_sys_settings.extfile_count = 0;
  int result = 0;
  char full[kFullPathSize];
  for (edt_file_rec& entry : all) {
    if (edt_resolve_path(entry.path, full, sizeof full) == 0) get_file_time(full, &entry.time);
    const int slot = g_sys_settings.extfile_count;
    clear_slot(slot);
    const int r = edt_load(entry.path, slot);
    if (r == 0) {
      g_sys_settings.edt_registry[slot] = entry;
      g_sys_settings.extfile_count = slot + 1;
    } else {
      keep_unloaded(slot, entry);
    }
    result |= r;
  }
  for (int i = g_sys_settings.extfile_count; i < registered; ++i) g_sys_settings.edt_registry[i].path[0] = '\0';
  // Slots left over from an earlier, longer registry must not be picked up by
  // a later append.
  for (int i = g_sys_settings.extfile_count; i < kMaxLangDefs; ++i) clear_slot(i);
  return result;
}

namespace {

// The registry in order, each entry as a loaded slot (0 and up) or as
// -1 - its index among the files that failed to load; at most 100.
std::vector<int> registry_rows() {
  std::vector<int> rows;
  const int count = loaded_count();
  std::size_t u = 0;
  for (int k = 0; k <= count; ++k) {
    while (u < g_unloaded_edts.size() && (g_unloaded_edts[u].before <= k || k == count))
      rows.push_back(-1 - static_cast<int>(u++));
    if (k < count) rows.push_back(k);
  }
  if (rows.size() > static_cast<std::size_t>(kMaxEdtFiles)) rows.resize(kMaxEdtFiles);
  return rows;
}

}  // namespace

std::vector<edt_file_rec*> edt_registry_in_order() {
  std::vector<edt_file_rec*> out;
  for (const int r : registry_rows())
    out.push_back(r >= 0 ? &g_sys_settings.edt_registry[r] : &g_unloaded_edts[static_cast<std::size_t>(-1 - r)].entry);
  return out;
}

int edt_row_slot(int row) {
  const std::vector<int> rows = registry_rows();
  if (row < 0 || row >= static_cast<int>(rows.size())) return -1;
  return std::max(rows[static_cast<std::size_t>(row)], -1);
}

int edt_remove_row(int row) {
  const std::vector<int> rows = registry_rows();
  if (row < 0 || row >= static_cast<int>(rows.size())) return -1;
  const int r = rows[static_cast<std::size_t>(row)];
  if (r >= 0) return edt_delete(r);
  g_unloaded_edts.erase(g_unloaded_edts.begin() + (-1 - r));
  return 0;
}

int edt_unloaded_count() { return static_cast<int>(g_unloaded_edts.size()); }

void edt_forget_unloaded() { g_unloaded_edts.clear(); }

namespace {

// Whether the registered file's time differs from the one noted at its last
// load; a file that cannot be found or timed counts as unchanged. The new
// time goes to now.
bool registered_file_changed(const edt_file_rec& entry, platform::file_time* now) {
  char full[kFullPathSize];
  return edt_resolve_path(entry.path, full, sizeof full) == 0 && get_file_time(full, now) == 0 &&
         !(*now == entry.time);
}

}  // namespace

int edt_reload_changed(int* changed) {
  g_edt_failures.clear();
  *changed = 0;
  int result = 0;
  for (int i = 0; i < loaded_count();) {
    edt_file_rec& entry = g_sys_settings.edt_registry[i];
    platform::file_time now{};
    if (!registered_file_changed(entry, &now)) {
      ++i;
      continue;
    }
    entry.time = now;
    clear_slot(i);
    int r = edt_load(entry.path, i);
    *changed = 1;
    result |= r;
    if (r != 0) {
      // It stays registered, in its place, for the next change of the file.
      const edt_file_rec failed = entry;
      edt_delete(i);  // the next definition moves into slot i: examine it next
      keep_unloaded(i, failed);
    } else {
      ++i;
    }
  }
  // A registered file that failed before and has changed since is tried
  // again; it loads into the next free slot.
  for (std::size_t u = 0; u < g_unloaded_edts.size();) {
    edt_file_rec& entry = g_unloaded_edts[u].entry;
    platform::file_time now{};
    if (!registered_file_changed(entry, &now)) {
      ++u;
      continue;
    }
    entry.time = now;
    const int slot = loaded_count();
    clear_slot(slot);
    const int r = edt_load(entry.path, slot);
    *changed = 1;
    result |= r;
    if (r != 0) {
      ++u;
      continue;
    }
    g_sys_settings.edt_registry[slot] = entry;
    g_sys_settings.extfile_count = slot + 1;
    g_unloaded_edts.erase(g_unloaded_edts.begin() + static_cast<std::ptrdiff_t>(u));
  }
  return result;
}

int edt_delete(int slot) {
  if (slot < 0 || slot >= kMaxLangDefs) return -200;
  g_macro_slot = -1;
  ++g_lang_defs_generation;
  edt_file_rec* reg = g_sys_settings.edt_registry;
  clear_slot(slot);
  std::memset(&reg[slot], 0, sizeof reg[slot]);
  int j = slot + 1;
  for (; j < kMaxLangDefs; ++j) {
    if (reg[j - 1].path[0] == '\0' && reg[j].path[0] == '\0') break;
    g_lang_defs[j - 1] = g_lang_defs[j];
    g_lang_defs[j - 1].self_index = static_cast<std::int16_t>(j - 1);
    reg[j - 1] = reg[j];
  }
  if (j == kMaxLangDefs) {
    clear_slot(kMaxLangDefs - 1);
    std::memset(&reg[kMaxLangDefs - 1], 0, sizeof reg[0]);
  }
  // Only a loaded definition leaves the count; deleting an unused slot must
  // not take the count below the definitions that remain.
  if (slot < g_sys_settings.extfile_count) {
    --g_sys_settings.extfile_count;
    for (unloaded_edt& u : g_unloaded_edts)
      if (u.before > slot) --u.before;
  }
  return 0;
}

int edt_clear_all() {
  g_sys_settings.extfile_count = 0;
  g_unloaded_edts.clear();
  platform::zeroed_range_clear(g_lang_defs, sizeof g_lang_defs);
  g_macro_slot = -1;
  ++g_lang_defs_generation;
  return 0;
}

// ---- macros on demand ----

int edt_macro_read(std::FILE* file, int slot) {
  lang_def& d = def(slot);
  char line[kShortLine];
  int count = 0;
  if (edt_readline(line, kShortLine, file)) {
    count = to_int(line);
    if (count < 0) count = 0;
    if (count > kMaxMacros) count = kMaxMacros;
  }
  d.macro_count = static_cast<std::int16_t>(count);
  for (int e = 0; e < count; ++e) {
    if (!edt_readline(line, kShortLine, file)) {
      // The file changed since it was loaded: lookups see the entries read.
      d.macro_count = static_cast<std::int16_t>(e);
      return -1;
    }
    parse_macro_entry(line, g_macro_tbl[e]);
  }
  return 0;
}

int edt_macro_load(int slot) {
  if (slot == g_macro_slot) return 0;
  if (slot < 0 || slot >= loaded_count()) return 0;
  char full[kFullPathSize];
  if (edt_resolve_path(g_sys_settings.edt_registry[slot].path, full, sizeof full) != 0) return 0;
  std::FILE* file = platform::open_file(full, "rb");
  if (file == nullptr) return 0;
  int result = 0;
  char line[kLongLine];
  while (edt_readline(line, kLongLine, file))
    if (std::strcmp(line, "[MACRO]") == 0) result = edt_macro_read(file, slot);
  platform::close_file(file);
  g_macro_slot = slot;
  return result;
}

// ---- the definitions list ----

int edt_list_fill(EdtListView& view) {
  const int before = view.selected_row();
  view.clear();
  const std::vector<edt_file_rec*> registry = edt_registry_in_order();
  const std::vector<int> rows = registry_rows();
  const int count = static_cast<int>(rows.size());
  for (int i = 0; i < count; ++i) {
    char caption[16];
    auto end = std::to_chars(caption, caption + sizeof caption - 1, i + 1).ptr;
    *end = '\0';
    char file[sizeof g_sys_settings.edt_registry[0].path];
    path_file_part(registry[static_cast<std::size_t>(i)]->path, file);
    if (char* dot = std::strrchr(file, '.')) *dot = '\0';
    const int slot = rows[static_cast<std::size_t>(i)];
    // A registered file that failed to load has no extension; it is listed
    // so that it can be removed.
    if (slot >= 0)
      view.add_row(caption, g_lang_defs[slot].name, file);
    else
      view.add_row(caption, "", (std::string(file) + kNotLoadedMark).c_str());
  }
  if (count > 0) view.select_row(before >= 0 && before < count ? before : 0);
  return 0;
}
