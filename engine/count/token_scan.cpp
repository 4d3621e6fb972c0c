// The counted-token scan.
#include "engine/count/token_scan.h"

#include "config/text_utils.h"
#include "engine/count/scan_common.h"

using namespace count_detail;

namespace {

// match_loose for the texts of counted tokens; a text of one byte (braces,
// parentheses, separators) is compared in place, as match_loose would.
inline int token_match(int options, const char* p, const char* text, int* n) {
  if (text[1] == '\0') {
    unsigned char a = ub(*p), b = ub(*text);
    if (options & 4) {
      if (a >= 'a' && a <= 'z') a = static_cast<unsigned char>(a - 32);
      if (b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 32);
    }
    *n = 1;
    return a != 0 && (a == b || ((a == ' ' || a == '\t') && (b == ' ' || b == '\t'))) ? 0 : -1;
  }
  const int quick = loose_match_quick(p, text, options, n);
  if (quick >= 0) {
    if (quick == 0) *n = 1;
    return quick == 1 ? 0 : -1;
  }
  return match_loose(options, p, text, n);
}

// Pops the top class entry when the [CLSEND] token's depth, less the depth
// saved with that entry, equals the [CLSEND] value.
void maybe_pop_class(const lang_def* d, const cntstr_rec& c, class_stack_hook* classes) {
  std::int32_t saved = 0;
  if (classes->top_saved_depth(&saved) && c.depth - saved == d->clsend.value) classes->pop();
}

}  // namespace

int count_detail::token_scan_here(const scan_tables& t, lang_def* def, const char* p, int position, int* item,
                                  int* kind, int code, class_stack_hook* classes) {
  *item = -1;
  *kind = 0;
  unsigned char b = ub(*p);
  std::uint64_t opens = t.token_open[b];
  std::uint64_t closes = t.token_close[b];
  if (!(opens | closes)) return 0;
  const bool class_mode = classes != nullptr && def->clsend.flag == 1;
  int chosen = 0;

  while (opens) {
    int i = __builtin_ctzll(opens);
    opens &= opens - 1;
    cntstr_rec& c = def->cntstrs[i];
    int n = 0;
    if (token_match(c.options, p, c.texts[0], &n) != 0) continue;
    const int rule = c.options & 3;
    if ((rule & 1) && c.depth != 0) continue;
    if ((rule & 2) && is_identifier_boundary(p, n, position) != 0) continue;
    ++c.depth;
    ++c.openings;
    if (*item < 0 || n < chosen) {
      *item = i;
      *kind = 1;
      chosen = n;
    }
    if (class_mode && i == def->clsend.item && def->clsend.text == 0) maybe_pop_class(def, c, classes);
  }

  while (closes) {
    int i = 63 - __builtin_clzll(closes);
    closes &= ~(std::uint64_t{1} << i);
    cntstr_rec& c = def->cntstrs[i];
    // A closing text is passed over while the depth is below 1, and the
    // depth moves only at the text accepted, which ends the item's turn.
    if (c.depth < 1) continue;
    const bool whole_word = (c.options & 3) >= 2;
    for (int j = 1; j <= closing_texts(c); ++j) {
      if (c.texts[j][0] == 0) continue;
      int n = 0;
      if (token_match(c.options, p, c.texts[j], &n) != 0) continue;
      if (whole_word && is_identifier_boundary(p, n, position) != 0) continue;
      --c.depth;
      if (*item < 0 || n < chosen) {
        *item = i;
        *kind = 2;
        chosen = n;
      }
      // A closing text that is a line end ends every open level at once.
      if (line_end_len(c.texts[j], code)) c.depth = 0;
      if (class_mode && i == def->clsend.item && def->clsend.text == j) maybe_pop_class(def, c, classes);
      break;
    }
  }
  return chosen;
}

int count_detail::single_byte_tokens_popping(lang_def* def, unsigned char b, std::uint64_t opens,
                                             std::uint64_t closes, int* item, int* kind, class_stack_hook* classes) {
  const int clsend = def->clsend.item;
  while (opens) {
    const int i = __builtin_ctzll(opens);
    opens &= opens - 1;
    cntstr_rec& c = def->cntstrs[i];
    if ((c.options & 1) && c.depth != 0) continue;
    ++c.depth;
    ++c.openings;
    if (*item < 0) {
      *item = i;
      *kind = 1;
    }
    if (i == clsend && def->clsend.text == 0) maybe_pop_class(def, c, classes);
  }
  const char here[2] = {static_cast<char>(b), '\0'};
  while (closes) {
    const int i = 63 - __builtin_clzll(closes);
    closes &= ~(std::uint64_t{1} << i);
    cntstr_rec& c = def->cntstrs[i];
    if (c.depth < 1) continue;
    --c.depth;
    if (*item < 0) {
      *item = i;
      *kind = 2;
    }
    if (i != clsend) continue;
    // The closing text that the general scan takes: the first of the item's
    // one-byte texts that matches here.
    for (int j = 1; j <= closing_texts(c); ++j) {
      int n = 0;
      if (c.texts[j][0] == 0 || token_match(c.options, here, c.texts[j], &n) != 0) continue;
      if (def->clsend.text == j) maybe_pop_class(def, c, classes);
      break;
    }
  }
  return *item < 0 ? 0 : 1;
}

int token_scan(const char* p, int position, lang_def* def, int* item, int* kind, int code,
               class_stack_hook* classes) {
  return token_scan(scan_tables_of(def), def, p, position, item, kind, code, classes);
}
