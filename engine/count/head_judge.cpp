// Module-head judges, record opening and module names of module cutting.
#include "engine/count/head_judge.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__GNUC__) && defined(__x86_64__)
#define MIRTO_HEAD_JUDGE_SSSE3 1
#include <immintrin.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "config/byte_class.h"
#include "config/fixed_text.h"
#include "config/text_utils.h"
#include "engine/count/class_stack.h"
#include "engine/count/comment_scan.h"
#include "engine/count/scan_common.h"
#include "engine/count/stop_finder.h"
#include "engine/count/string_scan.h"
#include "engine/count/token_scan.h"
#include "engine/count/unit_image.h"
#include "platform/codepage.h"

using namespace count_detail;

// HEAD_JUDGE_COLD: set-up work that runs once per definition or item, kept
// out of the judges' own code. HEAD_JUDGE_APART: head_judge's two cases stay
// functions of their own, so that each call pays for the registers of one.
// HEAD_JUDGE_INLINE: a small test that both paths of head_judge make.
#if defined(__GNUC__)
#define HEAD_JUDGE_COLD __attribute__((noinline, cold))
#define HEAD_JUDGE_APART __attribute__((noinline))
#define HEAD_JUDGE_INLINE inline __attribute__((always_inline))
#else
#define HEAD_JUDGE_COLD
#define HEAD_JUDGE_APART
#define HEAD_JUDGE_INLINE inline
#endif

namespace {

constexpr const char* kOutOfModule = "Out of module";

int clsjdg_items(const lang_def* d) { return clamp_count(d->clsjdg_count, 8); }
// A [CLSJDG] item of kind 1 that class_name_copy looks for.
bool is_class_word(const clsjdg_rec& k) { return k.kind == 1 && k.name[0] != '\0'; }
bool has_class_words(const lang_def* d) {
  for (int i = 0; i < clsjdg_items(d); ++i)
    if (is_class_word(d->clsjdgs[i])) return true;
  return false;
}
bool valid_token(const lang_def* d, int item) { return item >= 0 && item < token_items(d); }

// Text text_no of a [CNTSTR] item; empty for a text the item does not have.
const char* token_text(const lang_def* d, int item, int text_no) {
  if (!valid_token(d, item) || text_no < 0 || text_no > closing_texts(d->cntstrs[item])) return "";
  return d->cntstrs[item].texts[text_no];
}

// Length of the item's text text_no matched at p under the item's case and
// whole-word options, 0 when it does not match there.
int token_text_len(const lang_def* d, int item, int text_no, const char* p, int position) {
  const char* t = token_text(d, item, text_no);
  if (t[0] == '\0') return 0;
  const cntstr_rec& c = d->cntstrs[item];
  int n = 0;
  if (match_loose(c.options, p, t, &n) != 0) return 0;
  if ((c.options & 3) >= 2 && is_identifier_boundary(p, n, position) != 0) return 0;
  return n;
}

void add_first_byte(byte_set& set, unsigned char b, int options) {
  set.add(b);
  if (options & 4) {
    if (b >= 'a' && b <= 'z') set.add(static_cast<unsigned char>(b - 32));
    if (b >= 'A' && b <= 'Z') set.add(static_cast<unsigned char>(b + 32));
  }
  if (b == ' ') set.add('\t');
  if (b == '\t') set.add(' ');
}

// The condition texts of one [HEADJDG] item of the given types, with the
// bytes they can begin with, so that a walk over a line tries them only
// where one may match, and only those that may begin with the byte there.
struct cond_texts {
  byte_set first{};
  byte_set word_only{};  // bytes that begin whole-word texts only
  int n = 0;
  int item[16];
  int text_no[16];
  std::uint16_t by_first[256];  // per byte: the texts (bit k for text k) that may begin with it
  std::uint16_t blank_end = 0;  // the texts of two bytes or more that end in a blank
  // Per first byte of a text of two bytes or more: 1 + the index in seconds
  // of the bytes that may follow it there by may_begin's rules; 0 for the
  // other bytes (any may follow).
  std::uint8_t second_of[256];
  byte_set seconds[32];

  void build(const lang_def* d, const headjdg_rec& h, bool type01, bool type4) {
    first = byte_set{};
    byte_set plain{};
    word_only = byte_set{};
    std::memset(by_first, 0, sizeof by_first);
    std::memset(second_of, 0, sizeof second_of);
    byte_set any_second{};  // first bytes of one-byte texts
    int used = 0;
    n = 0;
    blank_end = 0;
    const int count = clamp_count(h.cond_count, 16);
    for (int k = 0; k < count; ++k) {
      const int type = h.cond_type[k];
      if (!((type01 && (type == 0 || type == 1)) || (type4 && type == 4))) continue;
      const char* t = token_text(d, h.cond_item[k], h.cond_text[k]);
      if (t[0] == '\0') continue;
      byte_set own{};
      add_first_byte(own, static_cast<unsigned char>(t[0]), d->cntstrs[h.cond_item[k]].options);
      const bool whole = (d->cntstrs[h.cond_item[k]].options & 2) != 0;
      for (int w = 0; w < 4; ++w) {
        first.w[w] |= own.w[w];
        (whole ? word_only : plain).w[w] |= own.w[w];
        for (std::uint64_t bits = own.w[w]; bits != 0; bits &= bits - 1)
          by_first[w * 64 + std::countr_zero(bits)] |= static_cast<std::uint16_t>(1u << n);
      }
      // The bytes that may follow the first where the text matches: its
      // second byte in either case when it folds, and space and TAB for each
      // other or after a blank first byte.
      const int options = d->cntstrs[h.cond_item[k]].options;
      const unsigned char t1 = ub(t[1]);
      byte_set next{};
      if (t1 != 0) {
        add_first_byte(next, t1, options);
        if (bytes::is_space_tab(ub(t[0]))) {
          next.add(' ');
          next.add('\t');
        }
      }
      for (int w = 0; w < 4; ++w) {
        for (std::uint64_t bits = own.w[w]; bits != 0; bits &= bits - 1) {
          const int b = w * 64 + std::countr_zero(bits);
          if (t1 == 0) {
            any_second.add(static_cast<unsigned char>(b));
            continue;
          }
          if (second_of[b] == 0) {
            if (used == 32) {
              any_second.add(static_cast<unsigned char>(b));
              continue;
            }
            seconds[used] = byte_set{};
            second_of[b] = static_cast<std::uint8_t>(++used);
          }
          for (int v = 0; v < 4; ++v) seconds[second_of[b] - 1].w[v] |= next.w[v];
        }
      }
      const std::size_t len = std::strlen(t);
      if (len >= 2 && t[len - 1] == ' ') blank_end |= static_cast<std::uint16_t>(1u << n);
      item[n] = h.cond_item[k];
      text_no[n] = h.cond_text[k];
      ++n;
    }
    for (int w = 0; w < 4; ++w) word_only.w[w] &= ~plain.w[w];
    for (int b = 0; b < 256; ++b)
      if (any_second.has(static_cast<unsigned char>(b))) second_of[b] = 0;
  }

  // Whether a text that begins with p[0] may match at p by its second byte
  // (true for every byte that begins no text of two bytes or more).
  bool may_follow(const char* p) const {
    const int k = second_of[ub(*p)];
    return k == 0 || seconds[k - 1].has(ub(p[1]));
  }
  // The longest of the texts matched at p, 0 when none.
  int longest(const lang_def* d, const char* p, int position) const {
    // Where no text can match by the byte after the first (an "n" inside a
    // word, where only "new " begins), none is tried.
    unsigned texts = by_first[ub(*p)];
    if (texts == 0 || !may_follow(p)) return 0;
    int best = 0;
    for (; texts != 0; texts &= texts - 1) {
      const int k = std::countr_zero(texts);
      if (!may_begin(d->cntstrs[item[k]], d->cntstrs[item[k]].texts[text_no[k]], p, position)) continue;
      int len = token_text_len(d, item[k], text_no[k], p, position);
      if (len > best) best = len;
    }
    return best;
  }

  // Whether a text that ends in a blank matches at p with a line end in
  // place of that blank (": " at the end of "Foo(int a) :").
  bool ends_at_line_end(const lang_def* d, const char* p, int position) const {
    for (unsigned texts = by_first[ub(*p)] & blank_end; texts != 0; texts &= texts - 1) {
      const int k = std::countr_zero(texts);
      const cntstr_rec& c = d->cntstrs[item[k]];
      const char* t = c.texts[text_no[k]];
      const std::size_t n = std::strlen(t);
      if (n < 2 || t[n - 1] != ' ' || std::memcmp(p, t, n - 1) != 0) continue;
      if (p[n - 1] != '\r' && p[n - 1] != '\n') continue;
      if ((c.options & 2) && position > 0 && bytes::is_word(ub(p[-1]))) continue;
      return true;
    }
    return false;
  }

  // A quick test of the first two bytes by the matching rules of
  // token_text_len; false only where it would not match.
  static bool may_begin(const cntstr_rec& c, const char* text, const char* p, int position) {
    const unsigned char t0 = ub(text[0]), t1 = ub(text[1]);
    const unsigned char a0 = ub(p[0]), a1 = ub(p[1]);
    const bool fold = (c.options & 4) != 0;
    auto same = [fold](unsigned char a, unsigned char b) {
      if (fold) {
        if (a >= 'a' && a <= 'z') a = static_cast<unsigned char>(a - 32);
        if (b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 32);
      }
      return a == b || ((a == ' ' || a == '\t') && (b == ' ' || b == '\t'));
    };
    if (!same(a0, t0)) return false;
    if ((c.options & 2) && a0 >= 0x20 && position > 0 && bytes::is_word(ub(p[-1]))) return false;
    if (t1 == 0) return true;
    return same(a1, t1) || ((t0 == ' ' || t0 == '\t') && (a1 == ' ' || a1 == '\t'));
  }
};

// The bytes at which the backward walk of head_start_find must stop: a line
// end and the first bytes of the item's rejecting texts. A byte that begins
// only whole words ("if", "catch") stops the walk only where the byte before
// it is no word byte, as a whole word would begin there. Up to twelve values
// and eight word values are found sixteen bytes at a time; a larger set is
// tested byte by byte.
struct back_stops {
  static constexpr int kMax = 12;
  static constexpr int kWordMax = 8;
  byte_set set{};
  byte_set word{};  // the bytes of set that begin whole words only
  int count = 0;    // values in bytes[], -1 when the set is too large for them
  int words = 0;    // values in word_bytes[]
  unsigned char bytes[kMax] = {};
  unsigned char word_bytes[kWordMax] = {};
  // The values of bytes[] (word_bytes[]) whose texts all hold a second byte
  // that is one of at most two (pair_count[k] > 0; the texts' may_follow):
  // found sixteen bytes at a time only where that byte follows, as the walk
  // would pass the others (no text matches there).
  static constexpr int kPairMax = 4;
  int pairs = 0;  // values in pair_bytes[]
  unsigned char pair_bytes[kPairMax] = {};
  bool word_pair[kWordMax] = {};
#if defined(__SSE2__)
  __m128i v[kMax];       // bytes[k], unused ones repeating bytes[0]
  __m128i wv[kWordMax];  // word_bytes[k]
  __m128i pv[kPairMax];  // pair_bytes[k]
  __m128i ps[kPairMax][2];       // the bytes that may follow pair_bytes[k]
  __m128i ws[kWordMax][2];       // the bytes that may follow word_bytes[k] (word_pair[k])
#endif

  // The one or two bytes that may follow b in a text of walls (by
  // may_follow), written to second[]; false when any byte may or more
  // than two may.
  static bool seconds_of(const cond_texts* walls, unsigned char b, unsigned char second[2]) {
    if (walls == nullptr || b == '\r' || b == '\n' || walls->second_of[b] == 0) return false;
    const byte_set& next = walls->seconds[walls->second_of[b] - 1];
    int n = 0;
    for (int w = 0; w < 4; ++w) {
      for (std::uint64_t bits = next.w[w]; bits != 0; bits &= bits - 1) {
        if (n == 2) return false;
        second[n++] = static_cast<unsigned char>(w * 64 + std::countr_zero(bits));
      }
    }
    if (n == 0) return false;
    if (n == 1) second[1] = second[0];
    return true;
  }

  void build(const byte_set& walls, const byte_set& word_only, const cond_texts* texts = nullptr) {
    set = walls;
    set.add('\r');
    set.add('\n');
    word = byte_set{};
    count = 0;
    words = 0;
    pairs = 0;
    unsigned char pair_second[kPairMax][2] = {};
    unsigned char word_second[kWordMax][2] = {};
    for (int w = 0; w < 4; ++w) {
      for (std::uint64_t bits = set.w[w]; bits != 0; bits &= bits - 1) {
        const auto b = static_cast<unsigned char>(w * 64 + std::countr_zero(bits));
        if (word_only.has(b) && b > 0x20 && words < kWordMax) {
          word.add(b);
          word_pair[words] = seconds_of(texts, b, word_second[words]);
          word_bytes[words++] = b;
          continue;
        }
        if (pairs < kPairMax && seconds_of(texts, b, pair_second[pairs])) {
          pair_bytes[pairs++] = b;
          continue;
        }
        if (count == kMax) {
          count = -1;
          return;
        }
        bytes[count++] = b;
      }
    }
#if defined(__SSE2__)
    for (int k = 0; k < kMax; ++k) v[k] = _mm_set1_epi8(static_cast<char>(bytes[k < count ? k : 0]));
    for (int k = 0; k < words; ++k) {
      wv[k] = _mm_set1_epi8(static_cast<char>(word_bytes[k]));
      ws[k][0] = _mm_set1_epi8(static_cast<char>(word_second[k][0]));
      ws[k][1] = _mm_set1_epi8(static_cast<char>(word_second[k][1]));
    }
    for (int k = 0; k < pairs; ++k) {
      pv[k] = _mm_set1_epi8(static_cast<char>(pair_bytes[k]));
      ps[k][0] = _mm_set1_epi8(static_cast<char>(pair_second[k][0]));
      ps[k][1] = _mm_set1_epi8(static_cast<char>(pair_second[k][1]));
    }
#endif
  }

  bool stops_at(const char* t, int i) const {
    const unsigned char b = ub(t[i]);
    return set.has(b) && (!word.has(b) || i == 0 || !bytes::is_word(ub(t[i - 1])));
  }

  // The last offset in [floor, from] whose byte is a stop, floor - 1 when
  // none.
  int last(const char* t, int from, int floor) const {
    cursor none;
    return last(t, from, floor, none);
  }

  // The sixteen bytes that a backward walk looked at last, with their stops
  // (bit k for the byte at base + k), so that the walk's next call takes the
  // next stop from them; base -1 when none are kept.
  struct cursor {
    int base = -1;
    unsigned mask = 0;
  };

