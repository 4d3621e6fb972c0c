// String literal recogniser over byte texts.
#include "engine/count/string_scan.h"

#include <algorithm>
#include <cstring>

#include "config/byte_class.h"
#include "config/text_utils.h"
#include "engine/count/comment_scan.h"
#include "engine/count/scan_common.h"

using namespace count_detail;

namespace {

constexpr int kStartBytes = 15;  // start, end and escape texts hold at most 15 bytes
constexpr int kMaxTag = 128;

// Texts of a [STRING] item are at most 15 bytes: compared in place.
bool same_bytes(const char* a, const char* b, int n) {
  for (int k = 0; k < n; ++k)
    if (a[k] != b[k]) return false;
  return true;
}

int bounded_len(const char* s, int max) {
  int n = 0;
  while (n < max && s[n] != 0) ++n;
  return n;
}

// The 16-byte searches through the inside of each [STRING] item of the
// tables last used (and for Shift_JIS text, which stops at lead bytes too),
// made once for the many strings of a text instead of at every string.
struct string_finders {
  const scan_tables* tables = nullptr;
  std::uint32_t serial = 0;
  bool built[8][2] = {};
  small_finder finder[8][2];
};
string_finders g_string_finders;

const small_finder& string_finder(const scan_tables& t, int item, bool sjis) {
  string_finders& f = g_string_finders;
  if (f.tables != &t || f.serial != t.build_serial) {
    f.tables = &t;
    f.serial = t.build_serial;
    std::memset(f.built, 0, sizeof f.built);
  }
  if (!f.built[item][sjis]) {
    f.finder[item][sjis] = small_finder(t.string_inside_small[item], sjis);
    f.built[item][sjis] = true;
  }
  return f.finder[item][sjis];
}

}  // namespace

int string_start_kind(const string_rec& item, int* start_length, const char** terminator) {
  int n = bounded_len(item.start, kStartBytes);
  for (int k = 0; k + 1 < n; ++k) {
    if (item.start[k] == '%' && item.start[k + 1] == 's') {
      *start_length = k;
      *terminator = item.start + k + 2;
      return 1;
    }
  }
  *start_length = n;
  *terminator = item.start + n;
  return 0;
}

int string_tag_end(const char* p, int rest, const string_rec& item, const char* terminator, int code,
                   char* end_text) {
  const int end_len = bounded_len(item.end, kStartBytes);
  const int term_len = bounded_len(terminator, kStartBytes);
  int max_tag = kMaxTag - end_len;
  if (max_tag > rest) max_tag = rest;
  // Blanks between the start text and the word belong to the string but not
  // to the word ("<<- EOF"), even when the terminator is a blank.
  int lead = 0;
  while (lead < max_tag && (p[lead] == ' ' || p[lead] == '\t')) ++lead;
  int tag = lead;
  while (tag < max_tag && !line_end_len(p + tag, code) &&
         !(term_len > 0 && term_len <= rest - tag && std::memcmp(p + tag, terminator, term_len) == 0))
    ++tag;

  int hole = -1;
  for (int k = 0; k + 1 < end_len; ++k)
    if (item.end[k] == '%' && item.end[k + 1] == 's') {
      hole = k;
      break;
    }
  if (hole < 0) {
    std::memcpy(end_text, item.end, end_len);
    end_text[end_len] = 0;
    return tag;
  }
  char raw[kMaxTag + 1];
  char trimmed[kMaxTag + 1];
  // The word without the escape texts that quote it.
  const int esc_len = bounded_len(item.escape, kStartBytes);
  int kept = 0;
  for (int k = lead; k < tag;) {
    if (esc_len > 0 && esc_len <= tag - k && std::memcmp(p + k, item.escape, esc_len) == 0) {
      k += esc_len;
      continue;
    }
    raw[kept++] = p[k++];
  }
  raw[kept] = 0;
  trim_copy(raw, trimmed, 0x2F);
  int tl = static_cast<int>(std::strlen(trimmed));
  int n = 0;
  std::memcpy(end_text, item.end, hole);
  n += hole;
  std::memcpy(end_text + n, trimmed, tl);
  n += tl;
  std::memcpy(end_text + n, item.end + hole + 2, end_len - hole - 2);
  n += end_len - hole - 2;
  end_text[n] = 0;
  return tag;
}

