// The module-cutting driver and the walk over one file's text.
#include "engine/count/module_cut.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "config/autoexec_file.h"
#include "config/byte_class.h"
#include "config/fixed_text.h"
#include "config/log_file.h"
#include "config/path_join.h"
#include "config/text_utils.h"
#include "engine/count/class_stack.h"
#include "engine/count/comment_scan.h"
#include "engine/count/head_judge.h"
#include "engine/count/line_passes.h"
#include "engine/count/preprocessor.h"
#include "engine/count/progress_label.h"
#include "engine/count/scan_common.h"
#include "engine/count/script_block.h"
#include "engine/count/source_file.h"
#include "engine/count/stop_finder.h"
#include "engine/count/stop_flag.h"
#include "engine/count/string_scan.h"
#include "engine/count/text_encoding.h"
#include "engine/count/utf_module_cut.h"
#include "engine/count/token_scan.h"
#include "platform/user_message.h"

using namespace count_detail;

// CUT_INLINE: the token handling that every way of the walk to a token
// shares, kept inside each of them (a call per token costs more than the
// copies); the general scan's way (token_or_char) is left to the compiler,
// as forcing it into the walk makes the walk's own loop dearer.
#if defined(__GNUC__)
#define CUT_INLINE inline __attribute__((always_inline))
#else
#define CUT_INLINE inline
#endif

namespace {

// Offsets are ints: a file must leave room for the five guard bytes.
constexpr long long kMaxFileSize = INT_MAX - 16;

// The definition a script stack names, as the mutable record whose
// counters the walk keeps: the file's own, or a loaded slot.
lang_def* counters_of(const lang_def* d, lang_def* file_def) {
  if (d == file_def) return file_def;
  if (d >= g_lang_defs && d < g_lang_defs + kMaxLangDefs) return &g_lang_defs[d - g_lang_defs];
  return file_def;
}

// What the walk prepares from a definition before it walks: the stops and
// how each is taken, the stop search, the head gates.
struct walk_prep {
  std::uint8_t stop[256];
  stop_finder finder;  // searches stop
  std::uint8_t inside_word[256];
  std::uint8_t token_only[256];  // nothing but a token may begin here
  // A token_only byte that the walk may dismiss by the bytes around it
  // (inside_word, or second not all bytes).
  std::uint8_t dismiss_at[256];
  byte_set second[256];
  // Per byte: the bytes that may stand third in a token there, all where a
  // text of fewer than three bytes, one that begins with a blank or one with
  // two blanks after its first byte begins there (a blank may take several
  // bytes of the text); where a text's second byte is its one blank, the
  // byte after that blank and the blanks.
  byte_set third[256];
  // A dismiss_at byte below 0x80 whose third is not every byte: dismissed
  // too where the third byte is none of it.
  std::uint8_t third_at[256];
  // Per byte: the bytes that may follow it in any text that the walk looks
  // for there (tokens, comment and string starts); all where it cannot tell.
  byte_set begin_next[256];
  int stdelbyte = 0;
  head_gate gates[64];
  std::uint64_t gates_of[64];  // per [CNTSTR] item: the [HEADJDG] items whose head token it is
  std::uint8_t quick[256];
  // Per kQuickClassToken byte: 1 when its [CLSEND] opening text, 2 when its
  // [CLSEND] closing text, may pop the class stack.
  std::uint8_t class_pop[256];
  // The [CLRSTCMT] token holds no byte above 0x20 (a line end): it drops a
  // pending header comment only once code has come after the comment.
  bool clear_after_code = false;
  bool head_words = false;  // some [HEADJDG] item has type-4 words
  bool kind4_items = false;  // some [HEADJDG] item is of kind 4
  // At a kQuickLineEndToken byte: the items whose closing text is a line
  // end; while none of them is open and no head waits, the line end's token
  // changes nothing that is read (see build_quick).
  std::uint64_t line_end_closers = 0;
  // Per byte: an item of line_end_closers opens at it.
  std::uint8_t opens_closer[256];
  // The items that close at a kQuickToken byte and open only by a text of
  // more bytes, which only token_or_char matches.
  std::uint64_t rare_closers = 0;
  // Per kQuickToken byte, or kQuickClassToken byte where no class can be
  // popped: the one item that opens at it (its index) or closes at it (64 +
  // its index), where no other item does (closings of items that never open
  // aside, whose depth stays 0); -1 otherwise.
  std::int8_t one_token[256];
  // one_token at a kQuickToken byte where the items of rare_closers are left
  // out (none of them open).
  std::int8_t one_token_quiet[256];
  // Per scan_tables::token_splits entry: one_token for its one-byte texts.
  std::int8_t split_one[16];
  // Up to kPairBytes bytes (pair_slot: their slot, -1 none) at which
  // openings begin whose texts ignore no case (not the class end's item),
  // and closings only of items that are not open (pair_closers): by the
  // byte after, the one item of a plain text (no rule of whole words or of
  // one opening at a time) that matches there whatever follows (pair_token,
  // with the text's length pair_len), -2 when none can, -1 where the
  // general scan must decide (a longer text may match, more than one, or a
  // text with a rule), -3 where pair_more decides further.
  static constexpr int kPairBytes = 4;
  std::int8_t pair_slot[256];
  std::int8_t pair_token[kPairBytes][256];
  std::uint8_t pair_len[kPairBytes][256];
  // Up to kRejectBytes bytes (reject_slot: their slot, -1 none) at which
  // the general scan tries no more than kRejectTexts texts, each longer than
  // one byte: where the early test of the loose match (loose_match_quick)
  // rules out every one of them, or its item's depth rules out a closing
  // text, no token begins and the scan is not run. Per slot: the texts as
  // item and text number (0 the opening).
  static constexpr int kRejectBytes = 8;
  static constexpr int kRejectTexts = 4;
  std::int8_t reject_slot[256];
  std::uint8_t reject_count[kRejectBytes];
  std::uint8_t reject_item[kRejectBytes][kRejectTexts];
  std::uint8_t reject_text[kRejectBytes][kRejectTexts];
  // Up to kSmallBytes bytes (small_slot: their slot, -1 none) whose items
  // ignore no case and are not the class end's item, and begin no more than
  // kSmallTexts texts there: the scan there decided
  // by the early test of the loose match (see small_scan). Per slot: the
  // texts that begin with the byte as item and text number, in the order of
  // the general scan (openings by index; then, from the last item to the
  // first, the closing texts of each).
  static constexpr int kSmallBytes = 8;
  static constexpr int kSmallTexts = 6;
  std::int8_t small_slot[256];
  std::uint8_t small_count[kSmallBytes];
  std::uint8_t small_item[kSmallBytes][kSmallTexts];
  std::uint8_t small_text[kSmallBytes][kSmallTexts];
  // The items whose closing texts may match at a slot's byte: the tables
  // hold while none of them is open (the general scan passes the closing
  // texts of an item whose depth is below 1). Where there are such items,
  // pair_token is -3 in place of an item or -2, which pair_kept keeps.
  std::uint64_t pair_closers[kPairBytes];
  std::int8_t pair_kept[kPairBytes][256];
  // Up to kPairMore pairs of a slot's byte and a byte after it where
  // pair_token would be -1 (it is -3 there; pair_more: their table),
  // decided further by whether the third byte is a space or TAB ([1] when
  // it is) and by the first byte from the third on that is neither: the
  // item whose text matches there, the shorter where two do (more_token,
  // with its length more_len, and the other in more_also, else -1), -2 when
  // none can, -1 where the general scan must decide.
  static constexpr int kPairMore = 8;
  std::int8_t pair_more[kPairBytes][256];
  std::int8_t more_token[kPairMore][2][256];
  std::uint8_t more_len[kPairMore][2][256];
  std::int8_t more_also[kPairMore][2][256];
  // The depth counters of the first of them, in index order (the rest are
  // looked up by index); those of the definition the preparation was made
  // for.
  static constexpr int kCloserDepths = 4;
  const std::int32_t* closer_depth[kCloserDepths] = {};
  int closer_count = 0;
  // The line feed is such a line end of one byte: the search passes it
  // while the line end's token changes nothing (counting it).
  bool pass_line_end_tokens = false;
  // Some item opens at a kQuickLineEndToken line feed: a waiting head must
  // see the token there.
  bool line_end_opens = false;
  // A kQuickLineEndToken line end is the [CLRSTCMT] token: while a header
  // comment is pending it is seen as any token is.
  bool line_end_drops_comment = false;
  // A kQuickLineEndToken line end whose token its byte decides alone (as
  // kQuickLineEndByteToken): where it is seen, it is seen that way.
  bool line_end_byte_token = false;
  // A kQuickLineEndToken line end whose openings its byte decides alone
  // (texts of that one byte, no whole-word rule, no class popped), beside
  // closing texts: while no item of line_end_closers is open, the general
  // scan passes every closing text, and it is seen as line_end_byte_token.
  bool line_end_opens_decide = false;
};

// Copied whole, with the gates of no item among them.
static_assert(std::is_trivially_copyable_v<walk_prep>);

// The preparation for a file's own definition, kept for the next files of
// the same definition in one run: the same definition, tables, text
// encoding and line-end code make the same preparation.
struct prepared_walk {
  std::uint32_t run = 0;  // scan_tables_check_serial() when made; 0 empty
  const lang_def* def = nullptr;
  const scan_tables* tables = nullptr;
  std::uint32_t serial = 0;
  int encoding = 0;
  int code = 0;
  walk_prep prep;
};

// A few definitions take turns in a tree (.c and .h files).
constexpr int kPreparedWalks = 4;
prepared_walk g_prepared[kPreparedWalks];
int g_prepared_next = 0;

class cut_walk {
 public:
  cut_walk(cut_context& c, int* added) : c_(c), added_(added), file_def_(c.def), scripts_(c.def) {
    enter_file(c.def);
    // A blanked byte-order mark takes no column.
    column_ = -bom_columns_skipped(c.text);
  }