  // last() for a walk that goes on backwards from its previous stop, with
  // the bytes at or after `from` unchanged since that call.
  HEAD_JUDGE_INLINE int last(const char* t, int from, int floor, cursor& at) const {
    int i = from;
#if defined(__SSE2__)
    if (at.base >= 0 && i >= at.base && i - at.base < 16) {
      const unsigned rest = at.mask & ((2u << (i - at.base)) - 1u);
      if (rest != 0) return at.base + std::bit_width(rest) - 1;
      i = at.base - 1;
    }
    at.base = -1;
    if (count > 0 && (count <= 6   ? blocks<6>(t, i, floor, at)
                      : count <= 8 ? blocks<8>(t, i, floor, at)
                                   : blocks<kMax>(t, i, floor, at)))
      return i;
#else
    (void)at;
#endif
    while (i >= floor && !stops_at(t, i)) --i;
    return i;
  }

#if defined(__SSE2__)
  // The lanes of x whose byte is a word byte ('0'-'9', 'A'-'Z', 0x5F-0x7A).
  static __m128i word_lanes(__m128i x) {
    auto in = [x](char lo, char hi) {
      const __m128i d = _mm_sub_epi8(x, _mm_set1_epi8(lo));
      return _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(static_cast<char>(hi - lo))), d);
    };
    return _mm_or_si128(_mm_or_si128(in('0', '9'), in('A', 'Z')), in(0x5F, 0x7A));
  }

  // Searches back from i sixteen bytes at a time, comparing with the first
  // n values and the word values: true with i at the stop found, else false
  // with i where fewer than sixteen bytes above floor are left.
  template <int n>
  bool blocks(const char* t, int& i, int floor, cursor& at) const {
    while (i - 15 >= floor) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i - 15));
      __m128i eq = _mm_cmpeq_epi8(x, v[0]);
      for (int k = 1; k < n; ++k) eq = _mm_or_si128(eq, _mm_cmpeq_epi8(x, v[k]));
      // The byte after each lane (the walk starts before its match, so that
      // one stands in the text).
      __m128i y = _mm_setzero_si128();
      if (pairs > 0 || words > 0) y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i - 14));
      for (int k = 0; k < pairs; ++k)
        eq = _mm_or_si128(eq, _mm_and_si128(_mm_cmpeq_epi8(x, pv[k]), _mm_or_si128(_mm_cmpeq_epi8(y, ps[k][0]),
                                                                                   _mm_cmpeq_epi8(y, ps[k][1]))));
      if (words > 0) {
        __m128i weq = _mm_setzero_si128();
        for (int k = 0; k < words; ++k) {
          __m128i hit = _mm_cmpeq_epi8(x, wv[k]);
          if (word_pair[k]) hit = _mm_and_si128(hit, _mm_or_si128(_mm_cmpeq_epi8(y, ws[k][0]), _mm_cmpeq_epi8(y, ws[k][1])));
          weq = _mm_or_si128(weq, hit);
        }
        // The byte before each lane; at the text's start a word byte may
        // begin a word whatever stands there. Looked at only where a word
        // byte is met.
        if (i - 16 >= 0 && _mm_movemask_epi8(weq) != 0) {
          const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i - 16));
          weq = _mm_andnot_si128(word_lanes(before), weq);
        }
        eq = _mm_or_si128(eq, weq);
      }
      const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(eq));
      if (mask != 0) {
        // Kept for the next call only where every lane's word stop was
        // tested against its byte before: the sixteen bytes at the text's
        // start are searched again from the byte below the stop.
        if (words == 0 || i - 16 >= 0) {
          at.base = i - 15;
          at.mask = mask;
        }
        i = i - 15 + std::bit_width(mask) - 1;
        return true;
      }
      i -= 16;
    }
    return false;
  }
#endif
};

// A [CNTSTR] item whose opening text is a line end (CR, LF or both) and
// that has no closing text: the end of a line as a token.
bool is_line_end_token(const lang_def* d, int item) {
  if (!valid_token(d, item) || closing_texts(d->cntstrs[item]) != 0) return false;
  const char* t = d->cntstrs[item].texts[0];
  if (t[0] == '\0') return false;
  for (; *t != '\0'; ++t)
    if (*t != '\r' && *t != '\n') return false;
  return true;
}

bool has_cond_type(const headjdg_rec& h, int type) {
  const int count = clamp_count(h.cond_count, 16);
  for (int k = 0; k < count; ++k)
    if (h.cond_type[k] == type) return true;
  return false;
}

// What the judges look up again and again for one definition, built on
// first use: per [HEADJDG] item its rejecting texts (types 0 and 1, for the
// kinds that test them) and type-4 words; per [CNTSTR] item the bytes at
// which a body's end may be near.
struct head_cache {
  const lang_def* def = nullptr;
  const scan_tables* tables = nullptr;
  int encoding = -1;
  bool item_built[64] = {};
  cond_texts walls[64];
  cond_texts words[64];
  back_stops stops[64];  // per [HEADJDG] item: where its head-start walk stops
  std::size_t stepjoin_len = 0;
  // The condition entries that the body-start judge tests (types 0 to 2 on a
  // valid token, value other than -1), as the counter each compares (the
  // token's depth for type 1, else its openings), its value and operator;
  // judged_equal when every operator is "equal". And the openings that a
  // head resets, one per token.
  std::int32_t* judged_counter[64][16];
  std::int32_t judged_value[64][16];
  std::int8_t judged_op[64][16];
  bool judged_after_only[64][16];  // a type-2 condition
  std::int8_t judged_count[64];
  bool judged_equal[64];
  // Those of them that are no type-2 condition, which judge_inside tests.
  std::int32_t* inside_counter[64][16];
  std::int32_t inside_value[64][16];
  std::int8_t inside_op[64][16];
  std::int8_t inside_count[64];
  bool inside_equal[64];  // every one of them compares "equal"
  // Per [HEADJDG] item: the depth of its first body-start token (null when
  // it has none), which a head that moves on compares with.
  const std::int32_t* block_counter[64];
  // Per [HEADJDG] item: the body-start tokens of its entries, and whether
  // the body-start judge, right after the openings it compares were reset,
  // finds nothing for any other token (no entry that finds at once, no
  // lower bound, every judged condition an openings count that holds at 0).
  std::uint64_t body_tokens[64];
  bool waits_after_reset[64];
  // Per [HEADJDG] item: its heads stand only inside a block (a bound of its
  // body-start entries fails at depth 0).
  bool inside_blocks[64];
  // Per [HEADJDG] item whose waiting head the body-start judge alone decides
  // (no line-end condition, no move to a following line, kind neither 2 nor
  // 4, no wait condition): the tokens, neither its head token's item nor a
  // body-start token, whose openings a condition requires to be 0 after the
  // head token; once one of them has opened, the judge breaks the head.
  std::uint64_t kill_tokens[64];
  // Per [HEADJDG] item: a head of kind 7 that moves on and that nothing but
  // its parentheses and the body-start judge decides (no line-end
  // condition, no move text, no wait condition), every body-start entry on
  // a valid token: head_judge takes the tokens that begin no head and no
  // body by a short path (plain_wait).
  bool plain[64];  // set only for built items, cleared by reset
  // Per [HEADJDG] item with a line-end condition, no move text, a kind
  // other than 4 and body-start entries all on valid tokens: head_judge
  // takes the tokens that begin no head and no body and are no line-end
  // token by a short path (line_wait). Set only for built items, cleared
  // by reset.
  bool line_plain[64];
  // Per [HEADJDG] item: start_head puts its heads off while no header
  // comment is pending, by a short path; set only for built items, cleared
  // by reset.
  bool quick_start[64];
  // The lower bounds on openings counts (types 0 and 2, "greater" or
  // "greater or equal"), tested only when the body starts: a count rises
  // while the head waits, so one that is still too low may come to hold.
  std::int32_t* late_counter[64][16];
  std::int32_t late_value[64][16];
  std::int8_t late_op[64][16];
  std::int8_t late_count[64];
  std::int32_t* reset_openings[64][16];
  std::int8_t reset_count[64];
  // The openings that a head resets where it begins (or moves on): for a
  // head that moves on without wait conditions only those that judge_inside
  // compares, since nothing reads the others before its parentheses close,
  // where it resets them all; else all of reset_openings.
  std::int32_t* start_openings[64][16];
  std::int8_t start_count[64];
  // Both lists are filled up to 16 with this counter that nothing reads
  // (see reset_list).
  std::int32_t reset_sink = 0;
  std::uint64_t head_tokens = 0;  // the [CNTSTR] items that are some item's head token
  std::uint64_t gates_of[64];     // per [CNTSTR] item: the [HEADJDG] items whose head token it is
  std::uint32_t head_texts[64];   // per [CNTSTR] item: the texts (bit k for text k) that are a head token
  int items = 0;                  // [HEADJDG] items
  head_gate gates[64];
  bool after_conds[64];  // the item has type-3 conditions
  // Per [HEADJDG] item: the line-end token that a condition of the item
  // names (-1 none), and whether the item's head token can close again.
  std::int8_t line_end_cond[64];
  bool head_closes[64];
  // Per [HEADJDG] item: the items of its wait conditions (up to four, -1
  // after the last), and the openings that its type-2 conditions count,
  // which count only outside those conditions' nesting.
  std::int8_t wait_item[64][4];
  std::int8_t wait_count[64];         // the items in wait_item
  // Their depths; after the last, this floor that no depth stays above.
  const std::int32_t* wait_depth[64][4];
  std::int32_t depth_floor = INT32_MIN;
  std::int32_t* outside_counter[64][16];
  std::int8_t outside_count[64];
  // Per kind-7 [HEADJDG] item: its head token moves while the head waits
  // (a condition of type 2 and value -1 names the head token itself).
  bool moves_on[64];
  // Per [HEADJDG] item: the body-start tokens whose bodies hold no heads,
  // and the closing text of its head token after which a waiting head moves
  // to a head on a following line (0 none); see head_judge.h.
  std::uint64_t seal_tokens[64];
  std::int8_t move_after[64];
  std::int16_t move_len[64];  // the length of that text
  // Per [HEADJDG] item with a move text: the text (item and number, item -1
  // none) that, right after the move text closing the head's parentheses,
  // shows them to have been an argument list; see head_judge.h.
  std::int8_t arg_end_item[64];
  std::int8_t arg_end_text[64];
  bool stop_built[64] = {};
  std::uint8_t body_stop[64][256];
  // Per [HEADJDG] item: the bytes at which the walk of a moving head over
  // the text between its parentheses and a later head token must look (the
  // first bytes of its rejecting texts, comments, strings, operands).
  bool move_stop_built[64] = {};
  std::uint8_t move_stop[64][256];
  // The same bytes of 0x00 to 0x7F as nibble tables, for a look at 16 bytes
  // at once: a byte b is a stop of class 2 (1) when move_low2[b & 15]
  // (move_low1[b & 15]) has bit b >> 4.
  alignas(16) std::uint8_t move_low2[64][16];
  alignas(16) std::uint8_t move_low1[64][16];
  // The [CNTSTR] items that no [HEADJDG] entry names but that have an
  // opening text (texts the walk passes whole, such as "operator =", so that
  // a rejecting text inside them is none), and the longest of those texts.
  // Per [HEADJDG] item: the last bytes of the closing texts of the
  // nestings that head_nesting looks for (every byte for a text that ends
  // in a letter or another byte that may match more than itself; none for
  // one that ends in a blank, since the blanks before the head token are
  // passed).
  byte_set nest_last[64];
  // The bytes that an opening text of two bytes or more may begin with.
  byte_set long_first{};
  std::uint64_t passed_tokens = 0;
  int passed_len = 0;
  // The bytes that one of those texts may begin with, under the item's case
  // option and with space and tab taken as one.
  byte_set passed_first{};
  // The bytes that may stand inside one of those texts after its first
  // byte, where the text matches (its later bytes in either case, space and
  // tab): a byte outside this set lies inside none of them.
  byte_set passed_inner{};
  // Per [HEADJDG] item of a kind other than 4 and without wait conditions:
  // the items (bit x for item x) whose head token is one of its rejecting
  // texts (see other_head_fails).
  std::uint64_t wall_heads[64];
  // The first bytes of the [CLSJDG] keywords that class_name_copy looks for
  // (none when there are none), and their lengths (0 for the other items).
  bool class_words = false;
  int class_len[8] = {};
  std::uint8_t class_first[256] = {};  // per byte: the keywords (bit i for item i) that begin with it

  void reset() {
    def = nullptr;
    std::memset(item_built, 0, sizeof item_built);
    std::memset(stop_built, 0, sizeof stop_built);
    std::memset(move_stop_built, 0, sizeof move_stop_built);
    std::memset(plain, 0, sizeof plain);
    std::memset(line_plain, 0, sizeof line_plain);
    std::memset(quick_start, 0, sizeof quick_start);
  }
};

head_cache g_head_cache;

HEAD_JUDGE_COLD void cache_start(head_cache& k, const cut_context& c) {
  k.reset();
  k.def = c.def;
  k.tables = c.tables;
  k.encoding = c.encoding;
  k.head_tokens = 0;
  std::memset(k.gates_of, 0, sizeof k.gates_of);
  std::memset(k.head_texts, 0, sizeof k.head_texts);
  k.stepjoin_len = std::strlen(c.def->stepjoin);
  k.items = headjdg_items(c.def);
  std::uint64_t named = 0;
  auto name = [&](int token) {
    if (valid_token(c.def, token)) named |= std::uint64_t{1} << token;
  };
  for (int i = 0; i < k.items; ++i) {
    const headjdg_rec& h = c.def->headjdgs[i];
    if (valid_token(c.def, h.head_item)) {
      k.head_tokens |= std::uint64_t{1} << h.head_item;
      k.gates_of[h.head_item] |= std::uint64_t{1} << i;
      if (h.head_text >= 0 && h.head_text < 32) k.head_texts[h.head_item] |= std::uint32_t{1} << h.head_text;
    }
    k.gates[i].build(c.def, h);
    k.after_conds[i] = has_cond_type(h, 3);
    name(h.head_item);
    for (int e = 0; e < clamp_count(h.body_count, 8); ++e) name(h.body_item[e]);
    for (int e = 0; e < clamp_count(h.cond_count, 16); ++e) name(h.cond_item[e]);
  }
  k.long_first = byte_set{};
  for (int i = 0; i < token_items(c.def); ++i) {
    const char* open = c.def->cntstrs[i].texts[0];
    if (open[0] != '\0' && open[1] != '\0') add_first_byte(k.long_first, ub(open[0]), c.def->cntstrs[i].options);
  }
  std::memset(k.class_first, 0, sizeof k.class_first);
  k.class_words = has_class_words(c.def);
  for (int i = 0; i < clsjdg_items(c.def); ++i) {
    const clsjdg_rec& r = c.def->clsjdgs[i];
    k.class_len[i] = is_class_word(r) ? static_cast<int>(std::strlen(r.name)) : 0;
    if (is_class_word(r)) k.class_first[ub(r.name[0])] |= static_cast<std::uint8_t>(1u << i);
  }
  k.passed_tokens = 0;
  k.passed_len = 0;
  k.passed_first = byte_set{};
  k.passed_inner = byte_set{};
  for (int i = 0; i < token_items(c.def); ++i) {
    if ((named >> i) & 1) continue;
    const int len = static_cast<int>(std::strlen(c.def->cntstrs[i].texts[0]));
    if (len == 0) continue;
    k.passed_tokens |= std::uint64_t{1} << i;
    k.passed_len = std::max(k.passed_len, len);
    const unsigned char first = ub(c.def->cntstrs[i].texts[0][0]);
    k.passed_first.add(first);
    if ((c.def->cntstrs[i].options & 4) != 0) {
      // Folding matches a letter in either case.
      k.passed_first.add(bytes::fold(first));
      if (first >= 'A' && first <= 'Z') k.passed_first.add(static_cast<unsigned char>(first - 'A' + 'a'));
    }
    if (bytes::is_space_tab(first)) {
      k.passed_first.add(' ');
      k.passed_first.add('\t');
    }
    for (const char* q = c.def->cntstrs[i].texts[0] + 1; *q != '\0'; ++q) add_first_byte(k.passed_inner, ub(*q), 4);
    k.passed_inner.add(' ');
    k.passed_inner.add('\t');
  }
}

