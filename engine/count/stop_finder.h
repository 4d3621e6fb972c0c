// The next stop of a walk over a stop table of any size, found in masks of
// 64 bytes made sixteen bytes at a time where the processor can look a byte
// up in a 16-entry table (SSSE3).
//
// Each byte is split into its high and low four bits; two 16-entry tables
// give each half a set of eight bucket bits, and a byte may stop when the
// sets of its halves meet. High halves with the same low halves share a
// bucket; where that needs more than eight, some high halves share the low
// halves of others, and a byte so taken is a false stop that the walk
// dismisses by its table, as it would dismiss any byte. No byte of the table
// is ever passed, but for NUL (see reset()).
#pragma once

#include <cstdint>

namespace count_detail {

// A set of byte values as four 64-bit words (bit b & 63 of word b >> 6).
struct byte_set_words {
  std::uint64_t w[4];
  bool has(unsigned char b) const { return (w[b >> 6] >> (b & 63)) & 1u; }
};

class stop_finder {
 public:
  // Prepares the search for the non-zero entries of table, NUL left out: a
  // walk must take a NUL inside its text as a plain byte. A passed byte
  // (0 for none) is left out of the search and counted instead where the
  // search goes over it; the walk stops at it only where it walks by its
  // table.
  //
  // With optional, the passed byte stays a stop of the search, and each call
  // of next() says whether to pass it this time (a walk that needs the byte
  // only while some state of its own holds).
  void reset(const std::uint8_t table[256], unsigned char passed = 0, bool optional = false);

  // After reset(): the search takes the byte first (a stop of the table) as
  // a stop only where the byte after it is next (any byte when any_next)
  // and, when whole_word, where no word byte stands before it (none at the
  // text's start): the walk dismisses it elsewhere, so the search need not
  // stop there.
  void filter(unsigned char first, bool any_next, unsigned char next, bool whole_word);

  // After reset(): the search takes a byte of words (non-zero entries, all
  // of them stops of the table) as a stop only where no word byte stands
  // before it (none at the text's start): bytes at which only whole-word
  // tokens begin, which the walk dismisses after a word byte. Where the
  // bytes have more than eight high halves, those of the first eight are
  // filtered and the others stay stops.
  void filter_words(const std::uint8_t words[256]);

  // After reset(): the search takes each of up to eight bytes firsts[k]
  // (stops of the table) as a stop only where the byte after it is in
  // nexts[k] and, with thirds, the byte after that in thirds[k]: bytes at
  // which only tokens of two or more bytes begin, which the walk dismisses
  // by the byte after them, or at which nothing begins unless the third
  // byte is one that a token holds there. Bytes past the eighth stay stops.
  void filter_next(const unsigned char* firsts, const byte_set_words* nexts, int n,
                   const byte_set_words* thirds = nullptr);

  // After reset(): classifies 16 bytes at a time even where the processor
  // could take 32 (the way older processors go; both give the same masks).
  void narrow() {
    wide_ = false;
    base_ = kNoBlock;
  }

  // The first offset from `from` whose byte may stop, looked for while more
  // than 64 bytes up to `length` are left; where fewer are left (or the
  // processor lacks the instructions) the offset at which the search gave
  // up, for a walk by the table to go on from. *passed: the passed bytes
  // between `from` and that offset.
  //
  // Stops are dense in source text (a few bytes apart), so the bytes are
  // classified 64 at a time into masks that the next calls read again: the
  // bytes from `from` on must not change between the calls of one walk
  // (bytes behind it may), and reset() forgets the masks.
  // pass_optional: pass the optional byte of reset() as if it were no stop
  // (counted in *passed).
  int next(const char* text, int from, int length, int* passed, bool pass_optional = false) {
    return next_asking(text, from, length, passed, [pass_optional] { return pass_optional; });
  }