int string_tag_end_ok(const char* p, int position, int end_length, bool after_tabs) {
  int back = 0;
  if (after_tabs)
    while (back < position && p[-1 - back] == '\t') ++back;
  char before = position - back > 0 ? p[-1 - back] : 0;
  if (before != '\r' && before != '\n' && before != 0) return 0;
  return ub(p[end_length]) <= 0x20 ? 1 : 0;
}

int string_tag_end_tabs(const string_rec& item) {
  int start_length = 0;
  const char* terminator = nullptr;
  if (string_start_kind(item, &start_length, &terminator) != 1) return 0;
  int n = 0;
  while (n < kStartBytes && item.end[n] == '\t') ++n;
  return n;
}

namespace {

// The step over an escape text that begins at i (esc_len bytes) and what it
// takes: the byte after it; a line end after it (CR LF whole, and with AUTO
// line ends a CR before the LF), which continues the string on the next line.
int escape_step(const char* text, int i, int esc_len, int* lines, int code, int encoding) {
  const int e = i + esc_len;
  const int le = line_end_len(text + e, code);
  if (le) {
    if (lines) ++*lines;
    return e + le - i;
  }
  if (code == 3 && text[e] == '\r') {
    if (text[e + 1] == '\n') {
      if (lines) ++*lines;
      return e + 2 - i;
    }
    return e + 1 - i;
  }
  return e + char_step(text + e, encoding) - i;
}

// The [STRING] item whose start text begins at position, -1 when none.
int string_item_at(const scan_tables& t, const char* text, int position, int length) {
  std::uint8_t mask = t.string_start[ub(text[position])];
  while (mask) {
    int k = __builtin_ctz(mask);
    mask &= mask - 1;
    const int sl = t.strings[k].start_len;
    // An empty start text would open a string at every byte: never a start.
    if (sl > 0 && sl <= length - position && same_bytes(text + position, t.def->strings[k].start, sl)) return k;
  }
  return -1;
}

// Template literals nest through their code regions: a template inside a
// region inside a template ... up to this many levels; a template met deeper
// still is read as a string without regions.
constexpr int kTemplateLevels = 32;

// A template literal read without its code regions: its body up to the end
// text, escapes stepped over.
int flat_template(const scan_tables& t, const char* text, int position, int length, int* lines, int code,
                  int encoding, int item) {
  const string_rec& s = t.def->strings[item];
  const scan_tables::string_info& info = t.strings[item];
  int i = position + info.start_len;
  while (i < length) {
    const int le = line_end_len(text + i, code);
    if (le) {
      if (lines) ++*lines;
      i += le;
    } else if (info.escape_len > 0 && info.escape_len <= length - i &&
               same_bytes(text + i, s.escape, info.escape_len)) {
      i += escape_step(text, i, info.escape_len, lines, code, encoding);
    } else if (info.end_len <= length - i && same_bytes(text + i, s.end + info.end_at, info.end_len)) {
      return i + info.end_len - position;
    } else {
      i += char_step(text + i, encoding);
    }
  }
  return length - position;
}

// A template literal of the item whose start text begins at position: its
// body up to the end text, with its code regions. One level per template
// open: in its body (depth -1) or in one of its code regions (depth: the
// region's open nesting bytes). Returns the length, to the end of the text
// when the end text never comes.
int scan_template(const scan_tables& t, const char* text, int position, int length, int* lines, int code,
                  int encoding, int item) {
  struct level {
    int item;
    int depth;
  };
  level stack[kTemplateLevels];
  int levels = 1;
  stack[0] = {item, -1};
  const lang_def* d = t.def;
  const bool sjis = encoding == 2;
  const bool jis = encoding == 4;
  inside_search search(encoding);
  int i = position + t.strings[item].start_len;
  while (i < length) {
    level& top = stack[levels - 1];
    const string_rec& s = d->strings[top.item];
    const scan_tables::string_info& info = t.strings[top.item];
    if (top.depth < 0) {
      i = search.next(text, i, length, t.string_inside[top.item], t.string_inside_small[top.item]);
    } else {
      i = search.next(text, i, length, t.string_region_inside[top.item], t.string_region_inside_small[top.item]);
    }
    if (i >= length) break;
    const int le = line_end_len(text + i, code);
    if (le) {
      if (lines) ++*lines;
      i += le;
      continue;
    }
    if (sjis && is_sjis_lead(ub(text[i]))) {
      i += 2;
      continue;
    }
    if (jis && text[i] == 0x1B) {
      i += jis_escape_step(text + i);
      continue;
    }
    const int rest = length - i;
    if (top.depth < 0) {
      // The body: escapes, the end text, the start of a code region.
      const int esc_len = info.escape_len;
      if (esc_len > 0 && esc_len <= rest && same_bytes(text + i, s.escape, esc_len)) {
        i += escape_step(text, i, esc_len, lines, code, encoding);
        continue;
      }
      if (info.end_len <= rest && same_bytes(text + i, s.end + info.end_at, info.end_len)) {
        i += info.end_len;
        if (--levels == 0) return i - position;
        continue;
      }
      if (info.region_open_len <= rest && same_bytes(text + i, s.end + info.region_open, info.region_open_len)) {
        i += info.region_open_len;
        top.depth = 0;
        continue;
      }
      ++i;
      continue;
    }
    // A code region: comments and strings whole, the close text that
    // balances the open one ends it. A regular expression literal is code
    // that no definition names, and its bytes may look like the start of a
    // comment or a string ("/\/\//", "/'/g"); read as one, it would take the
    // close text and the template's end with it. So a comment counts here
    // only after a blank or at its line's start, and a quoted string only
    // when it ends on its line; else its first byte is code.
    int n = 0;
    if (i == 0 || ub(text[i - 1]) <= 0x20) n = scan_delimited(t, const_cast<char*>(text), i, length, lines, code, 0, 0, encoding);
    if (n > 0) {
      i += n;
      continue;
    }
    const int k = string_item_at(t, text, i, length);
    if (k >= 0) {
      if (t.strings[k].region_open_len == 0) {
        int passed = 0;
        n = count_detail::scan_string_here(t, text, i, length, &passed, code, encoding);
        const char last = text[i + n - 1];
        if (n > 1 && (last == '\n' || last == '\r')) {
          i += char_step(text + i, encoding);
        } else {
          if (lines) *lines += passed;
          i += n;
        }
      } else if (levels < kTemplateLevels) {
        stack[levels++] = {k, -1};
        i += t.strings[k].start_len;
      } else {
        i += flat_template(t, text, i, length, lines, code, encoding, k);
      }
      continue;
    }
    if (info.region_close_len <= rest && same_bytes(text + i, s.end + info.region_close, info.region_close_len)) {
      i += info.region_close_len;
      if (top.depth-- == 0) top.depth = -1;
      continue;
    }
    if (text[i] == s.end[info.region_open + info.region_open_len - 1]) ++top.depth;
    i += char_step(text + i, encoding);
  }
  return length - position;
}

}  // namespace

