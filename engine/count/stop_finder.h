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
  int next(const char* text, int from, int length) const {
    return vector_ ? search(text, from, length) : from;
  }

 private:
  int search(const char* text, int from, int length) const;

  alignas(16) unsigned char low_[16] = {};
  alignas(16) unsigned char high_[16] = {};
  bool vector_ = false;
};

}  // namespace count_detail
