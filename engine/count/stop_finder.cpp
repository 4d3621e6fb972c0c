#include "engine/count/stop_finder.h"

#include <cstring>

#include "config/byte_class.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define MIRTO_STOP_FINDER_SSSE3 1
#include <immintrin.h>
#endif

namespace count_detail {

namespace {

#if defined(MIRTO_STOP_FINDER_SSSE3)

bool processor_has_avx2() {
  static const bool has = __builtin_cpu_supports("avx2") != 0;
  return has;
}
#endif

}  // namespace

namespace {

word_nibble_tables make_word_nibbles() {
  word_nibble_tables t;
  for (int b = 0x30; b < 0x80; ++b) {
    if (!bytes::is_word(static_cast<unsigned char>(b))) continue;
    t.low[b & 15] |= static_cast<unsigned char>(1u << ((b >> 4) - 3));
    t.high[b >> 4] = static_cast<unsigned char>(1u << ((b >> 4) - 3));
  }
  return t;
}

// Made before main(): classify() reads them at every 64 bytes, where a
// guarded local would be looked at each time.
const word_nibble_tables g_word_nibbles = make_word_nibbles();

}  // namespace

const word_nibble_tables& word_nibbles() { return g_word_nibbles; }

bool processor_has_ssse3() {
#if defined(MIRTO_STOP_FINDER_SSSE3)
  static const bool has = __builtin_cpu_supports("ssse3") != 0;
  return has;
#else
  return false;
#endif
}

void stop_finder::reset(const std::uint8_t table[256], unsigned char passed, bool optional) {
  // For each high half, the low halves that stop with it. NUL, which a
  // walk's table holds to end the walk at the NUL after the text, is left
  // out: the search never reads that far, and a NUL inside the text is
  // passed by the walks like a plain byte.
  std::uint16_t lows_of[16] = {};
  for (int b = 1; b < 256; ++b)
    if (table[b] && !(passed != 0 && b == passed && !optional))
      lows_of[b >> 4] |= static_cast<std::uint16_t>(1u << (b & 15));

  // High halves with the same low halves share a bucket. Past eight
  // buckets, the two most alike are merged (a bucket then holds the low
  // halves of both: false stops, never a missed one).
  std::uint16_t bucket_lows[16] = {};
  int bucket_of[16];
  int buckets = 0;
  for (int h = 0; h < 16; ++h) {
    bucket_of[h] = -1;
    if (lows_of[h] == 0) continue;
    int k = 0;
    while (k < buckets && bucket_lows[k] != lows_of[h]) ++k;
    if (k == buckets) bucket_lows[buckets++] = lows_of[h];
    bucket_of[h] = k;
  }
  while (buckets > 8) {
    int best_a = 0, best_b = 1, best_cost = 17;
    for (int a = 0; a < buckets; ++a)
      for (int b = a + 1; b < buckets; ++b) {
        const int cost = __builtin_popcount(static_cast<unsigned>(bucket_lows[a] ^ bucket_lows[b]));
        if (cost < best_cost) best_a = a, best_b = b, best_cost = cost;
      }
    bucket_lows[best_a] |= bucket_lows[best_b];
    bucket_lows[best_b] = bucket_lows[--buckets];
    for (int& k : bucket_of) {
      if (k == best_b) k = best_a;
      else if (k == buckets) k = best_b;
    }
  }

  std::memset(low_, 0, sizeof low_);
  std::memset(high_, 0, sizeof high_);
  for (int h = 0; h < 16; ++h) {
    if (bucket_of[h] < 0) continue;
    high_[h] = static_cast<unsigned char>(1u << bucket_of[h]);
    for (int l = 0; l < 16; ++l)
      if ((bucket_lows[bucket_of[h]] >> l) & 1) low_[l] |= high_[h];
  }
  passed_byte_ = passed;
  filter_ = false;
  words_ = false;
  pairs_ = false;
  thirds_ = false;
  base_ = kNoBlock;
#if defined(MIRTO_STOP_FINDER_SSSE3)
  vector_ = processor_has_ssse3();
  wide_ = processor_has_avx2();
#else
  vector_ = false;
#endif
}

void stop_finder::filter(unsigned char first, bool any_next, unsigned char next, bool whole_word) {
  filter_ = !any_next || whole_word;
  filter_first_ = first;
  filter_any_next_ = any_next;
  filter_next_ = next;
  filter_whole_word_ = whole_word;
  base_ = kNoBlock;
}

void stop_finder::filter_words(const std::uint8_t words[256]) {
  // One bucket bit per high half: exact for up to eight high halves.
  std::memset(words_low_, 0, sizeof words_low_);
  std::memset(words_high_, 0, sizeof words_high_);
  int buckets = 0;
  for (int h = 0; h < 16 && buckets < 8; ++h) {
    bool any = false;
    for (int l = 0; l < 16; ++l) {
      if (!words[h * 16 + l] || h * 16 + l == 0) continue;
      words_low_[l] |= static_cast<unsigned char>(1u << buckets);
      any = true;
    }
    if (!any) continue;
    words_high_[h] = static_cast<unsigned char>(1u << buckets);
    ++buckets;
  }
  words_ = buckets > 0;
  base_ = kNoBlock;
}

void stop_finder::filter_next(const unsigned char* firsts, const byte_set_words* nexts, int n,
                              const byte_set_words* thirds) {
  // A bit stands for each first byte: by its two halves exactly, as each
  // bit is set for the halves of one byte only. The bytes that may follow it are looked up by their
  // halves too, which may take in more bytes than nexts[k] holds (a byte
  // whose halves each occur in it): a stop kept that the walk dismisses,
  // never one left out.
  std::memset(pair_low_, 0, sizeof pair_low_);
  std::memset(pair_high_, 0, sizeof pair_high_);
  std::memset(next_low_, 0, sizeof next_low_);
  std::memset(next_high_, 0, sizeof next_high_);
  std::memset(third_low_, 0, sizeof third_low_);
  std::memset(third_high_, 0, sizeof third_high_);
  thirds_ = false;
  if (n > 8) n = 8;
  int bits = 0;
  for (int k = 0; k < n; ++k) {
    const unsigned char b = firsts[k];
    if (b == 0 || (pair_low_[b & 15] & pair_high_[b >> 4]) != 0) continue;  // none, or given twice
    const auto bit = static_cast<unsigned char>(1u << bits);
    pair_low_[b & 15] |= bit;
    pair_high_[b >> 4] |= bit;
    for (int c = 0; c < 256; ++c) {
      if (!nexts[k].has(static_cast<unsigned char>(c))) continue;
      next_low_[c & 15] |= bit;
      next_high_[c >> 4] |= bit;
    }
    // The third bytes the same way; every byte where none are given.
    for (int c = 0; c < 256; ++c) {
      if (thirds != nullptr && !thirds[k].has(static_cast<unsigned char>(c))) {
        thirds_ = true;
        continue;
      }
      third_low_[c & 15] |= bit;
      third_high_[c >> 4] |= bit;
    }
    ++bits;
  }
  pairs_ = bits > 0;
  base_ = kNoBlock;
}

#if defined(MIRTO_STOP_FINDER_SSSE3)
namespace {

const word_nibble_tables& word_table() { return word_nibbles(); }

// A 16-entry table of no bucket bits, for a filter that is not set.
alignas(16) const unsigned char g_no_table[16] = {};

}  // namespace

void stop_finder::classify(const char* p, bool at_start) {
  if (wide_)
    classify_wide(p, at_start);
  else
    classify_narrow(p, at_start);
}

// classify() 32 bytes at a time, where the processor has AVX2: the same
// tables in both 16-byte lanes. Every filter is taken without a branch
// (the tables of a filter that is not set drop nothing): each byte gets a
// lane that is not zero where a filter drops it, and a single mask is made
// from it and the stop table's lane.
__attribute__((target("avx2"))) void stop_finder::classify_wide(const char* p, bool at_start) {
#define MIRTO_TABLE(t) _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(t)))
  const __m256i low = MIRTO_TABLE(low_);
  const __m256i high = MIRTO_TABLE(high_);
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i passed = _mm256_set1_epi8(static_cast<char>(passed_byte_));
  const __m256i first_byte = _mm256_set1_epi8(static_cast<char>(filter_first_));
  const __m256i next_byte = _mm256_set1_epi8(static_cast<char>(filter_next_));
  // The first byte's filter: all ones where it drops the byte after a word
  // byte, and where it drops the byte by the byte after it.
  const __m256i whole_word = _mm256_set1_epi8(filter_ && filter_whole_word_ ? -1 : 0);
  const __m256i by_next = _mm256_set1_epi8(filter_ && !filter_any_next_ ? -1 : 0);
  const word_nibble_tables& words = word_table();
  const __m256i word_low = MIRTO_TABLE(words.low);
  const __m256i word_high = MIRTO_TABLE(words.high);
  const __m256i p_low = MIRTO_TABLE(pairs_ ? pair_low_ : g_no_table);
  const __m256i p_high = MIRTO_TABLE(pair_high_);
  const __m256i n_low = MIRTO_TABLE(next_low_);
  const __m256i n_high = MIRTO_TABLE(next_high_);
  const __m256i t_low = MIRTO_TABLE(third_low_);
  const __m256i t_high = MIRTO_TABLE(third_high_);
  const __m256i w_low = MIRTO_TABLE(words_ ? words_low_ : g_no_table);
  const __m256i w_high = MIRTO_TABLE(words_high_);
  std::uint64_t stops = 0;
  std::uint64_t over = 0;
  for (int k = 0; k < 2; ++k) {
    const char* q = p + 32 * k;
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 1));
    __m256i before;
    if (k == 0 && at_start) {
      // No byte stands before the text: a NUL, which is no word byte.
      alignas(32) char shifted[32];
      shifted[0] = '\0';
      std::memcpy(shifted + 1, q, 31);
      before = _mm256_load_si256(reinterpret_cast<const __m256i*>(shifted));
    } else {
      before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q - 1));
    }
    const __m256i x_low = _mm256_and_si256(x, nibble);
    const __m256i x_high = _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble);
    const __m256i y_low = _mm256_and_si256(y, nibble);
    const __m256i y_high = _mm256_and_si256(_mm256_srli_epi16(y, 4), nibble);
    const __m256i b_low = _mm256_and_si256(before, nibble);
    const __m256i b_high = _mm256_and_si256(_mm256_srli_epi16(before, 4), nibble);
    const __m256i stop = _mm256_and_si256(_mm256_shuffle_epi8(low, x_low), _mm256_shuffle_epi8(high, x_high));
    // All ones where a word byte stands before the byte.
    const __m256i after_word = _mm256_xor_si256(
        _mm256_cmpeq_epi8(
            _mm256_and_si256(_mm256_shuffle_epi8(word_low, b_low), _mm256_shuffle_epi8(word_high, b_high)), zero),
        _mm256_set1_epi8(-1));
    // filter_next(): a first byte whose bit the byte after it, or the one
    // after that, lacks.
    const __m256i firsts = _mm256_and_si256(_mm256_shuffle_epi8(p_low, x_low), _mm256_shuffle_epi8(p_high, x_high));
    const __m256i nexts = _mm256_and_si256(_mm256_shuffle_epi8(n_low, y_low), _mm256_shuffle_epi8(n_high, y_high));
    __m256i keep = nexts;
    if (thirds_) {
      const __m256i z = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 2));
      const __m256i z_low = _mm256_and_si256(z, nibble);
      const __m256i z_high = _mm256_and_si256(_mm256_srli_epi16(z, 4), nibble);
      const __m256i thirds =
          _mm256_and_si256(_mm256_shuffle_epi8(t_low, z_low), _mm256_shuffle_epi8(t_high, z_high));
      keep = _mm256_and_si256(keep, thirds);
    }
    __m256i drop = _mm256_andnot_si256(keep, firsts);
    // filter_words(): a byte of words after a word byte.
    const __m256i in_words = _mm256_and_si256(_mm256_shuffle_epi8(w_low, x_low), _mm256_shuffle_epi8(w_high, x_high));
    drop = _mm256_or_si256(drop, _mm256_and_si256(in_words, after_word));
    // filter(): the first byte after a word byte or before another byte
    // than the next one.
    const __m256i first_drops =
        _mm256_or_si256(_mm256_and_si256(after_word, whole_word),
                        _mm256_andnot_si256(_mm256_cmpeq_epi8(y, next_byte), by_next));
    drop = _mm256_or_si256(drop, _mm256_and_si256(_mm256_cmpeq_epi8(x, first_byte), first_drops));
    const __m256i hit = _mm256_andnot_si256(_mm256_cmpeq_epi8(stop, zero), _mm256_cmpeq_epi8(drop, zero));
    stops |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(hit))) << (32 * k);
    over |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, passed))))
            << (32 * k);
  }