namespace {

// Splits a [STRING] item's end line at its commas into at most most texts
// (their offsets and lengths). Returns their number, -1 when there are more.
int split_end_texts(const string_rec& item, int most, int* at, int* len) {
  const int n = bounded_len(item.end, kStartBytes);
  int count = 0;
  for (int k = 0; k < n;) {
    if (item.end[k] == ',') {
      ++k;
      continue;
    }
    int e = k;
    while (e < n && item.end[e] != ',') ++e;
    if (count == most) return -1;
    at[count] = k;
    len[count] = e - k;
    ++count;
    k = e;
  }
  return count;
}

}  // namespace

int string_template_of(const string_rec& item, int fields[6]) {
  int at[3];
  int len[3];
  if (split_end_texts(item, 3, at, len) != 3) return 0;
  int start_length = 0;
  const char* terminator = nullptr;
  if (string_start_kind(item, &start_length, &terminator) != 0) return 0;
  for (int f = 0; f < 3; ++f) {
    fields[2 * f] = at[f];
    fields[2 * f + 1] = len[f];
  }
  return 1;
}

int string_operand_of(const string_rec& item, int fields[4]) {
  int at[2];
  int len[2];
  if (split_end_texts(item, 2, at, len) != 2 || len[1] != 2) return 0;
  int start_length = 0;
  const char* terminator = nullptr;
  if (string_start_kind(item, &start_length, &terminator) != 0) return 0;
  if (start_length != len[0] || !same_bytes(item.start, item.end + at[0], len[0])) return 0;
  fields[0] = at[0];
  fields[1] = len[0];
  fields[2] = at[1];
  fields[3] = 2;
  return 1;
}

