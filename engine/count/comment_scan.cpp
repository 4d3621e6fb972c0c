// Comment recognisers over byte texts.
#include "engine/count/comment_scan.h"

#include <algorithm>
#include <cstring>

#include "config/text_utils.h"
#include "engine/count/scan_common.h"

using namespace count_detail;

namespace {

// The level stack holds 16 entries; with nesting on, the deepest index used is kMaxLevels - 1 =
// 15, so a push never writes past lv[15].
constexpr int kMaxLevels = 16;

// The position rule of a [COMMENT] item (options bits 0-1): 1 whole word,
// 2 at the item's column, 0 and 3 anywhere. It applies to start and end texts.
bool position_rule_holds(const comment_rec& c, const char* p, int position, int length) {
  // Only bits 0-1 decide the rule. The length passed in is the matched length, so the whole-word
  // test covers the bytes actually matched.
  switch (c.options & 3) {
    case 1:
      return is_identifier_boundary(p, length, position) == 0;
    case 2:
      return column_of(p, position) == c.column;
    default:
      return true;
  }
}

// Walks the set bits of mask from the lowest, so among items that share a first byte the
// lowest-numbered match wins; base maps a bit k to item base + k.
int first_matching_start(const lang_def* d, std::uint64_t mask, int base, const char* p, int position,
                         int* length) {
  while (mask) {
    int i = base + __builtin_ctzll(mask);
    mask &= mask - 1;
    const comment_rec& c = d->comments[i];
    int n = 0;
    // loose_match_quick answers 0 for a sure miss and 1 for a sure match; any other value leaves
    // the decision to match_loose_full, where 0 means a match.
    const int quick = loose_match_quick(p, c.texts[0], c.options, &n);
    if (quick == 0) continue;
    if ((quick == 1 || match_loose_full(c.options, p, c.texts[0], &n) == 0) && position_rule_holds(c, p, position, n)) {
      *length = n;
      return i;
    }
  }
  return -1;
}

}  // namespace

// Each first byte has two 64-bit masks, for items 0-63 and 64-127; the first mask is tried first,
// so a lower index still wins across the halves.
int comment_start_find(const scan_tables& t, int mode, const char* p, int position, int* length) {
  unsigned char b = ub(*p);
  std::uint64_t m0 = t.comment_start[b][0];
  std::uint64_t m1 = t.comment_start[b][1];
  // Mode 1 keeps only items that have end texts, so a nested start inside a block comment can
  // never be a line comment.
  if (mode == 1) {
    m0 &= t.comment_with_end[0];
    m1 &= t.comment_with_end[1];
  }
  int i = first_matching_start(t.def, m0, 0, p, position, length);
  if (i < 0) i = first_matching_start(t.def, m1, 64, p, position, length);
  return i;
}

int comment_start_find(int mode, const char* p, int position, const lang_def* def, int* length) {
  return comment_start_find(scan_tables_of(def), mode, p, position, length);
}

// Returns the first end text, in numbering order, that matches and keeps the position rule, not
// the longest one; texts are numbered from 1.
int comment_end_find(const scan_tables& t, const char* p, int position, int item, int* length) {
  if (item < 0 || item >= comment_items(t.def)) return -1;
  // The first-byte set rejects most bytes before any text is compared.
  if (!t.comment_end_first[item].has(ub(*p))) return -1;
  const comment_rec& c = t.def->comments[item];
  for (int j = 1; j <= end_texts(c); ++j) {
    if (!may_begin_loose(ub(*p), ub(c.texts[j][0]), c.options)) continue;
    int n = 0;
    const int quick = loose_match_quick(p, c.texts[j], c.options, &n);
    if (quick == 0) continue;
    if ((quick == 1 || match_loose_full(c.options, p, c.texts[j], &n) == 0) && position_rule_holds(c, p, position, n)) {
      *length = n;
      return j;
    }
  }
  return -1;
}

int comment_end_find(const char* p, int position, const lang_def* def, int item, int* length) {
  return comment_end_find(scan_tables_of(def), p, position, item, length);
}

