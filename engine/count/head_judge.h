// The module-head judges of module cutting: the state of cutting one file's
// text (cut_context), and the steps that find a module head by the
// definition's [HEADJDG] items, wait for its body to start, name it by its
// kind and open its record; module_open opens the records that script
// blocks begin. The walk over the text that calls them is modcut_file
// (module_cut.h).
//
// A [HEADJDG] item names a head token (a [CNTSTR] item and one of its texts)
// and conditions on the nesting counters that token_scan keeps: the head
// condition, body-start entries (the token that begins the body, whose
// values also bound the depth at the head) and condition entries of five
// types: 0 a text before the head on its line rejects it and, like type 2,
// its openings after the head must compare true while the head waits; 1 the
// same with the depth; 3 the openings after the body's end, up to the end of
// that line; 4 words that alone do not make a head ("else", "}").
// A type-1 entry with the value -1 whose text number names no text of its
// item (so that it neither rejects nor compares) is a wait condition (an
// item may have up to four, on different items): while its item is deeper
// than before the head token (inside the parentheses of a parameter list),
// a body-start token does not start the body yet (unless
// the item's lower bounds, below, hold there already) and the item's type-2
// conditions count nothing. Lower bounds (operator 3 or 5 on the openings of
// types 0 and 2) are tested only when the body starts.
//
// A rejecting text (types 0 and 1) that lies inside a longer [CNTSTR] token
// beginning before it, of an item that no [HEADJDG] entry names, rejects
// nothing: the walk passes such a token whole ("operator = (" in C++).
// Nor does one inside a nesting that closes right before the head token
// (blanks between) and that the head waits out after it, an item of its
// wait conditions other than its head token's own: a method's type
// parameters ("get<T = any>(", "f<T extends { a: A }>("). A line end inside
// that nesting begins no head either, so that a head whose type parameters
// span lines starts with its name.
//
// Entries of value -1, which compare nothing, say more:
// - type 1 naming the item's body-start token (its opening text): the bodies
//   that the item's heads open hold no heads. From the body start until that
//   token's depth falls below its depth there, no head is judged, so that a
//   block, a call or a label inside a function is never a module of its own.
// - type 2 naming a closing text of the item's head token: once that text
//   has closed the head token at the end of its line (nothing but blanks
//   and comments after it), the next token of the head token's item, when
//   it is a head token that begins a head on a later line, and that line
//   begins with a word and holds two words before the token (a result type
//   and a name; one word will do after a head of one word, a macro line,
//   that holds no [CLSJDG] text of kind 0: "A::~A()" is no macro line),
//   moves the waiting head there, unless a line between ends in a rejecting
//   text whose last blank the line end stands for (":" alone on its line).
//   The head keeps its start, so that the lines before (a macro such as
//   "EXPORT(2)" above a function) stay with the head that follows them, and
//   the name is taken at the new head token. A head token of another item
//   met then (a class after such a macro line) ends the waiting head and
//   begins its own. On the head's own line, a head that is a lone word (a
//   macro in place of a result type: "IFACEMETHODIMP_(ULONG) AddRef() {")
//   moves to the head token that follows its closing text after one word
//   that is no type-4 word ("T() noexcept(f())" stays).
// - type 2 naming a text of another item, with such a closing text: when
//   the closing text brings the head token's item below its depth at the
//   head token and that text follows it on its line (blanks between), the
//   parentheses were an argument list, not a parameter list
//   ("FMT_ENABLE_IF(x)>" among C++ template arguments): the waiting head
//   ends there.
//
// Kinds (how the head start is found and the name taken): 0, 2 and 4 the
// text from the head start up to the head token (2 and 4 move to the last
// head token met while waiting; 4 also clears every counter when it fails);
// 1 the head token up to the body start (its record's head length runs to
// the end of the line where the body closes); 3 a head token that begins its
// line, opened at once with its line as the head; 5 as 1 without the head
// token itself; 6 the head start up to the body start; 7 the last word
// before the head token.
#pragma once

#include <cstdint>

#include "config/lang_def.h"
#include "engine/count/code_conversion.h"
#include "engine/count/scan_tables.h"
#include "results/result_store.h"

