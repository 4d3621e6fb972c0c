// Embedded script blocks ([MULTSCR]): a start text switches the rest of the
// text to another language definition until the block's end text. The
// recogniser `multscr_switch` finds a start or end text at a position; the
// script_stack follows the switches for a walk over a text, saving up to 15
// enclosing definitions under the file's own.
#pragma once

#include <cstdint>

#include "config/lang_def.h"
#include "engine/count/scan_tables.h"

// Length of a script-block start or end text at position, 0 when none.
// A start of an item of def sets *item to its index and puts the word that
// follows the item's keyword on this line into g_pending_name (emptied
// when the item has no keyword); otherwise, inside a block (enclosing_item 0
// or more), the end text of the enclosing definition's item sets *item to -1.
int multscr_switch(int* item, const char* text, int position, const lang_def* def, const lang_def* enclosing,
                   int enclosing_item);

class script_stack {
 public:
  // What a step met.
  enum outcome { kNone = 0, kStartSwitched, kStartNotLoaded, kEnd };

  explicit script_stack(const lang_def* file_def);

  // The definition in force at the current position, and its tables.
  const lang_def* current() const { return current_; }
  const scan_tables& tables() const { return *tables_; }
  const lang_def* enclosing() const { return saved_[top_].def; }
  int enclosing_item() const { return saved_[top_].item; }

  // Tries a start or end text at position and follows it: a start whose
  // language is a loaded definition switches to it (saving the definition
  // left while fewer than 15 are saved), one whose language is not loaded
  // is only stepped over; an end returns to the definition saved last.
  // Returns the length to step over (0 when nothing is there) and writes
  // what was met to *met. With set_name a start also sets the pending
  // module name as multscr_switch does.
  // Most positions hold no byte that may begin either, which one table read
  // each tells, inline.
  int step(const char* text, int position, outcome* met, bool set_name = false) {
    *met = kNone;
    const unsigned char b = static_cast<unsigned char>(text[position]);
    if (!tables_->script_start[b] && !end_first_.has(b)) return 0;
    return step_here(text, position, met, set_name);
  }

  // The bytes at which the end text of the block in force may begin (none
  // outside a block).
  const byte_set& end_first_bytes() const { return end_first_; }

 private:
  struct entry {
    int item;  // the item of def that opened the block above it, -1 none
    const lang_def* def;
  };
  // step at a byte that may begin a start or an end text.
  int step_here(const char* text, int position, outcome* met, bool set_name);
  void enter(const lang_def* def);

  static constexpr int kMaxSaved = 15;
  entry saved_[kMaxSaved + 1];
  int top_ = 0;
  const lang_def* current_;
  const scan_tables* tables_;
  byte_set end_first_;
};

namespace count_detail {

// The stop table of a walk: 1 at every byte at which one of the kinds in
// kind_mask of the definition in force, a script start or end (when the walk
// follows script blocks), a Shift_JIS lead byte (encoding 2) or NUL may
// begin. Every other byte is a plain one-byte step.
void build_stop_table(std::uint8_t stop[256], const scan_tables& t, std::uint8_t kind_mask,
                      const script_stack* scripts, int encoding);

// A stop table of build_stop_table with its small set (small_set_of) and
// the search over it.
struct prepared_stops {
  std::uint8_t stop[256];
  small_byte_set small;
  byte_finder find;
};

// The stop table that build_stop_table gives for the kinds of t, with a
// script stack that has entered no block yet (scripts true: script starts
// stop) or none, plus extra_byte (0 adds nothing: NUL stops always), and its
// small set and search. Kept for the most recent tables and masks, so that
// passes run once per record do not build the same table and search for
// every record. The result stays valid only until the next call (no walk
// calls it again before it ends); a walk builds a table of its own when it
// needs another.
const prepared_stops& prepared_stop_table(const scan_tables& t, std::uint8_t kind_mask, bool scripts, int encoding,
                                          unsigned char extra_byte);

// The stops of a walk that follows script blocks: a copy of the prepared
// search of the definition it starts in, until the walk enters or leaves a
// block; from then on the search of a table of its own, built for the stack
// at that point.
class script_stops {
 public:
  explicit script_stops(const prepared_stops& first) : find_(first.find) {}
  MIRTO_SCAN_INLINE int next(const char* text, int from, int length) const { return find_.next(text, from, length); }
  void rebuild(const script_stack& scripts, std::uint8_t kinds, int encoding) {
    build_stop_table(stop_, scripts.tables(), kinds, &scripts, encoding);
    find_.reset(stop_);
  }

 private:
  byte_finder find_;
  std::uint8_t stop_[256];
};

}  // namespace count_detail