// position is unused, and words are matched with options 0. Only words whose bit stands in the
// 64-bit mask are tried, the lowest index first.
int find_nocomment(const scan_tables& t, const char* p, int position, int* length) {
  (void)position;
  std::uint64_t mask = t.nocomment_start[ub(*p)];
  while (mask) {
    int i = __builtin_ctzll(mask);
    mask &= mask - 1;
    int n = 0;
    if (match_loose(0, p, t.def->nocomments[i], &n) == 0) {
      *length = n;
      return i;
    }
  }
  return -1;
}

int find_nocomment(const char* p, int position, const lang_def* def, int* length) {
  return find_nocomment(scan_tables_of(def), p, position, length);
}

int count_detail::scan_delimited_here(const scan_tables& t, char* text, int position, int length, int* lines,
                                      int code, int nesting, int mode, int encoding) {
  const lang_def* d = t.def;
  int n = 0;
  // A [NOCOMMENT] word at position means no comment begins here, even when a start text matches
  // too.
  if (t.nocomment_start[ub(text[position])] && find_nocomment(t, text + position, position, &n) >= 0) return 0;
  int start_len = 0;
  int first = comment_start_find(t, 0, text + position, position, &start_len);
  if (first < 0) return 0;
  // The start text reaches the end of the text, so the rest of it is the comment: length -
  // position.
  if (position + start_len >= length) {
    int len = length - position;
    if (mode == 1) blank_keep_line_ends(text + position, len, 0);
    return len;
  }

  struct level {
    int item;
    int open;  // inner open texts not yet closed
  };
  level lv[kMaxLevels];
  // With nesting off, max_depth is 0: nothing is ever pushed, and the plain inside set is
  // searched.
  const int max_depth = nesting ? kMaxLevels - 1 : 0;
  int depth = 0;
  lv[0] = {first, 0};
  inside_search search(encoding);

  int i = position + start_len;
  while (i < length) {
    const int item = lv[depth].item;
    const comment_rec& c = d->comments[item];
    const bool has_end = end_texts(c) > 0;
    const bool nested = has_end && depth < max_depth;
    // Bytes that can neither end, nest nor change the comment are passed in
    // one search.
    i = nested ? search.next(text, i, length, t.comment_inside_nested[item], t.comment_inside_nested_small[item])
               : search.next(text, i, length, t.comment_inside[item], t.comment_inside_small[item]);
    if (i >= length) break;

    // open counts inner open texts of this level. A close text lowers it only while it is above 0,
    // and an end text closes the level only once it is back at 0.
    if (c.open[0] != 0) {
      int rest = length - i;
      if (static_cast<int>(std::strlen(c.open)) <= rest) {
        if (match_loose(c.options, text + i, c.open, &n) == 0) ++lv[depth].open;
        if (c.close[0] != 0 && static_cast<int>(std::strlen(c.close)) <= rest &&
            match_loose(c.options, text + i, c.close, &n) == 0 && lv[depth].open > 0)
          --lv[depth].open;
      }
    }

    if (has_end) {
      if (line_end_len(text + i, code) && lines) ++*lines;
      int end_len = 0;
      if (t.comment_end_first[item].has(ub(text[i])) && comment_end_find(t, text + i, i, item, &end_len) > 0) {
        i += end_len;
        if (lv[depth].open == 0) {
          if (depth == 0) {
            int len = i - position;
            if (mode == 1) blank_keep_line_ends(text + position, len, 0);
            return len;
          }
          --depth;
        }
        continue;
      }
      // The pushed level's start text is stepped over, and scanning then looks for that item's own
      // end texts.
      if (depth < max_depth) {
        int k = comment_start_find(t, 1, text + i, i, &n);
        if (k >= 0) {
          lv[++depth] = {k, 0};
          i += n;
          continue;
        }
      }
    } else if (line_end_len(text + i, code)) {
      // An unclosed inner open carries a line comment over this line end. Otherwise the returned
      // length stops before the line end.
      if (lv[depth].open == 0) {
        // With AUTO line ends a CR LF pair stays a pair: the CR is no part
        // of the comment.
        int end = (code == 3 && i > position + start_len && text[i - 1] == '\r') ? i - 1 : i;
        int len = end - position;
        if (mode == 1) {
          blank_keep_line_ends(text + position, len, 0);
          // Option bit 3 also blanks what stands before the comment on its line, in mode 1 only.
          if (c.options & 8) blank_line_before(text + position, position);
        }
        return len;
      }
      // The comment goes on over this line end: the line is passed.
      if (lines) ++*lines;
    }
    // Steps one whole character, so the trailing bytes of a multi-byte character are never taken
    // as delimiters.
    i += char_step(text + i, encoding);
  }

  // The text ended inside the comment. A line comment is blanked to the end
  // of the text; a block comment without its end is stepped over but kept.
  int len = length - position;
  // Only the innermost open level decides between blanking and keeping.
  if (mode == 1 && end_texts(d->comments[lv[depth].item]) == 0) {
    blank_keep_line_ends(text + position, len, 0);
    if (d->comments[lv[depth].item].options & 8) blank_line_before(text + position, position);
  }
  return len;
}