// Whether the text at i lies inside a longer token that no [HEADJDG] entry
// names and that begins before i: the walk passes such a token whole
// ("operator = (", "operator == ("), so a rejecting text inside it is none.
bool inside_passed_token(const cut_context& c, const head_cache& k, int i) {
  if (k.passed_tokens == 0 || !k.passed_inner.has(ub(c.text[i]))) return false;
  for (int j = i - 1; j >= 0 && i - j < k.passed_len; --j) {
    if (!k.passed_first.has(ub(c.text[j]))) continue;
    for (std::uint64_t items = k.passed_tokens; items != 0; items &= items - 1) {
      const int item = std::countr_zero(items);
      if (token_text_len(c.def, item, 0, c.text + j, j) > i - j) return true;
    }
  }
  return false;
}

// The nesting that closes right before the head token at match (blanks
// between) and opens before it: the type parameters of a method
// ("get<T = any>(", "f<T extends { a: A }>("). Only the items of the head's
// wait conditions other than its head token's own item are such nestings:
// the head waits them out after its head token, so before it they belong
// to the head as well. [*open, *close) gets the nesting; false when none.
// Texts inside a longer token that begins before them ("=>") are passed,
// and a closing text that begins with the opening text (the "< " of a
// comparison) opens and closes at once.
bool begins_char(const char* text, int q, int encoding);

HEAD_JUDGE_COLD bool head_nesting(const cut_context& c, const head_cache& k, int item, int match, int* open,
                                  int* close) {
  const lang_def* d = c.def;
  const char* t = c.text;
  int end = match;
  while (end > c.floor && bytes::is_space_tab(ub(t[end - 1]))) --end;
  if (end == c.floor || !k.nest_last[item].has(ub(t[end - 1]))) return false;
  const int head_item = d->headjdgs[item].head_item;
  // Whether the text at j lies inside a longer opening text of any item
  // that begins up to three bytes before it.
  auto covered = [&](int j) {
    for (int s = j - 1; s >= c.floor && j - s <= 3; --s) {
      if (!k.long_first.has(ub(t[s]))) continue;
      for (int x = 0; x < token_items(d); ++x) {
        const unsigned char first = ub(d->cntstrs[x].texts[0][0]);
        if (first == 0 || (first > 0x20 && !bytes::is_word(first) && first != ub(t[s]))) continue;
        if (token_text_len(d, x, 0, t + s, s) > j - s) return true;
      }
    }
    return false;
  };
  for (int w = 0; w < 4 && k.wait_item[item][w] >= 0; ++w) {
    const int x = k.wait_item[item][w];
    if (x == head_item || d->cntstrs[x].texts[0][0] == '\0') continue;
    const int closings = closing_texts(d->cntstrs[x]);
    for (int j = 1; j <= closings; ++j) {
      const char* closing = token_text(d, x, j);
      const int len = static_cast<int>(std::strlen(closing));
      if (len == 0 || end - len < c.floor) continue;
      // Most heads end in no closing text: its last byte, when that is
      // neither a letter nor a blank (which may match another byte), tells.
      const unsigned char last = ub(closing[len - 1]);
      if (last > 0x20 && !bytes::is_word(last) && ub(t[end - 1]) != last) continue;
      if (token_text_len(d, x, j, t + end - len, end - len) != len || covered(end - len)) continue;
      // The bytes that the item's texts begin with: the scan back tries its
      // texts only there.
      byte_set firsts{};
      for (int m = 0; m <= closings; ++m) {
        const char* text = token_text(d, x, m);
        if (text[0] != '\0') add_first_byte(firsts, ub(text[0]), d->cntstrs[x].options);
      }
      int depth = 1;
      for (int q = end - len - 1; q >= c.floor; --q) {
        if (!firsts.has(ub(t[q]))) continue;
        bool closes = false;
        for (int m = 1; m <= closings && !closes; ++m) {
          const int n = token_text_len(d, x, m, t + q, q);
          closes = n > 0 && q + n <= end - len;
        }
        const bool opens = token_text_len(d, x, 0, t + q, q) > 0;
        if (opens == closes || !begins_char(t, q, c.encoding) || covered(q)) continue;
        if (closes) {
          ++depth;
        } else if (--depth == 0) {
          *open = q;
          *close = end - len;
          return true;
        }
      }
    }
  }
  return false;
}

inline head_cache& cache_for(const cut_context& c) {
  head_cache& k = g_head_cache;
  if (k.def != c.def || k.tables != c.tables || k.encoding != c.encoding) cache_start(k, c);
  return k;
}

// headjdg_find over the cached gates of the definition.
inline int head_item_find(const head_cache& k, const lang_def* d, int token_item, int token_text) {
  // Only the head tokens of valid items have bits in head_texts.
  if (static_cast<unsigned>(token_item) >= 64u || static_cast<unsigned>(token_text) >= 32u ||
      !((k.head_texts[token_item] >> token_text) & 1))
    return -1;
  const std::int32_t depth = d->cntstrs[token_item].depth;
  for (std::uint64_t m = k.gates_of[token_item]; m != 0; m &= m - 1) {
    const int i = std::countr_zero(m);
    if (k.gates[i].opens(token_item, token_text, depth)) return i;
  }
  return -1;
}

HEAD_JUDGE_COLD void build_item(head_cache& k, lang_def* d, int item) {
  const headjdg_rec& h = d->headjdgs[item];
  const bool rejects = h.kind == 0 || h.kind == 2 || h.kind == 4 || h.kind == 6 || h.kind == 7;
  k.walls[item].build(d, h, rejects, false);
  k.words[item].build(d, h, false, true);
  k.stops[item].build(k.walls[item].first, k.walls[item].word_only, &k.walls[item]);
  int judged = 0, reset = 0, late = 0;
  bool equal = true;
  std::uint64_t reset_seen = 0;
  const int conds = clamp_count(h.cond_count, 16);
  for (int e = 0; e < conds; ++e) {
    const int token = h.cond_item[e];
    if (!valid_token(d, token)) continue;
    cntstr_rec& t = d->cntstrs[token];
    const bool lower_bound = h.cond_type[e] != 1 && (h.cond_op[e] == 3 || h.cond_op[e] == 5);
    if (h.cond_type[e] <= 2 && h.cond_value[e] != -1 && lower_bound) {
      k.late_counter[item][late] = &t.openings;
      k.late_value[item][late] = h.cond_value[e];
      k.late_op[item][late] = static_cast<std::int8_t>(h.cond_op[e]);
      ++late;
    } else if (h.cond_type[e] <= 2 && h.cond_value[e] != -1 && !(h.cond_type[e] == 2 && is_line_end_token(d, token))) {
      k.judged_counter[item][judged] = h.cond_type[e] == 1 ? &t.depth : &t.openings;
      k.judged_value[item][judged] = h.cond_value[e];
      k.judged_op[item][judged] = static_cast<std::int8_t>(h.cond_op[e] >= 0 && h.cond_op[e] <= 5 ? h.cond_op[e] : -1);
      k.judged_after_only[item][judged] = h.cond_type[e] == 2;
      equal = equal && h.cond_op[e] == 0;
      ++judged;
    }
    // Only the openings that the item's judges compare are reset: no other
    // code reads openings, and every head resets those it reads when it
    // begins.
    const bool read = (h.cond_type[e] == 0 || h.cond_type[e] == 2) && h.cond_value[e] != -1;
    if (read && !((reset_seen >> token) & 1)) {
      k.reset_openings[item][reset++] = &t.openings;
      reset_seen |= std::uint64_t{1} << token;
    }
  }
  k.line_end_cond[item] = -1;
  for (int e = 0; e < conds; ++e)
    if (h.cond_type[e] == 2 && h.cond_value[e] != -1 && is_line_end_token(d, h.cond_item[e]))
      k.line_end_cond[item] = static_cast<std::int8_t>(h.cond_item[e]);
  k.head_closes[item] = valid_token(d, h.head_item) && closing_texts(d->cntstrs[h.head_item]) > 0;
  std::memset(k.wait_item[item], -1, sizeof k.wait_item[item]);
  int waits = 0;
  k.outside_count[item] = 0;
  std::uint64_t outside_seen = 0;
  for (int e = 0; e < conds; ++e) {
    const int token = h.cond_item[e];
    if (!valid_token(d, token)) continue;
    if (h.cond_type[e] == 1 && h.cond_value[e] == -1 &&
        (h.cond_text[e] < 0 || h.cond_text[e] > closing_texts(d->cntstrs[token]))) {
      // A second entry on the same item stands for it once; beyond four
      // items, the last one takes the last place.
      int w = 0;
      while (w < waits && k.wait_item[item][w] != token) ++w;
      if (w == waits) w = waits < 4 ? waits++ : 3;
      k.wait_item[item][w] = static_cast<std::int8_t>(token);
      k.wait_depth[item][w] = &d->cntstrs[token].depth;
    }
    if (h.cond_type[e] == 2 && h.cond_value[e] != -1 && !is_line_end_token(d, token) &&
        !((outside_seen >> token) & 1)) {
      k.outside_counter[item][k.outside_count[item]++] = &d->cntstrs[token].openings;
      outside_seen |= std::uint64_t{1} << token;
    }
  }
  k.wait_count[item] = static_cast<std::int8_t>(waits);
  for (int w = waits; w < 4; ++w) k.wait_depth[item][w] = &k.depth_floor;
  k.nest_last[item] = byte_set{};
  for (int w = 0; w < 4 && k.wait_item[item][w] >= 0; ++w) {
    const int x = k.wait_item[item][w];
    if (x == h.head_item || d->cntstrs[x].texts[0][0] == '\0') continue;
    for (int j = 1; j <= closing_texts(d->cntstrs[x]); ++j) {
      const char* closing = token_text(d, x, j);
      const std::size_t len = std::strlen(closing);
      if (len == 0) continue;
      const unsigned char last = ub(closing[len - 1]);
      if (last > 0x20 && !bytes::is_word(last)) {
        k.nest_last[item].add(last);
      } else if (!bytes::is_space_tab(last)) {
        // A letter or another byte that may match more than itself.
        for (int b = 0; b < 256; ++b) k.nest_last[item].add(static_cast<unsigned char>(b));
      }
    }
  }
  k.moves_on[item] = false;
  for (int e = 0; e < conds; ++e)
    if (h.kind == 7 && h.cond_item[e] == h.head_item && h.cond_text[e] == h.head_text && h.cond_type[e] == 2 &&
        h.cond_value[e] == -1 && valid_token(d, h.head_item))
      k.moves_on[item] = true;
  k.seal_tokens[item] = 0;
  k.move_after[item] = 0;
  k.arg_end_item[item] = -1;
  k.arg_end_text[item] = 0;
  for (int e = 0; e < conds; ++e) {
    const int token = h.cond_item[e];
    if (h.cond_value[e] != -1 || !valid_token(d, token)) continue;
    if (h.cond_type[e] == 1 && h.cond_text[e] == 0) {
      for (int b = 0; b < clamp_count(h.body_count, 8); ++b)
        if (h.body_item[b] == token) k.seal_tokens[item] |= std::uint64_t{1} << token;
    }
    if (h.cond_type[e] == 2 && token == h.head_item && h.cond_text[e] >= 1 &&
        token_text(d, token, h.cond_text[e])[0] != '\0') {
      k.move_after[item] = static_cast<std::int8_t>(h.cond_text[e]);
      k.move_len[item] = static_cast<std::int16_t>(std::strlen(token_text(d, token, h.cond_text[e])));
    }
    if (h.cond_type[e] == 2 && token != h.head_item && h.cond_text[e] >= 1 &&
        token_text(d, token, h.cond_text[e])[0] != '\0') {
      k.arg_end_item[item] = static_cast<std::int8_t>(token);
      k.arg_end_text[item] = h.cond_text[e];
    }
  }
  k.judged_count[item] = static_cast<std::int8_t>(judged);
  int inside = 0;
  for (int j = 0; j < judged; ++j) {
    if (k.judged_after_only[item][j]) continue;
    k.inside_counter[item][inside] = k.judged_counter[item][j];
    k.inside_value[item][inside] = k.judged_value[item][j];
    k.inside_op[item][inside] = k.judged_op[item][j];
    ++inside;
  }
  k.inside_count[item] = static_cast<std::int8_t>(inside);
  k.inside_equal[item] = true;
  for (int j = 0; j < inside; ++j) k.inside_equal[item] = k.inside_equal[item] && k.inside_op[item][j] == 0;
  k.block_counter[item] = h.body_count > 0 && valid_token(d, h.body_item[0]) ? &d->cntstrs[h.body_item[0]].depth : nullptr;
  k.body_tokens[item] = 0;
  bool passes_after_reset = late == 0;
  for (int e = 0; e < clamp_count(h.body_count, 8); ++e) {
    if (h.body_item[e] < 0) passes_after_reset = false;
    if (valid_token(d, h.body_item[e])) k.body_tokens[item] |= std::uint64_t{1} << h.body_item[e];
  }
  for (int j = 0; j < judged; ++j) {
    bool reset_here = false;
    for (int r = 0; r < reset; ++r) reset_here = reset_here || k.reset_openings[item][r] == k.judged_counter[item][j];
    if (!reset_here || !cond_compare(0, k.judged_value[item][j], k.judged_op[item][j])) passes_after_reset = false;
  }
  k.waits_after_reset[item] = passes_after_reset;
  k.kill_tokens[item] = 0;
  if (k.line_end_cond[item] < 0 && k.move_after[item] == 0 && h.kind != 2 && h.kind != 4 && k.wait_item[item][0] < 0) {
    for (int e = 0; e < conds; ++e) {
      const int token = h.cond_item[e];
      if ((h.cond_type[e] == 0 || h.cond_type[e] == 2) && h.cond_value[e] == 0 && h.cond_op[e] == 0 &&
          valid_token(d, token) && token != h.head_item && !is_line_end_token(d, token) &&
          !((k.body_tokens[item] >> token) & 1))
        k.kill_tokens[item] |= std::uint64_t{1} << token;
    }
  }
  k.plain[item] = k.moves_on[item] && k.line_end_cond[item] < 0 && k.move_after[item] == 0 &&
                  k.wait_item[item][0] < 0 && h.kind == 7 && h.body_count > 0;
  k.line_plain[item] = k.line_end_cond[item] >= 0 && k.move_after[item] == 0 && h.kind != 4 && h.body_count > 0;
  for (int e = 0; e < clamp_count(h.body_count, 8); ++e) {
    if (!valid_token(d, h.body_item[e])) k.plain[item] = false;
    if (!valid_token(d, h.body_item[e])) k.line_plain[item] = false;
  }
  k.inside_blocks[item] = false;
  const head_gate& gate = k.gates[item];
  for (int b = 0; b < gate.bounds; ++b)
    if (!cond_compare(0, gate.bound[b], gate.bound_op[b])) k.inside_blocks[item] = true;
  k.quick_start[item] = k.inside_blocks[item] && h.kind != 3 && h.kind != 4 && valid_token(d, h.head_item);
  k.late_count[item] = static_cast<std::int8_t>(late);
  k.judged_equal[item] = equal;
  k.reset_count[item] = static_cast<std::int8_t>(reset);
  int start = 0;
  for (int r = 0; r < reset; ++r) {
    bool needed = !k.moves_on[item] || k.wait_item[item][0] >= 0;
    for (int j = 0; j < inside && !needed; ++j) needed = k.inside_counter[item][j] == k.reset_openings[item][r];
    if (needed) k.start_openings[item][start++] = k.reset_openings[item][r];
  }
  k.start_count[item] = static_cast<std::int8_t>(start);
  for (int r = reset; r < 16; ++r) k.reset_openings[item][r] = &k.reset_sink;
  for (int r = start; r < 16; ++r) k.start_openings[item][r] = &k.reset_sink;
  k.wall_heads[item] = 0;
  const cond_texts& walls = k.walls[item];
  if (h.kind != 4 && k.wait_item[item][0] < 0) {
    for (int x = 0; x < k.items; ++x)
      for (int w = 0; w < walls.n; ++w)
        if (walls.item[w] == d->headjdgs[x].head_item && walls.text_no[w] == d->headjdgs[x].head_text)
          k.wall_heads[item] |= std::uint64_t{1} << x;
  }
  k.item_built[item] = true;
}

