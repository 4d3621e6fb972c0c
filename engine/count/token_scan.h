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
int token_scan_here(const scan_tables& t, lang_def* def, const char* p, int position, int* item, int* kind, int code,
                    class_stack_hook* classes);
}
// Most positions are dismissed by one table read, inline.
inline int token_scan(const scan_tables& t, lang_def* def, const char* p, int position, int* item, int* kind,
                      int code, class_stack_hook* classes) {
  if (!(t.kinds[static_cast<unsigned char>(*p)] & kScanToken)) {
    *item = -1;
    *kind = 0;
    return 0;
  }
  return count_detail::token_scan_here(t, def, p, position, item, kind, code, classes);
}
