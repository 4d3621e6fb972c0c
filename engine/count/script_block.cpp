// Script-block recogniser and the script stack of a walk.
#include "engine/count/script_block.h"

#include "config/text_utils.h"
#include "engine/count/scan_common.h"
#include "engine/count/unit_image.h"

using namespace count_detail;

namespace {

// Tries each item whose start text may begin at this byte, lowest index first, and only then the
// enclosing block's end text, so a start wins when both match at the same position. match_wildcard
// giving 0 means a match, with its length written to n.
int find_switch(int* item, const char* text, int position, const scan_tables& t, const lang_def* enclosing,
                int enclosing_item, bool set_name) {
  const char* p = text + position;
  const lang_def* def = t.def;
  std::uint8_t mask = t.script_start[ub(*p)];
  while (mask) {
    // The lowest set bit picks the next item to try, and the next line clears it: a mask of 0b0110
    // tries item 1, then item 2.
    int k = __builtin_ctz(mask);
    mask &= mask - 1;
    const multscr_rec& m = def->multscrs[k];
    int n = 0;
    if (match_wildcard(m.flag, p, m.start, &n) == 0) {
      *item = k;
      // In a UTF-16 text the name is taken from its units.
      if (set_name && !unit_script_name(m.flag, p, m.keyword)) modname_get(m.flag, p, m.keyword);
      return n;
    }
  }
  // The end text is looked for only inside a block, that is, when the enclosing item is a valid
  // index of the enclosing definition.
  if (enclosing != nullptr && enclosing_item >= 0 && enclosing_item < script_items(enclosing)) {
    const multscr_rec& m = enclosing->multscrs[enclosing_item];
    int n = 0;
    if (match_wildcard(m.flag, p, m.end, &n) == 0) {
      *item = -1;
      return n;
    }
  }
  return 0;
}

}  // namespace

int multscr_switch(int* item, const char* text, int position, const lang_def* def, const lang_def* enclosing,
                   int enclosing_item) {
  return find_switch(item, text, position, scan_tables_of(def), enclosing, enclosing_item, true);
}

// Entry 0 holds the file's definition with item -1, so at file level no end text is looked for and
// end_first_ stays empty.
script_stack::script_stack(const lang_def* file_def)
    : current_(file_def), tables_(&scan_tables_of(file_def)), end_first_{} {
  saved_[0] = {-1, file_def};
}

void script_stack::enter(const lang_def* def) {
  current_ = def;
  tables_ = &scan_tables_of(def);
  end_first_ = byte_set{};
  // The end bytes come from the top saved entry, whose item opened the block just entered; an item
  // of -1 leaves the set empty.
  const entry& e = saved_[top_];
  if (e.item >= 0 && e.item < script_items(e.def)) {
    const multscr_rec& m = e.def->multscrs[e.item];
    wildcard_first_bytes(m.end, m.flag, end_first_);
  }
}

int script_stack::step_here(const char* text, int position, outcome* met, bool set_name) {
  int item = -1;
  int n = find_switch(&item, text, position, *tables_, saved_[top_].def, saved_[top_].item, set_name);
  if (n == 0) return 0;
  if (item >= 0) {
    int slot = edt_find_by_name(current_->multscrs[item].language);
    // A start whose language has no loaded definition is stepped over, and the stack and current
    // definition stay as they are.
    if (slot < 0) {
      *met = kStartNotLoaded;
      return n;
    }
    // At the limit the switch still happens without a push, so the top entry, and the end text
    // looked for, stay those of the block opened before.
    if (top_ < kMaxSaved) saved_[++top_] = {item, current_};
    enter(&g_lang_defs[slot]);
    *met = kStartSwitched;
    return n;
  }
  // top_ never drops below 0, so the file's own entry is never popped; the definition left when
  // the block opened is entered again.
  saved_[top_].item = -1;
  const lang_def* back = saved_[top_].def;
  if (top_ > 0) --top_;
  enter(back);
  *met = kEnd;
  return n;
}

namespace count_detail {

void build_stop_table(std::uint8_t stop[256], const scan_tables& t, std::uint8_t kind_mask,
                      const script_stack* scripts, int encoding) {
  if (scripts) kind_mask |= kScanScript;
  for (int b = 0; b < 256; ++b) stop[b] = (t.kinds[b] & kind_mask) ? 1 : 0;
  if (kind_mask & kScanOperand)
    for (int b = 0; b < 256; ++b)
      if (t.operand_start[b]) stop[b] = 1;
  if (scripts) {
    const byte_set& ends = scripts->end_first_bytes();
    // Bit i of word w marks byte w*64+i: bit 6 of word 1 is byte 70.
    for (int w = 0; w < 4; ++w)
      for (std::uint64_t bits = ends.w[w]; bits; bits &= bits - 1) stop[w * 64 + __builtin_ctzll(bits)] = 1;
  }
  if (encoding == 2)
    for (int b = 0; b < 256; ++b)
      if (is_sjis_lead(static_cast<unsigned char>(b))) stop[b] = 1;
  // A double-byte run of ISO-2022-JP begins at an escape sequence.
  if (encoding == 4) stop[0x1B] = 1;
  // NUL always stops, because the walks rely on NUL bytes to mark where the text ends.
  stop[0] = 1;
}

namespace {

struct prepared_entry {
  const scan_tables* tables = nullptr;
  // This holds the tables' build_serial at build time, so tables that were rebuilt since do not
  // reuse an old entry.
  std::uint32_t serial = 0;
  std::uint8_t kinds = 0;
  bool scripts = false;
  int encoding = 0;
  unsigned char extra = 0;
  prepared_stops stops;
};

// Sixteen entries are replaced in turn, oldest first, however often each was hit.
constexpr int kPreparedEntries = 16;
prepared_entry g_prepared[kPreparedEntries];
int g_prepared_next = 0;

}  // namespace

const prepared_stops& prepared_stop_table(const scan_tables& t, std::uint8_t kind_mask, bool scripts, int encoding,
                                          unsigned char extra_byte) {
  for (prepared_entry& e : g_prepared)
    if (e.tables == &t && e.serial == t.build_serial && e.kinds == kind_mask && e.scripts == scripts &&
        e.encoding == encoding && e.extra == extra_byte)
      return e.stops;
  // Reusing a slot overwrites stops that an earlier call returned.
  prepared_entry& e = g_prepared[g_prepared_next];
  g_prepared_next = (g_prepared_next + 1) % kPreparedEntries;
  // A stack that has entered no block adds the script starts and no end
  // texts.
  build_stop_table(e.stops.stop, t, scripts ? kind_mask | kScanScript : kind_mask, nullptr, encoding);
  if (extra_byte != 0) e.stops.stop[extra_byte] = 1;
  e.stops.small = small_set_of(e.stops.stop);
  e.stops.find.reset(e.stops.stop, e.stops.small);
  e.tables = &t;
  e.serial = t.build_serial;
  e.kinds = kind_mask;
  e.scripts = scripts;
  e.encoding = encoding;
  e.extra = extra_byte;
  return e.stops;
}

}  // namespace count_detail
