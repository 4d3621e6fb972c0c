// Finding one unit in a text of bytes (char) or of UTF-16 units (char16_t),
// for the scans that look for line ends and zero units. Bytes go through
// memchr; 16-bit units are tested four at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The first of the n units from p that equals c, or null.
inline const char* find_unit(const char* p, std::size_t n, char c) {
  return static_cast<const char*>(std::memchr(p, static_cast<unsigned char>(c), n));
}

inline const char16_t* find_unit(const char16_t* p, std::size_t n, char16_t c) {
  constexpr std::uint64_t ones = 0x0001000100010001ull, highs = 0x8000800080008000ull;
  const std::uint64_t pattern = ones * c;
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    std::uint64_t w;
    std::memcpy(&w, p + i, sizeof w);
    const std::uint64_t x = w ^ pattern;
    if (((x - ones) & ~x & highs) != 0) break;  // some unit of these four is c
  }
  for (; i < n; ++i)
    if (p[i] == c) return p + i;
  return nullptr;
}

inline char* find_unit(char* p, std::size_t n, char c) {
  return const_cast<char*>(find_unit(static_cast<const char*>(p), n, c));
}

inline char16_t* find_unit(char16_t* p, std::size_t n, char16_t c) {
  return const_cast<char16_t*>(find_unit(static_cast<const char16_t*>(p), n, c));
}