  void run() {
    char* const text = c_.text;
    const int length = c_.length;
    int pos = 0;
    while (pos < length) {
      // What step() may switch to another definition's preparation.
      const walk_prep& w = *p_;
      if (column_ >= w.stdelbyte) {
        // Plain bytes: nothing can begin at them.
        const int from = pos;
        for (;;) {
          // By 64-byte masks as far as the processor allows, then four plain
          // bytes at a time: the NUL after the text stops.
          int lines = 0;
          pos = search_.next_asking(text, pos, length, &lines, [&] {
            return w.pass_line_end_tokens && (c_.head_item < 0 || !w.line_end_opens) && !closers_open_now();
          });
          // The line ends passed on the way, taken as the quick way below
          // takes them (the column counts for nothing where they are passed:
          // without [STDELBYTE]).
          if (lines != 0) {
            c_.line += lines;
            c_.line_ends_since_comment += lines;
          }
          if (!w.stop[ub(text[pos])]) {
            // Where the search gave up.
            while (!w.stop[ub(text[pos])] && !w.stop[ub(text[pos + 1])] && !w.stop[ub(text[pos + 2])] &&
                   !w.stop[ub(text[pos + 3])])
              pos += 4;
            while (!w.stop[ub(text[pos])]) ++pos;
          }
          const unsigned char b = ub(text[pos]);
          if (w.dismiss_at[b] && ((w.inside_word[b] && pos > 0 && bytes::is_word(ub(text[pos - 1]))) ||
                                  !w.second[b].has(ub(text[pos + 1])) ||
                                  (w.third_at[b] && !w.third[b].has(ub(text[pos + 2]))))) {
            ++pos;
            continue;
          }
          break;
        }
        column_ += pos - from;
        // The commonest stops, taken as step() would take them: neither a
        // quick byte nor a token_only one is NUL or lies past the text (the
        // bytes after it are NUL).
        const std::uint8_t quick = w.quick[ub(text[pos])];
        if (quick == kQuickToken) {
          pos = token_byte(pos);
          continue;
        }
        if (quick != kQuickNone) {
          if (quick == kQuickSplitToken) {
            pos = split_token_byte(pos);
            continue;
          }
          if (quick == kQuickClassToken) {
            pos = class_token_byte(pos);
            continue;
          }
          // A line end, plain or a token of its own.
          const int le = line_end_len(text + pos, c_.code);
          if (le > 0) {
            if (quick == kQuickLineEndByteToken) {
              pos = line_end_token(pos, le);
              continue;
            }
            // A waiting head reads the tokens that open at a line end; where
            // none opens there and no closer is open, the scan finds nothing.
            const bool seen = quick == kQuickLineEndToken &&
                              ((c_.head_item >= 0 && c_.tables->token_open[ub(text[pos])] != 0) || closers_open_now());
            // (No closer is open while closers_may_be_open_ is false.)
            if (seen && (w.line_end_byte_token ||
                         (w.line_end_opens_decide && !(closers_may_be_open_ && line_end_closer_open(w))))) {
              pos = line_end_token(pos, le);
              continue;
            }
            ++c_.line;
            ++c_.line_ends_since_comment;
            int advance = le;
            if (seen) {
              advance = token_or_char(pos);
              if (advance < le) advance = le;
            }
            column_ = advance - le;
            pos += advance;
            continue;
          }
        }
        // Where nothing but a token may begin (such as ")" before the
        // longer texts ");" and ") ;"), step() would find no comment,
        // string, script block or line end there.
        if (w.token_only[ub(text[pos])]) {
          pos = token_at(pos);
          continue;
        }
        if (pos >= length) break;
        if (text[pos] == '\0') {
          // What the pre-processor pass blanked comes in runs: passed at once.
          const int nul = pos;
          do ++pos;
          while (pos < length && text[pos] == '\0');
          column_ += pos - nul;
          continue;
        }
      }
      pos = step(pos);
    }
  }

 private:
  // enter() for the file's own definition, with a fresh script stack: taken
  // from what an earlier file of this run prepared where it can be.
  void enter_file(lang_def* d) {
    const std::uint32_t run = scan_tables_check_serial();
    const scan_tables* tables = &scripts_.tables();
    if (run != 0) {
      for (const prepared_walk& w : g_prepared) {
        if (w.run != run || w.def != d || w.tables != tables || w.serial != tables->build_serial ||
            w.encoding != c_.encoding || w.code != c_.code)
          continue;
        c_.def = d;
        c_.tables = tables;
        c_.follow_bodies = body_end_followable(d);
        use(w.prep);
        return;
      }
    }
    enter(d);
    if (run == 0) return;
    prepared_walk& w = g_prepared[g_prepared_next];
    g_prepared_next = (g_prepared_next + 1) % kPreparedWalks;
    w.run = run;
    w.def = d;
    w.tables = tables;
    w.serial = tables->build_serial;
    w.encoding = c_.encoding;
    w.code = c_.code;
    std::memcpy(&w.prep, &own_, sizeof w.prep);
  }

  // Walks by the preparation prep (own_ or a kept one, which stays as it is
  // until the next file) with a stop search of its own.
  void use(const walk_prep& prep) {
    p_ = &prep;
    search_ = prep.finder;
    closers_may_be_open_ = true;
    rare_may_be_open_ = true;
  }

  void enter(lang_def* d) {
    c_.def = d;
    c_.tables = &scripts_.tables();
    c_.follow_bodies = body_end_followable(d);
    build_stop_table(own_.stop, *c_.tables, kScanComment | kScanString | kScanToken, &scripts_, c_.encoding);
    own_.stop[0x0D] = own_.stop[0x0A] = 1;  // CR and LF
    for (int b = 0; b < 256; ++b)
      if (c_.tables->operand_start[b]) own_.stop[b] = 1;  // step() looks for operand literals there
    if (c_.encoding == 4) own_.stop[0x1B] = 1;
    // An item without an opening text never opens, so its closing texts
    // never match: they only name texts for the module rules.
    std::uint64_t dead = 0;
    for (int i = 0; i < token_items(d); ++i)
      if (d->cntstrs[i].texts[0][0] == '\0') dead |= std::uint64_t{1} << i;
    for (int b = 0; b < 256; ++b) {
      own_.inside_word[b] = 0;
      own_.token_only[b] = 0;
      const std::uint8_t kinds = c_.tables->kinds[b];
      if (!own_.stop[b] || !(kinds & kScanToken) || (kinds & (kScanComment | kScanString | kScanScript)) ||
          c_.tables->operand_start[b])
        continue;
      if (b == '\r' || b == '\n' || b == 0) continue;
      if (c_.encoding == 2 && is_sjis_lead(static_cast<unsigned char>(b))) continue;
      if (c_.encoding == 4 && b == 0x1B) continue;
      if (scripts_.end_first_bytes().has(static_cast<unsigned char>(b))) continue;
      std::uint64_t items = c_.tables->token_open[b] | (c_.tables->token_close[b] & ~dead);
      if (items == 0) {
        own_.stop[b] = 0;
        continue;
      }
      own_.token_only[b] = 1;
      // Bytes at which only whole-word tokens may begin: none matches inside
      // a word, so the walk need not stop there after a word byte.
      bool whole_words = true;
      while (items && whole_words) {
        const int i = __builtin_ctzll(items);
        items &= items - 1;
        if ((d->cntstrs[i].options & 2) == 0) whole_words = false;
      }
      own_.inside_word[b] = whole_words ? 1 : 0;
    }
    build_second_bytes(d, dead);
    build_begin_next(d);
    own_.stdelbyte = d->stdelbyte > 0 ? d->stdelbyte : 0;
    build_gates(d);
    build_quick(d);
    for (int b = 0; b < 256; ++b) {
      const byte_set& next = own_.second[b];
      const bool any_next = (next.w[0] & next.w[1] & next.w[2] & next.w[3]) == ~std::uint64_t{0};
      own_.dismiss_at[b] = own_.token_only[b] && (own_.inside_word[b] || !any_next) ? 1 : 0;
      const byte_set& third = own_.third[b];
      const bool any_third = (third.w[0] & third.w[1] & third.w[2] & third.w[3]) == ~std::uint64_t{0};
      own_.third_at[b] = own_.dismiss_at[b] && b < 0x80 && !any_third ? 1 : 0;
      own_.opens_closer[b] = (c_.tables->token_open[b] & own_.line_end_closers) != 0 ? 1 : 0;
      const std::uint64_t opens = c_.tables->token_open[b], closes = c_.tables->token_close[b] & ~dead;
      own_.one_token[b] = -1;
      if (own_.quick[b] != kQuickToken && !(own_.quick[b] == kQuickClassToken && own_.class_pop[b] == 0)) continue;
      if (closes == 0 && opens != 0 && (opens & (opens - 1)) == 0)
        own_.one_token[b] = static_cast<std::int8_t>(__builtin_ctzll(opens));
      else if (opens == 0 && closes != 0 && (closes & (closes - 1)) == 0)
        own_.one_token[b] = static_cast<std::int8_t>(64 + __builtin_ctzll(closes));
    }
    build_pairs(d, dead);
    build_rejects(d);
    build_small(d, dead);
    own_.rare_closers = 0;
    for (int b = 0; b < 256; ++b)
      if (own_.quick[b] == kQuickToken) own_.rare_closers |= c_.tables->token_close[b] & ~dead;
    for (std::uint64_t m = own_.rare_closers; m; m &= m - 1) {
      const cntstr_rec& c = d->cntstrs[__builtin_ctzll(m)];
      if (c.texts[0][1] == '\0') own_.rare_closers &= ~(std::uint64_t{1} << __builtin_ctzll(m));
    }
    for (int k = 0; k < 16; ++k) {
      own_.split_one[k] = -1;
      if (k >= c_.tables->token_split_count) continue;
      const std::uint64_t opens = c_.tables->token_splits[k].open1;
      const std::uint64_t closes = c_.tables->token_splits[k].close1 & ~dead;
      if (closes == 0 && opens != 0 && (opens & (opens - 1)) == 0)
        own_.split_one[k] = static_cast<std::int8_t>(__builtin_ctzll(opens));
      else if (opens == 0 && closes != 0 && (closes & (closes - 1)) == 0)
        own_.split_one[k] = static_cast<std::int8_t>(64 + __builtin_ctzll(closes));
    }
    for (int b = 0; b < 256; ++b) {
      own_.one_token_quiet[b] = own_.one_token[b];
      if (own_.quick[b] != kQuickToken || own_.one_token[b] >= 0) continue;
      const std::uint64_t opens = c_.tables->token_open[b];
      const std::uint64_t closes = c_.tables->token_close[b] & ~dead & ~own_.rare_closers;
      if (closes == 0 && opens != 0 && (opens & (opens - 1)) == 0)
        own_.one_token_quiet[b] = static_cast<std::int8_t>(__builtin_ctzll(opens));
      else if (opens == 0 && closes != 0 && (closes & (closes - 1)) == 0)
        own_.one_token_quiet[b] = static_cast<std::int8_t>(64 + __builtin_ctzll(closes));
    }
    own_.clear_after_code = d->clrstcmt.flag == 1 && blank_text(token_text_of(d, d->clrstcmt.item, d->clrstcmt.text));
    own_.head_words = false;
    own_.kind4_items = false;
    for (int k = 0; k < headjdg_items(d); ++k) {
      const headjdg_rec& h = d->headjdgs[k];
      if (h.kind == 4) own_.kind4_items = true;
      for (int e = 0; e < clamp_count(h.cond_count, 16); ++e)
        if (h.cond_type[e] == 4 && token_text_of(d, h.cond_item[e], h.cond_text[e])[0] != '\0') own_.head_words = true;
    }
    // Where a line feed is always a line end taken the quick way, the search
    // counts the line feeds it passes instead of stopping at each.
    const bool count_line_feeds = own_.quick[ub('\n')] == kQuickLineEnd && line_end_len("\n", c_.code) == 1;
    own_.pass_line_end_tokens = own_.quick[ub('\n')] == kQuickLineEndToken && line_end_len("\n", c_.code) == 1;
    own_.line_end_opens = c_.tables->token_open[ub('\n')] != 0;
    own_.finder.reset(own_.stop, count_line_feeds || own_.pass_line_end_tokens ? '\n' : 0, own_.pass_line_end_tokens);
    filter_token_byte();
    use(own_);
  }

