// Code-page conversion between the program's internal encoding (Shift_JIS as
// Windows code page 932) and Unicode forms. Conversion never fails: a byte
// sequence that is not valid in the source encoding becomes U+FFFD, and a
// character that the target cannot hold becomes '?', as the Windows
// conversions do, so that a count or compare is never stopped by it.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

// CP932 lead byte: 0x81-0x9F and 0xE0-0xFC.
inline bool is_cp932_lead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Bytes of the CP932 character that begins at p: 2 for a lead byte with a
// byte after it, else 1 (the NUL that ends a text is never a second byte).
inline int cp932_char_len(const char* p) {
  return is_cp932_lead(static_cast<unsigned char>(p[0])) && p[1] != '\0' ? 2 : 1;
}

// The first occurrence of word (non-empty) in the CP932 text that begins a
// character, never one that begins at the second byte of a double-byte
// character; nullptr when there is none.
inline const char* cp932_find(const char* text, const char* word) {
  const char* at = text;  // a character start at or before each hit
  for (const char* hit = std::strstr(text, word); hit != nullptr; hit = std::strstr(at, word)) {
    while (at < hit) at += cp932_char_len(at);
    if (at == hit) return hit;
  }
  return nullptr;
}

// UTF-8 to CP932. When lossless is given it is set to false if any character
// was invalid or had no CP932 form (and so became '?').
std::string utf8_to_cp932(std::string_view text, bool* lossless = nullptr);
// CP932 to UTF-8. When lossless is given it is set to false if any byte
// sequence was no CP932 character (and so became U+FFFD).
std::string cp932_to_utf8(std::string_view text, bool* lossless = nullptr);
// Whether the bytes are valid UTF-8 (ASCII included).
bool is_utf8(std::string_view text);
// Whether the bytes are valid CP932 (ASCII included): every byte a character
// or a lead byte followed by its second byte, each character one that CP932
// defines.
bool is_cp932(std::string_view text);
// UTF-16 code units (given as bytes in the stated byte order) to CP932.
std::string utf16_to_cp932(const unsigned char* bytes, std::size_t units, bool big_endian,
                           bool* lossless = nullptr);
// CP932 to UTF-16 in native order.
std::u16string cp932_to_utf16(std::string_view text);
// UTF-8 to UTF-16 in native order.
std::u16string utf8_to_utf16(std::string_view text);

// Brings UTF-16 units (native order) to the form that CP932 gives them: a
// character that CP932 holds becomes the unit that its CP932 form converts
// back to (U+00A5 YEN SIGN becomes U+005C, U+203E OVERLINE U+007E, U+301C
// WAVE DASH U+FF5E ...); every other unit (surrogates and characters that
// CP932 lacks included) stays. So a UTF-16 text and a CP932 text of the same
// characters give equal units.
void fold_utf16_to_cp932_form(char16_t* units, std::size_t count);

}  // namespace platform
