// Bounded copies into the fixed-size text buffers of the records. Every copy
// into a char array of a record goes through one of these, so no buffer is
// ever overrun: a text either is cut to fit or is refused.
#pragma once

#include <cstddef>
#include <cstring>

// Copies at most size-1 bytes of src into dst and NUL-terminates it. A null
// src copies an empty text. Returns the number of bytes copied.
inline std::size_t copy_cut(char* dst, std::size_t size, const char* src) {
  if (size == 0) return 0;
  std::size_t n = 0;
  if (src != nullptr) {
    while (n + 1 < size && src[n] != '\0') ++n;
    std::memcpy(dst, src, n);
  }
  dst[n] = '\0';
  return n;
}

template <std::size_t N>
inline std::size_t copy_cut(char (&dst)[N], const char* src) {
  return copy_cut(dst, N, src);
}

// Copies src into dst only when it fits whole (with its NUL); otherwise dst
// becomes empty. Returns true when the text was stored.
inline bool copy_if_fits(char* dst, std::size_t size, const char* src) {
  if (size == 0) return false;
  std::size_t len = src ? std::strlen(src) : 0;
  if (len >= size) {
    dst[0] = '\0';
    return false;
  }
  std::memcpy(dst, src ? src : "", len + 1);
  return true;
}

template <std::size_t N>
inline bool copy_if_fits(char (&dst)[N], const char* src) {
  return copy_if_fits(dst, N, src);
}