  // The stops that the walk dismisses at once are many at bytes that begin
  // only whole-word tokens (the letters of "if", "return", "class", the "_"
  // of "__attribute__" in identifiers): the search leaves them out where a
  // word byte stands before them, and one further byte where the byte
  // after it begins none of its tokens.
  void filter_token_byte() {
    // One byte by the byte before it (whole words) and the one byte after
    // it: a byte that begins only tokens of one second byte.
    int first = -1;
    for (int b = 1; b < 256 && first < 0; ++b)
      if (own_.token_only[b] && !own_.inside_word[b] && single_byte_of(own_.second[b]) >= 0) first = b;
    for (int b = 1; b < 256 && first < 0; ++b)
      if (own_.token_only[b] && single_byte_of(own_.second[b]) >= 0) first = b;
    if (first >= 0) {
      const int next = single_byte_of(own_.second[first]);
      own_.finder.filter(static_cast<unsigned char>(first), next < 0, static_cast<unsigned char>(next < 0 ? 0 : next),
                         own_.inside_word[first] != 0);
    }
    // Every other byte that begins only whole-word tokens, after a word byte
    // (the first byte's filter covers it whole).
    std::uint8_t words[256];
    for (int b = 0; b < 256; ++b) words[b] = b != first && own_.token_only[b] && own_.inside_word[b] ? 1 : 0;
    own_.finder.filter_words(words);
    // Up to eight other bytes by the byte after them: those that begin only
    // longer texts, the likeliest in source text first (blanks, a member
    // access's ".", a list's ",", the first letters of words). Where nothing but a token
    // begins at such a byte, by the third byte too: where it is none that a
    // token holds there, step() would find nothing (the words "class",
    // "interface", "enum", "new " of Java against "clone", "int", "else",
    // "next").
    static const char kLikely[] = " \t.,etaoinsrhldcumfpgwybvkxjqzETAOINSRHLDCUMFPGWYBVKXJQZ_#$@-=:<>!&|+*/%^~?";
    unsigned char firsts[8];
    byte_set_words nexts[8];
    byte_set_words thirds[8];
    int pairs = 0;
    const auto add_pair = [&](unsigned char b) {
      if (pairs == 8 || b == first || !may_filter_by_next(b)) return;
      const byte_set& next = own_.begin_next[b];
      if ((next.w[0] & next.w[1] & next.w[2] & next.w[3]) == ~std::uint64_t{0}) return;
      for (int k = 0; k < pairs; ++k)
        if (firsts[k] == b) return;
      firsts[pairs] = b;
      std::memcpy(nexts[pairs].w, next.w, sizeof next.w);
      if (own_.token_only[b])
        std::memcpy(thirds[pairs].w, own_.third[b].w, sizeof thirds[pairs].w);
      else
        std::memset(thirds[pairs].w, 0xFF, sizeof thirds[pairs].w);
      ++pairs;
    };
    for (const char* q = kLikely; *q != '\0'; ++q) add_pair(static_cast<unsigned char>(*q));
    for (int b = 1; b < 256; ++b) add_pair(static_cast<unsigned char>(b));
    own_.finder.filter_next(firsts, nexts, pairs, thirds);
  }


  // Whether the search may leave out byte b where begin_next says that
  // nothing begins at it: a stop at which step() would find nothing else
  // to do than pass one byte of one column (an ASCII byte, no line end, no
  // escape byte, no script text's first byte).
  bool may_filter_by_next(unsigned char b) const {
    if (!own_.stop[b] || b == 0 || b >= 0x80 || b == '\r' || b == '\n' || b == 0x1B) return false;
    if (own_.token_only[b]) return true;
    return !(c_.tables->kinds[b] & kScanScript) && !scripts_.end_first_bytes().has(b);
  }

  // The one byte of s, -1 when it holds none or more.
  static int single_byte_of(const byte_set& s) {
    int found = -1;
    for (int w = 0; w < 4; ++w) {
      if (s.w[w] == 0) continue;
      if (found >= 0 || (s.w[w] & (s.w[w] - 1)) != 0) return -1;
      found = w * 64 + __builtin_ctzll(s.w[w]);
    }
    return found;
  }

  // The gates of the [HEADJDG] items, kept per head token.
  void build_gates(const lang_def* d) {
    std::memset(own_.gates_of, 0, sizeof own_.gates_of);
    for (int k = 0; k < headjdg_items(d); ++k) {
      const headjdg_rec& h = d->headjdgs[k];
      if (h.head_item < 0 || h.head_item >= token_items(d)) continue;
      own_.gates_of[h.head_item] |= std::uint64_t{1} << k;
      own_.gates[k].build(d, h);
    }
  }

  // The pair tables (see walk_prep::pair_token), by token_scan's matching
  // rules for plain texts: a text of one byte matches at its byte; one of
  // two bytes whose second is a space or TAB where the byte after is one of
  // them (the text's one blank, further blanks not taken); one of two other
  // bytes where the byte after is its second; a longer one cannot be told
  // by two bytes where its second byte may match.
  void build_pairs(const lang_def* d, std::uint64_t dead) {
    std::memset(own_.pair_slot, -1, sizeof own_.pair_slot);
    const scan_tables& t = *c_.tables;
    int slots = 0;
    static const char kLikely[] = "=.-+*/<>!&|%^~?:,";
    // First the bytes of plain openings alone, then (where slots are left)
    // those whose items have rules or closings too.
    bool take_relaxed = false;
    const auto try_byte = [&](unsigned char b) {
      if (slots == walk_prep::kPairBytes || own_.pair_slot[b] >= 0) return;
      const std::uint64_t opens = t.token_open[b];
      if (opens == 0 || t.token_single[b] || !(t.kinds[b] & kScanToken)) return;
      bool relaxed = (t.token_close[b] & ~dead) != 0;
      // An item that a one-byte text closes here (a bracket) is mostly open
      // where its closing byte stands: no slot for such a byte.
      for (std::uint64_t m = t.token_close[b] & ~dead; m; m &= m - 1) {
        const cntstr_rec& c = d->cntstrs[__builtin_ctzll(m)];
        for (int j = 1; j <= closing_texts(c); ++j)
          if (c.texts[j][0] != '\0' && c.texts[j][1] == '\0' && loosely_equal(b, c.texts[j][0], c.options)) return;
      }
      for (std::uint64_t m = opens; m; m &= m - 1) {
        const int i = __builtin_ctzll(m);
        const cntstr_rec& c = d->cntstrs[i];
        // A text with a rule (whole words, one opening at a time) is told
        // apart only where it cannot match.
        if ((c.options & 4) || i == d->clsend.item || ub(c.texts[0][0]) != b) return;
        if (c.options != 0) relaxed = true;
      }
      if (relaxed != take_relaxed) return;
      bool useful = false;
      for (int n = 0; n < 256; ++n) {
        const auto next = static_cast<unsigned char>(n);
        int found = -1, found_len = 0, matches = 0;
        bool open = false;  // the general scan must decide
        for (std::uint64_t m = opens; m && !open; m &= m - 1) {
          const int i = __builtin_ctzll(m);
          const char* text = d->cntstrs[i].texts[0];
          const auto second = ub(text[1]);
          int len = 0;
          if (second == 0) {
            len = 1;
          } else if (second == ' ' || second == '\t') {
            if (next == ' ' || next == '\t') {
              if (text[2] != '\0') open = true;
              len = 2;
            }
          } else if (next == second) {
            if (text[2] != '\0') open = true;
            len = 2;
          }
          if (len > 0 && d->cntstrs[i].options != 0) open = true;
          if (len > 0 && !open) {
            ++matches;
            found = i;
            found_len = len;
          }
        }
        if (open || matches > 1) {
          own_.pair_token[slots][n] = -1;
          continue;
        }
        own_.pair_token[slots][n] = static_cast<std::int8_t>(matches == 0 ? -2 : found);
        own_.pair_len[slots][n] = static_cast<std::uint8_t>(found_len);
        if (matches != 0 || !relaxed) useful = true;
      }
      // A byte let in by the rules or closings of its items takes a slot
      // only where a token is decided: by the pair or by a pair_more table.
      for (int n = 1; n < 256 && relaxed && !useful; ++n)
        if (own_.pair_token[slots][n] == -1 && own_.second[b].has(static_cast<unsigned char>(n)))
          useful = more_decides(d, opens, static_cast<unsigned char>(n));
      if (useful) {
        own_.pair_closers[slots] = t.token_close[b] & ~dead;
        own_.pair_slot[b] = static_cast<std::int8_t>(slots++);
      }
    };
    for (const char* q = kLikely; *q != '\0'; ++q) try_byte(static_cast<unsigned char>(*q));
    for (int b = 0x21; b < 0x80; ++b) try_byte(static_cast<unsigned char>(b));
    take_relaxed = true;
    for (const char* q = kLikely; *q != '\0'; ++q) try_byte(static_cast<unsigned char>(*q));
    for (int b = 0x21; b < 0x80; ++b) try_byte(static_cast<unsigned char>(b));
    build_pair_more(d);
    for (int k = 0; k < slots; ++k) {
      for (int n = 0; n < 256; ++n) {
        own_.pair_kept[k][n] = own_.pair_token[k][n];
        if (own_.pair_closers[k] != 0 && (own_.pair_token[k][n] >= 0 || own_.pair_token[k][n] == -2))
          own_.pair_token[k][n] = -3;
      }
    }
  }

