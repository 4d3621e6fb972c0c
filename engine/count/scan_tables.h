// Look-up tables that let the recognisers of comments, strings, uncounted
// regions, script blocks, counted tokens, pre-processor directives and
// [DELSTR] words dismiss most byte positions with one table read. For each
// kind of item the tables hold, per byte value, the set of items whose text
// can begin with that byte under the item's matching rules (case folding,
// space and TAB matching each other, wildcards); inside a comment, string or
// region they hold the bytes at which anything that could end or change it
// may begin. A table only ever rules a position out, so every result stays
// that of trying each item in turn.
//
// The tables of a definition are built on first use and cached per
// definition slot (and for a few definitions outside g_lang_defs, which tests
// build). scan_tables_of compares a compact signature of every input the
// tables depend on with the one they were built from and rebuilds them when
// the definition changed, so a reloaded definition is never read through
// stale tables. Passes call it once per text (and at each script-block
// switch); nothing is allocated while a text is walked. A sequence of passes
// over one text, during which no definition can change, pins the file's
// definition (scan_tables_pin) so that its tables are checked once.
#pragma once

#include <cstdint>

#include "config/lang_def.h"
#include "engine/count/byte_scan.h"
#include "engine/count/scan_common.h"

// A set of byte values.
struct byte_set {
  std::uint64_t w[4];
  bool has(unsigned char b) const { return (w[b >> 6] >> (b & 63)) & 1u; }
  void add(unsigned char b) { w[b >> 6] |= std::uint64_t{1} << (b & 63); }
  void add_all() { w[0] = w[1] = w[2] = w[3] = ~std::uint64_t{0}; }
};

// Summary bits of scan_tables::kinds: which kinds of item can begin at a byte.
enum : std::uint8_t {
  kScanComment = 1,
  kScanString = 2,
  kScanNocount = 4,
  kScanScript = 8,  // a [MULTSCR] start text
  kScanToken = 16,  // a [CNTSTR] opening or closing text
  kScanPrepro = 32,
  kScanDelstr = 64,
  // Never set in kinds: asks a stop table (build_stop_table) to stop at the
  // start bytes of operand literals too (operand_start).
  kScanOperand = 128,
};

struct scan_tables {
  const lang_def* def;  // the definition the tables were built for
  std::uint32_t build_serial;  // differs for every build, so that what is kept for the tables can tell a rebuild

  std::uint8_t kinds[256];

  // Per byte value: items (bit i = item i, in definition order) whose start
  // text can begin with that byte.
  std::uint64_t comment_start[256][2];
  std::uint64_t comment_with_end[2];  // [COMMENT] items that have end texts
  std::uint64_t nocomment_start[256];
  std::uint64_t nocount_start[256];
  std::uint64_t nocount_with_end;
  std::uint8_t string_start[256];
  // [STRING] items read as operand literals (string_operand_of): walks step
  // over them where scan_operand_literal's rules say one may begin.
  std::uint8_t operand_start[256];
  std::uint8_t script_start[256];
  std::uint64_t token_open[256];
  std::uint64_t token_close[256];
  // 1 where every text of token_open and token_close that can begin at the
  // byte is that one byte, no item there asks for whole words, and the byte
  // is no line end: the byte alone decides which texts match.
  std::uint8_t token_single[256];
  // Where longer texts begin beside texts of one byte (the one-byte texts as
  // token_single asks), token_split is 1 + the index of the byte's entry in
  // token_splits (0: none; the first 16 such bytes have one): when the next
  // byte is not in its second set, no longer text matches, and the items of
  // open1 and close1 (those with a text of that one byte) are the ones that
  // do.
  struct token_split_rec {
    std::uint64_t open1;
    std::uint64_t close1;
    byte_set second;
  };
  std::uint8_t token_split[256];
  token_split_rec token_splits[16];
  int token_split_count;
  std::uint64_t prepro_start[256];
  std::uint64_t prepro_with_next;  // [PREPRO] items with further directives
  std::uint16_t delstr_start[256];