#undef MIRTO_TABLE
  block_ = stops;
  passed_ = passed_byte_ != 0 ? over : 0;
}

__attribute__((target("ssse3"))) void stop_finder::classify_narrow(const char* p, bool at_start) {
  const __m128i low = _mm_load_si128(reinterpret_cast<const __m128i*>(low_));
  const __m128i high = _mm_load_si128(reinterpret_cast<const __m128i*>(high_));
  const __m128i nibble = _mm_set1_epi8(0x0F);
  const __m128i zero = _mm_setzero_si128();
  const __m128i passed = _mm_set1_epi8(static_cast<char>(passed_byte_));
  const word_nibble_tables& words = word_table();
  const __m128i word_low = _mm_load_si128(reinterpret_cast<const __m128i*>(words.low));
  const __m128i word_high = _mm_load_si128(reinterpret_cast<const __m128i*>(words.high));
  std::uint64_t stops = 0;
  std::uint64_t over = 0;
  for (int k = 0; k < 4; ++k) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    const __m128i lows = _mm_shuffle_epi8(low, _mm_and_si128(x, nibble));
    const __m128i highs = _mm_shuffle_epi8(high, _mm_and_si128(_mm_srli_epi16(x, 4), nibble));
    const int none = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(lows, highs), zero));
    unsigned hits = ~static_cast<unsigned>(none) & 0xFFFFu;
    const __m128i first = _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(filter_first_)));
    const bool filter_first = filter_ && _mm_movemask_epi8(first) != 0;
    __m128i after_word = zero;
    if (words_ || (filter_first && filter_whole_word_)) {
      const __m128i before = k == 0 && at_start ? _mm_slli_si128(x, 1)
                                                : _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k - 1));
      const __m128i word_low_hits = _mm_shuffle_epi8(word_low, _mm_and_si128(before, nibble));
      const __m128i word_high_hits = _mm_shuffle_epi8(word_high, _mm_and_si128(_mm_srli_epi16(before, 4), nibble));
      after_word =
          _mm_xor_si128(_mm_cmpeq_epi8(_mm_and_si128(word_low_hits, word_high_hits), zero), _mm_set1_epi8(-1));
    }
    if (filter_first) {
      __m128i keep = _mm_set1_epi8(-1);
      if (!filter_any_next_)
        keep = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k + 1)),
                              _mm_set1_epi8(static_cast<char>(filter_next_)));
      if (filter_whole_word_) keep = _mm_andnot_si128(after_word, keep);
      hits &= ~static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(keep, first)));
    }
    if (pairs_) {
      const __m128i p_low = _mm_load_si128(reinterpret_cast<const __m128i*>(pair_low_));
      const __m128i p_high = _mm_load_si128(reinterpret_cast<const __m128i*>(pair_high_));
      const __m128i n_low = _mm_load_si128(reinterpret_cast<const __m128i*>(next_low_));
      const __m128i n_high = _mm_load_si128(reinterpret_cast<const __m128i*>(next_high_));
      const __m128i t_low = _mm_load_si128(reinterpret_cast<const __m128i*>(third_low_));
      const __m128i t_high = _mm_load_si128(reinterpret_cast<const __m128i*>(third_high_));
      const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k + 1));
      const __m128i z = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k + 2));
      const __m128i firsts = _mm_and_si128(_mm_shuffle_epi8(p_low, _mm_and_si128(x, nibble)),
                                           _mm_shuffle_epi8(p_high, _mm_and_si128(_mm_srli_epi16(x, 4), nibble)));
      const __m128i nexts = _mm_and_si128(_mm_shuffle_epi8(n_low, _mm_and_si128(y, nibble)),
                                          _mm_shuffle_epi8(n_high, _mm_and_si128(_mm_srli_epi16(y, 4), nibble)));
      const __m128i thirds = _mm_and_si128(_mm_shuffle_epi8(t_low, _mm_and_si128(z, nibble)),
                                           _mm_shuffle_epi8(t_high, _mm_and_si128(_mm_srli_epi16(z, 4), nibble)));
      const __m128i drop = _mm_xor_si128(_mm_cmpeq_epi8(_mm_andnot_si128(_mm_and_si128(nexts, thirds), firsts), zero),
                                         _mm_set1_epi8(-1));
      hits &= ~static_cast<unsigned>(_mm_movemask_epi8(drop));
    }
    if (words_) {
      const __m128i w_low = _mm_load_si128(reinterpret_cast<const __m128i*>(words_low_));
      const __m128i w_high = _mm_load_si128(reinterpret_cast<const __m128i*>(words_high_));
      const __m128i in_words = _mm_and_si128(_mm_shuffle_epi8(w_low, _mm_and_si128(x, nibble)),
                                             _mm_shuffle_epi8(w_high, _mm_and_si128(_mm_srli_epi16(x, 4), nibble)));
      const __m128i drop = _mm_andnot_si128(_mm_cmpeq_epi8(in_words, zero), after_word);
      hits &= ~static_cast<unsigned>(_mm_movemask_epi8(drop));
    }
    stops |= static_cast<std::uint64_t>(hits) << (16 * k);
    over |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, passed))))
            << (16 * k);
  }
  block_ = stops;
  passed_ = passed_byte_ != 0 ? over : 0;
}
#else
void stop_finder::classify_wide(const char*, bool) {}
void stop_finder::classify_narrow(const char*, bool) {}
void stop_finder::classify(const char*, bool) {
  block_ = 0;
  passed_ = 0;
}
#endif

}  // namespace count_detail