  // The pair_more tables, for the slots' bytes in slot order and the bytes
  // after them in byte order; a table is kept where it decides a token.
  void build_pair_more(const lang_def* d) {
    std::memset(own_.pair_more, -1, sizeof own_.pair_more);
    int tables = 0;
    for (int b = 0; b < 256 && tables < walk_prep::kPairMore; ++b) {
      const int slot = own_.pair_slot[b];
      if (slot < 0) continue;
      const std::uint64_t opens = c_.tables->token_open[b];
      for (int n = 0; n < 256 && tables < walk_prep::kPairMore; ++n) {
        const auto next = static_cast<unsigned char>(n);
        if (own_.pair_token[slot][n] != -1 || !own_.second[b].has(next) || next == 0) continue;
        // Where no text is decided, a table that finds where none matches
        // pays only after blanks (", class" against ", x"): elsewhere the
        // texts' own words stand there too often.
        if (!more_decides(d, opens, next, next == ' ' || next == '\t')) continue;
        for (int blank = 0; blank < 2; ++blank) {
          for (int y = 0; y < 256; ++y) {
            int len = 0, also = -1;
            const int found = more_outcome(d, opens, next, blank != 0, static_cast<unsigned char>(y), &len, &also);
            own_.more_token[tables][blank][y] = static_cast<std::int8_t>(found);
            own_.more_len[tables][blank][y] = static_cast<std::uint8_t>(len);
            own_.more_also[tables][blank][y] = static_cast<std::int8_t>(also);
          }
        }
        own_.pair_more[slot][n] = static_cast<std::int8_t>(tables++);
        own_.pair_token[slot][n] = -3;
      }
    }
  }

  // Whether a pair_more table for the byte b (whose openings are opens)
  // and the byte next after it would decide a token somewhere, or with
  // none_too, find somewhere that none matches.
  static bool more_decides(const lang_def* d, std::uint64_t opens, unsigned char next, bool none_too = false) {
    // Only a plain text of up to three bytes is ever decided.
    bool plain = false;
    for (std::uint64_t m = opens; m && !plain; m &= m - 1) {
      const cntstr_rec& c = d->cntstrs[__builtin_ctzll(m)];
      plain = c.options == 0 && std::strlen(c.texts[0]) <= 3;
    }
    if (!plain && !none_too) return false;
    int len = 0, also = -1;
    for (int blank = 0; blank < 2; ++blank) {
      for (int y = 0; y < 256; ++y) {
        const int found = more_outcome(d, opens, next, blank != 0, static_cast<unsigned char>(y), &len, &also);
        if (found >= 0 || (none_too && found == -2)) return true;
      }
    }
    return false;
  }

  // A pair_more entry, by the loose rules that token_scan applies (blanks:
  // space and TAB): bytes before a text's first blank match one for one; a
  // blank matches the text's blanks there, after which the text's first
  // other byte must be the text's next byte; a text that ends with one
  // blank after other bytes matches one blank there. The texts of opens
  // begin at their byte, next stands after it, blank tells whether the third
  // byte is a space or TAB, and first is the first byte from the third on
  // that is neither. Returns the item of a plain text that matches, with its
  // length in *len, when the bytes fix that length and no other text
  // matches, or one other plain text (*also) matches surely and is longer
  // (both items open, the shorter is the token); -2 when none can match; -1
  // otherwise.
  static int more_outcome(const lang_def* d, std::uint64_t opens, unsigned char next, bool blank,
                          unsigned char first, int* len, int* also) {
    const auto is_blank = [](unsigned char x) { return x == ' ' || x == '\t'; };
    *len = 0;
    *also = -1;
    if (is_blank(first)) return -1;  // never the first other byte
    // Up to two matches: the item, the length (fixed), or the least length
    // of a match whose length the blanks decide.
    int items[2] = {-1, -1}, lens[2] = {0, 0};
    bool fixed[2] = {false, false};
    int matches = 0;
    for (std::uint64_t m = opens; m; m &= m - 1) {
      const int i = __builtin_ctzll(m);
      const auto* t = reinterpret_cast<const unsigned char*>(d->cntstrs[i].texts[0]);
      // -1 cannot match, 0 cannot tell, -3 matches with a length of at
      // least least, else the length matched.
      int n = -1, least = 0;
      if (t[1] == 0) {
        n = 1;
      } else if (is_blank(t[1])) {
        if (!is_blank(next)) n = -1;
        else if (t[2] == 0) n = 2;
        else if (is_blank(t[2])) n = 0;
        else if (first != t[2]) n = -1;
        else if (t[3] != 0) n = 0;
        else least = 3;
      } else if (next != t[1]) {
        n = -1;
      } else if (t[2] == 0) {
        n = 2;
      } else if (is_blank(t[2])) {
        if (!blank) n = -1;
        else if (t[3] == 0) n = 3;
        else if (is_blank(t[3])) n = 0;
        else if (first != t[3]) n = -1;
        else if (t[4] != 0) n = 0;
        else least = 4;
      } else if (blank) {
        n = -1;
      } else {
        n = first != t[2] ? -1 : t[3] == 0 ? 3 : 0;
      }
      if (least > 0) n = -3;
      if (n == -1) continue;
      if (n == 0 || d->cntstrs[i].options != 0 || matches == 2) return -1;
      items[matches] = i;
      lens[matches] = n > 0 ? n : least;
      fixed[matches] = n > 0;
      ++matches;
    }
    if (matches == 0) return -2;
    if (matches == 1) {
      if (!fixed[0]) return -1;
      *len = lens[0];
      return items[0];
    }
    // Two: the shorter must be of a fixed length, below the other's least.
    const int shorter = lens[0] < lens[1] ? 0 : 1;
    if (!fixed[shorter] || lens[shorter] >= lens[1 - shorter]) return -1;
    *len = lens[shorter];
    *also = items[1 - shorter];
    return items[shorter];
  }

  // The reject tables (see walk_prep::reject_slot): the texts that
  // token_scan's general scan tries at a byte, the openings of its items and
  // every closing text of the items that close there.
  void build_rejects(const lang_def* d) {
    std::memset(own_.reject_slot, -1, sizeof own_.reject_slot);
    const scan_tables& t = *c_.tables;
    int slots = 0;
    static const char kLikely[] = ",:etaoinsrhldcumfpgwybvkxjqzETAOINSRHLDCUMFPGWYBVKXJQZ_#$@.=-";
    const auto try_byte = [&](unsigned char b) {
      if (slots == walk_prep::kRejectBytes || own_.reject_slot[b] >= 0) return;
      if (!(t.kinds[b] & kScanToken) || t.token_single[b]) return;
      int n = 0;
      std::uint8_t items[walk_prep::kRejectTexts], texts[walk_prep::kRejectTexts];
      const auto add = [&](int i, int j) {
        const char* text = d->cntstrs[i].texts[j];
        if (n == walk_prep::kRejectTexts || text[0] == '\0' || text[1] == '\0') return false;
        items[n] = static_cast<std::uint8_t>(i);
        texts[n] = static_cast<std::uint8_t>(j);
        ++n;
        return true;
      };
      for (std::uint64_t m = t.token_open[b]; m; m &= m - 1)
        if (!add(__builtin_ctzll(m), 0)) return;
      for (std::uint64_t m = t.token_close[b]; m; m &= m - 1) {
        const int i = __builtin_ctzll(m);
        for (int j = 1; j <= closing_texts(d->cntstrs[i]); ++j)
          if (d->cntstrs[i].texts[j][0] != '\0' && !add(i, j)) return;
      }
      if (n == 0) return;
      own_.reject_slot[b] = static_cast<std::int8_t>(slots);
      own_.reject_count[slots] = static_cast<std::uint8_t>(n);
      std::memcpy(own_.reject_item[slots], items, sizeof items);
      std::memcpy(own_.reject_text[slots], texts, sizeof texts);
      ++slots;
    };
    for (const char* q = kLikely; *q != '\0'; ++q) try_byte(static_cast<unsigned char>(*q));
    for (int b = 1; b < 256; ++b) try_byte(static_cast<unsigned char>(b));
  }

  // The small tables (see walk_prep::small_slot).
  void build_small(const lang_def* d, std::uint64_t dead) {
    std::memset(own_.small_slot, -1, sizeof own_.small_slot);
    const scan_tables& t = *c_.tables;
    int slots = 0;
    static const char kLikely[] = ")]},:=etaoinsrhldcumfpgwybvkxjqz.";
    const auto try_byte = [&](unsigned char b) {
      if (slots == walk_prep::kSmallBytes || own_.small_slot[b] >= 0) return;
      if (b == 0 || b == '\r' || b == '\n' || b == ' ' || b == '\t' || !(t.kinds[b] & kScanToken) ||
          t.token_single[b])
        return;
      const std::uint64_t opens = t.token_open[b], closes = t.token_close[b] & ~dead;
      if ((opens | closes) == 0 || may_pop_class(d, opens | closes, d->clsend.flag == 1)) return;
      int n = 0;
      std::uint8_t items[walk_prep::kSmallTexts], texts[walk_prep::kSmallTexts];
      const auto add = [&](int i, int j) {
        const char* text = d->cntstrs[i].texts[j];
        if (ub(text[0]) != b) return true;  // cannot match at b
        if (n == walk_prep::kSmallTexts) return false;
        items[n] = static_cast<std::uint8_t>(i);
        texts[n] = static_cast<std::uint8_t>(j);
        ++n;
        return true;
      };
      for (std::uint64_t m = opens | closes; m; m &= m - 1)
        if ((d->cntstrs[__builtin_ctzll(m)].options & ~3) != 0) return;
      for (std::uint64_t m = opens; m; m &= m - 1)
        if (!add(__builtin_ctzll(m), 0)) return;
      for (std::uint64_t m = closes; m;) {
        const int i = 63 - __builtin_clzll(m);
        m &= ~(std::uint64_t{1} << i);
        for (int j = 1; j <= closing_texts(d->cntstrs[i]); ++j)
          if (!add(i, j)) return;
      }
      own_.small_slot[b] = static_cast<std::int8_t>(slots);
      own_.small_count[slots] = static_cast<std::uint8_t>(n);
      std::memcpy(own_.small_item[slots], items, sizeof items);
      std::memcpy(own_.small_text[slots], texts, sizeof texts);
      ++slots;
    };
    for (const char* q = kLikely; *q != '\0'; ++q) try_byte(static_cast<unsigned char>(*q));
  }

  // match_loose, out of line: few texts leave the early test undecided.
  __attribute__((noinline)) static bool whole_match(int options, const char* p, const char* text, int* n) {
    return match_loose(options, p, text, n) == 0;
  }

  // The length of text (of an item of the small tables, whose options c
  // gives) at p as token_scan matches it, 0 when it does not match.
  static int small_text_len(const char* p, int position, const cntstr_rec& c, const char* text) {
    int n = 1;  // a text of one byte: the byte itself
    if (text[1] != '\0') {
      // The early test, else the whole match.
      const int quick = loose_match_quick(p, text, c.options, &n);
      if (quick == 0 || (quick < 0 && !whole_match(c.options, p, text, &n))) return 0;
    }
    // A whole word's text matches only where no word goes on around it.
    if ((c.options & 2) && is_identifier_boundary(p, n, position) != 0) return 0;
    return n;
  }

