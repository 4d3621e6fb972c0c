// [NOCOUNT] regions over byte texts.
#include "engine/count/nocount_scan.h"

#include "config/text_utils.h"
#include "engine/count/byte_scan.h"
#include "engine/count/comment_scan.h"
#include "engine/count/scan_common.h"
#include "engine/count/script_block.h"
#include "engine/count/string_scan.h"

using namespace count_detail;

namespace {

// The nesting stack lv holds at most this many item indices, so depth stays at or below 15 and a
// further start text inside the fifteenth level is ordinary text.
constexpr int kMaxLevels = 16;

// Any position rule of a [NOCOUNT] item (1, 2 or 3) asks for a whole word.
bool whole_word_holds(const comment_rec& c, const char* p, int position, int length) {
  // Option bits 1 and 2 ask for a whole word: the match of n bytes at position must then stand at
  // an identifier boundary, which is_identifier_boundary reports as 0.
  return (c.options & 3) == 0 || is_identifier_boundary(p, length, position) == 0;
}

}  // namespace

int nocount_start_find(const scan_tables& t, int mode, const char* p, int position, int* length) {
  // Bit i of the mask is set when item i's start text can begin with this byte; mode 1 (a start
  // nested inside a region) keeps only items that have end texts.
  std::uint64_t mask = t.nocount_start[ub(*p)];
  if (mode == 1) mask &= t.nocount_with_end;
  while (mask) {
    // Items are tried from the lowest set bit up, so when two items match at the same byte, the
    // one with the lower index is returned.
    int i = __builtin_ctzll(mask);
    mask &= mask - 1;
    const comment_rec& c = t.def->nocounts[i];
    int n = 0;
    if (match_loose(c.options, p, c.texts[0], &n) == 0 && whole_word_holds(c, p, position, n)) {
      *length = n;
      return i;
    }
  }
  return -1;
}

int nocount_start_find(int mode, const char* p, int position, const lang_def* def, int* length) {
  return nocount_start_find(scan_tables_of(def), mode, p, position, length);
}

int nocount_end_find(const scan_tables& t, const char* p, int position, int item, int* length) {
  // An item index outside the definition's [NOCOUNT] items finds no end. Otherwise end texts 1..n
  // are tried in order, and the first that matches is returned.
  if (item < 0 || item >= nocount_items(t.def)) return -1;
  const comment_rec& c = t.def->nocounts[item];
  for (int j = 1; j <= end_texts(c); ++j) {
    int n = 0;
    if (match_loose(c.options, p, c.texts[j], &n) == 0 && whole_word_holds(c, p, position, n)) {
      *length = n;
      return j;
    }
  }
  return -1;
}

int nocount_end_find(const char* p, int position, const lang_def* def, int item, int* length) {
  return nocount_end_find(scan_tables_of(def), p, position, item, length);
}

