// Fast byte searches for the line-analysis passes, which look at every byte
// of every counted file: finding the next byte of a small set (up to six
// byte values, and optionally every byte from 0x80) sixteen bytes at a time,
// counting the bytes of one value or the CR LF pairs. Where the processor offers no 16-byte instructions the same
// results come from plain byte loops.
//
// A walk that skips the bytes its stop table rules out may skip with a
// byte_finder instead: the finder never passes a byte of the table, except
// NUL, which a stop table holds only to end its walk at the text's end (no
// start, end or other text of a definition can begin with NUL; a table in
// which any byte may begin a match holds every byte and is searched byte by
// byte with NUL included). Stopping at a byte the table rules out is harmless
// too: the recognisers dismiss it as the table would.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The searches are called at every stop of the walks: inlined into them.
#if defined(__GNUC__)
#define MIRTO_SCAN_INLINE inline __attribute__((always_inline))
#define MIRTO_SCAN_LAMBDA_INLINE __attribute__((always_inline))
#else
#define MIRTO_SCAN_INLINE inline
#define MIRTO_SCAN_LAMBDA_INLINE
#endif

namespace count_detail {

// A stop set small enough for the 16-byte search.
constexpr int kSmallSetBytes = 6;
struct small_byte_set {
  bool usable;         // false: too many byte values below 0x80
  bool high;           // every byte from 0x80 stops (a superset of those in the table)
  std::uint8_t count;  // byte values below 0x80 in bytes[]
  unsigned char bytes[kSmallSetBytes];
};

// The small set of a 256-entry table (non-zero entries stop), NUL left out.
inline small_byte_set small_set_of(const std::uint8_t table[256]) {
  small_byte_set s{};
  s.usable = true;
  for (int b = 1; b < 0x80; ++b) {
    if (!table[b]) continue;
    if (s.count == kSmallSetBytes) {
      s.usable = false;
      return s;
    }
    s.bytes[s.count++] = static_cast<unsigned char>(b);
  }
  for (int b = 0x80; b < 256; ++b)
    if (table[b]) s.high = true;
  return s;
}

// The 16-byte search for one small set, prepared once for the many stops
// of a walk (or of one comment, string, region or group).
class small_finder {
 public:
  small_finder() : small_finder(small_byte_set{true, false, 0, {}}, false) {}
  // extra_high: every byte from 0x80 stops as well.
  small_finder(const small_byte_set& s, bool extra_high) : high_(s.high || extra_high), count_(s.count) {
    // Unused slots repeat a byte of the set (0x80 when only high bytes stop).
    const unsigned char fill = s.count ? s.bytes[0] : 0x80;
    for (int k = 0; k < kSmallSetBytes; ++k) {
      // Each vector from the byte in hand, not read back from b_: a wide
      // read of bytes just stored one by one stalls the processor.
      const unsigned char b = k < s.count ? s.bytes[k] : fill;
      b_[k] = b;
#if defined(__SSE2__)
      v_[k] = _mm_set1_epi8(static_cast<char>(b));
#endif
    }
  }

  // The first offset in [from, length) whose byte is in the set, or length
  // (from itself when it is not below length).
  MIRTO_SCAN_INLINE int next(const char* text, int from, int length) const {
    if (from >= length) return from;
    if (count_ == 0 && !high_) return length;
    if (count_ <= 2) return find<2>(text, from, length);
    if (count_ <= 4) return find<4>(text, from, length);
    return find<kSmallSetBytes>(text, from, length);
  }

