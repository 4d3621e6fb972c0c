// Byte classes shared by the text utilities: blanks, ASCII case folding,
// word characters and the Shift_JIS lead bytes that the path helpers step
// over. Everything is inline so that the per-byte matchers stay cheap.
#pragma once

namespace bytes {

// A blank in the wide sense: every byte of value 0x20 or less.
inline bool is_blank(unsigned char c) { return c <= 0x20; }

// Space and tab only.
inline bool is_space_tab(unsigned char c) { return c == ' ' || c == '\t'; }

// "a".."z" become "A".."Z"; no other byte changes (the second byte of a
// double-byte character is folded too when it lies in that range).
inline unsigned char fold(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// "0".."9", "A".."Z" and 0x5F..0x7A (underscore, back quote, "a".."z").
inline bool is_word(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 0x5F && c <= 0x7A);
}

// Lead bytes of a double-byte character as the path helpers step over them.
inline bool is_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF); }

}  // namespace bytes