  // Per item: the bytes at which, inside it, something may end or change it.
  // comment_inside: end, open and close texts, CR, LF and NUL;
  // comment_inside_nested adds the start texts that open a deeper level.
  byte_set comment_inside[128];
  byte_set comment_end_first[128];  // the bytes at which an end text may begin
  byte_set comment_inside_nested[128];
  // nocount_inside: end texts, nested starts, comments, strings, CR, LF, NUL.
  byte_set nocount_inside[64];
  // string_inside: escape and end texts, CR, LF and NUL, and the start of a
  // template's code region. string_region_inside: what a template's code
  // region reacts to: its end text, its nesting byte, comments, strings, CR,
  // LF and NUL.
  byte_set string_inside[8];
  byte_set string_region_inside[8];
  // prepro_next: the further directives of the item. prepro_inside adds
  // what a group of the item reacts to: nested opening directives (items
  // with further directives only), comments, strings, CR, LF and NUL.
  byte_set prepro_next[64];
  byte_set prepro_inside[64];

  // The inside sets above in the form of the 16-byte search, for the walks
  // through a comment, region, string or directive group.
  count_detail::small_byte_set comment_inside_small[128];
  count_detail::small_byte_set comment_inside_nested_small[128];
  count_detail::small_byte_set nocount_inside_small[64];
  count_detail::small_byte_set string_inside_small[8];
  count_detail::small_byte_set string_region_inside_small[8];
  count_detail::small_byte_set prepro_inside_small[64];

  // Per [STRING] item: the lengths of its start text proper, end text (as
  // held; a tagged end is made per string) and escape text, its kind (1
  // tagged) and where its tag terminator begins in its start text. A
  // template (string_template_of) has its end text at end_at and the start
  // and end texts of its code region at region_open and region_close (with
  // their lengths); region_open_len is 0 for every other item.
  struct string_info {
    std::int8_t start_len;
    std::int8_t end_len;
    std::int8_t escape_len;
    std::int8_t kind;
    std::int8_t terminator;
    std::int8_t end_at;
    std::int8_t region_open;
    std::int8_t region_open_len;
    std::int8_t region_close;
    std::int8_t region_close_len;
    std::int8_t end_tabs;  // string_tag_end_tabs
    // An operand literal (string_operand_of): 1, and where its pair's two
    // bytes stand in its end text; else 0.
    std::int8_t operand;
    std::int8_t pair_at;
  };
  string_info strings[8];
};

// The tables of def, rebuilt first when the definition changed since they
// were built. The reference stays valid until the next call for a
// definition that shares its cache entry (never within one pass over a
// text, where the definitions met are at most the file's own and those of
// its script blocks).
const scan_tables& scan_tables_of(const lang_def* def);

// While it lives, scan_tables_of(def) for the pinned definition gives its
// tables without comparing the definition with the one they were built from
// (and its cache entry is never given to another definition). For a
// sequence of passes over one text, during which the definition cannot
// change. Pins nest (a stack of objects on the one engine thread).
class scan_tables_pin {
 public:
  explicit scan_tables_pin(const lang_def* def);
  ~scan_tables_pin();
  scan_tables_pin(const scan_tables_pin&) = delete;
  scan_tables_pin& operator=(const scan_tables_pin&) = delete;

  const lang_def* def() const { return def_; }
  const scan_tables* tables() const { return tables_; }
  const scan_tables_pin* previous() const { return previous_; }

 private:
  const lang_def* def_;
  const scan_tables* tables_;
  const scan_tables_pin* previous_;
};

// While it lives, the tables of a definition, once checked against the
// definition, are given again without comparing it (scan_tables_of). For a
// run over many records (a count or a compare), during which no definition
// can change: each record's passes would otherwise check the tables of its
// definition again. Scopes nest; the last one to end forgets what was
// checked.
class scan_tables_run {
 public:
  scan_tables_run();
  ~scan_tables_run();
  scan_tables_run(const scan_tables_run&) = delete;
  scan_tables_run& operator=(const scan_tables_run&) = delete;
};