  // token_scan's general scan at a byte of the small tables: the counters
  // move and the token is chosen as the general scan moves and chooses
  // them. Returns the token's length, 0 when none matches.
  int small_scan(const char* p, int position, int slot, int* item, int* kind) {
    const int count = p_->small_count[slot];
    const std::uint8_t* items = p_->small_item[slot];
    const std::uint8_t* texts = p_->small_text[slot];
    int chosen = 0;
    int k = 0;
    for (; k < count && texts[k] == 0; ++k) {
      cntstr_rec& c = c_.def->cntstrs[items[k]];
      if ((c.options & 1) && c.depth != 0) continue;
      const int n = small_text_len(p, position, c, c.texts[0]);
      if (n == 0) continue;
      ++c.depth;
      ++c.openings;
      if (*item < 0 || n < chosen) {
        *item = items[k];
        *kind = 1;
        chosen = n;
      }
    }
    while (k < count) {
      const int i = items[k];
      int end = k;
      while (end < count && items[end] == i) ++end;
      cntstr_rec& c = c_.def->cntstrs[i];
      // A closing item moves at its first text that matches.
      for (int m = k; m < end && c.depth >= 1; ++m) {
        const int n = small_text_len(p, position, c, c.texts[texts[m]]);
        if (n == 0) continue;
        --c.depth;
        if (*item < 0 || n < chosen) {
          *item = i;
          *kind = 2;
          chosen = n;
        }
        break;
      }
      k = end;
    }
    return chosen;
  }

  // Whether the reject tables rule out every token at p: then token_scan
  // would find none there.
  bool no_token_at(const char* p) const {
    const int slot = p_->reject_slot[ub(*p)];
    if (slot < 0) return false;
    for (int k = 0; k < p_->reject_count[slot]; ++k) {
      const int text_no = p_->reject_text[slot][k];
      const cntstr_rec& c = c_.def->cntstrs[p_->reject_item[slot][k]];
      if (text_no > 0 && c.depth < 1) continue;
      int n = 0;
      if (loose_match_quick(p, c.texts[text_no], c.options, &n) != 0) return false;
    }
    return true;
  }

  // Whether headjdg_find would find an item for the token here; the item
  // found is handed to the judges (cut_context::start_hint).
  bool head_may_start(int item, int text_no) {
    const std::uint64_t gates = p_->gates_of[item];
    if (gates == 0) return false;
    const std::int32_t depth = c_.def->cntstrs[item].depth;
    for (std::uint64_t m = gates; m; m &= m - 1) {
      if (p_->gates[__builtin_ctzll(m)].opens(item, text_no, depth)) {
        c_.start_hint = __builtin_ctzll(m);
        return true;
      }
    }
    return false;
  }

  // The stops that step() would take by a short way (quick): a line end
  // that nothing else can begin at, and a byte at which nothing but tokens of
  // that one byte can begin. None with [STDELBYTE], whose blanking step()
  // does.
  void build_quick(const lang_def* d) {
    std::memset(own_.quick, 0, sizeof own_.quick);
    own_.line_end_closers = 0;
    own_.closer_count = 0;
    own_.line_end_drops_comment = false;
    own_.line_end_byte_token = false;
    own_.line_end_opens_decide = false;
    std::memset(own_.class_pop, 0, sizeof own_.class_pop);
    if (own_.stdelbyte != 0) return;
    const scan_tables& t = *c_.tables;
    const unsigned char line_end = static_cast<unsigned char>(line_end_first(c_.code));
    for (int b = 1; b < 0x80; ++b) {
      const auto u = static_cast<unsigned char>(b);
      const std::uint8_t kinds = t.kinds[b];
      if (!own_.stop[b] || (kinds & (kScanComment | kScanString | kScanScript)) || scripts_.end_first_bytes().has(u) ||
          b == 0x1B || t.operand_start[b])
        continue;
      if (b == '\r' || b == '\n') {
        if (u == line_end && !(kinds & kScanToken)) own_.quick[b] = kQuickLineEnd;
        // A line end that is a token of its own (Dlmt) whose token the byte
        // alone decides: the quick way takes it as such where it must be
        // seen (always, unless nothing reads it while no head waits).
        const byte_set& after = own_.second[b];
        const bool any_after = (after.w[0] & after.w[1] & after.w[2] & after.w[3]) == ~std::uint64_t{0};
        const bool by_byte =
            u == line_end && (kinds & kScanToken) && any_after && single_byte_token_at(t, d, u, d->clsend.flag == 1);
        bool drops_comment = false;
        if (u == line_end && (kinds & kScanToken) && line_end_tokens_unread(d, t.token_open[b], &drops_comment)) {
          own_.quick[b] = kQuickLineEndToken;
          own_.line_end_drops_comment = drops_comment;
          own_.line_end_byte_token = by_byte;
          own_.line_end_opens_decide = any_after && opens_by_byte(d, t.token_open[b]);
          own_.line_end_closers = t.token_close[b];
          own_.closer_count = 0;
          for (std::uint64_t m = t.token_close[b]; m && own_.closer_count < walk_prep::kCloserDepths; m &= m - 1)
            own_.closer_depth[own_.closer_count++] = &d->cntstrs[__builtin_ctzll(m)].depth;
          continue;
        }
        if (by_byte) own_.quick[b] = kQuickLineEndByteToken;
        continue;
      }
      const byte_set& next = own_.second[b];
      const bool any_next = (next.w[0] & next.w[1] & next.w[2] & next.w[3]) == ~std::uint64_t{0};
      if (!(kinds & kScanToken) || !any_next) continue;
      if (!t.token_single[b]) {
        // One-byte texts beside longer ones (")" beside "): "): where the
        // byte after it begins none of the longer ones, the one-byte texts
        // alone match, and the byte is taken as token_byte takes one.
        if (t.token_split[b] && own_.token_only[b]) {
          const scan_tables::token_split_rec& s = t.token_splits[t.token_split[b] - 1];
          if ((s.open1 | s.close1) != 0 && !may_pop_class(d, s.open1 | s.close1, d->clsend.flag == 1))
            own_.quick[b] = kQuickSplitToken;
        }
        continue;
      }
      if (single_byte_token_at(t, d, u, d->clsend.flag == 1)) {
        own_.quick[b] = kQuickToken;
        continue;
      }
      // The [CLSEND] token is among the byte's items: the byte still decides
      // them alone, and whether the text that the class stack names is the
      // one that matches here is known now.
      own_.quick[b] = kQuickClassToken;
      own_.class_pop[b] = class_pop_at(d, u);
    }
  }

  // Whether the line-end tokens opened by the items of opens may go
  // unscanned while no head waits: each is a line end with no closing text
  // whose counters nothing reads then (no head token, body-start entry,
  // statement separator or class end names it, and only type-2 conditions
  // count it, whose openings a head resets when it begins), and the line
  // end begins no further token. The comment drop ([CLRSTCMT]) reads only
  // which token it is, and only while a header comment is pending: then
  // *drops_comment is set, and the walk sees the token while one is.
  static bool line_end_tokens_unread(const lang_def* d, std::uint64_t opens, bool* drops_comment) {
    for (std::uint64_t m = opens; m; m &= m - 1) {
      const int i = __builtin_ctzll(m);
      const cntstr_rec& c = d->cntstrs[i];
      if (closing_texts(c) != 0 || (c.options & 1)) return false;
      for (const char* t = c.texts[0]; *t; ++t)
        if (*t != '\r' && *t != '\n') return false;
      if (d->clsend.flag == 1 && d->clsend.item == i) return false;
      if (d->clrstcmt.flag == 1 && d->clrstcmt.item == i) *drops_comment = true;
      for (int k = 0; k < clamp_count(d->multjdg_count, 8); ++k)
        if (d->multjdgs[k].item == i) return false;
      for (int k = 0; k < headjdg_items(d); ++k) {
        const headjdg_rec& h = d->headjdgs[k];
        if (h.head_item == i) return false;
        for (int e = 0; e < clamp_count(h.body_count, 8); ++e)
          if (h.body_item[e] == i) return false;
        for (int e = 0; e < clamp_count(h.cond_count, 16); ++e)
          if (h.cond_item[e] == i && h.cond_type[e] != 2) return false;
      }
    }
    return true;
  }

  // Whether the items of opens, which open at a line-end byte, match there
  // by that byte alone and pop no class: each text is the one byte, with no
  // whole-word rule, and the [CLSEND] item is none of them.
  static bool opens_by_byte(const lang_def* d, std::uint64_t opens) {
    if (opens == 0 || may_pop_class(d, opens, d->clsend.flag == 1)) return false;
    for (std::uint64_t m = opens; m; m &= m - 1) {
      const cntstr_rec& c = d->cntstrs[__builtin_ctzll(m)];
      if ((c.options & 2) || c.texts[0][1] != '\0') return false;
    }
    return true;
  }

  // Whether an item of w.line_end_closers is open: a closing text of it may
  // match at a line end.
  bool line_end_closer_open(const walk_prep& w) const {
    for (std::uint64_t m = w.line_end_closers; m; m &= m - 1)
      if (c_.def->cntstrs[__builtin_ctzll(m)].depth > 0) return true;
    return false;
  }

  // closers_open() for the preparation walked by, looked at only after a
  // token that may have opened one (a text longer than its first byte), or
  // a header comment that became pending, since it was last found that
  // none was.
  bool closers_open_now() {
    if (!closers_may_be_open_) return false;
    closers_may_be_open_ = closers_open(*p_);
    return closers_may_be_open_;
  }

  // Whether an item of w.line_end_closers is open (a closing text of it may
  // match at a line end), or a header comment is pending that the line
  // end's token drops: whether the token at a line end must be seen.
  bool closers_open(const walk_prep& w) const {
    if (w.line_end_drops_comment && c_.comment_pending) return true;
    for (int k = 0; k < w.closer_count; ++k)
      if (*w.closer_depth[k] > 0) return true;
    if (w.closer_count < walk_prep::kCloserDepths) return false;
    for (std::uint64_t m = w.line_end_closers; m; m &= m - 1)
      if (c_.def->cntstrs[__builtin_ctzll(m)].depth > 0) return true;
    return false;
  }

  // The [CLSEND] texts among those that match at a token_single byte b:
  // 1 the item's opening text, 2 its closing text (the first closing text
  // that matches b, as token_scan takes it), 0 neither.
  static std::uint8_t class_pop_at(const lang_def* d, unsigned char b) {
    const int ci = d->clsend.item;
    if (ci < 0 || ci >= token_items(d)) return 0;
    const cntstr_rec& c = d->cntstrs[ci];
    std::uint8_t pop = 0;
    // The item is among the byte's openings only where its opening text matches.
    if (d->clsend.text == 0) pop |= 1;
    for (int j = 1; j <= closing_texts(c); ++j) {
      if (c.texts[j][0] == '\0' || !loosely_equal(b, c.texts[j][0], c.options)) continue;
      if (d->clsend.text == j) pop |= 2;
      break;
    }
    return pop;
  }