// Sets the openings of a reset list (padded to 16 with the cache's sink) to
// 0: up to four or eight in one run of stores, without a loop's count; more
// by a loop.
inline void reset_list(std::int32_t* const* list, int n) {
  if (n <= 4) {
    for (int r = 0; r < 4; ++r) *list[r] = 0;
    return;
  }
  if (n <= 8) {
    for (int r = 0; r < 8; ++r) *list[r] = 0;
    return;
  }
  for (int r = 0; r < n; ++r) *list[r] = 0;
}

// The bytes at which the body-end walk over token's texts must look: the
// token's texts, comments, strings, Shift_JIS lead bytes and the guard NUL.
const std::uint8_t* body_stops(head_cache& k, const cut_context& c, int token) {
  std::uint8_t* stop = k.body_stop[token];
  if (k.stop_built[token]) return stop;
  const cntstr_rec& tok = c.def->cntstrs[token];
  byte_set firsts{};
  for (int j = 0; j <= closing_texts(tok); ++j)
    if (tok.texts[j][0] != '\0') add_first_byte(firsts, ub(tok.texts[j][0]), tok.options);
  for (int b = 0; b < 256; ++b) {
    const auto u = static_cast<unsigned char>(b);
    stop[b] = (c.tables->kinds[b] & (kScanComment | kScanString)) || c.tables->operand_start[b] || firsts.has(u) ||
                      (c.encoding == 2 && is_sjis_lead(u)) || (c.encoding == 4 && u == 0x1B)
                  ? 1
                  : 0;
  }
  stop[0] = 1;
  k.stop_built[token] = true;
  return stop;
}

// Offset of the first line end at or after from, the text's length when none.
int line_end_from(const cut_context& c, int from) {
  int q = from;
  while (q < c.length && line_end_len(c.text + q, c.code) == 0) ++q;
  return q < c.length ? q : c.length;
}

void close_record(module_rec* rec, int end, int alt_end) {
  rec->range_end = static_cast<std::uint32_t>(end);
  rec->alt_range_end = static_cast<std::uint32_t>(alt_end);
  if (rec->range_length == 0) rec->range_length = static_cast<std::uint32_t>(end - static_cast<int>(rec->range_start) + 1);
}

// Copies [from, to) into out with the blank rule of module names: bytes below
// 0x21 (line ends included) are blanks; leading and trailing blanks go and
// each inner run becomes one space. With ISO-2022-JP the escape byte is kept
// as text, so that the conversion still sees its shift sequences. Returns the
// length written (at most size - 1; a NUL follows).
int normalise_name(const char* from, const char* to, char* out, int size, bool keep_escape) {
  int n = 0;
  bool blank = false;
  const auto is_blank = [keep_escape](unsigned char b) { return b < 0x21 && !(keep_escape && b == 0x1B); };
  for (const char* q = from; q < to && n < size - 1;) {
    if (is_blank(ub(*q))) {
      blank = n > 0;
      ++q;
      continue;
    }
    if (blank) {
      out[n++] = ' ';
      blank = false;
      if (n >= size - 1) break;
    }
    // The run of other bytes from q, copied at once.
    const char* e = q + 1;
#if defined(__SSE2__)
    if (!keep_escape) {
      const __m128i space = _mm_set1_epi8(0x20);
      while (e + 16 <= to) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(e));
        const unsigned low = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(x, space), x)));
        if (low != 0) {
          e += std::countr_zero(low);
          break;
        }
        e += 16;
      }
    }
#endif
    while (e < to && !is_blank(ub(*e))) ++e;
    const int run = static_cast<int>(std::min<std::ptrdiff_t>(e - q, size - 1 - n));
    std::memcpy(out + n, q, static_cast<std::size_t>(run));
    n += run;
    q += run;
  }
  out[n] = '\0';
  return n;
}

// The first offset in [from, to) whose byte is above 0x20, to when none:
// the indentation before a head is passed sixteen bytes at a time.
int first_nonblank(const char* t, int from, int to) {
  int q = from;
#if defined(__SSE2__)
  const __m128i blank = _mm_set1_epi8(0x20);
  while (q + 16 <= to) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + q));
    const unsigned low = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(x, blank), x)));
    if (low != 0xFFFFu) return q + std::countr_zero(~low & 0xFFFFu);
    q += 16;
  }
#endif
  while (q < to && ub(t[q]) <= 0x20) ++q;
  return q;
}

// The last offset in [floor, from] whose byte is 0x20 or less, floor - 1
// when none.
int last_blank(const char* t, int from, int floor) {
  int i = from;
#if defined(__SSE2__)
  const __m128i blank = _mm_set1_epi8(0x20);
  while (i - 15 >= floor) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i - 15));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(x, blank), x)));
    if (mask != 0) return i - 15 + std::bit_width(mask) - 1;
    i -= 16;
  }
#endif
  while (i >= floor && ub(t[i]) > 0x20) --i;
  return i;
}

// Where a kind-7 name that ends in type parameters with blanks among them
// ("Report<TArgs, TResult>") begins, from is where the plain last word
// begins: back over the bracketed parameters to the blank before the name.
// Brackets that do not pair up ("operator >") leave from as it is.
int generic_word_start(const char* t, int from, int word_end, int floor) {
  // Without a closing bracket in the last word the walk below ends at that
  // word's start or later (a blank, an opening bracket or the floor).
  if (word_end > from && std::memchr(t + from, '>', static_cast<std::size_t>(word_end - from)) == nullptr) return from;
  int depth = 0;
  for (int q = word_end - 1; q >= floor; --q) {
    const unsigned char b = ub(t[q]);
    if (b == '>') {
      ++depth;
    } else if (b == '<') {
      if (--depth < 0) return from;
    } else if (b <= 0x20 && depth == 0) {
      return q + 1;
    }
  }
  return depth == 0 ? floor : from;
}

// last_blank_before_word over ISO-2022-JP text: the offset of the blank
// before the last word of buffer[0, length), -1 when none. An escape
// sequence and the double-byte run it enters belong to a word: the ESC is no
// blank.
int jis_last_blank_before_word(const char* buffer, int length) {
  int last = -1, blank = -1;
  for (int q = 0; q < length;) {
    const int n = char_step(buffer + q, 4);
    if (n == 1 && ub(buffer[q]) <= 0x20 && buffer[q] != 0x1B) {
      blank = q;
    } else if (blank >= 0) {
      last = blank;
      blank = -1;
    }
    q += n;
  }
  return last;
}


// A body token whose depth the walk keeps exactly as a look-ahead would
// count it: texts of one byte, none a line end, openings counted at any
// depth. A token without a closing text is none: its body never ends, which
// body_end_judge tells at once, while a followed body would take one of
// the walk's few places to the end of the text.
bool token_followable(const lang_def* d, int token) {
  if (!valid_token(d, token)) return false;
  const cntstr_rec& t = d->cntstrs[token];
  if ((t.options & 1) || closing_texts(t) == 0) return false;
  for (int j = 0; j <= closing_texts(t); ++j) {
    if (t.texts[j][0] == '\0') continue;
    if (t.texts[j][1] != '\0' || t.texts[j][0] == '\r' || t.texts[j][0] == '\n') return false;
  }
  return true;
}

// The start of a head's header range: the line of the pending header
// comment, else the head start.
int header_start(const cut_context& c, int start) {
  return c.comment_pending ? std::min(c.comment_start, start) : start;
}

int find_head_start(cut_context& c, head_cache& k, int item, int match);

HEAD_JUDGE_INLINE void wait_outside_counts(cut_context& c, const head_cache& k, int item);

// The depths that a waiting head of item compares with: its wait
// conditions' items before the head token (the head token itself may be
// such an item's opening or closing text, and another item's opening text
// may begin with the head token: "= <" of type parameters after "= ").
void set_wait_base(cut_context& c, const head_cache& k, int item) {
  const lang_def* d = c.def;
  const headjdg_rec& h = d->headjdgs[item];
  for (int w = 0; w < 4 && k.wait_item[item][w] >= 0; ++w) {
    const int wait = k.wait_item[item][w];
    std::int32_t base = d->cntstrs[wait].depth;
    if (h.head_item == wait)
      base += h.head_text == 0 ? -1 : 1;
    else if (base > 0 && token_text_len(d, wait, 0, c.text + c.head_match, c.head_match) > 0)
      --base;
    c.wait_base[w] = base;
  }
  c.wait_inside = false;
  wait_outside_counts(c, k, item);
}

// Whether every lower bound of the item's conditions holds now.
bool late_bounds_hold(const head_cache& k, int item) {
  for (int j = 0; j < k.late_count[item]; ++j)
    if (!cond_compare(*k.late_counter[item][j], k.late_value[item][j], k.late_op[item][j])) return false;
  return true;
}

// Whether a waiting head of item is inside a nesting that one of its wait
// conditions waits out.
// All four places at once: after the last wait condition, the depth floor
// stays above no base.
HEAD_JUDGE_INLINE bool waits_inside(const cut_context& c, const head_cache& k, int item) {
  const std::int32_t* const* depth = k.wait_depth[item];
  return ((*depth[0] > c.wait_base[0]) | (*depth[1] > c.wait_base[1]) | (*depth[2] > c.wait_base[2]) |
          (*depth[3] > c.wait_base[3])) != 0;
}

// Keeps the counts of the item's type-2 conditions to what was met outside
// its wait condition's nesting: entering it they are noted, and inside it
// they are set back to the noted values after every token (a semicolon of
// an object type among the parameters, "o: { a: string; }", is no
// statement's end).
HEAD_JUDGE_INLINE void wait_outside_counts(cut_context& c, const head_cache& k, int item) {
  if (k.wait_item[item][0] < 0) return;
  const bool inside = waits_inside(c, k, item);
  if (inside) {
    const int n = k.outside_count[item];
    if (!c.wait_inside) {
      for (int j = 0; j < n; ++j) c.wait_saved[j] = *k.outside_counter[item][j];
    } else {
      for (int j = 0; j < n; ++j) *k.outside_counter[item][j] = c.wait_saved[j];
    }
  }
  c.wait_inside = inside;
}
int judge_body_start(cut_context& c, head_cache& k, int item, int token_item, int token_text, int* entry,
                     bool body_allowed = true);

// Inside the parentheses of a head that moves on, no body starts and only
// the conditions of types 0 and 1 are judged: a semicolon ends a statement
// ("outer: for (int i = 0; i < n; i++) {"), while what a type-2 condition
// counts there belongs to an argument ("@Named(key = "a") String a").
// False when a condition fails.
HEAD_JUDGE_INLINE bool judge_inside(cut_context& c, head_cache& k, int item) {
  (void)c;
  const int n = k.inside_count[item];
  if (k.inside_equal[item]) {
    std::uint32_t differ = 0;
    for (int j = 0; j < n; ++j) differ |= static_cast<std::uint32_t>(*k.inside_counter[item][j] ^ k.inside_value[item][j]);
    return differ == 0;
  }
  for (int j = 0; j < n; ++j)
    if (!cond_compare(*k.inside_counter[item][j], k.inside_value[item][j], k.inside_op[item][j])) return false;
  return true;
}

// The depth of an item's first body-start token, 0 when it has none.
std::int32_t block_depth(const head_cache& k, int item) {
  const std::int32_t* block = k.block_counter[item];
  return block != nullptr ? *block : 0;
}

// Puts the waiting head of item at the head token at position, with its
// start: the openings that its conditions read before its parentheses close
// begin at 0, and the head's parentheses and line are those of this token.
inline void place_head(cut_context& c, head_cache& k, int item, int start, int position) {
  reset_list(k.start_openings[item], k.start_count[item]);
  c.head_start = start;
  c.head_match = position;
  c.head_line = c.line;
  c.head_depth = c.def->cntstrs[c.def->headjdgs[item].head_item].depth;
  c.head_line_ended = false;
  c.head_closed = false;
  c.head_block = block_depth(k, item);
}

HEAD_JUDGE_APART int start_head_full(cut_context& c, head_cache& k, int item, int position, bool open_at_once);

// set_wait_base for start_head, which returns its 0.
HEAD_JUDGE_APART int note_wait_base(cut_context& c, const head_cache& k, int item) {
  set_wait_base(c, k, item);
  return 0;
}

// Puts a head into the open state, or, for a kind-3 item met while no head
// was open, opens its record at once. Returns module_head_open's result
// (0 while the head waits or when it is no head).
int start_head(cut_context& c, head_cache& k, int item, int position, bool open_at_once) {
  // What start_head_full does for a head that it puts off.
  if (k.quick_start[item] && !c.comment_pending) {
    place_head(c, k, item, -1, position);
    c.head_unsure = true;
    c.settle_count = 0;
    c.head_item = item;
    c.move_close = -1;
    // The depths of the wait conditions last: they read only the match.
    if (k.wait_item[item][0] >= 0) return note_wait_base(c, k, item);
    c.wait_inside = false;
    return 0;
  }
  return start_head_full(c, k, item, position, open_at_once);
}

int start_head_full(cut_context& c, head_cache& k, int item, int position, bool open_at_once) {
  lang_def* d = c.def;
  const headjdg_rec& h = d->headjdgs[item];
  if (!k.item_built[item]) build_item(k, d, item);
  reset_list(k.start_openings[item], k.start_count[item]);
  // The walk back is put off (see head_settle) for heads that stand only
  // inside a block, most of which are statements inside a body that end
  // at their statement's end; a head at the outermost level mostly becomes
  // a module, and its walk is made at once. Not for kind 3, which may open
  // at once, nor for kind 4, whose walk clears the counters when it rejects
  // the head; nor while a header comment is pending, which the walk drops
  // when a head ends.
  const bool put_off = k.inside_blocks[item] && h.kind != 3 && h.kind != 4 && !c.comment_pending;
  const int start = put_off ? -1 : find_head_start(c, k, item, position);
  if (start < 0 && !put_off) return 0;
  c.head_unsure = put_off;
  c.settle_count = 0;
  if (open_at_once && h.kind == 3) {
    const int end = line_end_from(c, position);
    found_head f{start, position, end, end, item, c.line, header_start(c, start),
                 c.comment_pending ? c.comment_line : c.line, -1};
    return module_head_open(c, f);
  }
  c.head_start = start;
  c.head_match = position;
  c.head_item = item;
  c.head_line = c.line;
  c.head_depth = valid_token(d, h.head_item) ? d->cntstrs[h.head_item].depth : 0;
  c.head_line_ended = false;
  // Without wait conditions there are no depths to note.
  if (k.wait_item[item][0] >= 0)
    set_wait_base(c, k, item);
  else
    c.wait_inside = false;
  c.head_closed = false;
  c.head_block = block_depth(k, item);
  c.move_close = -1;
  return 0;
}

void drop_head(cut_context& c) {
  c.head_start = -1;
  c.head_item = -1;
  c.head_unsure = false;
  c.settle_count = 0;
}

