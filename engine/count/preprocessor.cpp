// Pre-processor conditions and macros over byte texts.
#include "engine/count/preprocessor.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "config/lang_def_file.h"
#include "config/text_utils.h"
#include "engine/count/byte_scan.h"
#include "engine/count/comment_scan.h"
#include "engine/count/scan_common.h"
#include "engine/count/string_scan.h"
#include "engine/count/unit_image.h"

using namespace count_detail;

namespace {

constexpr int kMaxLevels = 16;
constexpr int kOperandBytes = 127;
constexpr int kNameBytes = 63;

const char* const kOperators[] = {"!=", "==", "<=", ">=", "<", ">", "defined", "&&", "||", "&", "|", "+", "-", "!"};
constexpr int kDefinedOp = 6;
constexpr int kNotOp = 13;

// Whether an operator of kOperators begins with the byte.
bool operator_may_begin(unsigned char b) {
  switch (b) {
    case '!': case '=': case '<': case '>': case 'd': case '&': case '|': case '+': case '-':
      return true;
    default:
      return false;
  }
}

// The number of macro entries of the definition in g_macro_tbl, read on
// demand; 0 when the table could not be made to hold them (it then still
// holds another definition's entries, which must not decide this text). Over
// a unit image the names are brought into its alphabet.
int macro_entries(const lang_def* d) {
  // A definition without entries needs no table: its file is not read again
  // each time another definition's text came between.
  if (d->macro_count <= 0) return 0;
  edt_macro_load(d->self_index);
  unit_macro_names_follow();
  if (g_macro_slot != d->self_index) return 0;
  return clamp_count(d->macro_count, kMaxMacros);
}

bool macro_applies(const macro_rec& m, int side) { return m.kind == 0 || m.kind == side + 1; }

int name_len(const macro_rec& m) {
  int n = 0;
  while (n < kNameBytes && m.name[n] != 0) ++n;
  return n;
}

// A prefix compare that never reads past the first differing byte, so a NUL
// of the text ends it.
int prefix_len(const char* p, const char* word) {
  int n = 0;
  while (word[n] != 0 && p[n] == word[n]) ++n;
  return word[n] == 0 ? n : 0;
}

bool directive_at(const char* p, int position, const char* directive, int* length) {
  if (directive[0] == 0) return false;
  int n = 0;
  if (match_loose(0, p, directive, &n) != 0 || is_identifier_boundary(p, n, position) != 0) return false;
  *length = n;
  return true;
}

// The first non-blank text byte after as many non-blank bytes as the
// directive holds (0 when the text ends first). A macro test "%s %s" can only
// match where the name's first non-blank byte stands there, and "%s(%s)" only
// where "(" does, since blanks are optional on both sides but every other
// byte must pair up in order.
unsigned char byte_after_directive(const char* p, const char* directive) {
  int skip = 0;
  for (const char* q = directive; *q; ++q)
    if (ub(*q) > 0x20) ++skip;
  for (; *p; ++p) {
    if (ub(*p) <= 0x20) continue;
    if (skip-- == 0) return ub(*p);
  }
  return 0;
}

// The macro test of a directive of kind 1: the directive followed by a
// blank and a macro name, or by the name in parentheses, ending at a word
// boundary. Writes the length of the match.
bool macro_test(int side, const char* p, int position, const lang_def* d, const char* directive, int* length) {
  const int count = macro_entries(d);
  if (count == 0) return false;
  const unsigned char next = byte_after_directive(p, directive);
  const int dlen = static_cast<int>(std::strlen(directive));
  char pattern[128 + 1 + kNameBytes + 2 + 1];
  std::memcpy(pattern, directive, dlen);
  for (int k = 0; k < count; ++k) {
    const macro_rec& m = g_macro_tbl[k];
    if (!macro_applies(m, side)) continue;
    const int nl = name_len(m);
    unsigned char first = 0;
    for (int c = 0; c < nl && first == 0; ++c)
      if (ub(m.name[c]) > 0x20) first = ub(m.name[c]);
    int n = 0;
    if (first == 0 || first == next) {
      pattern[dlen] = ' ';
      std::memcpy(pattern + dlen + 1, m.name, nl);
      pattern[dlen + 1 + nl] = 0;
      if (match_nospace(p, pattern, &n) == 0 && is_identifier_boundary(p, n, position) == 0) {
        *length = n;
        return true;
      }
    }
    if (next == '(') {
      pattern[dlen] = '(';
      std::memcpy(pattern + dlen + 1, m.name, nl);
      pattern[dlen + 1 + nl] = ')';
      pattern[dlen + 2 + nl] = 0;
      if (match_nospace(p, pattern, &n) == 0 && is_identifier_boundary(p, n, position) == 0) {
        *length = n;
        return true;
      }
    }
  }
  return false;
}

// The skip state that directive j of an item brings by its kind, with its
// length grown by a macro name or an expression.
int directive_skip(int side, const char* p, int position, const lang_def* d, int item, int j, int* length) {
  const prepro_rec& pr = d->prepros[item];
  const int sense = pr.sense;
  switch (pr.kinds[j]) {
    case 1: {
      int n = *length;
      if (macro_test(side, p, position, d, pr.texts[j], &n)) {
        *length = n;
        return sense;
      }
      return 1 - sense;
    }
    case 2: {
      int n = 0;
      int value = pp_eval_if(side, p + *length, position + *length, d, item, &n);
      *length += n;
      return value == 1 ? sense : 1 - sense;
    }
    default:
      return sense;
  }
}

int start_find(const scan_tables& t, int side, int mode, const char* p, int position, int* length, int* skip) {
  std::uint64_t mask = t.prepro_start[ub(*p)];
  if (mode == 1) mask &= t.prepro_with_next;
  while (mask) {
    int i = __builtin_ctzll(mask);
    mask &= mask - 1;
    int n = 0;
    if (directive_at(p, position, t.def->prepros[i].texts[0], &n)) {
      *skip = directive_skip(side, p, position, t.def, i, 0, &n);
      *length = n;
      return i;
    }
  }
  return -1;
}

int next_find(const scan_tables& t, int side, const char* p, int position, int item, int current_skip, int* length,
              int* skip) {
  if (!t.prepro_next[item].has(ub(*p))) return -1;
  const prepro_rec& pr = t.def->prepros[item];
  const int n_texts = further_directives(pr);
  for (int j = 1; j <= n_texts; ++j) {
    int n = 0;
    if (!directive_at(p, position, pr.texts[j], &n)) continue;
    int s = directive_skip(side, p, position, t.def, item, j, &n);
    if (n_texts >= 2 && j >= n_texts - 1) s = current_skip == kPpCounted ? kPpSkipOpen : kPpCounted;
    *length = n;
    *skip = s;
    return j;
  }
  return -1;
}

void fill_directive(char* p, int n, char fill) { blank_keep_line_ends(p, n, fill); }

// The offset of the last place in text[0, length) where the n bytes of word
// stand, -1 when none.
int last_place(const char* text, int length, const char* word, std::size_t n) {
  const char* const end = text + length;
  int last = -1;
  for (const char* q = text; static_cast<std::size_t>(end - q) >= n;) {
    q = static_cast<const char*>(std::memchr(q, word[0], static_cast<std::size_t>(end - q) - n + 1));
    if (q == nullptr) break;
    if (std::memcmp(q, word, n) == 0) last = static_cast<int>(q - text);
    ++q;
  }
  return last;
}

// The offset after which no group can open in the text (-1: none can open
// anywhere; the last offset when it cannot be told): past the last place
// where an opening directive stands, when
// every opening directive is a text without blanks, which matches only byte
// for byte (directive_at). The walk of pp_strip finds nothing to blank
// beyond it. A text that is the start of another is searched for alone.
int last_group_start(const char* text, int length, const lang_def* d) {
  const int items = prepro_items(d);
  for (int i = 0; i < items; ++i) {
    const char* open = d->prepros[i].texts[0];
    for (const char* q = open; *q; ++q)
      if (*q == ' ' || *q == '\t') return length - 1;
  }
  int last = -1;
  for (int i = 0; i < items; ++i) {
    const char* open = d->prepros[i].texts[0];
    const std::size_t n = std::strlen(open);
    if (n == 0) continue;  // an empty directive never matches
    bool covered = false;
    for (int k = 0; k < items && !covered; ++k) {
      const char* other = d->prepros[k].texts[0];
      const std::size_t m = std::strlen(other);
      covered = m > 0 && (m < n || (m == n && k < i)) && std::memcmp(open, other, m) == 0;
    }
    if (covered) continue;
    last = std::max(last, last_place(text, length, open, n));
  }
  return last;
}

// Inside a group a line end matters only to the rest of a directive's line
// and to the line count: where neither is wanted, the walk searches without
// the line end bytes that nothing else begins with. The sets are made from
// the items' whole inside sets, so that one too large for the 16-byte search
// with its line ends (C#: CR, LF, "#", "/", quotes and "@") may be small
// enough without them; once per item for all the groups of a text.
struct quiet_sets {
  small_byte_set set[64];
  std::uint64_t made = 0;
  const small_byte_set& of(const scan_tables& t, int item) {
    small_byte_set& q = set[item];
    if (!((made >> item) & 1)) {
      made |= std::uint64_t{1} << item;
      const byte_set& in = t.prepro_inside[item];
      std::uint8_t table[256];
      for (int b = 0; b < 256; ++b) {
        const unsigned char c = static_cast<unsigned char>(b);
        const bool line_end = c == '\r' || c == '\n';
        table[b] = in.has(c) && (!line_end || t.prepro_next[item].has(c) || (t.prepro_start[c] & t.prepro_with_next) ||
                                 (t.comment_start[c][0] | t.comment_start[c][1]) || t.string_start[c]);
      }
      q = small_set_of(table);
    }
    return q;
  }
};

int block(const scan_tables& t, quiet_sets& quiet, int side, char* text, int position, int length, int* lines,
          int code, int nesting, int encoding, char fill) {
  if (position >= length || !(t.kinds[ub(text[position])] & kScanPrepro)) return 0;
  int len = 0, skip = 0;
  const int first = start_find(t, side, 0, text + position, position, &len, &skip);
  if (first < 0) return 0;
  const lang_def* d = t.def;
  fill_directive(text + position, len, fill);

  struct level {
    int item;
    int skip;
  };
  level lv[kMaxLevels];
  int depth = 0;
  lv[0] = {first, skip};
  int i = position + len;
  int region = i;      // where the bytes after the last directive begin
  int inactive = 0;    // bytes since region that belong to a branch not counted
  bool rest_pending = true;
  int rest = 0;        // bytes after the last directive on its line
  auto blank = [&](int from, int n) {
    if (from + n > length) n = length - from;
    if (n > 0) blank_keep_line_ends(text + from, n, 0);
  };
  auto end_rest = [&] {
    if (rest_pending) blank(region, rest);
    rest_pending = false;
  };

  // Where no line count and no line rest is wanted, the walk searches
  // without the line end bytes that nothing else begins with (quiet_sets).
  auto quiet_set = [&](int item) -> const small_byte_set& { return quiet.of(t, item); };

  inside_search search(encoding);
  while (i < length) {
    level& cur = lv[depth];
    const prepro_rec& pr = d->prepros[cur.item];
    // Bytes that neither end, open nor close anything are one-byte steps
    // of the line rest and the inactive run: passed in one loop.
    int from = i;
    const small_byte_set& small = t.prepro_inside_small[cur.item];
    const bool quiet_walk =
        lines == nullptr && !rest_pending && further_directives(pr) > 0 && quiet_set(cur.item).usable;
    i = search.next(text, i, length, t.prepro_inside[cur.item], quiet_walk ? quiet_set(cur.item) : small);
    if (i > length) i = length;
    if (i > from) {
      if (rest_pending) rest += i - from;
      if (cur.skip != kPpCounted) inactive += i - from;
      if (i >= length) break;
    }
    int n = 0, s = 0;
    if (further_directives(pr) > 0) {
      if (line_end_len(text + i, code)) {
        end_rest();
        if (lines) ++*lines;
      }
      const int j = next_find(t, side, text + i, i, cur.item, cur.skip, &n, &s);
      if (j > 0) {
        if (cur.skip != kPpCounted) {
          blank(region, inactive);
          if (cur.skip == kPpSkipOpen) cur.skip = s;
        } else {
          cur.skip = kPpSkipToEnd;
        }
        fill_directive(text + i, n, fill);
        i += n;
        region = i;
        inactive = 0;
        rest_pending = true;
        rest = 0;
        if (j == further_directives(pr)) {
          if (depth == 0) {
            // The closing directive ends the group; the rest of its line
            // (up to a comment) goes like that of every other directive.
            int r = i;
            while (r < length && !line_end_len(text + r, code)) {
              if (scan_delimited(t, text, r, length, nullptr, code, nesting, 0, encoding)) break;
              int m = scan_string_literal(t, text, r, length, nullptr, code, encoding);
              r += m ? m : char_step(text + r, encoding);
            }
            blank(i, r - i);
            return (i < length ? i : length) - position;
          }
          --depth;
        }
        continue;
      }
      if (depth < kMaxLevels - 1) {
        const int k = start_find(t, side, 1, text + i, i, &n, &s);
        if (k >= 0) {
          const int state = cur.skip != kPpCounted ? kPpSkipToEnd : s;
          lv[++depth] = {k, state};
          fill_directive(text + i, n, fill);
          i += n;
          if (state != kPpSkipToEnd) {
            region = i;
            inactive = 0;
            rest_pending = true;
            rest = 0;
          } else {
            inactive += n;
          }
          continue;
        }
      }
    } else if (line_end_len(text + i, code)) {
      end_rest();
      return i - position;  // a single-line directive ends before its line end
    }

    n = scan_delimited(t, text, i, length, lines, code, nesting, 0, encoding);
    if (n) {
      end_rest();  // the comment itself stays
      if (cur.skip != kPpCounted) inactive += n;
      i += n;
      continue;
    }
    n = scan_string_literal(t, text, i, length, lines, code, encoding);
    if (n == 0) n = char_step(text + i, encoding);
    if (rest_pending) rest += n;
    if (cur.skip != kPpCounted) inactive += n;
    i += n;
  }

  // The text ended inside the group.
  if (lv[depth].skip != kPpCounted) blank(region, inactive);
  end_rest();
  return length - position;
}

}  // namespace