// The state of cutting one text.
struct cut_context {
  // The text, followed by five NUL bytes, and how to read it.
  char* text = nullptr;
  int length = 0;
  int code = 0;      // [DELIMIT]
  int nesting = 0;   // [CMTMLFLG]
  int encoding = 0;  // text_encoding code
  int bom = 0;       // 1 when the text began with a UTF-8 byte-order mark
  int mdcutflg = 0;  // 1: a record's header range begins at its header comment
  const DEdEvar* conv = nullptr;
  lang_def* def = nullptr;  // the definition in force (a script block's inside one)
  const scan_tables* tables = nullptr;

  // The side's records: records[*count] is the current (open) record.
  module_rec* records = nullptr;
  std::int32_t* count = nullptr;
  std::int32_t capacity = 0;
  bool full = false;  // no further record can be opened
  int running = 0;    // number of the last "Out of module" record
  int floor = 0;      // a head starts at or after this offset: the end of the last record's head

  int line = 1;
  // The pending header comment.
  bool comment_pending = false;
  int comment_start = 0;  // offset of the start of its first line
  int comment_line = 0;
  int line_ends_since_comment = 0;
  // Whether code (a byte above 0x20 outside comments) stands after the
  // pending comment's start, known up to comment_code_from.
  bool comment_code_seen = false;
  int comment_code_from = 0;

  // The open head (head_item -1 when none).
  int head_start = -1;
  // The walk back for the open head's start is put off until something
  // depends on it (head_settle): most heads inside a body (a call
  // statement) end at their statement's end with nothing asking where they
  // began, or whether they were heads at all.
  bool head_unsure = false;
  int head_match = 0;
  int head_item = -1;
  int head_line = 0;
  // The depth of the head token's item just after the head token, and
  // whether a statement's line end has passed since that item closed again
  // (see the line-end conditions in head_judge.cpp).
  std::int32_t head_depth = 0;
  bool head_line_ended = false;
  // The depths of the items whose nesting the head waits out (its wait
  // conditions) before the head token.
  std::int32_t wait_base[4] = {};
  // Whether the last token met while the head waited was inside that
  // nesting, and the counts of the head's type-2 conditions on entering it.
  bool wait_inside = false;
  std::int32_t wait_saved[16] = {};
  // A head that moves on: its parentheses have closed since it (last) began.
  bool head_closed = false;
  // And the depth of its first body-start token at the head, and where its
  // parentheses closed.
  std::int32_t head_block = 0;
  int head_close = 0;
  // Where the head token's item first closed below head_depth (-1 not yet;
  // -2 when a token of the item has come after it), for the move of a
  // waiting head (see above).
  int move_close = -1;
  int last_item = -1;  // the last item that had a head in progress
  // The body that holds no heads (see the entries of value -1 above): its
  // [CNTSTR] token (-1 none) and that token's depth at the body start.
  int sealed_token = -1;
  std::int32_t sealed_depth = 0;

  // The ends of kind-1 bodies that the walk itself follows, instead of a
  // look-ahead over each body (see body_end_follow).
  struct followed_body {
    module_rec* rec;
    int item;
    int entry;
    int body;
    int token;
    std::int32_t base;  // the token's depth at the body start
  };
  bool follow_bodies = false;  // set by the walk when the definition allows it
  followed_body followed[16];
  int followed_count = 0;
  module_rec* last_opened = nullptr;  // the record module_head_open wrote last

  // A head whose walk back was put off (head_unsure) that met a later head
  // token of its item on its line, after its parentheses closed and with no
  // rejecting text between, moved there with its walk still put off: where
  // it began is the start that the walk finds first from these earlier
  // head tokens, in order, and then from head_match (a call chain
  // "a.b(x).c(y)" whose head ends at its ";" never asks).
  int settle_from[8] = {};
  int settle_count = 0;
  // The [HEADJDG] item whose head the next token that head_judge sees
  // begins, as the walk's gates found it while no head waited; -2 when the
  // walk did not look. head_judge takes it and sets it back to -2.
  int start_hint = -2;
};

