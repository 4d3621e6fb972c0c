// Class names from the [CLSJDG] keywords of a language definition. Only the
// first occurrence of each keyword is tried, case-sensitively; a later item
// that matches overrides the kind and, when it yields a name, the name of an
// earlier one.
#include "results/class_name.h"

#include <cstring>

#include "platform/codepage.h"

namespace {

constexpr std::size_t kNameMax = kClassNameSize - 1;

// A byte that continues an identifier for the whole-word test: a digit, an
// upper-case ASCII letter or one of 0x5F..0x7A ('_', '`' and a..z).
bool is_word_byte(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 0x5F && c <= 0x7A);
}

bool stands_as_word(const char* text, const char* at, std::size_t keyword_length) {
  if (static_cast<unsigned char>(at[0]) < 0x20) return true;
  if (at > text && is_word_byte(static_cast<unsigned char>(at[-1]))) return false;
  return !is_word_byte(static_cast<unsigned char>(at[keyword_length]));
}

bool is_blank_or_control(unsigned char c) { return c <= 0x20; }

// Stores [begin, end) cut to 255 bytes, never inside a double-byte
// character, into out when it is not empty.
void store_name(const char* begin, const char* end, char* out) {
  std::size_t n = static_cast<std::size_t>(end - begin);
  if (n == 0) return;
  if (n > kNameMax) {
    n = 0;
    for (;;) {
      const auto step = static_cast<std::size_t>(platform::cp932_char_len(begin + n));
      if (n + step > kNameMax) break;
      n += step;
    }
  }
  std::memcpy(out, begin, n);
  out[n] = '\0';
}

// Skips the bytes of 0x20 and below after the keyword (the text's NUL ends it).
const char* skip_blanks(const char* p) {
  while (*p != '\0' && is_blank_or_control(static_cast<unsigned char>(*p))) ++p;
  return p;
}

}  // namespace

int class_name_get(const char* text, char* out, int item_count, const clsjdg_rec* items) {
  out[0] = '\0';
  if (text == nullptr || text[0] == '\0') return -1;

  int result = -1;
  for (int i = 0; i < item_count; ++i) {
    // The keyword field is not trusted to carry its NUL.
    char keyword[sizeof items[i].name + 1];
    std::size_t keyword_length = strnlen(items[i].name, sizeof items[i].name);
    if (keyword_length == 0) continue;
    std::memcpy(keyword, items[i].name, keyword_length);
    keyword[keyword_length] = '\0';

    const char* at = platform::cp932_find(text, keyword);
    if (at == nullptr) continue;
    const int kind = items[i].kind;
    if ((kind == 1 || kind == 2) && !stands_as_word(text, at, keyword_length)) continue;

    result = kind;
    if (kind == 0) {
      const char* begin = at;
      while (begin > text && !is_blank_or_control(static_cast<unsigned char>(begin[-1]))) --begin;
      store_name(begin, at, out);
    } else if (kind == 1) {
      const char* begin = skip_blanks(at + keyword_length);
      const char* end = begin;
      // Names are CP932: a second byte equal to '{' (or any other stop)
      // belongs to its character.
      while (*end != '\0' && !is_blank_or_control(static_cast<unsigned char>(*end)) && *end != ':' &&
             *end != '{')
        end += platform::cp932_char_len(end);
      store_name(begin, end, out);
    } else if (kind == 2) {
      const char* begin = skip_blanks(at + keyword_length);
      const char* end = begin;
      while (*end != '\0' && *end != '\r' && *end != '\n') ++end;
      store_name(begin, end, out);
    }
  }
  return result;
}
