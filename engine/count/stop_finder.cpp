#include "engine/count/stop_finder.h"

#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define MIRTO_STOP_FINDER_SSSE3 1
#include <tmmintrin.h>
#endif

namespace count_detail {

namespace {

#if defined(MIRTO_STOP_FINDER_SSSE3)
bool processor_has_ssse3() {
  static const bool has = __builtin_cpu_supports("ssse3") != 0;
  return has;
}
#endif

}  // namespace

void stop_finder::reset(const std::uint8_t table[256], unsigned char passed) {
  std::memset(low_, 0, sizeof low_);
  std::memset(high_, 0, sizeof high_);
  // NUL, which a walk's table holds to end the walk at the NUL after the
  // text, is left out: the search never reads that far, and a NUL inside
  // the text is passed by the walks like a plain byte.
  for (int b = 1; b < 256; ++b) {
    if (!table[b] || (passed != 0 && b == passed)) continue;
    const auto bucket = static_cast<unsigned char>(1u << ((b >> 4) & 7));
    low_[b & 15] |= bucket;
    high_[b >> 4] |= bucket;
  }
  passed_byte_ = passed;
  have_block_ = false;
#if defined(MIRTO_STOP_FINDER_SSSE3)
  vector_ = processor_has_ssse3();
#else
  vector_ = false;
#endif
}

#if defined(MIRTO_STOP_FINDER_SSSE3)
__attribute__((target("ssse3"))) void stop_finder::classify(const char* p) {
  const __m128i low = _mm_load_si128(reinterpret_cast<const __m128i*>(low_));
  const __m128i high = _mm_load_si128(reinterpret_cast<const __m128i*>(high_));
  const __m128i nibble = _mm_set1_epi8(0x0F);
  const __m128i zero = _mm_setzero_si128();
  const __m128i passed = _mm_set1_epi8(static_cast<char>(passed_byte_));
  std::uint64_t stops = 0;
  std::uint64_t over = 0;
  for (int k = 0; k < 4; ++k) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    const __m128i lows = _mm_shuffle_epi8(low, _mm_and_si128(x, nibble));
    const __m128i highs = _mm_shuffle_epi8(high, _mm_and_si128(_mm_srli_epi16(x, 4), nibble));
    const int none = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(lows, highs), zero));
    stops |= static_cast<std::uint64_t>(~static_cast<unsigned>(none) & 0xFFFFu) << (16 * k);
    over |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, passed))))
            << (16 * k);
  }
  block_ = stops;
  passed_ = passed_byte_ != 0 ? over : 0;
}
#else
void stop_finder::classify(const char*) {
  block_ = 0;
  passed_ = 0;
}
#endif

}  // namespace count_detail