// counter compared with value by operator: 0 equal, 1 not equal, 2 less,
// 3 greater, 4 less or equal, 5 greater or equal. 1 when it holds, 0 when
// not or for any other operator.
inline int cond_compare(std::int32_t counter, std::int32_t value, int op) {
  switch (op) {
    case 0:
      return counter == value;
    case 1:
      return counter != value;
    case 2:
      return counter < value;
    case 3:
      return counter > value;
    case 4:
      return counter <= value;
    case 5:
      return counter >= value;
    default:
      return 0;
  }
}

// 1 when the line that ends at line_end (the offset of its line end)
// continues into the next: walking back over bytes up to 0x20 (within the
// line: the line end of the code before it stops the walk), the
// definition's [STEPJOIN] text ends where the walk stops and begins a
// character of the encoding. 0 otherwise, and always for an empty
// [STEPJOIN]. code is [DELIMIT], encoding the text_encoding code.
int stepjoin_test(const char* text, int line_end, const lang_def* def, int code, int encoding);

// Removes the bytes below 0x21 at both ends of the text, in place. Returns 0.
int trim_blank(char* text);

// Copies at most 255 bytes of a CP932 text into out (256 bytes), never
// splitting a double-byte character.
void copy_name_cut(char* out, const char* name);

// Stores name into out (256 bytes): for the first [CLSJDG] item of kind 1
// whose keyword's first occurrence in name stands as a whole word, name up
// to that word, the blanks after it and the next word (which ends before a
// byte below 0x21, ':' or '{'); otherwise the whole name. At most 255
// bytes. Returns 0.
int class_name_copy(char* out, const char* name, const lang_def* def);

// The text number (0 the opening, 1..8 a closing text) of the [CNTSTR]
// token that token_scan chose at p: kind 1 gives 0, kind 2 the first
// closing text of the item that matches at p.
int token_text_at(const lang_def* def, int item, int kind, const char* p, int position);

// The first [HEADJDG] item whose head token is the token (item, text) met
// here and whose head and body-start depth conditions hold; -1 when none.
int headjdg_find(const lang_def* def, int token_item, int token_text);

// What headjdg_find tests of one [HEADJDG] item: its head token and head
// condition, and the depth bounds that its body-start entries of a value
// above 0 set at the head (one below the value), read from the counters of
// the definition it was built from.
struct head_gate {
  int token = -1;
  int text = 0;
  int op = 0;
  std::int32_t value = -1;
  int bounds = 0;
  // The first `bounds` entries are set.
  const std::int32_t* depth[8];
  std::int32_t bound[8];
  int bound_op[8];

  // Each comparison as the values that pass it: those in [lo, hi], or with
  // `other` every value but lo (operator 1). An empty range for an operator
  // that compares nothing true; the head condition's passes every value
  // when its value is below 0.
  // One unsigned comparison: x - lo, taken modulo 2^64, is at most
  // span (hi - lo) exactly when lo <= x <= hi. The empty range is
  // [INT64_MIN, INT64_MIN], which no 32-bit value reaches.
  struct range {
    std::int64_t lo = INT64_MIN;
    std::uint64_t span = 0;
    bool other = false;
    void set(std::int32_t value, int op);
    bool holds(std::int32_t x) const {
      const std::uint64_t d = static_cast<std::uint64_t>(static_cast<std::int64_t>(x)) - static_cast<std::uint64_t>(lo);
      return other ? x != lo : d <= span;
    }
  };
  range head_range;
  range bound_range[8];

  void build(const lang_def* d, const headjdg_rec& h);

  // Whether the token (token_item, token_text), now at token_depth, is the
  // item's head token and every condition holds.
  bool opens(int token_item, int token_text, std::int32_t token_depth) const {
    if (token != token_item || text != token_text) return false;
    if (value >= 0 && !head_range.holds(token_depth)) return false;
    for (int b = 0; b < bounds; ++b)
      if (!bound_range[b].holds(*depth[b])) return false;
    return true;
  }
};

// The smallest body-start value of 0 or more over all [HEADJDG] items of the
// definition, 1 when there is none: a head whose body starts at a value not
// above it is a class when its item's class flag is 0.
int headjdg_min_value(const lang_def* def);

// The head start of the item's head whose token is at match, found by
// walking back from it by the item's kind; -1 when the walk meets one of
// the item's type 0 or 1 condition texts, or when the head holds nothing
// but type-4 words.
int head_start_find(cut_context& ctx, int item, int match);

