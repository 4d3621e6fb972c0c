// Line reader, key lookup and value handlers of the key-file convention.
#include "config/key_file.h"

#include <cstring>

#include "config/fixed_text.h"
#include "platform/file_io.h"

namespace {
bool g_line_held_nul = false;
}  // namespace

int read_key_file_line(std::FILE* file, char* out, int max_len) {
  // Zero first so that the line feed can be found even when the line holds
  // NUL bytes: text_gets stops at the first line feed, so any line feed in
  // the buffer is the one that ends the line.
  std::memset(out, 0, static_cast<std::size_t>(max_len) + 1);
  g_line_held_nul = false;
  int read = 0;
  if (platform::text_gets(out, max_len + 1, file, &read) == nullptr) return -1;
  char* lf = static_cast<char*>(std::memchr(out, '\n', static_cast<std::size_t>(max_len)));
  const std::size_t kept = lf != nullptr ? static_cast<std::size_t>(lf - out) : static_cast<std::size_t>(read);
  // A NUL byte among the bytes kept would end the text early.
  g_line_held_nul = std::memchr(out, '\0', kept) != nullptr;
  if (lf != nullptr) {
    *lf = '\0';
    return 0;
  }
  // The line was longer than max_len (or the file ends without a line feed):
  // skip up to and including the next line feed.
  int c;
  while ((c = std::getc(file)) != EOF && c != '\n') {
  }
  return 0;
}

bool key_file_line_held_nul() { return g_line_held_nul; }

std::int32_t key_file_atoi(const char* line) {
  const char* p = line;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  std::int64_t value = 0;
  constexpr std::int64_t kLimit = static_cast<std::int64_t>(INT32_MAX) + 1;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + (*p++ - '0');
    if (value > kLimit) value = kLimit;
  }
  if (negative) return static_cast<std::int32_t>(-value);
  return static_cast<std::int32_t>(value > INT32_MAX ? INT32_MAX : value);
}

int key_find(const char* line, const key_rec* table, int count) {
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(line, table[i].name) == 0) return i;
  }
  return -1;
}

int prm_read_int(std::FILE* file, const prm_rec* prm) {
  char line[kKeyFileLineMax + 1];
  std::int32_t value = prm->def;
  if (read_key_file_line(file, line, kKeyFileLineMax) == 0) {
    std::int32_t v = key_file_atoi(line);
    if (v >= prm->min && v <= prm->max) value = v;
  }
  *static_cast<std::int32_t*>(prm->target) = value;
  return 0;
}

int prm_read_str(std::FILE* file, const prm_rec* prm) {
  char line[kKeyFileLineMax + 1];
  char* target = static_cast<char*>(prm->target);
  const auto size = static_cast<std::size_t>(prm->max);
  target[0] = '\0';
  if (read_key_file_line(file, line, kKeyFileLineMax) != 0) return 0;
  const std::size_t len = std::strlen(line);
  if (len >= static_cast<std::size_t>(prm->min)) copy_if_fits(target, size, line);
  return 0;
}
