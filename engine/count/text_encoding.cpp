// Text-encoding detection (BOM, NUL bytes on the first lines weighed with the
// side the window's zero bytes lean to, ISO-2022-JP escapes, pure ASCII,
// then three validators that weigh UTF-8, Shift_JIS and EUC-JP against each
// other) and the small UTF-16 text functions.
#include "engine/count/text_encoding.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/count/byte_scan.h"
#include "platform/codepage.h"

char16_t g_utf_pending_name[256];

namespace {

using byte = unsigned char;

const byte* bytes_of(const char* text) { return reinterpret_cast<const byte*>(text); }

constexpr char16_t kCr = u'\r';
constexpr char16_t kLf = u'\n';

char16_t fold_unit(char16_t u) { return (u >= u'a' && u <= u'z') ? static_cast<char16_t>(u - 0x20) : u; }
bool is_space_or_tab(char16_t u) { return u == u' ' || u == u'\t'; }

// Whether the escape sequence seq (of len bytes) starts at i and fits within
// the window.
bool escape_at(const byte* t, int i, int window, const char* seq, int len) {
  return i + len <= window && std::memcmp(t + i, seq, static_cast<std::size_t>(len)) == 0;
}

bool is_continuation(byte b) { return b >= 0x80 && b <= 0xBF; }

// Valid when the scan stopped at the window's end or within its last `slack`
// bytes.
int validity(int stop, int window, int slack) { return stop >= window - slack ? 1 : 0; }

}  // namespace

// ---- detection ----

int is_jis_escaped(const char* text, int window) {
  const byte* t = bytes_of(text);
  const count_detail::small_byte_set escape_or_high{true, true, 1, {0x1B}};
  for (int i = 0; (i = count_detail::find_small(text, i, window, escape_or_high)) < window; ++i) {
    if (t[i] > 0x7F) return 0;
    if (escape_at(t, i, window, "\x1B(B", 3) || escape_at(t, i, window, "\x1B(J", 3) ||
        escape_at(t, i, window, "\x1B(I", 3) || escape_at(t, i, window, "\x1B$@", 3) ||
        escape_at(t, i, window, "\x1B$B", 3) || escape_at(t, i, window, "\x1B$(D", 4) ||
        escape_at(t, i, window, "\x1B&@\x1B$B", 6))
      return 1;
  }
  return 0;
}

int is_all_ascii(const char* text, int window) {
  const count_detail::small_byte_set high{true, true, 0, {}};
  return count_detail::find_small(text, 0, window, high) < window ? 0 : 1;
}

int utf8_valid_count(const char* text, int window, int* count) {
  const byte* t = bytes_of(text);
  int n = 0;
  int i = 0;
  while (i < window) {
    byte b = t[i];
    int len = 0;
    if (b < 0x80) {
      ++i;
      continue;
    }
    if (b >= 0xC0 && b <= 0xDF) {
      len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;  // EF BB BF (the byte-order mark) is one of these
    } else if (b >= 0xF0 && b <= 0xF7) {
      len = 4;
    } else {
      break;
    }
    if (i + len > window) break;
    bool ok = true;
    for (int k = 1; k < len; ++k) ok = ok && is_continuation(t[i + k]);
    if (!ok) break;
    n += len;
    i += len;
  }
  *count = n;
  return validity(i, window, 3);
}

int sjis_valid_count(const char* text, int window, int* count) {
  const byte* t = bytes_of(text);
  int n = 0;
  int i = 0;
  while (i < window) {
    byte b = t[i];
    if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) {  // ASCII or half-width kana
      ++i;
      continue;
    }
    if (!((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC))) break;
    if (i + 1 >= window) break;
    byte trail = t[i + 1];
    if (!((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC))) break;
    n += 2;
    i += 2;
  }
  *count = n;
  return validity(i, window, 1);
}