int scan_delimited(char* text, int position, int length, const lang_def* def, int* lines, int code,
                   int nesting, int mode, int encoding) {
  return scan_delimited(scan_tables_of(def), text, position, length, lines, code, nesting, mode, encoding);
}

namespace {

// The text whose first bytes are a blanked byte-order mark, and their number.
const char* g_bom_text = nullptr;
// These globals form a stack through each bom_columns' saved copy, and they are read by column_of
// on every call.
int g_bom_skip = 0;

}  // namespace

// The outer scope is saved even when skip is 0, so the destructor restores exactly what was there.
bom_columns::bom_columns(const char* text, int skip) : saved_text_(g_bom_text), saved_skip_(g_bom_skip) {
  if (skip <= 0) return;
  g_bom_text = text;
  g_bom_skip = skip;
}

bom_columns::~bom_columns() {
  g_bom_text = saved_text_;
  g_bom_skip = saved_skip_;
}

// Only the exact pointer that the live scope noted matches; null and any other pointer give 0.
int bom_columns_skipped(const char* text) { return text != nullptr && text == g_bom_text ? g_bom_skip : 0; }

int column_of(const char* p, int position) {
  int k = 0;
  while (k < position && p[-k - 1] != '\r' && p[-k - 1] != '\n') ++k;
  // k == position means the walk reached the text's start, that is, the first line. Example:
  // position 5 with a skip of 3 gives k = 2 and column 3.
  if (k == position) k = std::max(0, k - bom_columns_skipped(p - position));
  return k + 1;
}

int text_before_on_line(const char* p, int position, int bom, int encoding) {
  // With a byte-order mark the backward walk stops at offset 3.
  const int floor = bom ? 3 : 0;
  int start = position;
  while (start > floor && p[start - position - 1] != '\r' && p[start - position - 1] != '\n') --start;
  bool two_byte = false;  // ISO-2022-JP: after ESC $ B
  int i = start;
  while (i < position) {
    const char* q = p + (i - position);
    unsigned char b = ub(*q);
    // An ESC opens a 3-byte sequence. Only ESC $ B enters the two-byte mode, and any other ESC
    // leaves it.
    if (encoding == 4 && b == 0x1B) {
      two_byte = q[1] == '$' && q[2] == 'B';
      i += 3;
      continue;
    }
    if (encoding == 4 && two_byte && b > 0x20) {
      if (q[0] == '!' && q[1] == '!') {
        i += 2;
        continue;
      }
      return 1;
    }
    if (b <= 0x20) {
      ++i;
      continue;
    }
    int fw = fullwidth_blank_len(q, encoding);
    if (fw == 0) return 1;
    i += fw;
  }
  return 0;
}

int blank_line_before(char* p, int position) {
  // p itself is not touched, and position keeps the walk inside the text.
  for (int k = 1; k <= position && p[-k] != '\r' && p[-k] != '\n'; ++k) p[-k] = 0;
  return 0;
}