 private:
  template <int N>
  MIRTO_SCAN_INLINE int find(const char* text, int i, int length) const {
#if defined(__SSE2__)
    const unsigned high_mask = high_ ? 0xFFFFu : 0u;
    // The bits of the stopping bytes among the sixteen at at.
    auto stops = [&](int at) MIRTO_SCAN_LAMBDA_INLINE {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
      __m128i eq = _mm_cmpeq_epi8(x, v_[0]);
      for (int k = 1; k < N; ++k) eq = _mm_or_si128(eq, _mm_cmpeq_epi8(x, v_[k]));
      return static_cast<unsigned>(_mm_movemask_epi8(eq)) | (static_cast<unsigned>(_mm_movemask_epi8(x)) & high_mask);
    };
    while (i + 16 <= length) {
      const unsigned mask = stops(i);
      if (mask) return i + __builtin_ctz(mask);
      i += 16;
    }
    // Fewer than sixteen bytes left: the block that ends at length, the
    // bytes before i masked out, instead of a byte loop.
    if (i < length && length >= 16) {
      const int from = length - 16;
      const unsigned mask = stops(from) & (0xFFFFu << (i - from));
      return mask ? from + __builtin_ctz(mask) : length;
    }
#endif
    for (; i < length; ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (high_ && c >= 0x80) return i;
      for (int k = 0; k < N; ++k)
        if (c == b_[k]) return i;
    }
    return i;
  }

#if defined(__SSE2__)
  __m128i v_[kSmallSetBytes];
#endif
  bool high_;
  int count_;
  unsigned char b_[kSmallSetBytes];
};

// The first offset in [from, length) whose byte is in the set (a byte from
// 0x80 when high or extra_high), or length (from itself when it is not below
// length). The set must be usable.
MIRTO_SCAN_INLINE int find_small(const char* text, int from, int length, const small_byte_set& s,
                                 bool extra_high = false) {
  return small_finder(s, extra_high).next(text, from, length);
}

// The next stop of a walk over a stop table.
class byte_finder {
 public:
  // Stops nowhere until reset.
  byte_finder() : usable_(true), table_(nullptr) {}
  explicit byte_finder(const std::uint8_t table[256]) { reset(table); }
  // With the table's small set already made (small_set_of of the table).
  byte_finder(const std::uint8_t table[256], const small_byte_set& s) { reset(table, s); }
  void reset(const std::uint8_t table[256]) { reset(table, small_set_of(table)); }
  void reset(const std::uint8_t table[256], const small_byte_set& s) {
    usable_ = s.usable;
    if (usable_) small_ = small_finder(s, false);
    table_ = table;
  }
  // The first offset in [from, length) whose byte stops, or length; with a
  // small set NUL bytes are passed.
  MIRTO_SCAN_INLINE int next(const char* text, int from, int length) const {
    if (usable_) return small_.next(text, from, length);
    int i = from;
    while (i < length && !table_[static_cast<unsigned char>(text[i])]) ++i;
    return i < length ? i : length;
  }

 private:
  bool usable_;
  small_finder small_;
  const std::uint8_t* table_;
};

#if defined(__SSE2__)
// Sixteen bytes 0 and sixteen bytes 0xFF: the sixteen from kLastLanes + k
// keep the last k lanes of a block.
inline constexpr unsigned char kLastLanes[32] = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The number of positions p in [0, length - reach + 16) at which match
// finds what it looks for: match(at) gives a 0xFF lane for each of the
// sixteen positions at..at + 15 that match, reading no byte past
// at + reach - 1. The last positions come from one block ending where a
// block may reach, the lanes already counted masked out, instead of a byte
// loop. *next is the first position not looked at: 0 when the text is
// shorter than reach, else all were.
template <typename Match>
MIRTO_SCAN_INLINE int count_matches(int length, int reach, Match match, int* next) {
  const __m128i zero = _mm_setzero_si128();
  auto lanes_sum = [&](__m128i acc) {
    const __m128i sums = _mm_sad_epu8(acc, zero);
    return _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
  };
  int n = 0;
  int i = 0;
  while (i + reach <= length) {
    // Up to 255 blocks add into byte lanes before the lanes are summed.
    __m128i acc = zero;
    int blocks = 0;
    while (blocks < 255 && i + reach <= length) {
      acc = _mm_sub_epi8(acc, match(i));
      i += 16;
      ++blocks;
    }
    n += lanes_sum(acc);
  }
  *next = 0;
  if (length < reach) return n;
  const int from = length - reach;
  const int left = from + 16 - i;
  if (left > 0) {
    const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLastLanes + left));
    n += lanes_sum(_mm_sub_epi8(zero, _mm_and_si128(match(from), keep)));
  }
  *next = from + 16;
  return n;
}
#endif

// The number of bytes equal to b in text[0, length).
inline int count_byte(const char* text, int length, char b) {
  int n = 0;
  int i = 0;
#if defined(__SSE2__)
  const __m128i vb = _mm_set1_epi8(b);
  n = count_matches(
      length, 16,
      [&](int at) { return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at)), vb); },
      &i);
#endif
  for (; i < length; ++i) n += text[i] == b;
  return n;
}

// The number of CR LF pairs in text[0, length) (both bytes inside).
inline int count_crlf(const char* text, int length) {
  int n = 0;
  int i = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  n = count_matches(
      length, 17,
      [&](int at) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + 1));
        return _mm_and_si128(_mm_cmpeq_epi8(a, cr), _mm_cmpeq_epi8(b, lf));
      },
      &i);
#endif
  for (; i + 1 < length; ++i) n += text[i] == '\r' && text[i + 1] == '\n';
  return n;
}

}  // namespace count_detail
