// The line primitives of the line comparison, written once over the unit of
// a text: `char` for byte texts (the internal encoding) and `char16_t` for
// UTF-16 texts. A cut text holds its lines as zero-terminated runs of units;
// the next line starts after the line's units plus the width of the line end
// (2 units for code 0, CR LF; 1 for the other codes). Positions, lengths and
// distances are in units of the text.
#pragma once

#include <cstddef>
#include <string>
#include <type_traits>

#include "config/unit_find.h"

namespace line_units {

// ASCII case folding: a..z become A..Z, every other unit stays (bytes of
// 0x80 and above and units outside ASCII never fold).
template <class U>
inline U fold(U c) {
  return (c >= U('a') && c <= U('z')) ? static_cast<U>(c - (U('a') - U('A'))) : c;
}

// The distance from `line` to the next line (never past `end`); 0 when
// `line` is null or at or beyond `end`.
template <class U>
int next_line(const U* line, const U* end, int delimit) {
  if (line == nullptr || line >= end) return 0;
  const auto room = static_cast<std::size_t>(end - line);
  const U* zero = find_unit(line, room, U(0));
  const std::size_t length = zero ? static_cast<std::size_t>(zero - line) : room;
  const std::size_t step = length + (delimit == 0 ? 2 : 1);
  return static_cast<int>(step < room ? step : room);
}

// 0 when the two zero-terminated lines are equal, else the difference of the
// first differing units; -1 when either is null. One trailing CR of each line
// is left out of the comparison; case_opt 1 ignores ASCII case.
template <class U>
int line_equal(const U* a, const U* b, int case_opt) {
  if (a == nullptr || b == nullptr) return -1;
  using unit = std::make_unsigned_t<U>;
  std::size_t la = std::char_traits<U>::length(a), lb = std::char_traits<U>::length(b);
  if (la > 0 && a[la - 1] == U('\r')) --la;
  if (lb > 0 && b[lb - 1] == U('\r')) --lb;
  const bool ignore_case = case_opt == 1;
  for (std::size_t i = 0;; ++i) {
    unit ca = i < la ? static_cast<unit>(a[i]) : 0;
    unit cb = i < lb ? static_cast<unit>(b[i]) : 0;
    if (ignore_case) {
      ca = fold(ca);
      cb = fold(cb);
    }
    if (ca != cb) return static_cast<int>(ca) - static_cast<int>(cb);
    if (ca == 0) return 0;
  }
}

}  // namespace line_units