// The walk back for the start of a head that was put off: nothing that it
// reads (the text before the head token, the last record's head end, the
// current record's start) has changed since the head token, as no record
// has been opened and only the head's own state has moved. A head whose
// walk fails was never open: the tokens since were none that head_begin
// would have taken (a head token settles first, or moves the head with its
// walk still put off: see defer_move), and the judges only
// moved the head's own state and counters that a head resets when it
// begins. False when the head is dropped so.
bool settle(cut_context& c, head_cache& k) {
  if (c.head_item < 0 || !c.head_unsure) return c.head_item >= 0;
  c.head_unsure = false;
  int start = -1;
  for (int i = 0; i < c.settle_count && start < 0; ++i) start = find_head_start(c, k, c.head_item, c.settle_from[i]);
  c.settle_count = 0;
  if (start < 0) start = find_head_start(c, k, c.head_item, c.head_match);
  if (start < 0) {
    drop_head(c);
    return false;
  }
  c.head_start = start;
  return true;
}

}  // namespace

void copy_name_cut(char* out, const char* name) {
  const std::size_t whole = strnlen(name, 256);
  if (whole <= 255) {
    std::memcpy(out, name, whole + 1);
    return;
  }
  int n = 0;
  while (name[n] != '\0') {
    int step = (platform::is_cp932_lead(ub(name[n])) && name[n + 1] != '\0') ? 2 : 1;
    if (n + step > 255) break;
    n += step;
  }
  std::memcpy(out, name, static_cast<std::size_t>(n));
  out[n] = '\0';
}

void head_cache_reset() { g_head_cache.reset(); }

void clear_token_counters(lang_def* def) {
  for (int i = 0; i < token_items(def); ++i) def->cntstrs[i].depth = def->cntstrs[i].openings = 0;
}

namespace {

// char_begins_at from the start of q's line, which is looked for only where
// the encoding's characters can be longer than their first byte.
bool begins_char(const char* text, int q, int encoding) {
  if (encoding != 2 && encoding != 4) return true;
  if (encoding == 2 && (q == 0 || !is_sjis_lead(ub(text[q - 1])))) return true;
  return char_begins_at(text, line_start_of(text, q, 0), q, encoding);
}

// stepjoin_test with the length n of the definition's [STEPJOIN] known.
inline int stepjoin_at(const char* text, int line_end, const lang_def* def, std::size_t n, int code, int encoding) {
  if (n == 0) return 0;
  // Blanks between the text and the line end are skipped, within the line:
  // the skip ends at the last byte of the line end before it (LF, or CR for
  // CR line ends), so that the CR of a CR LF pair is a blank like any other.
  const char stop = code == 1 ? '\r' : '\n';
  int q = line_end - 1;
  while (q >= 0 && ub(text[q]) <= 0x20 && text[q] != stop) --q;
  const int from = q + 1 - static_cast<int>(n);
  if (from < 0) return 0;
  if (n == 1 ? text[from] != def->stepjoin[0] : std::memcmp(text + from, def->stepjoin, n) != 0) return 0;
  // The text must begin a character, not end one (a Shift_JIS character
  // whose second byte equals the text's first).
  return begins_char(text, from, encoding) ? 1 : 0;
}

}  // namespace

int stepjoin_test(const char* text, int line_end, const lang_def* def, int code, int encoding) {
  return stepjoin_at(text, line_end, def, std::strlen(def->stepjoin), code, encoding);
}

int trim_blank(char* text) {
  std::size_t begin = 0;
  while (text[begin] != '\0' && ub(text[begin]) < 0x21) ++begin;
  std::size_t end = begin + std::strlen(text + begin);
  while (end > begin && ub(text[end - 1]) < 0x21) --end;
  std::memmove(text, text + begin, end - begin);
  text[end - begin] = '\0';
  return 0;
}

int class_name_copy(char* out, const char* name, const lang_def* def) {
  for (int i = 0; i < clsjdg_items(def); ++i) {
    const clsjdg_rec& k = def->clsjdgs[i];
    if (!is_class_word(k)) continue;
    const char* hit = platform::cp932_find(name, k.name);
    if (hit == nullptr) continue;
    const int len = static_cast<int>(std::strlen(k.name));
    if (is_identifier_boundary(hit, len, static_cast<int>(hit - name)) != 0) continue;
    const char* q = hit + len;
    while (*q != '\0' && ub(*q) < 0x21) ++q;
    // The name is CP932: a second byte equal to '{' belongs to its character.
    while (*q != '\0' && ub(*q) >= 0x21 && *q != ':' && *q != '{') q += platform::cp932_char_len(q);
    char cut[256];
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(q - name), 255);
    std::memcpy(cut, name, n);
    cut[n] = '\0';
    copy_name_cut(out, cut);
    return 0;
  }
  copy_name_cut(out, name);
  return 0;
}

int token_text_at(const lang_def* def, int item, int kind, const char* p, int position) {
  if (kind != 2 || !valid_token(def, item)) return 0;
  const cntstr_rec& c = def->cntstrs[item];
  if (closing_texts(c) <= 1) return 1;
  for (int j = 1; j <= closing_texts(c); ++j)
    if (token_text_len(def, item, j, p, position) > 0) return j;
  return 1;
}

void head_gate::range::set(std::int32_t value, int op) {
  constexpr std::int64_t kLow = INT64_MIN, kHigh = INT64_MAX;
  const std::int64_t v = value;
  std::int64_t hi = kLow;
  other = false;
  switch (op) {
    case 0:
      lo = v, hi = v;
      break;
    case 1:
      lo = v, hi = v, other = true;
      break;
    case 2:
      lo = kLow, hi = v - 1;
      break;
    case 3:
      lo = v + 1, hi = kHigh;
      break;
    case 4:
      lo = kLow, hi = v;
      break;
    case 5:
      lo = v, hi = kHigh;
      break;
    default:
      lo = kLow, hi = kLow;
      break;
  }
  span = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo);
}

void head_gate::build(const lang_def* d, const headjdg_rec& h) {
  token = h.head_item;
  text = h.head_text;
  op = h.head_op;
  value = h.head_value;
  if (value >= 0) {
    head_range.set(value, op);
  } else {
    head_range.lo = INT64_MIN;
    head_range.span = UINT64_MAX;
    head_range.other = false;
  }
  bounds = 0;
  const int entries = clamp_count(h.body_count, 8);
  for (int e = 0; e < entries; ++e) {
    if (h.body_value[e] <= 0 || !valid_token(d, h.body_item[e])) continue;
    depth[bounds] = &d->cntstrs[h.body_item[e]].depth;
    bound[bounds] = h.body_value[e] - 1;
    bound_op[bounds] = h.body_op[e];
    bound_range[bounds].set(bound[bounds], bound_op[bounds]);
    ++bounds;
  }
}

int headjdg_find(const lang_def* def, int token_item, int token_text) {
  if (!valid_token(def, token_item)) return -1;
  const std::int32_t depth = def->cntstrs[token_item].depth;
  for (int k = 0; k < headjdg_items(def); ++k) {
    head_gate gate;
    gate.build(def, def->headjdgs[k]);
    if (gate.opens(token_item, token_text, depth)) return k;
  }
  return -1;
}

int headjdg_min_value(const lang_def* def) {
  int best = -1;
  for (int k = 0; k < headjdg_items(def); ++k) {
    const headjdg_rec& h = def->headjdgs[k];
    const int entries = clamp_count(h.body_count, 8);
    for (int e = 0; e < entries; ++e)
      if (h.body_value[e] >= 0 && (best < 0 || h.body_value[e] < best)) best = h.body_value[e];
  }
  return best < 0 ? 1 : best;
}

namespace {

// head_start_find and body_start_judge with the definition's cache in hand.
int find_head_start(cut_context& c, head_cache& k, int item, int match) {
  lang_def* d = c.def;
  const headjdg_rec& h = d->headjdgs[item];
  const int kind = h.kind;
  if (!k.item_built[item]) build_item(k, d, item);
  const cond_texts& walls = k.walls[item];
  const char* t = c.text;

  int start = -1;
  bool found = false;
  // Whether a byte above 0x20 stands between the walk's position and the
  // match, and the removed (NUL) bytes there: looked at only where a line
  // end asks, since the walk passes every other byte but its stops.
  bool text_seen = false;
  int seen_low = match;  // [seen_low, match) has been looked at for text_seen
  auto text_above = [&](int i) {
    for (int q = seen_low - 1; q > i && !text_seen; --q) text_seen = ub(t[q]) > 0x20;
    seen_low = i + 1;
    return text_seen;
  };
  auto nuls_above = [&](int i) { return i + 1 < match ? static_cast<int>(std::count(t + i + 1, t + match, '\0')) : 0; };
  const back_stops& stops = k.stops[item];
  const char end_byte = line_end_first(c.code);
  back_stops::cursor at;
  // The type parameters before the head token, looked for at the first
  // rejecting text met: a rejecting text inside them rejects nothing.
  int nest_known = 0;  // 0 not looked for yet, 1 found, -1 none
  int nest_open = 0, nest_close = 0;
  auto in_nesting = [&](int i) -> bool {
    // Without wait conditions there is no such nesting to look for.
    if (nest_known == 0)
      nest_known = k.wait_item[item][0] >= 0 && head_nesting(c, k, item, match, &nest_open, &nest_close) ? 1 : -1;
    return nest_known > 0 && i > nest_open && i < nest_close;
  };
  for (int i = stops.last(t, match - 1, c.floor, at); i >= c.floor; i = stops.last(t, i - 1, c.floor, at)) {
    const int le = t[i] == end_byte ? line_end_len(t + i, c.code) : 0;
    if (le > 0 && !stepjoin_at(t, i, d, k.stepjoin_len, c.code, c.encoding)) {
      const int candidate = i + le;
      switch (kind) {
        case 1:
        case 5:
          start = candidate;
          found = true;
          break;
        case 3:
          // The head token must begin its line, after nothing but removed bytes.
          start = candidate + nuls_above(i) == match ? candidate : -1;
          found = true;
          break;
        case 6:
          if (candidate == match || text_above(i) || ub(t[match]) > 0x20) {
            start = candidate;
            found = true;
          }
          break;
        default:
          // A line end inside the type parameters before the head token
          // ("get<\n  T,\n>(") begins no head: the head starts with its name.
          if (candidate != match && text_above(i) && !in_nesting(i)) {
            start = candidate;
            found = true;
          }
          break;
      }
      if (found) break;
    }
    if (walls.longest(d, t + i, i) > 0 &&
        begins_char(t, i, c.encoding) && !inside_passed_token(c, k, i) && !in_nesting(i)) {
      if (kind == 4) clear_token_counters(d);
      return -1;
    }
  }
  if (!found) {
    start = c.floor;
    if (kind == 3 && c.floor + nuls_above(c.floor - 1) != match) start = -1;
  }
  if (start < 0) return -1;
  if (start > 0 && t[start - 1] != '\r' && t[start - 1] != '\n') {
    // The walk stopped at the end of the last record's head, inside a line:
    // records hold whole lines, so the head takes its line from the start,
    // or, when the current record begins on that line too, stays in it.
    start = line_start_of(t, start, 0);
    if (start <= static_cast<int>(c.records[*c.count].range_start)) return -1;
  }

  // A head made of nothing but type-4 words ("} else if") is no head.
  const cond_texts& words = k.words[item];
  if (words.n == 0) return start;
  int result = start;
  for (int q = first_nonblank(t, start, match); q < match; q = first_nonblank(t, q, match)) {
    const int len = words.longest(d, t + q, q);
    if (len == 0) return start;
    result = -1;
    q += len;
  }
  return result;
}

// Whether every condition that the body-start judge compares holds now.
inline bool judged_hold(const head_cache& k, int item) {
  const int judged = k.judged_count[item];
  std::int32_t* const* counter = k.judged_counter[item];
  const std::int32_t* value = k.judged_value[item];
  if (k.judged_equal[item]) {
    std::uint32_t differ = 0;
    for (int j = 0; j < judged; ++j) differ |= static_cast<std::uint32_t>(*counter[j] ^ value[j]);
    return differ == 0;
  }
  for (int j = 0; j < judged; ++j)
    if (!cond_compare(*counter[j], value[j], k.judged_op[item][j])) return false;
  return true;
}

inline int judge_body_start(cut_context& c, head_cache& cache, int item, int token_item, int token_text, int* entry,
                            bool body_allowed) {
  lang_def* d = c.def;
  const headjdg_rec& h = d->headjdgs[item];
  *entry = -1;
  int result = 0;
  // Where the body may not start yet, only the conditions are judged.
  const int entries = body_allowed ? clamp_count(h.body_count, 8) : 0;
  if (entries == 0 && body_allowed) result = 1;
  for (int e = 0; e < entries; ++e) {
    if (h.body_item[e] < 0) {
      result = 1;
      *entry = e;
      break;
    }
    if (h.body_item[e] != token_item || h.body_text[e] != token_text || !valid_token(d, token_item)) continue;
    if (h.body_value[e] == -1 || cond_compare(d->cntstrs[token_item].depth, h.body_value[e], h.body_op[e])) {
      result = 1;
      *entry = e;
      break;
    }
    result = -1;  // a later entry may still find the body
  }
  if (result != -1) {
    if (!cache.item_built[item]) build_item(cache, d, item);
    if (!judged_hold(cache, item)) result = -1;
  }
  if (result == 1) {
    for (int j = 0; j < cache.late_count[item]; ++j) {
      if (!cond_compare(*cache.late_counter[item][j], cache.late_value[item][j], cache.late_op[item][j])) {
        result = -1;
        break;
      }
    }
  }
  if (result == -1 && h.kind == 4) clear_token_counters(d);
  return result;
}

}  // namespace

int head_start_find(cut_context& c, int item, int match) { return find_head_start(c, cache_for(c), item, match); }

bool code_ahead(const cut_context& c, int q, int to, bool line) {
  while (q < to && !(line && line_end_len(c.text + q, c.code) > 0)) {
    if (ub(c.text[q]) <= 0x20) {
      ++q;
      continue;
    }
    const int n = scan_delimited(*c.tables, c.text, q, c.length, nullptr, c.code, c.nesting, 0, c.encoding);
    if (n == 0) return true;
    q += n;
  }
  return false;
}

bool head_waits_inside(const cut_context& c) {
  if (c.head_item < 0) return false;
  head_cache& k = cache_for(c);
  if (!k.item_built[c.head_item]) build_item(k, c.def, c.head_item);
  return waits_inside(c, k, c.head_item);
}

int head_word_len(cut_context& c, int position) {
  head_cache& k = cache_for(c);
  int best = 0;
  for (int item = 0; item < k.items; ++item) {
    if (!k.item_built[item]) build_item(k, c.def, item);
    const int n = k.words[item].longest(c.def, c.text + position, position);
    if (n > best) best = n;
  }
  return best;
}

int body_start_judge(cut_context& c, int item, int token_item, int token_text, int* entry) {
  return judge_body_start(c, cache_for(c), item, token_item, token_text, entry);
}