// Whether a byte above 0x20 outside comments stands in [q, to), or, with
// line set, in the rest of q's line before to.
bool code_ahead(const cut_context& ctx, int q, int to, bool line);

// Whether a head waits inside a nesting that one of its wait conditions
// waits out (a parameter list, a return type): a [CLRSTCMT] token met there
// belongs to the head and keeps its header comment.
bool head_waits_inside(const cut_context& ctx);

// The length of the longest type-4 word (one that alone makes no head) of
// any [HEADJDG] item of the definition in force that matches at position,
// 0 when none does.
int head_word_len(cut_context& ctx, int position);

// Whether the token (item, text) met while the item's head waits starts the
// body: 1 found, -1 broken, 0 not yet. *entry gets the body-start entry
// that found it (-1 when found without one).
int body_start_judge(cut_context& ctx, int item, int token_item, int token_text, int* entry);

// Follows the body that entry of item found at body to its end, and tests
// the item's type-3 conditions after it. *judge_end gets the first line end
// after the body's end (the text's end when the body never ends). 1, or -1
// when a type-3 condition fails.
int body_end_judge(cut_context& ctx, int item, int entry, int body, int* judge_end);

// The module name of a head of item (head start, match, body position) by
// the item's kind, normalised (blank runs made one blank, ends trimmed),
// converted to CP932, cut to 255 bytes and stored by class_name_copy into
// out (256 bytes). Returns 0.
int module_name_get(const cut_context& ctx, int item, int head_start, int match, int body, char* out);

// A found head, as module_head_open records it.
struct found_head {
  int start;         // head start
  int match;         // the head token's offset
  int body;          // where the body start was found
  int judge_end;     // line end after the body's end (kind 1's head length)
  int item;
  int line;          // line of the head token
  int header_start;  // the pending header comment's line start, else the head start
  int header_line;
  std::int32_t entry_value;  // value of the body-start entry that found it, -1 none
};

// Closes the current record before the head (or its header comment) and
// opens the module's record: 1 when a new record was taken (the caller
// counts it), 0 when the current record was overwritten or no record could
// be opened.
int module_head_open(cut_context& ctx, const found_head& head);

// Closes the current record before position and opens a record there for a
// script block (named by g_pending_name, else "Out of module" and its
// running number): 1 when a new record was taken, 0 when the current one
// was reused or no record could be opened.
int module_open(cut_context& ctx, int position, int line);

// Whether the walk may follow the bodies of kind-1 heads itself: the
// definition has no kind-4 item and no type-3 condition (nothing clears
// the counters inside a body) and no [STDELBYTE] (the walk and a
// look-ahead see the same bytes).
bool body_end_followable(const lang_def* def);

// Called by the walk after every token (ending at end): the followed bodies
// whose token's depth fell below its depth at the body start end here; their
// records get the head length up to the line end after it.
void body_end_follow(cut_context& c, int end);

// Settles every followed body: by a look-ahead from its body start when the
// walk is about to leave the definition (a script block), or as never ended
// at the end of the text.
void body_end_settle(cut_context& c, bool text_end);

// Whether a body that holds no heads is still open: false once its token's
// depth has fallen below its depth at the body start (the seal then ends).
// The walk asks after every token, so that the seal ends at the body's end.
inline bool body_sealed(cut_context& c) {
  if (c.sealed_token < 0) return false;
  if (c.def->cntstrs[c.sealed_token].depth >= c.sealed_depth) return true;
  c.sealed_token = -1;
  return false;
}

// Finds the start of an open head whose walk back was put off, dropping
// the head when it has none; the walk calls it before it reads whether a
// head is open for anything but the judges. True when a head stays open.
bool head_settle(cut_context& ctx);

// Runs the head judges for the token (item, kind, text) found at position.
// Returns 1 when a module's record was newly taken (the caller counts it),
// else 0.
int head_judge(cut_context& ctx, int position, int token_item, int token_kind, int token_text);

// Sets the depth and openings of every [CNTSTR] item of def to 0.
void clear_token_counters(lang_def* def);

// Forgets what the judges keep per definition between calls; module cutting
// calls it for every text, since a definition may have been reloaded.
void head_cache_reset();