  // Whether a one-byte text t matches the byte b by token_scan's rules.
  static bool loosely_equal(unsigned char b, char t, int options) {
    unsigned char variants[4];
    const int n = loose_variants(static_cast<unsigned char>(t), options, variants);
    for (int k = 0; k < n; ++k)
      if (variants[k] == b) return true;
    return false;
  }

  // step() at a kQuickToken byte: the token's counters move and the judges
  // see it.
  int token_byte(int pos) {
    const unsigned char b = ub(c_.text[pos]);
    int item = -1, kind = 0;
    if (p_->opens_closer[b]) closers_may_be_open_ = true;
    const int one = rare_may_be_open_ ? p_->one_token[b] : p_->one_token_quiet[b];
    const bool found = one >= 0 ? one_token_moves(one, &item, &kind) : single_byte_tokens_at(b, &item, &kind) > 0;
    if (found) {
      token_met(pos, item, kind);
      if (may_end_body(one) && body_end_due()) body_end_follow(c_, pos + 1);
    }
    ++column_;
    return pos + 1;
  }

  // single_byte_tokens at a kQuickToken byte b, without the items of
  // rare_closers while none of them can be open.
  int single_byte_tokens_at(unsigned char b, int* item, int* kind) {
    const std::uint64_t closes = c_.tables->token_close[b];
    if (!rare_may_be_open_)
      return single_byte_tokens(c_.def, c_.tables->token_open[b], closes & ~p_->rare_closers, item, kind);
    const int found = single_byte_tokens(c_.def, c_.tables->token_open[b], closes, item, kind);
    if (!(closes & p_->rare_closers)) return found;  // asked again where one closes
    bool open = false;
    for (std::uint64_t m = p_->rare_closers; m && !open; m &= m - 1)
      open = c_.def->cntstrs[__builtin_ctzll(m)].depth > 0;
    rare_may_be_open_ = open;
    return found;
  }

  // single_byte_tokens for the one item of one_token.
  bool one_token_moves(int one, int* item, int* kind) {
    cntstr_rec& c = c_.def->cntstrs[one & 63];
    if (one < 64) {
      if ((c.options & 1) && c.depth != 0) return false;
      ++c.depth;
      ++c.openings;
      *item = one;
      *kind = 1;
      return true;
    }
    if (c.depth < 1) return false;
    --c.depth;
    *item = one - 64;
    *kind = 2;
    return true;
  }

  // step() at a kQuickSplitToken byte: token_byte where the next byte begins
  // no longer text there, else the general scan.
  int split_token_byte(int pos) {
    const unsigned char b = ub(c_.text[pos]);
    const int split = c_.tables->token_split[b] - 1;
    const scan_tables::token_split_rec& s = c_.tables->token_splits[split];
    if (s.second.has(ub(c_.text[pos + 1]))) return token_at(pos);
    int item = -1, kind = 0;
    if (c_.tables->token_open[b] & p_->line_end_closers) closers_may_be_open_ = true;
    const int one = p_->split_one[split];
    const bool found =
        one >= 0 ? one_token_moves(one, &item, &kind) : single_byte_tokens(c_.def, s.open1, s.close1, &item, &kind) > 0;
    if (found) {
      token_met(pos, item, kind);
      if (may_end_body(one) && body_end_due()) body_end_follow(c_, pos + 1);
    }
    ++column_;
    return pos + 1;
  }

  // step() at a kQuickLineEndToken byte that begins a line end of le bytes:
  // the line counts, then the token there moves its counters and the judges
  // see it on the new line. Only openings match: a line end taken this way
  // closes no item (its byte begins no closing text, or none of the items
  // whose closing texts it begins is open).
  int line_end_token(int pos, int le) {
    ++c_.line;
    ++c_.line_ends_since_comment;
    const unsigned char b = ub(c_.text[pos]);
    if (p_->opens_closer[b]) closers_may_be_open_ = true;
    int item = -1, kind = 0;
    int advance;
    if (single_byte_tokens(c_.def, c_.tables->token_open[b], 0, &item, &kind) > 0) {
      // Openings alone: no body ends here (see may_end_body).
      token_met(pos, item, kind);
      advance = 1;
    } else {
      advance = char_step(c_.text + pos, c_.encoding);
    }
    if (advance < le) advance = le;
    column_ = advance - le;
    return pos + advance;
  }

  // token_byte() at a kQuickClassToken byte: as token_scan's general scan
  // takes it, the counters move item by item and the class stack is popped
  // right after the [CLSEND] item's own move.
  int class_token_byte(int pos) {
    const unsigned char b = ub(c_.text[pos]);
    lang_def* d = c_.def;
    const int ci = d->clsend.item;
    const std::uint8_t pop = p_->class_pop[b];
    if (p_->opens_closer[b]) closers_may_be_open_ = true;
    int item = -1, kind = 0;
    const int one = p_->one_token[b];
    if (one >= 0) {
      // One item and no class popped here.
      if (one_token_moves(one, &item, &kind)) {
        token_met(pos, item, kind);
        if (may_end_body(one) && body_end_due()) body_end_follow(c_, pos + 1);
      }
      ++column_;
      return pos + 1;
    }
    for (std::uint64_t opens = c_.tables->token_open[b]; opens; opens &= opens - 1) {
      const int i = __builtin_ctzll(opens);
      cntstr_rec& c = d->cntstrs[i];
      if ((c.options & 1) && c.depth != 0) continue;
      ++c.depth;
      ++c.openings;
      if (item < 0) {
        item = i;
        kind = 1;
      }
      if (i == ci && (pop & 1)) pop_class(d, c);
    }
    for (std::uint64_t closes = c_.tables->token_close[b]; closes;) {
      const int i = 63 - __builtin_clzll(closes);
      closes &= ~(std::uint64_t{1} << i);
      cntstr_rec& c = d->cntstrs[i];
      if (c.depth < 1) continue;
      --c.depth;
      if (item < 0) {
        item = i;
        kind = 2;
      }
      if (i == ci && (pop & 2)) pop_class(d, c);
    }
    if (item >= 0) {
      token_met(pos, item, kind);
      if (body_end_due()) body_end_follow(c_, pos + 1);
    }
    ++column_;
    return pos + 1;
  }

  // Pops the top class entry when the [CLSEND] item's depth, less the depth
  // saved with that entry, equals the [CLSEND] value.
  void pop_class(const lang_def* d, const cntstr_rec& c) {
    std::int32_t saved = 0;
    if (classes_->top_saved_depth(&saved) && c.depth - saved == d->clsend.value) classes_->pop();
  }

  // Whether a token that moved one_token's item one (-1: any items) may
  // have ended a followed body. After every token the followed bodies whose
  // depth fell below their start's are settled, and a body is followed from
  // its token's depth then, so none is due until a depth falls: an opening
  // only raises its item's depth (the judges change no depth for good where
  // bodies are followed: no kind-4 item or type-3 condition clears the
  // counters there).
  static bool may_end_body(int one) { return one < 0 || one >= 64; }

  // Whether a followed body has ended (its token's depth has fallen below
  // the depth at its start): the test of body_end_follow, inline, as most
  // tokens end none.
  bool body_end_due() const {
    for (int i = 0; i < c_.followed_count; ++i)
      if (c_.def->cntstrs[c_.followed[i].token].depth < c_.followed[i].base) return true;
    return false;
  }

  // For every byte that may begin a token, the bytes that may follow it in
  // one, by the matching rules of token_scan (case folding, space and TAB
  // for each other, further blanks after a blank): where the next byte is
  // not among them no token begins, and the scan is not run.
  void build_second_bytes(const lang_def* d, std::uint64_t dead) {
    for (byte_set& s : own_.second) s = byte_set{};
    for (byte_set& s : own_.third) s = byte_set{};
    for (int i = 0; i < token_items(d); ++i) {
      if ((dead >> i) & 1) continue;
      const cntstr_rec& c = d->cntstrs[i];
      for (int j = 0; j <= closing_texts(c); ++j) {
        const unsigned char* t = reinterpret_cast<const unsigned char*>(c.texts[j]);
        if (t[0] == 0) continue;
        unsigned char firsts[4];
        const int nf = loose_variants(t[0], c.options, firsts);
        for (int f = 0; f < nf; ++f) {
          byte_set& next = own_.second[firsts[f]];
          byte_set& third = own_.third[firsts[f]];
          const bool blank1 = t[1] == ' ' || t[1] == '\t';
          if (t[1] == 0 || t[2] == 0 || t[0] == ' ' || t[0] == '\t' || (blank1 && (t[2] == ' ' || t[2] == '\t'))) {
            third.add_all();
          } else if (blank1) {
            // One blank, then another byte (", new()"): the text's blank
            // takes the blanks there, after which that byte must stand (as
            // the early test of the loose match tells).
            unsigned char thirds[4];
            const int nt = loose_variants(t[2], c.options, thirds);
            for (int k = 0; k < nt; ++k) third.add(thirds[k]);
            third.add(' ');
            third.add('\t');
          } else {
            unsigned char thirds[4];
            const int nt = loose_variants(t[2], c.options, thirds);
            for (int k = 0; k < nt; ++k) third.add(thirds[k]);
          }
          if (t[1] == 0) {
            next.add_all();
            continue;
          }
          unsigned char seconds[4];
          const int ns = loose_variants(t[1], c.options, seconds);
          for (int k = 0; k < ns; ++k) next.add(seconds[k]);
          if (t[0] == ' ' || t[0] == '\t') {
            next.add(' ');
            next.add('\t');
          }
        }
      }
    }
  }