int pp_apply_op(int a, int b, int op) {
  const std::uint32_t ua = static_cast<std::uint32_t>(a), ubv = static_cast<std::uint32_t>(b);
  switch (op) {
    case 0: return a != b ? 1 : 0;
    case 1: return a == b ? 1 : 0;
    case 2: return a <= b ? 1 : 0;
    case 3: return a >= b ? 1 : 0;
    case 4: return a < b ? 1 : 0;
    case 5: return a > b ? 1 : 0;
    case 7: return (a != 0 && b != 0) ? 1 : 0;
    case 8: return (a != 0 || b != 0) ? 1 : 0;
    case 9: return a & b;
    case 10: return a | b;
    // Sums and differences wrap around instead of overflowing.
    case 11: return static_cast<int>(ua + ubv);
    case 12: return static_cast<int>(ua - ubv);
    default: return 0;
  }
}

int pp_value(int side, int mode, const char* operand, const lang_def* def) {
  const int count = macro_entries(def);
  const int olen = static_cast<int>(std::strlen(operand));
  if (olen <= kNameBytes) {
    for (int k = 0; k < count; ++k) {
      const macro_rec& m = g_macro_tbl[k];
      if (!macro_applies(m, side) || m.name[0] != operand[0]) continue;
      if (name_len(m) == olen && std::memcmp(m.name, operand, olen) == 0) return mode == 1 ? m.value : 1;
    }
  }
  if (mode != 1) return 0;
  // A decimal number as the runtime reads one: an optional sign, then
  // digits up to the first other byte (kept within the int range).
  const char* p = operand;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  std::int64_t v = 0;
  for (; *p >= '0' && *p <= '9'; ++p)
    if (v < (std::int64_t{1} << 32)) v = v * 10 + (*p - '0');
  if (negative) v = -v;
  if (v > INT32_MAX) v = INT32_MAX;
  if (v < INT32_MIN) v = INT32_MIN;
  return static_cast<int>(v);
}