int body_end_judge(cut_context& c, int item, int entry, int body, int* judge_end) {
  lang_def* d = c.def;
  const headjdg_rec& h = d->headjdgs[item];
  const char* t = c.text;
  const int token = entry >= 0 ? h.body_item[entry] : -1;
  int end = body;
  bool ended = true;
  if (valid_token(d, token) && closing_texts(d->cntstrs[token]) == 0) {
    // A token that never closes never ends the body.
    ended = false;
    end = c.length;
  } else if (valid_token(d, token)) {
    const cntstr_rec& tok = d->cntstrs[token];
    const std::int32_t base = tok.depth;
    std::int32_t local = base;
    ended = false;
    const std::uint8_t* stop = body_stops(cache_for(c), c, token);
    for (int q = body + 1; q < c.length;) {
      if (!stop[ub(t[q])]) {
        ++q;
        continue;
      }
      int n = scan_delimited(*c.tables, c.text, q, c.length, nullptr, c.code, c.nesting, 0, c.encoding);
      if (n == 0) n = scan_string_literal(*c.tables, c.text, q, c.length, nullptr, c.code, c.encoding);
      if (n == 0) n = scan_operand_literal(*c.tables, c.text, q, c.length, c.code, c.nesting, c.encoding);
      if (n > 0) {
        q += n;
        continue;
      }
      n = token_text_len(d, token, 0, t + q, q);
      if (n > 0) {
        ++local;
        q += n;
        continue;
      }
      if (local >= 1) {
        for (int j = 1; j <= closing_texts(tok) && n == 0; ++j) n = token_text_len(d, token, j, t + q, q);
        if (n > 0) {
          --local;
          q += n;
          if (local < base) {
            end = q;
            ended = true;
            break;
          }
          continue;
        }
      }
      q += char_step(t + q, c.encoding);
    }
    if (!ended) end = c.length;
  }
  *judge_end = line_end_from(c, end);

  if (!has_cond_type(h, 3)) return 1;
  // The openings of the type-3 tokens on the rest of the line where the body
  // ended; the walk's own counters are kept aside meanwhile.
  std::int32_t saved[64][2];
  const int items = token_items(d);
  if (ended) {
    for (int i = 0; i < items; ++i) {
      saved[i][0] = d->cntstrs[i].depth;
      saved[i][1] = d->cntstrs[i].openings;
    }
    clear_token_counters(d);
    for (int q = end; q < *judge_end;) {
      int tok_item = -1, tok_kind = 0;
      int n = token_scan(*c.tables, d, t + q, q, &tok_item, &tok_kind, c.code, nullptr);
      q += n > 0 ? n : char_step(t + q, c.encoding);
    }
  }
  int result = 1;
  const int conds = clamp_count(h.cond_count, 16);
  for (int k = 0; k < conds; ++k) {
    if (h.cond_type[k] != 3 || !valid_token(d, h.cond_item[k]) || h.cond_value[k] == -1) continue;
    if (!cond_compare(d->cntstrs[h.cond_item[k]].openings, h.cond_value[k], h.cond_op[k])) result = -1;
  }
  if (ended) {
    for (int i = 0; i < items; ++i) {
      d->cntstrs[i].depth = saved[i][0];
      d->cntstrs[i].openings = saved[i][1];
    }
  }
  if (result == -1 && h.kind == 4) clear_token_counters(d);
  return result;
}

namespace {

// Whether a [CLSJDG] keyword that class_name_copy looks for stands anywhere
// in the name, at any byte: where none does, cp932_find finds none either
// and class_name_copy copies the name as it is.
// name is a 256-byte buffer.
bool holds_class_word(const lang_def* d, const head_cache& k, const char* name) {
  const auto at = [&](const char* q) {
    for (unsigned m = k.class_first[ub(*q)]; m != 0; m &= m - 1) {
      const int i = std::countr_zero(m);
      const char* word = d->clsjdgs[i].name;
      if (k.class_len[i] == 1 || (word[1] == q[1] && std::strncmp(q, word, static_cast<std::size_t>(k.class_len[i])) == 0))
        return true;
    }
    return false;
  };
  const char* q = name;
#if defined(__SSE2__)
  // Sixteen bytes at a time, by the first two bytes of each keyword, as far
  // as the buffer holds the seventeen bytes that a block reads.
  __m128i first[8], second[8];
  bool single[8];
  int words = 0;
  for (int i = 0; i < clsjdg_items(d); ++i) {
    if (k.class_len[i] == 0) continue;
    first[words] = _mm_set1_epi8(d->clsjdgs[i].name[0]);
    second[words] = _mm_set1_epi8(d->clsjdgs[i].name[1]);
    single[words++] = k.class_len[i] == 1;
  }
  const __m128i zero = _mm_setzero_si128();
  for (; q + 17 <= name + 256; q += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 1));
    const unsigned nul = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, zero)));
    unsigned hits = 0;
    for (int w = 0; w < words; ++w) {
      __m128i eq = _mm_cmpeq_epi8(a, first[w]);
      if (!single[w]) eq = _mm_and_si128(eq, _mm_cmpeq_epi8(b, second[w]));
      hits |= static_cast<unsigned>(_mm_movemask_epi8(eq));
    }
    if (nul != 0) hits &= (nul & (0u - nul)) - 1u;
    for (; hits != 0; hits &= hits - 1)
      if (at(q + std::countr_zero(hits))) return true;
    if (nul != 0) return false;
  }
#endif
  for (; *q != '\0'; ++q)
    if (at(q)) return true;
  return false;
}

}  // namespace

int module_name_get(const cut_context& c, int item, int head_start, int match, int body, char* out) {
  const lang_def* d = c.def;
  const headjdg_rec& h = d->headjdgs[item];
  int from = 0, to = 0;
  int word_end = -1;  // kind 7 outside ISO-2022-JP: [from, word_end) is the name, without blanks
  switch (h.kind) {
    case 0:
    case 2:
    case 4:
      from = head_start;
      to = match;
      break;
    case 1:
    case 3:
    case 5:
      from = match;
      to = body;
      break;
    case 6:
      from = head_start;
      to = body;
      break;
    case 7: {
      to = match;
      if (c.encoding == 4) {
        const int blank = jis_last_blank_before_word(c.text + head_start, match - head_start);
        from = blank < 0 ? head_start : head_start + blank + 1;
        // Type parameters only where no escape sequence may hide a bracket
        // byte inside a double-byte run.
        if (cache_for(c).moves_on[item] && std::memchr(c.text + head_start, 0x1B, static_cast<std::size_t>(match - head_start)) == nullptr) {
          int end = match;
          while (end > head_start && ub(c.text[end - 1]) <= 0x20) --end;
          from = std::min(from, generic_word_start(c.text, from, end, head_start));
        }
        break;
      }
      // The last word before the head token: the bytes above 0x20 that end
      // at the last such byte, back to a blank or the head start.
      word_end = match;
      while (word_end > head_start && ub(c.text[word_end - 1]) <= 0x20) --word_end;
      from = last_blank(c.text, word_end - 1, head_start) + 1;
      if (cache_for(c).moves_on[item]) {
        const int whole = generic_word_start(c.text, from, word_end, head_start);
        if (whole < from) {
          from = whole;
          to = word_end;
          word_end = -1;  // blanks inside: normalised as other names are
        }
      }
      break;
    }
    default:
      out[0] = '\0';
      return 0;
  }
  if (from < 0) from = 0;
  if (to > c.length) to = c.length;
  if (to < from) to = from;

  char raw[1024];
  std::string converted;
  const char* name = raw;
  std::size_t drop = h.kind == 5 ? std::strlen(token_text(d, h.head_item, h.head_text)) : 0;
  int n = 0;
  // Whether no conversion to CP932 follows (besides the UTF-16 units').
  const bool as_is = c.encoding != 1 && !((c.encoding == 3 || c.encoding == 4) && c.conv != nullptr);
  bool cut_done = false;  // the name is in out already
  if (const unit_name_source* units = c.encoding == kUnitImageEncoding ? unit_name_source::of(c.text) : nullptr) {
    // A UTF-16 text: the name comes from its units, and the head token that
    // kind 5 leaves off is as long as its units are in the internal encoding.
    converted = unit_module_name(*units, from, to, static_cast<int>(drop), &drop);
    name = converted.c_str();
  } else if (word_end >= 0) {
    n = std::min(std::max(std::min(word_end, to) - from, 0), static_cast<int>(sizeof raw) - 1);
    if (n <= 255 && as_is) {
      // A last word that fits goes straight into out, as copy_name_cut
      // would copy it: up to its first NUL.
      const char* word = c.text + from;
      const void* nul = std::memchr(word, 0, static_cast<std::size_t>(n));
      const std::size_t whole = nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - word)
                                               : static_cast<std::size_t>(n);
      std::memcpy(out, word, whole);
      out[whole] = '\0';
      cut_done = true;
    } else {
      std::memcpy(raw, c.text + from, static_cast<std::size_t>(n));
      raw[n] = '\0';
    }
  } else {
    n = normalise_name(c.text + from, c.text + to, raw, sizeof raw, c.encoding == 4);
  }
  if (cut_done) {
    // Neither converted nor cut again.
  } else if (c.encoding == 1) {
    converted = platform::utf8_to_cp932(std::string_view(raw, static_cast<std::size_t>(n)));
    name = converted.c_str();
  } else if (c.encoding == 3 && c.conv != nullptr) {
    converted = c.conv->EucToSJis(std::string_view(raw, static_cast<std::size_t>(n)));
    name = converted.c_str();
  } else if (c.encoding == 4 && c.conv != nullptr) {
    converted = c.conv->JisToSJis(std::string_view(raw, static_cast<std::size_t>(n)));
    name = converted.c_str();
  }
  // The name is cut into out at once: class_name_copy would copy it as it
  // is where it holds no class keyword.
  if (!cut_done) copy_name_cut(out, name);
  if (h.kind == 5) {
    const std::size_t len = std::strlen(out);
    std::memmove(out, out + std::min(drop, len), len - std::min(drop, len) + 1);
  }
  // A last word taken as it stands has no blank to trim.
  if (word_end < 0 || name != raw) trim_blank(out);
  const head_cache& k = cache_for(c);
  if (!k.class_words || !holds_class_word(d, k, out)) return 0;
  char cut[256];
  std::memcpy(cut, out, std::strlen(out) + 1);
  return class_name_copy(out, cut, d);
}

int module_head_open(cut_context& c, const found_head& head) {
  if (c.full || *c.count >= c.capacity) return 0;
  module_rec* current = &c.records[*c.count];
  const int closing_start = c.mdcutflg == 1 ? head.header_start : head.start;
  // The current record keeps at least one byte; the file's first record
  // also keeps a UTF-8 byte-order mark to itself.
  int keep = static_cast<int>(current->range_start);
  if (keep == 0 && c.bom) keep = 2;
  module_rec* rec = current;
  int result = 0;
  if (closing_start > keep) {
    close_record(current, head.start - 1, head.header_start - 1);
    if (*c.count >= c.capacity - 1) {
      // No room for another record: the rest of the file stays with this one.
      c.full = true;
      return 0;
    }
    rec = current + 1;
    result = 1;
  }
  lang_def* d = c.def;
  const headjdg_rec& h = d->headjdgs[head.item];
  std::memset(rec, 0, sizeof *rec);
  module_name_get(c, head.item, head.start, head.match, head.body, rec->module_name);
  rec->range_start = static_cast<std::uint32_t>(head.start);
  rec->range_length = static_cast<std::uint32_t>((h.kind == 1 ? head.judge_end : head.body) - head.start);
  rec->start_line = static_cast<std::uint32_t>(head.line);
  rec->alt_range_start = static_cast<std::uint32_t>(head.header_start);
  rec->alt_start_line = static_cast<std::uint32_t>(head.header_line);
  rec->lang_index = d->self_index;
  const bool is_class = h.class_flag == 1 || (h.class_flag == 0 && head.entry_value <= headjdg_min_value(d));
  if (is_class) {
    std::int32_t saved = 0;
    if (d->clsend.flag == 1 && valid_token(d, d->clsend.item)) saved = d->cntstrs[d->clsend.item].depth;
    g_cut_classes().push(rec->module_name, saved);
    rec->class_entry = nullptr;
  } else {
    rec->class_entry = g_cut_classes().top();
  }
  c.floor = head.body + 1;
  c.last_opened = rec;
  return result;
}

int module_open(cut_context& c, int position, int line) {
  if (c.full || *c.count >= c.capacity) return 0;
  // Records hold whole lines: a block that begins inside a line takes the
  // line from its start.
  position = line_start_of(c.text, position, 0);
  module_rec* current = &c.records[*c.count];
  module_rec* rec = current;
  int result = 0;
  if (position - 1 > static_cast<int>(current->range_start)) {
    close_record(current, position - 1, position - 1);
    if (*c.count >= c.capacity - 1) {
      c.full = true;
      return 0;
    }
    rec = current + 1;
    result = 1;
  } else if (c.running > 0) {
    --c.running;
  }
  std::memset(rec, 0, sizeof *rec);
  if (g_pending_name[0] != '\0') {
    copy_name_cut(rec->module_name, g_pending_name);
    g_pending_name[0] = '\0';
  } else {
    char name[32];
    std::snprintf(name, sizeof name, "%s%d", kOutOfModule, ++c.running);
    copy_cut(rec->module_name, name);
  }
  rec->range_start = rec->alt_range_start = static_cast<std::uint32_t>(position);
  rec->start_line = rec->alt_start_line = static_cast<std::uint32_t>(line);
  rec->lang_index = c.def->self_index;
  rec->class_entry = g_cut_classes().top();
  c.floor = position;
  return result;
}

