// The label of a run's progress window for one file, module or row:
// "<unit>\nNo.%6d Analyzing". Written by hand, since the count and compare
// runs set it for every record and a formatted print costs as much as a
// small record's counting.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace count_detail {

// Writes "<unit>\nNo.<number, right-aligned in 6 places> Analyzing" into out
// (size bytes, cut short and NUL-ended when too small).
inline void progress_label(char* out, std::size_t size, const char* unit, int number) {
  if (number < 0) {
    std::snprintf(out, size, "%s\nNo.%6d Analyzing", unit, number);
    return;
  }
  char digits[16];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0);
  char label[96];
  std::size_t len = std::strlen(unit);
  if (len > 64) len = 64;
  std::memcpy(label, unit, len);
  std::memcpy(label + len, "\nNo.", 4);
  len += 4;
  for (int pad = n; pad < 6; ++pad) label[len++] = ' ';
  while (n > 0) label[len++] = digits[--n];
  std::memcpy(label + len, " Analyzing", 11);
  len += 10;
  if (size == 0) return;
  if (len >= size) len = size - 1;
  std::memcpy(out, label, len);
  out[len] = '\0';
}

}  // namespace count_detail