int euc_valid_count(const char* text, int window, int* count) {
  const byte* t = bytes_of(text);
  auto in = [](byte b, byte lo, byte hi) { return b >= lo && b <= hi; };
  int n = 0;
  int i = 0;
  while (i < window) {
    byte b = t[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    int len = 0;
    if (in(b, 0xA1, 0xFE)) {
      if (i + 1 < window && in(t[i + 1], 0xA1, 0xFE)) len = 2;
    } else if (b == 0x8E) {
      if (i + 1 < window && in(t[i + 1], 0xA1, 0xDF)) len = 2;
    } else if (b == 0x8F) {
      if (i + 2 < window && in(t[i + 1], 0xA1, 0xFE) && in(t[i + 2], 0xA1, 0xFE)) len = 3;
    }
    if (len == 0) break;
    n += len;
    i += len;
  }
  *count = n;
  return validity(i, window, 2);
}

int utf16_zero_leaning(const char* text, int window) {
  const byte* t = bytes_of(text);
  int even = 0;
  int odd = 0;
  for (int i = 0; i < window; ++i) {
    if (t[i] != 0) continue;
    if (i % 2 == 0) {
      ++even;
    } else {
      ++odd;
    }
  }
  // A zero high byte marks an ASCII character: at odd offsets in
  // little-endian text, at even offsets in big-endian text.
  if (odd > 2 * even) return kUtf16Little;
  if (even > 2 * odd) return kUtf16Big;
  return -1;
}

int utf16_without_nul_on_first_lines(const char* text, int window) {
  const byte* t = bytes_of(text);
  const byte* end = t + window;
  const auto* first = window > 0 ? static_cast<const byte*>(std::memchr(t, 0, end - t)) : nullptr;
  if (first == nullptr || std::memchr(first + 1, 0, end - first - 1) == nullptr) return -1;
  const int order = utf16_zero_leaning(text, window);
  if (order < 0) return -1;
  // A few zero bytes prove nothing in an 8-bit text (a NUL pasted after two
  // of its line ends): the high bytes of the ASCII characters of a UTF-16
  // text make a clear share of its units.
  int zeros = 0;
  for (int i = order == kUtf16Little ? 1 : 0; i < window; i += 2) zeros += t[i] == 0 ? 1 : 0;
  if (zeros < 2 || zeros < (window / 2) / 8) return -1;
  auto line_end = [](byte b) { return b == '\r' || b == '\n'; };
  for (int i = 0; i + 1 < window; i += 2) {
    const byte low = order == kUtf16Little ? t[i] : t[i + 1];
    const byte high = order == kUtf16Little ? t[i + 1] : t[i];
    if (high == 0 && line_end(low)) return order;
  }
  return -1;
}

int detect_text_encoding(const char* text, std::size_t size, int* is_utf16, int* code) {
  *is_utf16 = 0;
  *code = kEncodingAscii;
  const int n = static_cast<int>(std::min(size, kDetectWindow));
  const byte* t = bytes_of(text);

  if (n >= 2) {
    if (t[0] == 0xFF && t[1] == 0xFE) {
      *is_utf16 = 1;
      *code = kUtf16Little;
      return 0;
    }
    if (t[0] == 0xFE && t[1] == 0xFF) {
      *is_utf16 = 1;
      *code = kUtf16Big;
      return 0;
    }
  }

  // NUL bytes on the first lines: each CR and each LF byte counts, and the
  // scan ends after the second one. A NUL there makes the text UTF-16, and
  // the last NUL seen gives the byte order unless the whole window's zero
  // bytes lean clearly to the other side (a character such as U+4E00 has a
  // zero low byte, which alone says nothing about the order).
  int line_ends = 0;
  int last_nul_order = -1;
  for (int i = 0; i < n && line_ends < 2; ++i) {
    if (t[i] == 0) {
      last_nul_order = (i + 1) % 2;
    } else if (t[i] == '\r' || t[i] == '\n') {
      ++line_ends;
    }
  }
  if (last_nul_order >= 0) {
    const int leaning = utf16_zero_leaning(text, n);
    *is_utf16 = 1;
    *code = leaning >= 0 ? leaning : last_nul_order;
    return 0;
  }
  // No NUL there: the CR and LF bytes that ended the scan may have been
  // bytes of characters (U+4E0A, U+4E0D) of a UTF-16 text. It is one when
  // its zero bytes lean clearly to one side and its line ends stand as whole
  // units of that byte order.
  if (const int order = utf16_without_nul_on_first_lines(text, n); order >= 0) {
    *is_utf16 = 1;
    *code = order;
    return 0;
  }

  if (is_jis_escaped(text, n)) {
    *code = kEncodingJis;
    return 0;
  }
  if (is_all_ascii(text, n)) return 0;

  int utf8 = 0, sjis = 0, euc = 0;
  const int utf8_ok = utf8_valid_count(text, n, &utf8);
  const int sjis_ok = sjis_valid_count(text, n, &sjis);
  const int euc_ok = euc_valid_count(text, n, &euc);
  if (!utf8_ok && !sjis_ok && !euc_ok) return 0;

  // The strictly largest count wins, whichever validators were valid; a tie
  // for the largest leaves the text undetermined.
  if (euc > sjis && euc > utf8) {
    *code = kEncodingEuc;
  } else if (sjis > euc && sjis > utf8) {
    *code = kEncodingSjis;
  } else if (utf8 > euc && utf8 > sjis) {
    *code = kEncodingUtf8;
  }
  return 0;
}

int swap_utf16_bytes(char* text, std::size_t size, int code) {
  if (code != kUtf16Big || size < 1) return 0;
  for (std::size_t i = 0; i + 1 < size; i += 2) std::swap(text[i], text[i + 1]);
  return 0;
}

// ---- UTF-16 text functions ----

int utf_strip_bom(char16_t* text, int units) {
  if (units < 1) return 0;
  if (text[0] == 0xFEFF || text[0] == 0xFFFE) {
    text[0] = 0;
    return 1;
  }
  return 0;
}

int utf_normalize_cr_to_lf(char16_t* text, int units, int code) {
  if (code != 3) return 0;
  for (int i = 0; i < units; ++i) {
    if (text[i] != kCr) continue;
    if (i + 1 < units && text[i + 1] == kLf) {
      ++i;
    } else {
      text[i] = kLf;
    }
  }
  return 0;
}

int utf_match_loose_full(int flags, const char16_t* text, const char16_t* pattern, int* consumed) {
  int plen = 0;
  while (pattern[plen] != 0) ++plen;
  int matched = 0;
  int used = 0;
  int blanks = 0;
  bool failed = false;
  while (text[used] != 0 && matched < plen && !failed) {
    char16_t t = text[used];
    char16_t p = pattern[matched];
    if (flags & 4) {
      t = fold_unit(t);
      p = fold_unit(p);
    }
    if (t == p || (is_space_or_tab(t) && is_space_or_tab(p))) {
      if (is_space_or_tab(t)) ++blanks;
      ++used;
      ++matched;
    } else if (is_space_or_tab(t) && blanks > 0) {
      ++used;
    } else {
      failed = true;
    }
  }
  *consumed = used == 0 ? 1 : used;
  if (text[0] == 0 && plen > 0) return -1;
  if (used < plen) return -1;
  return failed ? -1 : 0;
}

int utf_modname_get(int mode, const char16_t* line, const char* keyword) {
  g_utf_pending_name[0] = 0;
  const std::u16string key = platform::cp932_to_utf16(keyword ? keyword : "");
  if (key.empty()) return 0;
  auto same = [mode](char16_t a, char16_t b) {
    return mode == 1 ? fold_unit(a) == fold_unit(b) : a == b;
  };
  auto at_line_end = [](char16_t u) { return u == 0 || u == kCr || u == kLf; };

  // The first occurrence of the keyword on the line; a partial match that
  // fails restarts at the unit after the one where it began.
  int after = -1;
  for (int start = 0; !at_line_end(line[start]) && after < 0; ++start) {
    std::size_t k = 0;
    while (k < key.size() && !at_line_end(line[start + k]) && same(line[start + k], key[k])) ++k;
    if (k == key.size()) after = start + static_cast<int>(k);
  }
  if (after < 0) return 0;

  int taken = 0;
  int quotes = 0;
  for (int i = after; !at_line_end(line[i]); ++i) {
    char16_t u = line[i];
    if (is_space_or_tab(u)) {
      if (taken > 0 && quotes == 0) break;
    } else if (u == u'"') {
      if (++quotes == 2) break;
    } else if (taken < 255) {
      g_utf_pending_name[taken++] = u;
    }
  }
  g_utf_pending_name[taken] = 0;
  return 0;
}

