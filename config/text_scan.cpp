// Backward searches, trimming and quote stripping over NUL-terminated byte
// texts. Byte values are compared unsigned, so Shift_JIS bytes (0x80 and
// above) are never taken for blanks.
#include <cstring>

#include "config/text_utils.h"

int last_index_of(const char* buffer, char ch, int length) {
  for (int i = length - 1; i >= 0; --i)
    if (buffer[i] == ch) return i;
  return -1;
}

int last_blank_before_word(const char* buffer, int limit, int length) {
  bool word_passed = false;
  for (int i = length - 1; i >= 0; --i) {
    const int c = static_cast<unsigned char>(buffer[i]);
    if (word_passed && c <= limit) return i;
    if (c > 0x20) word_passed = true;
  }
  return -1;
}

int trim_copy(const char* source, char* target, int limit) {
  const auto* s = reinterpret_cast<const unsigned char*>(source);
  std::size_t begin = 0;
  while (s[begin] != 0 && s[begin] <= limit) ++begin;
  std::size_t end = begin + std::strlen(source + begin);
  while (end > begin && s[end - 1] <= limit) --end;
  // memmove: the target may be the source itself.
  std::memmove(target, source + begin, end - begin);
  target[end - begin] = '\0';
  return 0;
}

char* strip_quotes(char* text) {
  char* first = std::strchr(text, '"');
  if (first == nullptr) return text;
  char* last = std::strrchr(text, '"');
  char* result = first[1] != '\0' ? first + 1 : text;
  *last = '\0';
  return result;
}