// Makes the next scan_tables_of of every definition compare the definition
// with its tables again, inside a scan_tables_run too: for the texts of a
// definition rewritten in place during a run (the UTF-16 unit image).
void scan_tables_recheck();

// While a scan_tables_run lives, a number that stays the same as long as no
// definition can have changed (each scan_tables_recheck gives a new one); 0
// outside every run. What is prepared from a definition may be kept under
// it.
std::uint32_t scan_tables_check_serial();

// The number of the outermost live scan_tables_run scope, which no recheck
// changes; 0 outside every scope.
std::uint32_t scan_tables_run_id();

// Adds to out the bytes at which a match of the wildcard pattern
// (match_wildcard with the case mode given) can begin.
void wildcard_first_bytes(const char* pattern, int mode, byte_set& out);

namespace count_detail {
// The search through the inside of a comment, region, string or directive
// group: the first offset from a position at which a byte of the item's
// inside set stands (or, for a Shift_JIS text, a lead byte), length when
// none does before it. The 16-byte search is prepared once per set and kept
// while the walk stays in it; a set too large for it is searched byte by
// byte up to the NUL after the text. An ISO-2022-JP text also stops at every
// ESC, where the walk steps over a double-byte run whole (char_step).
class inside_search {
 public:
  explicit inside_search(int encoding) : sjis_(encoding == 2), jis_(encoding == 4) {}
  MIRTO_SCAN_INLINE int next(const char* text, int i, int length, const byte_set& set, const small_byte_set& small) {
    if (jis_) {
      while (i < length && !set.has(ub(text[i])) && text[i] != 0x1B) ++i;
      return i < length ? i : length;
    }
    if (!small.usable) {
      while (!set.has(ub(text[i])) && !(sjis_ && is_sjis_lead(ub(text[i])))) ++i;
      return i;
    }
    if (&small != prepared_) {
      finder_ = small_finder(small, sjis_);
      prepared_ = &small;
    }
    return finder_.next(text, i, length);
  }

  // Takes finder, made before for small (and for the encoding), for the
  // walk through small's set.
  void prepare(const small_byte_set& small, const small_finder& finder) {
    finder_ = finder;
    prepared_ = &small;
  }

 private:
  bool sjis_;
  bool jis_;
  const small_byte_set* prepared_ = nullptr;
  small_finder finder_;
};
}  // namespace count_detail

// Item counts of a definition limited to the sizes of their arrays, so that
// a record with a count out of range is never read beyond its items.
namespace count_detail {
template <typename T>
inline int clamp_count(T v, int max) {
  return v < 0 ? 0 : (v > max ? max : static_cast<int>(v));
}
inline int comment_items(const lang_def* d) { return clamp_count(d->comment_count, 128); }
inline int nocount_items(const lang_def* d) { return clamp_count(d->nocount_count, 64); }
inline int string_items(const lang_def* d) { return clamp_count(d->string_count, 8); }
inline int token_items(const lang_def* d) { return clamp_count(d->cntstr_count, 64); }
inline int script_items(const lang_def* d) { return clamp_count(d->multscr_count, 8); }
inline int prepro_items(const lang_def* d) { return clamp_count(d->prepro_count, 64); }
inline int headjdg_items(const lang_def* d) { return clamp_count(d->headjdg_count, 64); }
inline int nocomment_items(const lang_def* d) { return clamp_count(d->nocomment_count, 64); }
inline int delstr_items(const lang_def* d) { return clamp_count(d->delstr_count, 16); }
inline int end_texts(const comment_rec& c) { return clamp_count(c.end_count, 8); }
inline int closing_texts(const cntstr_rec& c) { return clamp_count(c.n, 8); }
inline int further_directives(const prepro_rec& p) { return clamp_count(p.n, 8); }
}  // namespace count_detail