  // next() with pass_optional asked of a callable, only where the search
  // meets the optional byte as a stop (a walk's state that takes some work
  // to tell is then looked at only where it matters).
  template <class PassOptional>
  int next_asking(const char* text, int from, int length, int* passed, PassOptional pass_optional) {
    int count = 0;
    int pass = -1;  // pass_optional() not asked yet
    for (;;) {
      // No block (kNoBlock) leaves every offset above 63.
      const unsigned offset = static_cast<unsigned>(from) - static_cast<unsigned>(base_);
      if (offset < 64) {
        std::uint64_t rest = block_ >> offset;
        const std::uint64_t over = passed_ >> offset;
        while (rest != 0) {
          const int k = __builtin_ctzll(rest);
          if ((over >> k) & 1) {
            if (pass < 0) pass = pass_optional() ? 1 : 0;
            if (pass == 1) {
              rest &= rest - 1;
              continue;
            }
          }
          count += bit_count(over & ((std::uint64_t{1} << k) - 1));
          *passed = count;
          return from + k;
        }
        count += bit_count(over);
        from = base_ + 64;
      }
      // The filters read the two bytes after the 64, which must lie in the
      // text.
      if (length - from < 66 || !vector_) {
        *passed = count;
        return from;
      }
      base_ = from;
      classify(text + from, from == 0);
    }
  }

 private:
  // The set bits of x, counted inline: without a processor-specific build
  // the compiler's popcount is a library call, too dear at every stop where
  // mostly no or one passed byte is to be counted.
  static int bit_count(std::uint64_t x) {
    if (x == 0) return 0;
    // Mostly one bit or two.
    const std::uint64_t rest = x & (x - 1);
    if (rest == 0) return 1;
    if ((rest & (rest - 1)) == 0) return 2;
    x -= (x >> 1) & 0x5555555555555555u;
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<int>((x * 0x0101010101010101u) >> 56);
  }

  // block_ and passed_ for the 64 bytes from p (at the text's start when
  // at_start): bit k set where p[k] may stop, and where it is the passed
  // byte.
  void classify(const char* p, bool at_start);
  void classify_wide(const char* p, bool at_start);
  void classify_narrow(const char* p, bool at_start);

  alignas(16) unsigned char low_[16] = {};
  alignas(16) unsigned char pair_low_[16] = {};   // the first bytes of filter_next(), a bit each
  alignas(16) unsigned char pair_high_[16] = {};
  alignas(16) unsigned char next_low_[16] = {};   // the bytes that may follow them, by those bits
  alignas(16) unsigned char next_high_[16] = {};
  alignas(16) unsigned char third_low_[16] = {};  // the bytes that may stand third, by those bits
  alignas(16) unsigned char third_high_[16] = {};
  bool pairs_ = false;  // filter_next() has bytes
  bool thirds_ = false;  // and some of them are filtered by their third bytes
  alignas(16) unsigned char words_low_[16] = {};
  alignas(16) unsigned char words_high_[16] = {};
  bool words_ = false;  // filter_words() has bytes
  alignas(16) unsigned char high_[16] = {};
  bool vector_ = false;
  bool wide_ = false;  // classify 32 bytes at a time
  unsigned char passed_byte_ = 0;
  bool filter_ = false;
  bool filter_any_next_ = true;
  bool filter_whole_word_ = false;
  unsigned char filter_first_ = 0;
  unsigned char filter_next_ = 0;
  // The offset of the 64 bytes that block_ and passed_ describe; kNoBlock
  // while they describe none (reset(), the filters and narrow() forget
  // them): far enough below every offset of a text.
  static constexpr int kNoBlock = -(1 << 30);
  int base_ = kNoBlock;
  std::uint64_t block_ = 0;
  std::uint64_t passed_ = 0;
};

// The ASCII word bytes of bytes::is_word from 0x30 up ("0".."9", "A".."Z"
// and 0x5F..0x7A) as two 16-entry tables by a byte's low and high half: a
// bucket bit for each high half from 3 to 7, none for the other halves. A
// byte is such a word byte where low[b & 15] & high[b >> 4] is not 0 (the
// 16-byte walks look it up with a byte shuffle).
struct word_nibble_tables {
  alignas(16) unsigned char low[16] = {};
  alignas(16) unsigned char high[16] = {};
};
const word_nibble_tables& word_nibbles();

// Whether the processor runs SSSE3 (x86 with GCC or Clang; false elsewhere).
bool processor_has_ssse3();

}  // namespace count_detail