namespace {

// head_judge while no head waits: a head token may begin one.
HEAD_JUDGE_APART int head_begin(cut_context& c, head_cache& k, int position, int token_item, int token_text) {
  if (token_item < 0 || token_item >= 64 || !((k.head_tokens >> token_item) & 1)) return 0;
  const int item = head_item_find(k, c.def, token_item, token_text);
  if (item < 0) return 0;
  c.last_item = item;
  return start_head(c, k, item, position, true);
}

// Drops the waiting head and tries the token at position as a new head,
// which then waits for its body start, whatever its kind.
int restart_head(cut_context& c, head_cache& k, int position, int token_item, int token_text) {
  drop_head(c);
  const int next = head_item_find(k, c.def, token_item, token_text);
  if (next < 0) return 0;
  c.last_item = next;
  return start_head(c, k, next, position, false);
}

// The line-end condition of a waiting head whose item names a line-end
// token: the head's statement ends at the first line end after the head
// token's item has closed again (line ends inside its parentheses do not
// count). After that line end only a further head token of the same item,
// on the lines that follow, carries the head on: its match moves there and
// the head keeps its start, so that the lines between (a decorator's
// "@Input()" above a method) stay with the head that they decorate. Any
// other token ends the head. Returns 0 when the token has been dealt with,
// -1 when the head has ended, 1 when the judges go on as usual.
//
// With a wait condition, the line ends inside its nesting do not count
// either. A head token that never closes (such as "= ") ends its head at
// the first line end that counts, and nothing carries it on.
int head_line_end(cut_context& c, head_cache& k, int item, int position, int token_item, int token_text) {
  lang_def* d = c.def;
  const headjdg_rec& h = d->headjdgs[item];
  if (token_item == k.line_end_cond[item]) {
    if (waits_inside(c, k, item)) return 0;
    if (k.head_closes[item]) {
      if (d->cntstrs[h.head_item].depth < c.head_depth) c.head_line_ended = true;
      return 0;
    }
    return -1;
  }
  if (!c.head_line_ended) return 1;
  if (head_item_find(k, d, token_item, token_text) != item || find_head_start(c, k, item, position) < 0) return -1;
  reset_list(k.reset_openings[item], k.reset_count[item]);
  c.head_match = position;
  c.head_line = c.line;
  c.head_depth = d->cntstrs[h.head_item].depth;
  c.head_line_ended = false;
  set_wait_base(c, k, item);
  return 0;
}

// A kind-7 head whose head token comes again at the head's own conditions
// (an annotation's or a tuple's parenthesis before the parameter list:
// "@Test(timeout = 5) public void f() {", "(bool, int) Pair() {") moves to
// the later token, with the head start that the walk finds from there; a
// rejecting text before the later token ("Foo(int a) : base(a) {") keeps the
// head where it is. True when the head moved.
// Whether a rejecting text of the item stands in [from, to), also across a
// line end, which stands for a blank that ends the text there ("Foo(int a)
// :" / "base(a)"). Comments and strings there are stepped over.
// One step of wall_between's walk at q: the next position to look at, or
// -1 where a rejecting text begins.
HEAD_JUDGE_INLINE int wall_step(const cut_context& c, const cond_texts& walls, const std::uint8_t* stop, int q) {
  const unsigned char b = ub(c.text[q]);
  if (stop[b] == 0 || (stop[b] == 1 && q > 0 && bytes::is_word(ub(c.text[q - 1])))) return q + 1;
  int n = scan_delimited(*c.tables, c.text, q, c.length, nullptr, c.code, c.nesting, 0, c.encoding);
  if (n == 0) n = scan_string_literal(*c.tables, c.text, q, c.length, nullptr, c.code, c.encoding);
  if (n == 0) n = scan_operand_literal(*c.tables, c.text, q, c.length, c.code, c.nesting, c.encoding);
  if (n > 0) return q + n;
  if (walls.first.has(b) &&
      (walls.longest(c.def, c.text + q, q) > 0 || walls.ends_at_line_end(c.def, c.text + q, q)) &&
      begins_char(c.text, q, c.encoding))
    return -1;
  return q + char_step(c.text + q, c.encoding);
}

#if defined(MIRTO_HEAD_JUDGE_SSSE3)
// wall_between's walk 16 bytes at a time (to > 16): in each window of 16
// bytes, the bytes at which wall_step might do more than step on by one
// (a stop of class 2 below 0x80, a stop of class 1 after a byte that is no
// ASCII word byte, any byte from 0x80 up) are marked, and wall_step runs
// at the marked positions that the walk reaches; the others it would pass
// one by one. The last window ends at to.
__attribute__((target("ssse3"))) bool wall_wide(const cut_context& c, const cond_texts& walls, const std::uint8_t* stop,
                                               const std::uint8_t* low2, const std::uint8_t* low1, int from, int to) {
  const __m128i nibble = _mm_set1_epi8(0x0F);
  const __m128i zero = _mm_setzero_si128();
  const __m128i ones = _mm_set1_epi8(-1);
  const __m128i l2 = _mm_load_si128(reinterpret_cast<const __m128i*>(low2));
  const __m128i l1 = _mm_load_si128(reinterpret_cast<const __m128i*>(low1));
  // Bit h for a high nibble h below 8, none from 0x80 up.
  const __m128i high = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0);
  const word_nibble_tables& words = word_nibbles();
  const __m128i word_low = _mm_load_si128(reinterpret_cast<const __m128i*>(words.low));
  const __m128i word_high = _mm_load_si128(reinterpret_cast<const __m128i*>(words.high));
  const char* t = c.text;
  int q = from;
  while (q < to) {
    const int base = to - q >= 16 ? q : to - 16;
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + base));
    const __m128i hi = _mm_shuffle_epi8(high, _mm_and_si128(_mm_srli_epi16(x, 4), nibble));
    const __m128i lo = _mm_and_si128(x, nibble);
    const __m128i no2 = _mm_cmpeq_epi8(_mm_and_si128(_mm_shuffle_epi8(l2, lo), hi), zero);
    const __m128i no1 = _mm_cmpeq_epi8(_mm_and_si128(_mm_shuffle_epi8(l1, lo), hi), zero);
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + base - 1));
    const __m128i bw = _mm_and_si128(_mm_shuffle_epi8(word_low, _mm_and_si128(before, nibble)),
                                     _mm_shuffle_epi8(word_high, _mm_and_si128(_mm_srli_epi16(before, 4), nibble)));
    const __m128i after_word = _mm_xor_si128(_mm_cmpeq_epi8(bw, zero), ones);
    const __m128i passed = _mm_and_si128(no2, _mm_or_si128(no1, after_word));
    unsigned look = (~static_cast<unsigned>(_mm_movemask_epi8(passed)) | static_cast<unsigned>(_mm_movemask_epi8(x))) &
                    (0xFFFFu << (q - base)) & 0xFFFFu;
    const int end = base + 16;
    while (look != 0) {
      const int p = base + std::countr_zero(look);
      look &= look - 1;
      if (p < q) continue;
      q = wall_step(c, walls, stop, p);
      if (q < 0) return true;
      if (q >= end) break;
    }
    if (q < end) q = end;
  }
  return false;
}
#endif

bool wall_between(const cut_context& c, head_cache& k, int item, int from, int to) {
  const cond_texts& walls = k.walls[item];
  std::uint8_t* stop = k.move_stop[item];
  if (!k.move_stop_built[item]) {
    // 2 where a comment, a string or an operand may begin; 1 where only
    // whole-word rejecting texts may (an ASCII byte, one character), which
    // none does after a word byte.
    for (int b = 0; b < 256; ++b) {
      const auto u = static_cast<unsigned char>(b);
      const bool scanned = (c.tables->kinds[u] & (kScanComment | kScanString)) || c.tables->operand_start[u];
      const bool word_wall = walls.word_only.has(u) && u >= 0x20 && u < 0x80 && !scanned && !c.tables->string_start[u];
      stop[b] = !scanned && !walls.first.has(u) ? 0 : word_wall ? 1 : 2;
    }
    std::memset(k.move_low2[item], 0, 16);
    std::memset(k.move_low1[item], 0, 16);
    for (int b = 0; b < 0x80; ++b) {
      if (stop[b] == 2) k.move_low2[item][b & 15] |= static_cast<std::uint8_t>(1u << (b >> 4));
      if (stop[b] == 1) k.move_low1[item][b & 15] |= static_cast<std::uint8_t>(1u << (b >> 4));
    }
    k.move_stop_built[item] = true;
  }
#if defined(MIRTO_HEAD_JUDGE_SSSE3)
  if (from > 0 && to > 16 && processor_has_ssse3())
    return wall_wide(c, walls, stop, k.move_low2[item], k.move_low1[item], from, to);
#endif
  for (int q = from; q < to;) {
    q = wall_step(c, walls, stop, q);
    if (q < 0) return true;
  }
  return false;
}

bool move_head(cut_context& c, head_cache& k, int item, int position) {
  // A rejecting text between the parentheses that closed and the later token
  // keeps the head.
  if (wall_between(c, k, item, c.head_close + 1, position)) return false;
  // On the head's own line the walk would find the same start: what stands
  // before the head was looked at when it began.
  const int start = c.line == c.head_line ? c.head_start : find_head_start(c, k, item, position);
  if (start < 0) return false;
  place_head(c, k, item, start, position);
  return true;
}

// Whether a line in [from, to) ends in a rejecting text of the item whose
// last blank the line end stands for (a constructor's ":" alone on its
// line before its initialiser list), comments and strings stepped over.
bool line_ends_in_wall(const cut_context& c, const head_cache& k, int item, int from, int to) {
  const cond_texts& walls = k.walls[item];
  for (int q = from; q < to;) {
    const unsigned char b = ub(c.text[q]);
    if (!walls.first.has(b) && !(c.tables->kinds[b] & (kScanComment | kScanString))) {
      ++q;
      continue;
    }
    int n = scan_delimited(*c.tables, c.text, q, c.length, nullptr, c.code, c.nesting, 0, c.encoding);
    if (n == 0) n = scan_string_literal(*c.tables, c.text, q, c.length, nullptr, c.code, c.encoding);
    if (n > 0) {
      q += n;
      continue;
    }
    if (walls.first.has(b) && walls.ends_at_line_end(c.def, c.text + q, q) && begins_char(c.text, q, c.encoding))
      return true;
    q += char_step(c.text + q, c.encoding);
  }
  return false;
}

// Whether [from, to) holds one word: no blank between its first and its
// last byte above 0x20.
bool lone_word(const char* t, int from, int to) {
  while (from < to && ub(t[from]) <= 0x20) ++from;
  while (to > from && ub(t[to - 1]) <= 0x20) --to;
  return std::find_if(t + from, t + to, [](char b) { return ub(b) <= 0x20; }) == t + to;
}

// Whether [from, to) holds one word and nothing else, a name that begins
// with an ASCII word byte (not a full-width blank, nor the bytes that fill
// code left out by the pre-processor conditions).
bool lone_name(const char* t, int from, int to) {
  while (from < to && ub(t[from]) <= 0x20) ++from;
  return from < to && bytes::is_word(ub(t[from])) && lone_word(t, from, to);
}

// Whether nothing but blanks and comments stands from q to the end of its
// line.
bool ends_line(const cut_context& c, int q) { return !code_ahead(c, q, c.length, true); }

// Whether [from, to) holds the text of a [CLSJDG] item of kind 0, which
// names a member of a class ("A::~A"): a macro's name holds none.
bool holds_member_mark(const lang_def* d, const char* t, int from, int to) {
  const std::string_view text(t + from, static_cast<std::size_t>(to - from));
  for (int i = 0; i < clsjdg_items(d); ++i) {
    const clsjdg_rec& r = d->clsjdgs[i];
    if (r.kind == 0 && r.name[0] != '\0' && text.find(r.name) != std::string_view::npos) return true;
  }
  return false;
}

// The move of a waiting head to a head token of its item on a following
// line (see head_judge.h), asked at the first token of the item after the
// move text that closed the head token (move_close) at the end of its line
// (a constructor's "f() :" moves nothing): true when the token stands on a
// later line and begins a head on its own line; the match then moves to the
// token. Only that first token may move the head, and only to
// a line that begins with a word, so that the lines of a constructor's
// initialiser list (": a(1)", ",b(2)") move nothing; and a line of one word
// before the token ("LOCKS_EXCLUDED(mu) {" below a parameter list) only
// when the head that waits is one word too (a macro line).
bool head_moves(cut_context& c, head_cache& k, int item, int position, int token_item, int token_no) {
  lang_def* d = c.def;
  const headjdg_rec& h = d->headjdgs[item];
  if (head_item_find(k, d, token_item, token_no) != item) return false;
  const int line_start = line_start_of(c.text, position, 0);
  if (line_start <= c.move_close) return false;
  // A line between that ends in a rejecting text ends what the parameter
  // list began (":" alone on its line, then a constructor's initialiser
  // list "a_(a),"): what follows it moves nothing.
  if (line_ends_in_wall(c, k, item, c.move_close + 1, line_start)) return false;
  const int start = find_head_start(c, k, item, position);
  if (start < line_start) return false;
  // A line that begins with punctuation (a constructor's ":a(1)" or
  // ",b(2)") goes on with the code before it: it begins no head.
  int first = start;
  while (first < position && ub(c.text[first]) <= 0x20) ++first;
  if (!bytes::is_word(ub(c.text[first])) && ub(c.text[first]) < 0x80) return false;
  // A lone word before the parenthesis is an annotation of a head that
  // waits ("f(int a)" and "LOCKS_EXCLUDED(mu)" below it), unless the head
  // that waits is a lone word too (a macro line above a constructor) that
  // names no member of a class ("A::~A()" is a destructor's head).
  if (lone_word(c.text, first, position)) {
    const int waiting = line_start_of(c.text, c.head_match, 0);
    if (!lone_word(c.text, waiting, c.head_match) || holds_member_mark(d, c.text, waiting, c.head_match)) return false;
  }
  reset_list(k.reset_openings[item], k.reset_count[item]);
  c.head_match = position;
  c.head_line = c.line;
  c.head_depth = d->cntstrs[h.head_item].depth;
  c.move_close = -1;
  return true;
}

// The move of a waiting head that is a lone word at the start of its line
// (a macro in place of a result type: "IFACEMETHODIMP_(ULONG) AddRef() {")
// to the head token that follows its closing parenthesis on the same line
// after one word: true when the head moved. A word that alone makes no head
// ("f() noexcept(g())") or a member mark in the waiting head ("A::A(int a)
// X(b)") moves nothing.
bool macro_moves(cut_context& c, head_cache& k, int item, int position, int token_item, int token_no) {
  lang_def* d = c.def;
  if (head_item_find(k, d, token_item, token_no) != item || !lone_name(c.text, c.head_close + 1, position)) return false;
  const int waiting = line_start_of(c.text, c.head_match, 0);
  if (line_start_of(c.text, position, 0) != waiting || !lone_word(c.text, waiting, c.head_match) ||
      holds_member_mark(d, c.text, waiting, c.head_match))
    return false;
  const int word = first_nonblank(c.text, c.head_close + 1, position);
  if (!k.item_built[item]) build_item(k, d, item);
  if (k.words[item].longest(d, c.text + word, word) > 0) return false;
  reset_list(k.reset_openings[item], k.reset_count[item]);
  c.head_match = position;
  c.head_depth = d->cntstrs[d->headjdgs[item].head_item].depth;
  c.move_close = -1;
  return true;
}

// Whether the text at q is, after blanks on its line, the item's text that
// ends an argument list.
bool ends_arguments(const cut_context& c, const head_cache& k, int item, int q) {
  while (q < c.length && (c.text[q] == ' ' || c.text[q] == '\t')) ++q;
  const cntstr_rec& r = c.def->cntstrs[k.arg_end_item[item]];
  // Most parentheses close before a byte that cannot begin the text.
  if ((r.options & 4) == 0 && c.text[q] != r.texts[k.arg_end_text[item]][0]) return false;
  return token_text_len(c.def, k.arg_end_item[item], k.arg_end_text[item], c.text + q, q) > 0;
}

// The move of a head whose walk was put off to a later head token of its
// item on its line (see settle_from): true when it moved. Where the walk
// finds a start from the head, move_head would move it there with that
// start; where it finds none, the head would end and the token begin a head
// of the same item whose walk is put off. Both leave the same state but for
// the start, which the walk finds when it is asked: first from the earlier
// head tokens, in order. Only for items that nothing but the body-start
// judge decides (no line-end condition, no move to a following line, no
// wait condition), after the head's parentheses closed, with no rejecting
// text between (which keeps a head that has a start where it is), and while
// no header comment is pending (whose head would make its walk at once).
bool defer_move(cut_context& c, head_cache& k, int position, int token_item, int token_text, int found) {
  const int item = c.head_item;
  if (found != item || !k.moves_on[item] || !c.head_closed || c.line != c.head_line || c.comment_pending ||
      c.settle_count >= 8)
    return false;
  const headjdg_rec& h = c.def->headjdgs[item];
  if (token_item != h.head_item || token_text != h.head_text || k.line_end_cond[item] >= 0 || k.move_after[item] != 0 ||
      k.wait_item[item][0] >= 0 || ((k.kill_tokens[item] >> token_item) & 1))
    return false;
  if (wall_between(c, k, item, c.head_close + 1, position)) return false;
  reset_list(k.start_openings[item], k.start_count[item]);
  c.settle_from[c.settle_count++] = c.head_match;
  c.last_item = item;
  c.head_match = position;
  c.head_line = c.line;
  c.head_depth = c.def->cntstrs[h.head_item].depth;
  c.head_line_ended = false;
  c.head_closed = false;
  c.head_block = block_depth(k, item);
  c.move_close = -1;
  return true;
}