int pp_eval_if(int side, const char* p, int position, const lang_def* def, int item, int* length) {
  (void)item;
  const scan_tables& t = scan_tables_of(def);
  int result = 0;
  int compare = -1, compare_right = 0;
  int op = -1, op_right = 0;
  int value_mode = 1;
  bool negate = false;
  char operand[kOperandBytes + 1];
  int olen = 0;
  bool operand_ended = false;

  auto take_value = [&] {
    operand[olen] = 0;
    int v = pp_value(side, value_mode, operand, def);
    olen = 0;
    operand_ended = false;
    value_mode = 1;
    if (negate) {
      v = (v == 0 || v == 1) ? 1 - v : ~v;
      negate = false;
    }
    if (op >= 0)
      op_right = v;
    else if (compare >= 0)
      compare_right = v;
    else
      result = v;
  };
  auto apply_pending_op = [&] {
    if (op < 0) return;
    if (compare >= 0)
      compare_right = pp_apply_op(compare_right, op_right, op);
    else
      result = pp_apply_op(result, op_right, op);
    op = -1;
  };

  int i = 0;
  int n = 0;
  while (p[i] != 0 && p[i] != '\r' && p[i] != '\n') {
    if ((t.kinds[ub(p[i])] & kScanComment) && comment_start_find(t, 0, p + i, position + i, &n) >= 0) break;
    // Operators are tried only at a byte one of them begins with.
    int k = 14;
    int oplen = 0;
    if (operator_may_begin(ub(p[i])))
      for (k = 0; k < 14; ++k)
        if ((oplen = prefix_len(p + i, kOperators[k])) > 0) break;
    if (k < 14) {
      i += oplen;
      if (k == kDefinedOp) {
        value_mode = 0;
      } else if (k == kNotOp) {
        negate = !negate;
      } else {
        take_value();
        apply_pending_op();
        if (k <= 5) {
          if (compare >= 0) result = pp_apply_op(result, compare_right, compare);
          compare = k;
          compare_right = 0;
        } else {
          op = k;
          op_right = 0;
        }
      }
      continue;
    }
    const unsigned char b = ub(p[i]);
    if (b < 0x21 || b == '(' || b == ')') {
      operand_ended = true;
    } else {
      if (operand_ended) {
        olen = 0;
        operand_ended = false;
      }
      if (olen < kOperandBytes) operand[olen++] = static_cast<char>(b);
    }
    ++i;
  }
  if (olen > 0) take_value();
  apply_pending_op();
  if (compare >= 0) result = pp_apply_op(result, compare_right, compare);
  *length = i;
  return result;
}