  // begin_next: the tokens' second bytes, and those of the comment and
  // string start texts, by their matching rules (comment starts as tokens
  // are matched; string starts byte for byte). Script texts are patterns:
  // their bytes are never filtered (see filter_token_byte).
  void build_begin_next(const lang_def* d) {
    std::memcpy(own_.begin_next, own_.second, sizeof own_.second);
    const auto add_next = [&](const char* text, int options) {
      const auto* t = reinterpret_cast<const unsigned char*>(text);
      unsigned char firsts[4];
      const int nf = loose_variants(t[0], options, firsts);
      for (int f = 0; f < nf; ++f) {
        byte_set& next = own_.begin_next[firsts[f]];
        if (t[1] == 0) {
          next.add_all();
          continue;
        }
        unsigned char seconds[4];
        const int ns = loose_variants(t[1], options, seconds);
        for (int k = 0; k < ns; ++k) next.add(seconds[k]);
        if (t[0] == ' ' || t[0] == '\t') {
          next.add(' ');
          next.add('\t');
        }
      }
    };
    for (int i = 0; i < clamp_count(d->comment_count, 128); ++i) {
      const comment_rec& c = d->comments[i];
      if (c.texts[0][0] == '\0') {
        // A start that matches at every byte: nothing is filtered.
        for (byte_set& n : own_.begin_next) n.add_all();
        return;
      }
      add_next(c.texts[0], c.options);
    }
    for (int k = 0; k < clamp_count(d->string_count, 8); ++k) {
      const int len = c_.tables->strings[k].start_len;
      const auto* t = reinterpret_cast<const unsigned char*>(d->strings[k].start);
      if (len <= 0) {
        for (byte_set& n : own_.begin_next) n.add_all();
        return;
      }
      if (len == 1)
        own_.begin_next[t[0]].add_all();
      else
        own_.begin_next[t[0]].add(t[1]);
    }
  }

  // b itself, its other case when options ignore case, and the other of
  // space and TAB.
  static int loose_variants(unsigned char b, int options, unsigned char* out) {
    int n = 0;
    out[n++] = b;
    if ((options & 4) && b >= 'a' && b <= 'z') out[n++] = static_cast<unsigned char>(b - 32);
    if ((options & 4) && b >= 'A' && b <= 'Z') out[n++] = static_cast<unsigned char>(b + 32);
    if (b == ' ') out[n++] = '\t';
    if (b == '\t') out[n++] = ' ';
    return n;
  }

  void count_record() {
    ++*c_.count;
    ++*added_;
  }

  // The column after pos, which follows a comment or string that may have
  // passed line ends.
  void resync_column(int pos, int lines_before) {
    if (c_.line == lines_before) return;
    column_ = column_of(c_.text + pos, pos) - 1;
  }

  void comment_met(int pos, int n, int line) {
    if (c_.comment_pending && p_->clear_after_code) code_after_comment(pos);
    if (c_.head_unsure) head_settle(c_);
    if (c_.head_item < 0) {
      if (c_.comment_pending && c_.line_ends_since_comment < 2) {
        // Joins the pending header comment.
      } else if (text_before_on_line(c_.text + pos, pos, c_.bom, c_.encoding) == 0) {
        c_.comment_pending = true;
        if (p_->line_end_drops_comment) closers_may_be_open_ = true;
        c_.comment_start = line_start_of(c_.text, pos, 0);
        c_.comment_line = line;
        c_.comment_code_seen = false;
      }
    }
    c_.comment_code_from = pos + n;
    c_.line_ends_since_comment = 0;
  }

  // Whether code stands between the pending comment's start and pos, outside
  // the comments met since: each byte is looked at once. A line that begins
  // with a word that alone makes no head (a decorator's "@" in Python) is
  // no such code: it belongs to the head that follows, and so does the
  // comment above it.
  bool code_after_comment(int pos) {
    if (c_.comment_code_seen) return true;
    const char* t = c_.text;
    int q = c_.comment_code_from;
    if (q >= pos) return false;
    // Whether only blanks stand between the start of q's line and q. At a
    // line end (where the last look or a comment stopped) neither this nor
    // the skip below changes what the walk over the bytes finds.
    bool line_start = true;
    if (t[q] != '\r' && t[q] != '\n') {
      const int from = line_start_of(t, q, 0);
      for (int b = from; b < q && line_start; ++b) line_start = ub(t[b]) <= 0x20;
      if (!line_start && p_->head_words) {
        // Resuming inside a line: a line skipped as a whole stays skipped.
        int first = from;
        while (ub(t[first]) <= 0x20) ++first;
        if (head_word_len(c_, first) > 0) q = skip_line(q, pos);
      }
    }
    for (; q < pos; ++q) {
      const unsigned char b = ub(t[q]);
      if (b == '\r' || b == '\n') {
        line_start = true;
        continue;
      }
      if (b <= 0x20) continue;
      if (line_start && p_->head_words && head_word_len(c_, q) > 0) {
        q = skip_line(q, pos) - 1;
        continue;
      }
      c_.comment_code_seen = true;
      return true;
    }
    if (pos > c_.comment_code_from) c_.comment_code_from = pos;
    return false;
  }

  // The offset of the first line end at or after q, or pos when none comes
  // before it.
  int skip_line(int q, int pos) const {
    while (q < pos && c_.text[q] != '\r' && c_.text[q] != '\n') ++q;
    return q;
  }

  // Text text_no of a [CNTSTR] item, empty when the item has no such text.
  static const char* token_text_of(const lang_def* d, int item, int text_no) {
    if (item < 0 || item >= token_items(d) || text_no < 0 || text_no > closing_texts(d->cntstrs[item])) return "";
    return d->cntstrs[item].texts[text_no];
  }

  static bool blank_text(const char* t) {
    if (t[0] == '\0') return false;
    for (; *t != '\0'; ++t)
      if (ub(*t) > 0x20) return false;
    return true;
  }

  // Handles whatever begins at pos and returns the position after it.
  int step(int pos) {
    char* const text = c_.text;
    const int length = c_.length;
    char* const p = text + pos;

    const int line = c_.line;
    int n = scan_delimited(*c_.tables, text, pos, length, &c_.line, c_.code, c_.nesting, 0, c_.encoding);
    if (n > 0) {
      comment_met(pos, n, line);
      column_ += n;
      resync_column(pos + n, line);
      return pos + n;
    }
    n = scan_string_literal(*c_.tables, text, pos, length, &c_.line, c_.code, c_.encoding);
    if (n == 0) n = scan_operand_literal(*c_.tables, text, pos, length, c_.code, c_.nesting, c_.encoding);
    if (n > 0) {
      column_ += n;
      resync_column(pos + n, line);
      return pos + n;
    }

    const unsigned char first = ub(*p);
    if ((c_.tables->kinds[first] & kScanScript) || scripts_.end_first_bytes().has(first)) {
      script_stack::outcome met = script_stack::kNone;
      n = scripts_.step(text, pos, &met, true);
      if (n > 0) return script_switch(pos, n, met);
    }

    const int le = line_end_len(p, c_.code);
    if (le > 0) {
      ++c_.line;
      ++c_.line_ends_since_comment;
    } else if (column_ < p_->stdelbyte) {
      *p = '\0';
    }

    int advance = token_or_char(pos);
    if (le > 0) {
      // The whole line end is passed, so that no part of it is taken as a
      // byte of the next line.
      if (advance < le) advance = le;
      column_ = advance - le;
    } else {
      column_ += advance;
    }
    return pos + advance;
  }

  // The token at pos, whose counters move and which the judges see, or
  // else the character there: the bytes passed.
  int token_or_char(int pos) {
    const char* p = c_.text + pos;
    int item = -1, kind = 0;
    int advance = 0;
    int one = -1;  // the one item opened, where a pair decides it
    if (p_->second[ub(*p)].has(ub(p[1]))) {
      const int slot = p_->pair_slot[ub(*p)];
      const int pair = slot >= 0 ? p_->pair_token[slot][ub(p[1])] : -1;
      if (pair >= 0) {
        // The one plain opening that the two bytes decide.
        cntstr_rec& c = c_.def->cntstrs[pair];
        ++c.depth;
        ++c.openings;
        item = pair;
        kind = 1;
        one = pair;
        advance = p_->pair_len[slot][ub(p[1])];
      } else if (pair == -1 && p_->third[ub(*p)].has(ub(p[2]))) {
        const int small = p_->small_slot[ub(*p)];
        if (small >= 0)
          advance = small_scan(p, pos, small, &item, &kind);
        else if (!no_token_at(p))
          advance = token_scan(*c_.tables, c_.def, p, pos, &item, &kind, c_.code, classes_);
      } else if (pair == -3) {
        advance = pair_further(slot, pos, &item, &kind);
      }
    }
    if (advance > 0) {
      if (p_->opens_closer[ub(*p)]) closers_may_be_open_ = true;
      if (c_.tables->token_open[ub(*p)] & p_->rare_closers) rare_may_be_open_ = true;
      token_met(pos, item, kind);
      if (may_end_body(one) && body_end_due()) body_end_follow(c_, pos + advance);
      return advance;
    }
    return char_step(p, c_.encoding);
  }

  // token_or_char's scan where pair_token is -3 (kept out of token_or_char,
  // which most tokens pass through): the general scan while an item of the
  // slot's pair_closers is open; else pair_kept's entry, or the pair_more
  // table's by the third byte and the first byte from it on that is no
  // blank (the longer of two texts opening too). The bytes passed, 0 for
  // none.
#if defined(__GNUC__)
  __attribute__((noinline))
#endif
  int pair_further(int slot, int pos, int* item, int* kind) {
    const char* p = c_.text + pos;
    int pair = -1, len = 0;
    if (!pair_closer_open(slot)) {
      const int more = p_->pair_more[slot][ub(p[1])];
      if (more < 0) {
        pair = p_->pair_kept[slot][ub(p[1])];
        len = p_->pair_len[slot][ub(p[1])];
      } else {
        const int blank = p[2] == ' ' || p[2] == '\t' ? 1 : 0;
        int j = 2;
        while (p[j] == ' ' || p[j] == '\t') ++j;
        pair = p_->more_token[more][blank][ub(p[j])];
        len = p_->more_len[more][blank][ub(p[j])];
        const int also = p_->more_also[more][blank][ub(p[j])];
        if (pair >= 0 && also >= 0) {
          // The longer text opens too.
          cntstr_rec& c = c_.def->cntstrs[also];
          ++c.depth;
          ++c.openings;
        }
      }
    }
    if (pair >= 0) {
      cntstr_rec& c = c_.def->cntstrs[pair];
      ++c.depth;
      ++c.openings;
      *item = pair;
      *kind = 1;
      return len;
    }
    if (pair == -1 && p_->third[ub(*p)].has(ub(p[2])))
      return token_scan(*c_.tables, c_.def, p, pos, item, kind, c_.code, classes_);
    return 0;
  }

  // Whether an item of the slot's pair_closers is open.
  bool pair_closer_open(int slot) const {
    for (std::uint64_t m = p_->pair_closers[slot]; m; m &= m - 1)
      if (c_.def->cntstrs[__builtin_ctzll(m)].depth > 0) return true;
    return false;
  }

  // step() at a token_only byte outside [STDELBYTE]'s columns.
  int token_at(int pos) {
    const int advance = token_or_char(pos);
    column_ += advance;
    return pos + advance;
  }