// Whether a head of another item (other) beginning at position, while the
// head whose walk was put off waits, would be dropped by its own walk back:
// the waiting head's token stands on the same line before it (no line-end
// byte between, so the walk meets no line end on its way there) and is a
// rejecting text of that item ("foo(bar(x));": the parenthesis of foo
// rejects a head of an anonymous class's method at bar's). The walk back
// then fails there (or at a rejecting text before it) whatever it finds
// later, as nothing it reads changes while a head waits. A head whose walk
// fails is no head: the waiting head may then keep its walk put off, as
// the token would leave either that head with the start it finds, or no
// head (had it none). Not for an item of kind 4, whose failing walk clears
// the counters, nor one with wait conditions (whose walk passes a nesting
// before its token), nor while a header comment is pending (the token's
// head would make its walk at once and drop the comment with it).
bool other_head_fails(const cut_context& c, head_cache& k, int other, int position) {
  const int m = c.head_match;
  if (other == c.head_item || c.comment_pending || m < c.floor || m >= position) return false;
  lang_def* d = c.def;
  if (!k.item_built[other]) build_item(k, d, other);
  if (!((k.wall_heads[other] >> c.head_item) & 1)) return false;
  const char* t = c.text;
  const char end_byte = line_end_first(c.code);
  if (std::memchr(t + m, end_byte, static_cast<std::size_t>(position - m)) != nullptr) return false;
  // The head token's text matched at m by the rules of the walk's test
  // (cond_texts::longest finds it there, as its pre-checks pass wherever
  // the text matches).
  // A text of one byte without case or word options matches where that
  // byte stands.
  const headjdg_rec& h = d->headjdgs[c.head_item];
  const char* text = token_text(d, h.head_item, h.head_text);
  const bool matched = text[0] != '\0' && text[1] == '\0' && (d->cntstrs[h.head_item].options & 6) == 0
                           ? t[m] == text[0]
                           : token_text_len(d, h.head_item, h.head_text, t + m, m) > 0;
  return matched && k.stops[other].stops_at(t, m) && begins_char(t, m, c.encoding) &&
         !(k.passed_tokens != 0 && k.passed_inner.has(ub(t[m])) && inside_passed_token(c, k, m));
}

// head_judge while a head waits for its body.
HEAD_JUDGE_APART int head_wait(cut_context& c, head_cache& k, int position, int token_item, int token_text) {
  // A head token asks where the waiting head began; had it none, the token
  // begins a head as it would with no head open.
  // The item whose head the token would begin is asked for at most once:
  // nothing below changes a depth that the gates read before it is used.
  int found = -2;
  const auto found_item = [&] {
    if (found == -2) found = head_item_find(k, c.def, token_item, token_text);
    return found;
  };
  if (c.head_unsure && found_item() >= 0 && !defer_move(c, k, position, token_item, token_text, found) &&
      !other_head_fails(c, k, found, position) && !settle(c, k))
    return head_begin(c, k, position, token_item, token_text);
  if (c.head_unsure && found == c.head_item) return 0;  // moved, its walk still put off
  lang_def* d = c.def;
  const int item = c.head_item;
  const headjdg_rec& h = d->headjdgs[item];
  c.last_item = item;
  // A token whose openings must stay 0 breaks the head once it has opened,
  // where nothing but the body-start judge decides (a head that moves on:
  // once its parentheses have closed).
  if (token_item >= 0 && token_item < 64 && ((k.kill_tokens[item] >> token_item) & 1) &&
      (c.head_closed || !k.moves_on[item]) && d->cntstrs[token_item].openings != 0)
    return restart_head(c, k, position, token_item, token_text);
  wait_outside_counts(c, k, item);
  if (k.line_end_cond[item] >= 0) {
    const int ended = head_line_end(c, k, item, position, token_item, token_text);
    if (ended == 0) return 0;
    if (ended < 0) return restart_head(c, k, position, token_item, token_text);
  }
  // The first token of the head token's item after the head token closed
  // may move the head, unless it breaks it.
  bool may_move = false;
  bool just_closed = false;  // the head's parentheses closed at this token
  if (k.move_after[item] > 0 && token_item == h.head_item) {
    if (token_text == k.move_after[item]) {
      if (d->cntstrs[token_item].depth < c.head_depth) {
        // Parentheses that close before the text that ends an argument list
        // were no parameter list ("FMT_ENABLE_IF(x)>" among template
        // arguments, "R(*)(Args...)>"): the head ends, and a later head
        // token may begin one.
        if (k.arg_end_item[item] >= 0 && ends_arguments(c, k, item, position + k.move_len[item])) {
          drop_head(c);
          return 0;
        }
        if (c.move_close == -1) {
          c.move_close = ends_line(c, position + k.move_len[item]) ? position : -2;
          c.head_close = position;
        }
      }
    } else if (c.move_close >= 0) {
      may_move = true;
    } else if (c.move_close == -2 && macro_moves(c, k, item, position, token_item, token_text)) {
      return 0;
    }
  } else if (k.move_after[item] > 0 && c.move_close >= 0) {
    // After a parameter list closed at the end of its line, the head of
    // another item (a class after a macro line) begins a head of its own.
    const int other = found_item();
    if (other >= 0 && other != item) return restart_head(c, k, position, token_item, token_text);
  }
  if ((h.kind == 2 || h.kind == 4) && found_item() == item) c.head_match = position;
  if (k.moves_on[item]) {
    if (token_item == h.head_item && token_text == h.head_text && found_item() == item &&
        move_head(c, k, item, position))
      return 0;
    // What stands inside the head's parentheses (an annotation's "name =
    // value", an array argument in braces) is neither a statement nor a
    // body: the judges wait for them to close, and count from there.
    if (!c.head_closed) {
      if (d->cntstrs[h.head_item].depth >= c.head_depth)
        return judge_inside(c, k, item) ? 0 : restart_head(c, k, position, token_item, token_text);
      c.head_closed = true;
      c.head_close = position;
      reset_list(k.reset_openings[item], k.reset_count[item]);
      just_closed = true;
    }
    // The block that holds the head has closed: the head was an expression
    // inside it ("{ "a", new JValue(1) }, {").
    if (block_depth(k, item) < c.head_block) return restart_head(c, k, position, token_item, token_text);
  }
  int entry = -1;
  // Inside the nesting of a wait condition the body does not start yet,
  // unless the item's lower bounds, which mark its body ("=> {"), hold
  // already: a function wrapped in parentheses ("= ((a) => {").
  // (No depth has moved since wait_outside_counts noted whether the head
  // waits inside such a nesting.)
  const bool inside = k.wait_item[item][0] >= 0 && c.wait_inside;
  const bool allowed = !inside || (k.late_count[item] > 0 && late_bounds_hold(k, item));
  // Right after the reset, a token that starts no body finds nothing.
  int judge = just_closed && k.waits_after_reset[item] && token_item >= 0 && token_item < 64 &&
                      !((k.body_tokens[item] >> token_item) & 1)
                  ? 0
                  : judge_body_start(c, k, item, token_item, token_text, &entry, allowed);
  // So does a body start; without a head it is a token like any other.
  if (judge == 1 && !settle(c, k)) return 0;
  int judge_end = position;
  // Only a kind-1 head's length and type-3 conditions need the body's end;
  // the walk follows a kind-1 body itself where it sees what a look-ahead
  // would.
  bool follow = false;
  if (judge == 1 && h.kind == 1 && c.follow_bodies && c.followed_count < 16 && entry >= 0 &&
      token_followable(d, h.body_item[entry]))
    follow = true;
  else if (judge == 1 && (h.kind == 1 || k.after_conds[item]))
    judge = body_end_judge(c, item, entry, position, &judge_end);
  if (judge == -1) return restart_head(c, k, position, token_item, token_text);
  if (may_move) {
    if (judge == 0 && head_moves(c, k, item, position, token_item, token_text)) return 0;
    c.move_close = -2;  // no later token moves this head
  }
  if (judge == 0) return 0;
  // A head that moves on whose parentheses were an annotation's and whose
  // body follows one word is a constructor without parameters (Java's
  // compact record constructor under "@SuppressWarnings("x")"): that word
  // names it, at the body's line.
  if (k.moves_on[item] && c.head_closed && c.head_match < c.head_close &&
      lone_name(c.text, c.head_close + 1, position)) {
    c.head_match = position;
    c.head_line = c.line;
  }
  found_head f{c.head_start,
               c.head_match,
               position,
               judge_end,
               item,
               c.head_line,
               header_start(c, c.head_start),
               c.comment_pending ? c.comment_line : c.head_line,
               entry >= 0 ? h.body_value[entry] : -1};
  drop_head(c);
  c.last_opened = nullptr;
  const int result = module_head_open(c, f);
  if (c.last_opened != nullptr && entry >= 0 && valid_token(d, h.body_item[entry]) &&
      ((k.seal_tokens[item] >> h.body_item[entry]) & 1)) {
    c.sealed_token = h.body_item[entry];
    c.sealed_depth = d->cntstrs[c.sealed_token].depth;
  }
  if (follow && c.last_opened != nullptr) {
    const int token = h.body_item[entry];
    c.followed[c.followed_count++] = {c.last_opened, item, entry, position, token, d->cntstrs[token].depth};
  }
  return result;
}

// head_wait while a head of a plain item waits (see head_cache::plain),
// with a short path for a token (token_item below 64, token_text below 32)
// that is neither a head token nor a body-start token: what head_wait does
// for it. Nothing moves
// the head then, and every way that breaks it drops it (the token begins no
// head). The other tokens go to head_wait.
HEAD_JUDGE_APART int plain_wait(cut_context& c, head_cache& k, int position, int token_item, int token_text) {
  const int item = c.head_item;
  if ((((k.head_texts[token_item] >> token_text) | (k.body_tokens[item] >> token_item)) & 1) != 0)
    return head_wait(c, k, position, token_item, token_text);
  const lang_def* d = c.def;
  c.last_item = item;
  if (!c.head_closed && d->cntstrs[d->headjdgs[item].head_item].depth >= c.head_depth) {
    if (!judge_inside(c, k, item)) drop_head(c);
    return 0;
  }
  bool holds;
  if (!c.head_closed) {
    // The head's parentheses close at this token.
    c.head_closed = true;
    c.head_close = position;
    reset_list(k.reset_openings[item], k.reset_count[item]);
    holds = block_depth(k, item) >= c.head_block && (k.waits_after_reset[item] || judged_hold(k, item));
  } else {
    holds = !(((k.kill_tokens[item] >> token_item) & 1) && d->cntstrs[token_item].openings != 0) &&
            block_depth(k, item) >= c.head_block && judged_hold(k, item);
  }
  if (!holds) drop_head(c);
  return 0;
}

// The line-end token of a waiting head's line-end condition, when it is no
// head token: what head_wait does for it (no head to ask for, no token
// whose openings break the head where a line-end condition decides, and
// head_line_end's answer is final).
HEAD_JUDGE_APART int line_end_wait(cut_context& c, head_cache& k) {
  const int item = c.head_item;
  c.last_item = item;
  wait_outside_counts(c, k, item);
  // (wait_outside_counts has noted whether the head waits inside.)
  if (k.wait_item[item][0] >= 0 && c.wait_inside) return 0;
  if (!k.head_closes[item]) {
    drop_head(c);
    return 0;
  }
  if (c.def->cntstrs[c.def->headjdgs[item].head_item].depth < c.head_depth) c.head_line_ended = true;
  return 0;
}

// head_wait while a head of a line_plain item waits, for a token (token_item
// below 64, token_text below 32) that is no body-start token of the item
// and not its line-end token, with a short path where it begins no head
// (no head token, or one whose item's conditions fail): what head_wait
// does for it. No
// head is asked for, no token breaks the head by its openings (an item
// with a line-end condition has none), and nothing moves the head; the
// body-start judge finds no body, only whether the conditions still hold.
// Every way that breaks the head drops it (the token begins no head).
HEAD_JUDGE_APART int line_wait(cut_context& c, head_cache& k, int position, int token_item, int token_text) {
  const int item = c.head_item;
  // A head token whose item's conditions fail begins no head either.
  if (((k.head_texts[token_item] >> token_text) & 1) != 0 && head_item_find(k, c.def, token_item, token_text) >= 0)
    return head_wait(c, k, position, token_item, token_text);
  c.last_item = item;
  wait_outside_counts(c, k, item);
  // After the statement's line end only a head token carries the head on.
  if (c.head_line_ended) {
    drop_head(c);
    return 0;
  }
  bool just_closed = false;
  if (k.moves_on[item]) {
    const lang_def* d = c.def;
    if (!c.head_closed) {
      if (d->cntstrs[d->headjdgs[item].head_item].depth >= c.head_depth) {
        if (!judge_inside(c, k, item)) drop_head(c);
        return 0;
      }
      c.head_closed = true;
      c.head_close = position;
      reset_list(k.reset_openings[item], k.reset_count[item]);
      just_closed = true;
    }
    if (block_depth(k, item) < c.head_block) {
      drop_head(c);
      return 0;
    }
  }
  if (!(just_closed && k.waits_after_reset[item]) && !judged_hold(k, item)) drop_head(c);
  return 0;
}

}  // namespace

bool head_settle(cut_context& c) { return settle(c, cache_for(c)); }

int head_judge(cut_context& c, int position, int token_item, int token_kind, int token_text) {
  (void)token_kind;
  const int start_item = c.start_hint;
  c.start_hint = -2;
  if (body_sealed(c)) return 0;
  head_cache& k = cache_for(c);
  if (c.head_item >= 0) {
    const int item = c.head_item;
    if (static_cast<unsigned>(token_item) < 64u && static_cast<unsigned>(token_text) < 32u) {
      if (k.plain[item]) return plain_wait(c, k, position, token_item, token_text);
      if (k.line_plain[item] && token_item != k.line_end_cond[item] && ((k.body_tokens[item] >> token_item) & 1) == 0)
        return line_wait(c, k, position, token_item, token_text);
      if (token_item == k.line_end_cond[item] && !((k.head_texts[token_item] >> token_text) & 1))
        return line_end_wait(c, k);
    }
    return head_wait(c, k, position, token_item, token_text);
  }
  // The caller's gates are this cache's; only its text test is wider.
  if (start_item == -2 || static_cast<unsigned>(token_text) >= 32u) return head_begin(c, k, position, token_item, token_text);
  if (start_item < 0 || start_item >= k.items) return 0;
  c.last_item = start_item;
  return start_head(c, k, start_item, position, true);
}

bool body_end_followable(const lang_def* def) {
  if (def->stdelbyte > 0) return false;
  for (int k = 0; k < headjdg_items(def); ++k)
    if (def->headjdgs[k].kind == 4 || has_cond_type(def->headjdgs[k], 3)) return false;
  return true;
}

void body_end_follow(cut_context& c, int end) {
  for (int i = c.followed_count - 1; i >= 0; --i) {
    const cut_context::followed_body& f = c.followed[i];
    if (c.def->cntstrs[f.token].depth >= f.base) continue;
    const int judge_end = line_end_from(c, end);
    f.rec->range_length = static_cast<std::uint32_t>(judge_end - static_cast<int>(f.rec->range_start));
    for (int j = i; j + 1 < c.followed_count; ++j) c.followed[j] = c.followed[j + 1];
    --c.followed_count;
  }
}

void body_end_settle(cut_context& c, bool text_end) {
  for (int i = 0; i < c.followed_count; ++i) {
    const cut_context::followed_body& f = c.followed[i];
    int judge_end = c.length;
    if (!text_end) {
      // The look-ahead measures from the body start's depth.
      cntstr_rec& tok = c.def->cntstrs[f.token];
      const std::int32_t now = tok.depth;
      tok.depth = f.base;
      body_end_judge(c, f.item, f.entry, f.body, &judge_end);
      tok.depth = now;
    }
    f.rec->range_length = static_cast<std::uint32_t>(judge_end - static_cast<int>(f.rec->range_start));
  }
  c.followed_count = 0;
}