int pp_start_find(int side, int mode, const char* p, int position, const lang_def* def, int* length, int* skip) {
  return start_find(scan_tables_of(def), side, mode, p, position, length, skip);
}

int pp_next_find(int side, const char* p, int position, const lang_def* def, int item, int current_skip,
                 int* length, int* skip) {
  if (item < 0 || item >= prepro_items(def)) return -1;
  return next_find(scan_tables_of(def), side, p, position, item, current_skip, length, skip);
}

int pp_block(int side, char* text, int position, int length, const lang_def* def, int* lines, int code,
             int nesting, int encoding, char fill) {
  quiet_sets quiet;
  return block(scan_tables_of(def), quiet, side, text, position, length, lines, code, nesting, encoding, fill);
}

int pp_strip(int side, char* text, int length, const lang_def* def, int code, int nesting, int encoding,
             char fill) {
  if (prepro_items(def) == 0) return 0;
  const int last_start = last_group_start(text, length, def);
  if (last_start < 0) return 0;
  // The expressions of the groups look the tables up again: pinned.
  const scan_tables_pin pin(def);
  const scan_tables& t = scan_tables_of(def);
  std::uint8_t stop[256];
  for (int b = 0; b < 256; ++b)
    stop[b] = (t.kinds[b] & (kScanPrepro | kScanComment | kScanString)) ||
              (encoding == 2 && is_sjis_lead(static_cast<unsigned char>(b))) || (encoding == 4 && b == 0x1B);
  stop[0] = 1;
  const byte_finder find(stop);
  quiet_sets quiet;
  int total = 0;
  int i = 0;
  while (i <= last_start) {
    i = find.next(text, i, length);
    if (i > last_start) break;
    // No line count is wanted: the groups pass their line ends quietly.
    int n = 0;
    if (t.kinds[ub(text[i])] & kScanPrepro)
      n = block(t, quiet, side, text, i, length, nullptr, code, nesting, encoding, fill);
    if (n) {
      total += n;
      i += n;
      continue;
    }
    n = scan_delimited(t, text, i, length, nullptr, code, nesting, 0, encoding);
    if (n == 0) n = scan_string_literal(t, text, i, length, nullptr, code, encoding);
    i += n ? n : char_step(text + i, encoding);
  }
  return total;
}