namespace {

bool operand_name_byte(unsigned char b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_' || b == '$' ||
         b >= 0x80;
}

// Whether the word of n bytes at w is a closing text of a [CNTSTR] item
// without an opening text: a word the definition names for its rules only
// ("return"), after which an operand stands.
bool text_only_word(const scan_tables& t, const char* w, int n) {
  // A word is looked for only where one of these words has its first byte
  // and length: bit m of lengths[b] stands for length m, bit 31 for 31 and
  // more. Built once for the tables in use.
  struct word_filter {
    const scan_tables* tables = nullptr;
    std::uint32_t serial = 0;
    std::uint32_t lengths[256];
  };
  static thread_local word_filter filter;
  const lang_def* d = t.def;
  if (filter.tables != &t || filter.serial != t.build_serial) {
    std::memset(filter.lengths, 0, sizeof filter.lengths);
    for (int i = 0; i < token_items(d); ++i) {
      const cntstr_rec& c = d->cntstrs[i];
      if (c.texts[0][0] != '\0') continue;
      for (int j = 1; j <= closing_texts(c); ++j) {
        const unsigned char b = ub(c.texts[j][0]);
        const std::uint32_t bit = std::uint32_t{1} << std::min<std::size_t>(std::strlen(c.texts[j]), 31);
        filter.lengths[b] |= bit;
        if ((c.options & 4) && ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'))) {
          filter.lengths[b | 0x20] |= bit;
          filter.lengths[b & ~0x20] |= bit;
        }
      }
    }
    filter.tables = &t;
    filter.serial = t.build_serial;
  }
  if (!(filter.lengths[ub(w[0])] & (std::uint32_t{1} << std::min(n, 31)))) return false;
  for (int i = 0; i < token_items(d); ++i) {
    const cntstr_rec& c = d->cntstrs[i];
    if (c.texts[0][0] != '\0') continue;
    for (int j = 1; j <= closing_texts(c); ++j) {
      const char* x = c.texts[j];
      int k = 0;
      while (k < n && x[k] != '\0' &&
             ((c.options & 4) ? bytes::fold(ub(x[k])) == bytes::fold(ub(w[k])) : x[k] == w[k]))
        ++k;
      if (k == n && x[k] == '\0') return true;
    }
  }
  return false;
}

// Where the block comment that ends just before q begins on q's line: 0 and
// *from set to its start text's offset when it begins there, 1 when it
// begins on an earlier line, -1 when no end text of a comment ends at q.
// The counting passes have blanked the comments before they look back, so
// that cutting, which has not, looks back past them to what they see.
int comment_before(const lang_def* d, const char* text, int q, int* from) {
  for (int i = 0; i < comment_items(d); ++i) {
    const comment_rec& c = d->comments[i];
    const int start_len = bounded_len(c.texts[0], 63);
    if (start_len == 0) continue;
    for (int j = 1; j <= end_texts(c); ++j) {
      const int n = bounded_len(c.texts[j], 63);
      if (n == 0 || n > q || !same_bytes(text + q - n, c.texts[j], n)) continue;
      for (int k = q - n - 1; k >= 0 && text[k] != '\r' && text[k] != '\n'; --k)
        if (k + start_len <= q - n && same_bytes(text + k, c.texts[0], start_len)) {
          *from = k;
          return 0;
        }
      return 1;
    }
  }
  return -1;
}

// Whether an operand may stand at position (see scan_operand_literal): by
// the last byte before it on its line, blanks, blanked bytes and block
// comments passed.
bool operand_may_stand(const scan_tables& t, const char* text, int position) {
  const lang_def* d = t.def;
  int q = position;
  for (;;) {
    while (q > 0 && (text[q - 1] == ' ' || text[q - 1] == '\t' || text[q - 1] == '\0')) --q;
    if (q == 0) return true;
    int from = 0;
    const int comment = comment_before(d, text, q, &from);
    if (comment < 0) break;
    if (comment > 0) return true;
    q = from;
  }
  const unsigned char b = ub(text[q - 1]);
  if (b == '\r' || b == '\n') return true;
  if (operand_name_byte(b)) {
    int w = q - 1;
    while (w > 0 && operand_name_byte(ub(text[w - 1]))) --w;
    return text_only_word(t, text + w, q - w);
  }
  if (b == '>') return q >= 2 && text[q - 2] == '=';
  // Not after "}": in JSX "{...props} />" ends an element.
  return std::strchr("([{,;:=!&|?/", b) != nullptr;
}

// The body of an operand literal of item k from after its start text at i:
// the length from position through its end text, 0 when it does not end on
// its line.
int operand_body(const scan_tables& t, const char* text, int position, int i, int length, int encoding, int k) {
  const string_rec& s = t.def->strings[k];
  const scan_tables::string_info& info = t.strings[k];
  const char* end = s.end + info.end_at;
  const int end_len = info.end_len;
  const int esc_len = info.escape_len;
  const char open = s.end[info.pair_at];
  const char close = s.end[info.pair_at + 1];
  const int body = i;
  bool in_pair = false;
  while (i < length) {
    const char b = text[i];
    if (b == '\r' || b == '\n') return 0;
    if (esc_len > 0 && esc_len <= length - i && same_bytes(text + i, s.escape, esc_len)) {
      i += esc_len;
      if (i >= length || text[i] == '\r' || text[i] == '\n') return 0;
      i += char_step(text + i, encoding);
      continue;
    }
    if (in_pair) {
      if (b == close) in_pair = false;
    } else if (end_len <= length - i && same_bytes(text + i, end, end_len)) {
      // An empty body is no literal ("//" begins a comment where one is named).
      return i > body ? i + end_len - position : 0;
    } else if (b == open) {
      in_pair = true;
    }
    i += char_step(text + i, encoding);
  }
  return 0;
}

int operand_literal(const scan_tables& t, const char* text, int position, int length, int encoding) {
  std::uint8_t mask = t.operand_start[ub(text[position])];
  const lang_def* d = t.def;
  while (mask) {
    const int k = __builtin_ctz(mask);
    mask &= mask - 1;
    const int sl = t.strings[k].start_len;
    if (sl <= 0 || sl > length - position || !same_bytes(text + position, d->strings[k].start, sl)) continue;
    if (!operand_may_stand(t, text, position)) return 0;
    const int n = operand_body(t, text, position, position + sl, length, encoding, k);
    if (n > 0) return n;
  }
  return 0;
}

}  // namespace