  CUT_INLINE void token_met(int pos, int item, int kind) {
    lang_def* d = c_.def;
    const char* p = c_.text + pos;
    if (kind == 2 && p_->kind4_items && c_.last_item >= 0 && c_.last_item < d->headjdg_count &&
        d->headjdgs[c_.last_item].kind == 4) {
      clear_token_counters(d);
      c_.last_item = -1;
    }
    // An opening text is text 0; an item's only closing text is text 1.
    const int text_no = kind != 2 ? 0 : closing_texts(d->cntstrs[item]) <= 1 ? 1 : token_text_at(d, item, kind, p, pos);
    const bool was_waiting = c_.head_item >= 0;
    // While no head waits, only a head token whose item's conditions hold
    // can start one, and none inside a body that holds no heads (asked at
    // every token, so that the seal ends at the body's closing token).
    const bool may_start = was_waiting || (!body_sealed(c_) && head_may_start(item, text_no));
    const int opened = may_start ? head_judge(c_, pos, item, kind, text_no) : 0;
    if (was_waiting && c_.head_item < 0) c_.comment_pending = false;
    if (opened == 1) {
      count_record();
      c_.comment_pending = false;
    } else if (!c_.comment_pending) {
      // No comment to drop.
    } else if (d->clrstcmt.flag != 1) {
      if (c_.head_item < 0 && ub(*p) > 0x20) c_.comment_pending = false;
    } else if (item == d->clrstcmt.item && text_no == d->clrstcmt.text) {
      // A line-end token drops the comment once a line of code has ended
      // after it, not at the comment's own line end: a comment inside an
      // indented body stays with the body, a comment directly above a head
      // stays with the head, and so does one above a head that waits over
      // line ends for its body (a parameter list over several lines, a
      // body brace on the next line).
      // One met inside what a head waits out (an object type among its
      // parameters or as its return type) belongs to that head, and so
      // does the comment directly above it.
      if (c_.comment_pending && (!p_->clear_after_code || (c_.head_item < 0 && code_after_comment(pos))) &&
          !(head_waits_inside(c_) && !code_ahead(c_, c_.comment_start, c_.head_start, false)))
        c_.comment_pending = false;
    }
  }

  int script_switch(int pos, int n, script_stack::outcome met) {
    body_end_settle(c_, false);
    // A head cannot run from one language into another, nor a body's seal.
    c_.sealed_token = -1;
    c_.head_item = -1;
    c_.head_start = -1;
    c_.last_item = -1;
    if (met == script_stack::kStartSwitched || met == script_stack::kEnd) {
      lang_def* d = counters_of(scripts_.current(), file_def_);
      clear_token_counters(d);
      enter(d);
    }
    if (met != script_stack::kEnd) {
      if (module_open(c_, pos, c_.line) == 1) count_record();
      column_ += n;
      return pos + n;
    }
    g_cut_classes().clear();
    int q = pos + n;
    while (q < c_.length && ub(c_.text[q]) <= 0x20 && line_end_len(c_.text + q, c_.code) == 0) ++q;
    const int le = q < c_.length ? line_end_len(c_.text + q, c_.code) : 0;
    if (le > 0) {
      q += le;
      ++c_.line;
      ++c_.line_ends_since_comment;
      column_ = 0;
    } else {
      column_ += q - pos;
    }
    if (module_open(c_, q, c_.line) == 1) count_record();
    return q;
  }

  walk_prep own_;               // built by enter()
  const walk_prep* p_ = &own_;  // the preparation walked by
  stop_finder search_;          // p_'s stop search, as this text moves it
  cut_class_stack* const classes_ = &g_cut_classes();
  cut_context& c_;
  int* added_;
  lang_def* file_def_;
  script_stack scripts_;
  int column_ = 0;
  // False while no item of p_->line_end_closers can be open and no header
  // comment that a line end drops is pending (see closers_open_now).
  bool closers_may_be_open_ = true;
  // False while no item of p_->rare_closers can be open: token_byte then
  // leaves them out of its closing items.
  bool rare_may_be_open_ = true;
  // kQuickLineEndToken: a line end that begins a token (line-end tokens
  // that nothing reads while no head waits) and nothing else;
  // kQuickLineEndByteToken: a line end that begins a token decided by its
  // byte alone (one that may be read).
  enum : std::uint8_t {
    kQuickNone = 0,
    kQuickToken = 1,
    kQuickLineEnd = 2,
    kQuickClassToken = 3,
    kQuickLineEndToken = 4,
    kQuickLineEndByteToken = 5,
    kQuickSplitToken = 6,
  };
};

void start_record(module_rec* rec, const lang_def* def) {
  std::memset(rec, 0, sizeof *rec);
  rec->start_line = 1;
  rec->alt_start_line = 1;
  rec->lang_index = def->self_index;
}

// The last record of a file runs to its last byte; a last stretch of a
// single byte (a file of one byte too) is no record. An empty file is one
// record with no range when [ZEROFILE] asks for it.
void close_last_record(module_rec* rec, long long end, int zero_file, std::int32_t* count, int* added) {
  if (end < 0 && zero_file == 1) {
    rec->range_end = rec->alt_range_end = 0xFFFFFFFFu;
  } else if (static_cast<long long>(rec->range_start) < end) {
    rec->range_end = rec->alt_range_end = static_cast<std::uint32_t>(end);
    if (rec->range_length == 0) rec->range_length = static_cast<std::uint32_t>(end - rec->range_start + 1);
  } else {
    return;
  }
  ++*count;
  ++*added;
}

}  // namespace

int modcut_file(int side, char* text, int length, lang_def* def, const sys_settings& settings,
                module_rec* records, std::int32_t* count, int* added, int encoding, const DEdEvar& conv, int bom) {
  *added = 0;
  if (*count >= g_record_capacity) return 1;
  clear_token_counters(def);
  g_cut_classes().clear();
  head_cache_reset();
  start_record(&records[*count], def);

  if (settings.lcntknd == 1) {
    copy_cut(records[*count].module_name, "Out of module");
    const bom_columns columns(text, bom == 1 ? 3 : 0);
    // Without module heads and script blocks nothing in the text can open a
    // record: the file is one "Out of module" record, and the walk (with the
    // passes that only prepare the text for it) would change nothing.
    if (headjdg_items(def) == 0 && script_items(def) == 0) {
      close_last_record(&records[*count], static_cast<long long>(length) - 1, settings.zerofile, count, added);
      return 0;
    }
    const int code = settings.delimit;
    blank_line_numbers(text, length, def, code);
    if (def->prepro_count > 0) pp_strip(side, text, length, def, code, settings.cmtmlflg, encoding, kPpFillCut);

    cut_context c;
    c.text = text;
    c.length = length;
    c.code = code;
    c.nesting = settings.cmtmlflg;
    c.encoding = encoding;
    c.bom = bom;
    c.mdcutflg = settings.mdcutflg;
    c.conv = &conv;
    c.def = def;
    c.records = records;
    c.count = count;
    c.capacity = g_record_capacity;
    cut_walk walk(c, added);
    walk.run();
    body_end_settle(c, true);
  }
  close_last_record(&records[*count], static_cast<long long>(length) - 1, settings.zerofile, count, added);
  return 0;
}

std::vector<std::string> g_unread_files;
std::vector<std::string> g_too_large_files;

namespace {

void note_unread(const char* path) {
  log_write("File read Error", "modcut_run", path);
  g_unread_files.emplace_back(path);
}

void note_too_large(const char* path) {
  log_write("File size too large Error", "modcut_run", path);
  g_too_large_files.emplace_back(path);
}

}  // namespace

int modcut_run(int side, const std::vector<std::string>& rows, platform::Progress& progress, const DEdEvar& conv) {
  g_current_side = side;
  module_rec* records = side == 0 ? g_after_records : g_before_records;
  std::int32_t* count = side == 0 ? &g_after_count : &g_before_count;
  const sys_settings& settings = g_sys_settings;
  const int rows_count = static_cast<int>(rows.size());
  char label[64];
  char path[kPathSize];
  // No definition changes during the run: each is checked once.
  const scan_tables_run run;
  for (int i = 0; i < rows_count; ++i) {
    progress.pump();
    if (g_stop_flag == 1) {
      log_write("module cut STOP", "modcut_run", nullptr);
      return 1;
    }
    progress.set_range(0, rows_count);
    progress.set_position(i);
    count_detail::progress_label(label, sizeof label, "File", i + 1);
    progress.set_label(label);

    const char* row = rows[static_cast<std::size_t>(i)].c_str();
    path_join(side, row, path, 0);
    const long long size = file_size(path);
    if (size < 0) note_unread(path);
    if (size < 1 && settings.zerofile != 1) {
      log_write("File size zero Error", "modcut_run", path);
      continue;
    }
    if (size < 0) continue;
    // Record offsets are ints: a larger file cannot be counted.
    if (size > kMaxFileSize) {
      note_too_large(path);
      continue;
    }
    std::unique_ptr<char[]> buffer;
    if (size <= kMaxFileSize) buffer.reset(new (std::nothrow) char[static_cast<std::size_t>(size) + 5]);
    if (!buffer) {
      log_write("malloc Error", "modcut_run", path);
      continue;
    }
    char* text = buffer.get();
    if (read_file(path, size, text) != 0) {
      note_unread(path);
      continue;
    }
    std::memset(text + size, 0, 5);
    const char* ext = file_ext(path);
    const int slot = ext != nullptr ? edt_find_by_name(ext) : -1;
    if (slot < 0) continue;
    lang_def* def = &g_lang_defs[slot];

    int is_utf16 = 0, code = 0;
    detect_text_encoding(text, static_cast<std::size_t>(size), &is_utf16, &code);
    const std::int32_t first = *count;
    int added = 0;
    int full = 0;
    if (is_utf16 == 1) {
      swap_utf16_bytes(text, static_cast<std::size_t>(size), code);
      // new[] storage is aligned for 16-bit units.
      auto* wide = reinterpret_cast<char16_t*>(text);
      const int units = static_cast<int>(size / 2);
      const int bom = utf_strip_bom(wide, units);
      utf_normalize_cr_to_lf(wide, units, settings.delimit);
      full = utf_modcut_file(side, wide, units, def, settings, records, count, &added, conv, bom);
    } else {
      const int bom = strip_utf8_bom(text);
      const int length = static_cast<int>(size);
      normalize_cr_to_lf(text, length, settings.delimit);
      full = modcut_file(side, text, length, def, settings, records, count, &added, code, conv, bom);
    }
    for (std::int32_t k = first; k < first + added; ++k) {
      records[k].path = row;
      records[k].is_utf16 = static_cast<std::uint8_t>(is_utf16);
      records[k].text_encoding = static_cast<std::uint8_t>(code);
    }
    if (full == 1) {
      log_write(kMsgTooManyModules, "modcut_run", nullptr);
      if (autoexec_msgmode() != 1) platform::show_warning(kMsgTooManyModules);
      return 0;
    }
  }
  return 0;
}
