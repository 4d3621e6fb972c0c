// The next stop of a walk over a stop table of any size, sixteen bytes at a
// time where the processor can look a byte up in a 16-entry table (SSSE3).
//
// Each byte is split into its high and low four bits; two 16-entry tables
// give each half a set of eight bucket bits, and a byte may stop when the
// sets of its halves meet. A high half and that half with its top bit flipped
// share a bucket, so a byte from 0x80 can be taken for one below 0x80 with
// the same low half and the other way round: such a byte is a false stop
// that the walk dismisses by its table, as it would dismiss any byte. No
// byte of the table is ever passed.
#pragma once

#include <cstdint>

namespace count_detail {

class stop_finder {
 public:
  // Prepares the search for the non-zero entries of table.
  void reset(const std::uint8_t table[256]);

  // The first offset from `from` whose byte may stop, looked for while
  // sixteen bytes up to `length` are left; where fewer are left (or the
  // processor lacks the instructions) the offset at which the search gave
  // up, for a walk by the table to go on from.
  //
  // Stops are dense in source text (a few bytes apart), so the bytes are
  // classified 64 at a time into a mask that the next calls read again: the
  // bytes from `from` on must not change between the calls of one walk
  // (bytes behind it may), and reset() forgets the mask.
  int next(const char* text, int from, int length) {
    if (!vector_) return from;
    for (;;) {
      const unsigned offset = static_cast<unsigned>(from) - static_cast<unsigned>(base_);
      if (have_block_ && offset < 64) {
        const std::uint64_t rest = block_ >> offset;
        if (rest != 0) return from + __builtin_ctzll(rest);
        from = base_ + 64;
      }
      if (length - from < 64) return from;
      base_ = from;
      block_ = classify(text + from);
      have_block_ = true;
    }
  }

 private:
  // Bit k set where p[k] may stop, for k below 64.
  std::uint64_t classify(const char* p) const;

  alignas(16) unsigned char low_[16] = {};
  alignas(16) unsigned char high_[16] = {};
  bool vector_ = false;
  bool have_block_ = false;
  int base_ = 0;
  std::uint64_t block_ = 0;
};

}  // namespace count_detail
