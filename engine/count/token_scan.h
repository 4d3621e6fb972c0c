// Counted tokens ([CNTSTR] items): the scan that keeps each item's nesting
// counters (depth and openings, inside the loaded definition) as a walk
// passes its opening and closing texts, for module cutting and the
// multi-statement count. While module cutting scans, it also pops the
// class stack at the token that [CLSEND] names; the stack belongs to module
// cutting and is reached through class_stack_hook.
#pragma once

#include <cstdint>

#include "config/lang_def.h"
#include "engine/count/scan_tables.h"

// The class stack of module cutting, as the token scan sees it.
class class_stack_hook {
 public:
  // Writes the [CLSEND] item's depth saved with the top entry; false when
  // the stack is empty.
  virtual bool top_saved_depth(std::int32_t* depth) const = 0;
  // Removes the top entry.
  virtual void pop() = 0;

 protected:
  ~class_stack_hook() = default;
};

// Updates the counters of every item whose opening or closing text matches
// at p (the text at position) and returns the length of the token chosen
// there, 0 when none: the shortest match, an opening before a closing of the
// same length, and among openings or closings of the same length the first
// tried (openings in definition order, closings from the last item to the
// first). *item is its [CNTSTR] index (-1 none), *kind 1 for an opening and 2
// for a closing. classes: the class stack to pop at the [CLSEND] token while
// module cutting scans; null scans without popping.
int token_scan(const char* p, int position, lang_def* def, int* item, int* kind, int code,
               class_stack_hook* classes);
namespace count_detail {

// Whether the [CLSEND] token is among the items (in class mode): its match
// may pop a class entry, which only the general scan does.
inline bool may_pop_class(const lang_def* def, std::uint64_t items, bool class_mode) {
  return class_mode && def->clsend.item >= 0 && def->clsend.item < 64 && ((items >> def->clsend.item) & 1);
}

// Whether the byte alone decides the token at b (scan_tables::token_single)
// and no class entry can be popped there.
inline bool single_byte_token_at(const scan_tables& t, const lang_def* def, unsigned char b, bool class_mode) {
  return t.token_single[b] && !may_pop_class(def, t.token_open[b] | t.token_close[b], class_mode);
}

// Whether the byte at p, or with longer texts beside one-byte ones the byte
// after it (scan_tables::token_split), decides alone which items match
// there: then *opens and *closes are those items.
inline bool tokens_decided_at(const scan_tables& t, const char* p, std::uint64_t* opens, std::uint64_t* closes) {
  const auto b = static_cast<unsigned char>(p[0]);
  if (t.token_single[b]) {
    *opens = t.token_open[b];
    *closes = t.token_close[b];
    return true;
  }
  if (t.token_split[b] && !t.token_splits[t.token_split[b] - 1].second.has(static_cast<unsigned char>(p[1]))) {
    *opens = t.token_splits[t.token_split[b] - 1].open1;
    *closes = t.token_splits[t.token_split[b] - 1].close1;
    return true;
  }
  return false;
}

// tokens_decided_at where, besides, no class entry can be popped, for
// single_byte_tokens.
inline bool tokens_decided(const scan_tables& t, const lang_def* def, const char* p, bool class_mode,
                           std::uint64_t* opens, std::uint64_t* closes) {
  const auto b = static_cast<unsigned char>(p[0]);
  if (t.token_single[b]) {
    *opens = t.token_open[b];
    *closes = t.token_close[b];
  } else if (t.token_split[b] && !t.token_splits[t.token_split[b] - 1].second.has(static_cast<unsigned char>(p[1]))) {
    *opens = t.token_splits[t.token_split[b] - 1].open1;
    *closes = t.token_splits[t.token_split[b] - 1].close1;
  } else {
    return false;
  }
  return !may_pop_class(def, *opens | *closes, class_mode);
}

// The token scan where single_byte_token_at or tokens_decided holds: every
// item of the masks matches, so only the counters move. The first opening
// item, else the last closing one, is the token, as the general scan's
// choice gives.
inline int single_byte_tokens(lang_def* def, std::uint64_t opens, std::uint64_t closes, int* item, int* kind) {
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
  }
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
  }
  return *item < 0 ? 0 : 1;
}

// single_byte_tokens where the [CLSEND] item is among the items of the
// byte b that decided them: the class entry is popped as the general scan
// pops it.
int single_byte_tokens_popping(lang_def* def, unsigned char b, std::uint64_t opens, std::uint64_t closes, int* item,
                               int* kind, class_stack_hook* classes);

// The general scan, for a position that tokens_decided left open.
int token_scan_here(const scan_tables& t, lang_def* def, const char* p, int position, int* item, int* kind, int code,
                    class_stack_hook* classes);
}
// Most positions are dismissed by one table read, inline.
inline int token_scan(const scan_tables& t, lang_def* def, const char* p, int position, int* item, int* kind,
                      int code, class_stack_hook* classes) {
  const auto b = static_cast<unsigned char>(*p);
  *item = -1;
  *kind = 0;
  if (!(t.kinds[b] & kScanToken)) return 0;
  std::uint64_t opens = 0, closes = 0;
  if (count_detail::tokens_decided_at(t, p, &opens, &closes)) {
    if (!count_detail::may_pop_class(def, opens | closes, classes != nullptr && def->clsend.flag == 1))
      return count_detail::single_byte_tokens(def, opens, closes, item, kind);
    return count_detail::single_byte_tokens_popping(def, b, opens, closes, item, kind, classes);
  }
  return count_detail::token_scan_here(t, def, p, position, item, kind, code, classes);
}