int operand_literal_end_around(const scan_tables& t, const char* text, int from, int position, int length,
                               int encoding) {
  const lang_def* d = t.def;
  for (int k = 0; k < 8; ++k) {
    if (!t.strings[k].operand) continue;
    // Most stretches before a string hold no start byte of the item.
    const char first = d->strings[k].start[0];
    if (std::memchr(text + from, first, position - from) == nullptr) continue;
    for (int p = from; p < position;) {
      const int n = text[p] == first ? operand_literal(t, text, p, length, encoding) : 0;
      if (n > 0 && p + n > position) return p + n;
      p += n > 0 ? n : char_step(text + p, encoding);
    }
  }
  return 0;
}

int count_detail::scan_operand_here(const scan_tables& t, const char* text, int position, int length, int code,
                                    int nesting, int encoding) {
  // The line end code and comment nesting do not bear on the literal, which
  // ends on its own line: module cutting and the counting passes read it
  // alike, so that the records' counts add up to the file's.
  (void)code;
  (void)nesting;
  return operand_literal(t, text, position, length, encoding);
}

int count_detail::scan_string_here(const scan_tables& t, const char* text, int position, int length, int* lines,
                                   int code, int encoding) {
  std::uint8_t mask = t.string_start[ub(text[position])];
  const lang_def* d = t.def;
  int item = -1;
  while (mask) {
    int k = __builtin_ctz(mask);
    mask &= mask - 1;
    const int sl = t.strings[k].start_len;
    // An empty start text would open a string at every byte: never a start.
    if (sl > 0 && sl <= length - position && same_bytes(text + position, d->strings[k].start, sl)) {
      item = k;
      break;
    }
  }
  if (item < 0) return 0;
  if (t.strings[item].region_open_len > 0) return scan_template(t, text, position, length, lines, code, encoding, item);
  const string_rec& s = d->strings[item];
  const scan_tables::string_info& info = t.strings[item];
  const int start_len = info.start_len;
  const int kind = info.kind;

  char end_buf[160];
  const char* end_text = s.end;
  int end_len = info.end_len;
  int i = position + start_len;
  if (kind == 1) {
    i += string_tag_end(text + i, length - i, s, s.start + info.terminator, code, end_buf);
    // The end line's leading TABs are matched apart, any number of them.
    end_text = end_buf + info.end_tabs;
    end_len = static_cast<int>(std::strlen(end_text));
  } else if (end_len == kStartBytes) {
    std::memcpy(end_buf, s.end, end_len);
    end_buf[end_len] = 0;
    end_text = end_buf;
  }
  const int esc_len = info.escape_len;
  const bool ends_at_line_end = kind == 0 && d->strnotdlmt != 1;
  const bool doubled_end = kind == 0 && esc_len == 0 && end_len == 1;
  const bool sjis = encoding == 2;
  const bool jis = encoding == 4;
  inside_search search(encoding);
  const byte_set& stop = t.string_inside[item];
  const small_byte_set& small = t.string_inside_small[item];
  if (small.usable && !jis) search.prepare(small, string_finder(t, item, sjis));

  while (i < length) {
    i = search.next(text, i, length, stop, small);
    if (i >= length) break;
    int le = line_end_len(text + i, code);
    if (le) {
      if (lines) ++*lines;
      if (ends_at_line_end) return i + le - position;
      i += le;
      continue;
    }
    if (sjis && is_sjis_lead(ub(text[i]))) {
      i += 2;
      continue;
    }
    if (jis && text[i] == 0x1B) {
      i += jis_escape_step(text + i);
      continue;
    }
    if (esc_len > 0 && esc_len <= length - i && same_bytes(text + i, s.escape, esc_len)) {
      i += escape_step(text, i, esc_len, lines, code, encoding);
      continue;
    }
    if (end_len <= length - i && same_bytes(text + i, end_text, end_len) &&
        (kind == 0 || string_tag_end_ok(text + i, i, end_len, info.end_tabs > 0))) {
      // In a literal without escapes a doubled one-byte end text stands for
      // that byte ('it''s', @"say ""hi"""): the literal goes on. Read as two
      // literals side by side it would cover the same bytes, were it not for
      // longer start texts (""" after @"a"") that the pair could begin.
      if (doubled_end && i + 1 < length && text[i + 1] == end_text[0]) {
        i += 2;
        continue;
      }
      return i + end_len - position;
    }
    ++i;
  }
  return length - position;
}

int scan_string_literal(char* text, int position, int length, const lang_def* def, int* lines, int code,
                        int encoding) {
  return scan_string_literal(scan_tables_of(def), text, position, length, lines, code, encoding);
}