int count_detail::scan_nocount_here(const scan_tables& t, char* text, int position, int length, int* lines,
                                    int code, int nesting, int encoding) {
  int start_len = 0;
  int first = nocount_start_find(t, 0, text + position, position, &start_len);
  if (first < 0) return 0;
  const lang_def* d = t.def;
  int lv[kMaxLevels];
  int depth = 0;
  lv[0] = first;
  inside_search search(encoding);
  int end = -1;  // where the region ended, when it did before the end of the text
  int n = 0;

  // The walk starts after the start text. lv[depth] is the innermost open item, whose inside set
  // and end texts decide what the search stops at.
  int i = position + start_len;
  while (i < length) {
    const int item = lv[depth];
    const comment_rec& c = d->nocounts[item];
    i = search.next(text, i, length, t.nocount_inside[item], t.nocount_inside_small[item]);
    if (i >= length) break;

    if (end_texts(c) > 0) {
      if (line_end_len(text + i, code) && lines) ++*lines;
      // An end text closes only the innermost level. The region itself ends only when level 0
      // closes, and end then points just past that end text.
      if (nocount_end_find(t, text + i, i, item, &n) > 0) {
        i += n;
        if (depth > 0) {
          --depth;
          continue;
        }
        end = i;
        break;
      }
      // A start text is looked for only where no end text matched and a level is still free, so at
      // the same byte an end wins over a nested start.
      if (depth < kMaxLevels - 1) {
        int k = nocount_start_find(t, 1, text + i, i, &n);
        if (k >= 0) {
          lv[++depth] = k;
          i += n;
          continue;
        }
      }
    } else if (line_end_len(text + i, code)) {
      end = i;
      if (c.options & 8) blank_line_before(text + position, position);
      break;
    }

    // Comments, strings and operand literals inside the region are stepped over whole. This is why
    // an end text written inside a string does not close the region.
    n = scan_delimited(t, text, i, length, lines, code, nesting, 0, encoding);
    if (n == 0) n = scan_string_literal(t, text, i, length, lines, code, encoding);
    if (n == 0) n = scan_operand_literal(t, text, i, length, code, nesting, encoding);
    i += n ? n : char_step(text + i, encoding);
  }

  if (end < 0) {
    // The text ended inside the region: a region that runs to its line end
    // is blanked to the end of the text; one whose end text never came
    // stays in the text, though its length counts as removed.
    const comment_rec& c = d->nocounts[first];
    if (end_texts(c) == 0) {
      blank_keep_line_ends(text + position, length - position, 0);
      if (c.options & 8) blank_line_before(text + position, position);
    }
    return length - position;
  }

  blank_keep_line_ends(text + position, end - position, 0);
  // The blanks after the region, up to and including the line end that
  // follows them, go with it, so that a region that fills the rest of its
  // line leaves no empty line behind.
  int j = end;
  // For example, a region ending before "  \nx" has its two spaces and the LF set to NUL. The
  // returned length then reaches the x, and the loop stops at the first line end or non-blank
  // byte.
  while (j < length && ub(text[j]) <= 0x20) {
    int le = line_end_len(text + j, code);
    if (le) {
      for (int k = 0; k < le; ++k) text[j + k] = 0;
      j += le;
      break;
    }
    text[j++] = 0;
  }
  return j - position;
}

int scan_nocount(char* text, int position, int length, const lang_def* def, int* lines, int code, int nesting,
                 int encoding) {
  return scan_nocount(scan_tables_of(def), text, position, length, lines, code, nesting, encoding);
}

bool nocount_may_strip(const lang_def* def) { return nocount_items(def) != 0 || script_items(def) != 0; }

int strip_nocount(char* text, int length, const lang_def* def, int code, int nesting, int encoding) {
  if (!nocount_may_strip(def)) return 0;
  script_stack scripts(def);
  const std::uint8_t kinds = kScanNocount | kScanComment | kScanString | kScanOperand;
  script_stops stops(prepared_stop_table(scripts.tables(), kinds, true, encoding, 0));
  int removed = 0;
  int lines = 0;
  int i = 0;
  while (i < length) {
    i = stops.next(text, i, length);
    if (i >= length) break;
    const scan_tables& t = scripts.tables();
    // [NOCOUNT] is tried before comments and strings, so a region start that is also a comment
    // start is taken as a region.
    int n = scan_nocount(t, text, i, length, &lines, code, nesting, encoding);
    if (n) {
      removed += n;
      i += n;
      continue;
    }
    n = scan_delimited(t, text, i, length, &lines, code, nesting, 0, encoding);
    if (n == 0) n = scan_string_literal(t, text, i, length, &lines, code, encoding);
    if (n == 0) n = scan_operand_literal(t, text, i, length, code, nesting, encoding);
    // The script stack is stepped only where nothing else began. When it entered or left a loaded
    // script block, the stop table is rebuilt from the tables of the definition now in force.
    if (n == 0) {
      script_stack::outcome met;
      n = scripts.step(text, i, &met);
      if (met != script_stack::kNone && met != script_stack::kStartNotLoaded) stops.rebuild(scripts, kinds, encoding);
    }
    // char_step moves by a whole character of the encoding, so a trail byte of a multibyte
    // character is never taken as the start of a region.
    i += n ? n : char_step(text + i, encoding);
  }
  return removed;
}
