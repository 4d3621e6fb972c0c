// Byte matchers of the line analysis, each tried at every byte position of
// every counted line: they work in place, allocate nothing and stop at the
// first byte that cannot match. A match always uses up the whole pattern;
// blanks that the text holds beyond the pattern's own are skipped only
// between pattern bytes.
#include "config/byte_class.h"
#include "config/text_utils.h"

using bytes::fold;
using bytes::is_blank;
using bytes::is_space_tab;

namespace {

inline const unsigned char* u(const char* s) { return reinterpret_cast<const unsigned char*>(s); }

}  // namespace

int match_loose_ctl(const char* text, const char* pattern, int* consumed) {
  const unsigned char* t = u(text);
  const unsigned char* p = u(pattern);
  int c = 0, m = 0;
  bool blank_matched = false;
  while (t[c] != 0 && p[m] != 0) {
    const unsigned char a = t[c], b = p[m];
    if (a == b || (is_blank(a) && b == ' ')) {
      if (is_blank(a)) blank_matched = true;
      ++c;
      ++m;
    } else if (is_blank(a) && blank_matched) {
      ++c;
    } else {
      *consumed = c;
      return -1;
    }
  }
  *consumed = c;
  return m > 0 && p[m] == 0 ? 0 : -1;
}

int match_nospace(const char* text, const char* pattern, int* consumed) {
  const unsigned char* t = u(text);
  const unsigned char* p = u(pattern);
  int c = 0, m = 0;
  while (t[c] != 0 && p[m] != 0) {
    const unsigned char a = t[c], b = p[m];
    const bool ba = is_blank(a), bb = is_blank(b);
    if (a == b || (ba && bb)) {
      ++c;
      ++m;
    } else if (!ba && !bb) {
      *consumed = c != 0 ? c : 1;
      return -1;
    } else if (ba) {
      ++c;
    } else {
      ++m;
    }
  }
  *consumed = c != 0 ? c : 1;
  // The text must be at least as long as the pattern (m is its length once
  // used up): blanks are optional, but the pattern "a b" does not match "ab".
  return m > 0 && p[m] == 0 && c >= m ? 0 : -1;
}

int match_wildcard(int mode, const char* text, const char* pattern, int* consumed) {
  const unsigned char* t = u(text);
  const unsigned char* p = u(pattern);
  const bool ignore_case = mode == 1;
  int c = 0, m = 0;
  while (t[c] != 0 && p[m] != 0) {
    unsigned char a = t[c], b = p[m], next = p[m + 1];
    if (ignore_case) {
      a = fold(a);
      b = fold(b);
      next = fold(next);
    }
    if (is_space_tab(b)) {
      if (is_space_tab(a))
        ++c;
      else
        ++m;
    } else if (b == '*') {
      // The star ends where the text shows the byte after it.
      if (next == a)
        ++m;
      else
        ++c;
    } else if (a == b) {
      ++c;
      ++m;
    } else {
      *consumed = c;
      return -1;
    }
  }
  *consumed = c;
  return m > 0 && p[m] == 0 ? 0 : -1;
}

const char* find_nocase(int mode, const char* text, const char* pattern) {
  if (text == nullptr || pattern == nullptr || text[0] == '\0' || pattern[0] == '\0') return nullptr;
  const unsigned char* t = u(text);
  const unsigned char* p = u(pattern);
  const unsigned char first = fold(p[0]);
  for (std::size_t s = 0; t[s] != 0; ++s) {
    if (fold(t[s]) != first) continue;
    std::size_t i = 1;
    // A NUL of the text never equals a pattern byte, so this stops at its end.
    while (p[i] != 0 && fold(t[s + i]) == fold(p[i])) ++i;
    if (p[i] != 0) continue;
    // Only the first occurrence is tried, with or without the blank rule.
    if (mode == 1 && s > 0 && !is_blank(t[s - 1])) return nullptr;
    return text + s;
  }
  return nullptr;
}

int is_identifier_boundary(const char* p, int length, int position) {
  const unsigned char* b = u(p);
  if (b[0] < 0x20) return 0;
  if (position > 0 && bytes::is_word(b[-1])) return -1;
  if (bytes::is_word(b[length])) return -1;
  return 0;
}
