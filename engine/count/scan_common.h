// Byte-level helpers shared by the line-analysis passes: line ends of a line
// separation code, Shift_JIS lead bytes, blanks and full-width blanks, and
// blanking a stretch while its line ends stay. All are inline because the
// passes call them at every byte of every counted file.
//
// A text handed to a pass is followed by at least five NUL bytes, so these
// helpers may read a few bytes past the text's length.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace count_detail {

inline unsigned char ub(char c) { return static_cast<unsigned char>(c); }

// The encoding code under which the passes read the one-byte-per-unit image
// of a UTF-16 text (unit_image.h): every byte is one character, and the byte
// kUnitBlankByte stands for the full-width blank U+3000.
constexpr int kUnitImageEncoding = 5;
constexpr unsigned char kUnitBlankByte = 0xA0;

// Length of the line end of the code at p (code 0: CR LF, 1: CR, 2 and 3:
// LF), 0 when none is there or the code is unknown.
inline int line_end_len(const char* p, int code) {
  switch (code) {
    case 0:
      return (p[0] == '\r' && p[1] == '\n') ? 2 : 0;
    case 1:
      return p[0] == '\r' ? 1 : 0;
    case 2:
    case 3:
      return p[0] == '\n' ? 1 : 0;
    default:
      return 0;
  }
}

// The byte that begins every line end of the code (0 for an unknown code).
inline char line_end_first(int code) {
  if (code == 0 || code == 1) return '\r';
  if (code == 2 || code == 3) return '\n';
  return 0;
}

// Shift_JIS (code page 932) lead byte: the byte after it belongs to the same
// character.
inline bool is_sjis_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// ISO-2022-JP (encoding code 4): the length at p of an escape sequence
// together with the double-byte run it enters. ESC $ B and ESC $ @ enter a
// run of JIS byte pairs (0x21-0x7E), which ends at the first other byte (the
// ESC of the sequence that leaves it, a line end or a removed byte); ESC (
// and ESC $ ( sequences that enter nothing are stepped over whole. Pairs of a
// run are text, never a delimiter or a token, so a walk steps over the run
// as one unit. 1 for a lone ESC; 0 when p holds no ESC.
inline int jis_escape_step(const char* p) {
  if (p[0] != 0x1B) return 0;
  if (p[1] == '$' && (p[2] == 'B' || p[2] == '@')) {
    int n = 3;
    while (ub(p[n]) >= 0x21 && ub(p[n]) <= 0x7E) ++n;
    return n;
  }
  if (p[1] == '(' && p[2] != '\0') return 3;
  if (p[1] == '$' && p[2] == '(' && p[3] != '\0') return 4;
  return 1;
}

// The step over one character that begins no recognised text: two bytes for
// a Shift_JIS lead byte when the text is Shift_JIS (encoding code 2); an
// escape sequence with the double-byte run it enters for ISO-2022-JP (code 4).
inline int char_step(const char* p, int encoding) {
  if (encoding == 2) return is_sjis_lead(ub(*p)) ? 2 : 1;
  if (encoding == 4 && *p == 0x1B) return jis_escape_step(p);
  return 1;
}

// Whether walking forward by characters (char_step) from line_start, where
// a character begins, meets q: false when q is the second byte of a
// Shift_JIS character or inside an ISO-2022-JP double-byte run. A line start
// always begins a character: neither CR nor LF is part of one. Walks that go
// backwards test a byte with it before they take it as text.
inline bool char_begins_at(const char* text, int line_start, int q, int encoding) {
  if (encoding != 2 && encoding != 4) return true;
  // A byte that can lead no character ends one: the byte after it begins one.
  if (encoding == 2 && (q <= line_start || !is_sjis_lead(ub(text[q - 1])))) return true;
  int p = line_start;
  while (p < q) p += char_step(text + p, encoding);
  return p == q;
}

// The start of the line that holds q: the byte after the previous CR or LF,
// or floor.
inline int line_start_of(const char* text, int q, int floor) {
  while (q > floor && text[q - 1] != '\r' && text[q - 1] != '\n') --q;
  return q;
}

// Every byte of [p, p+n) except CR and LF becomes ch.
inline void blank_keep_line_ends(char* p, int n, char ch) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i fill = _mm_set1_epi8(ch);
  for (; i + 16 <= n; i += 16) {
    __m128i* q = reinterpret_cast<__m128i*>(p + i);
    const __m128i v = _mm_loadu_si128(q);
    const __m128i keep = _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf));
    _mm_storeu_si128(q, _mm_or_si128(_mm_and_si128(keep, v), _mm_andnot_si128(keep, fill)));
  }
#endif
  for (; i < n; ++i)
    if (p[i] != '\r' && p[i] != '\n') p[i] = ch;
}

// False when a loose match (match_loose, match_loose_full) of a pattern
// beginning with pattern_byte cannot begin at a text byte: the first bytes
// must be equal, equal but for ASCII case with flags value 4, or both space
// or TAB. An empty pattern (pattern_byte 0) may match anywhere.
inline bool may_begin_loose(unsigned char text_byte, unsigned char pattern_byte, int flags) {
  if (pattern_byte == 0 || text_byte == pattern_byte) return true;
  if ((text_byte == ' ' || text_byte == '\t') && (pattern_byte == ' ' || pattern_byte == '\t')) return true;
  if (flags & 4) {
    const unsigned char a = (text_byte >= 'a' && text_byte <= 'z') ? text_byte - 32 : text_byte;
    const unsigned char b = (pattern_byte >= 'a' && pattern_byte <= 'z') ? pattern_byte - 32 : pattern_byte;
    return a == b;
  }
  return false;
}

// The loose match (match_loose, match_loose_full) decided early where it can
// be. A pattern without space or TAB: no blank can match or be skipped, so
// every pattern byte must match its text byte as may_begin_loose tells, up to
// the text's NUL. A pattern that begins with blanks: the text must begin with
// as many spaces or TABs, and its first other byte after all its blanks must
// match the pattern's first other byte. A pattern with blanks after other
// bytes: those bytes must match one for one, the text must hold a space or
// TAB where the pattern's first blank stands, and where one other byte
// follows that blank, the text's first other byte after its blanks must
// match it (a blank has matched, so the text's further blanks are skipped
// before it); a pattern that ends at its first blank matches there.
// Returns 1 with *n the pattern's length when it matches, 0 when it cannot,
// and -1 when the whole match has to decide (an empty pattern, or one that
// passed the early test).
inline int loose_match_quick(const char* p, const char* pattern, int flags, int* n) {
  if (pattern[0] == '\0') return -1;
  int k = 0;
  while (pattern[k] == ' ' || pattern[k] == '\t') {
    if (p[k] != ' ' && p[k] != '\t') return 0;
    ++k;
  }
  if (k > 0) {
    if (pattern[k] == '\0') return -1;
    int j = k;
    while (p[j] == ' ' || p[j] == '\t') ++j;
    return may_begin_loose(ub(p[j]), ub(pattern[k]), flags) ? -1 : 0;
  }
  for (int i = 0;; ++i) {
    const unsigned char b = ub(pattern[i]);
    if (b == 0) {
      *n = i;
      return 1;
    }
    // The first blank of the pattern: the text bytes before it matched one
    // for one, so no blank has been met and the text must have one here.
    if (b == ' ' || b == '\t') {
      if (p[i] != ' ' && p[i] != '\t') return 0;
      const unsigned char after = ub(pattern[i + 1]);
      // A pattern that ends at that blank ("= ") is used up there: the
      // text's further blanks are not taken.
      if (after == 0) {
        *n = i + 1;
        return 1;
      }
      if (after == ' ' || after == '\t') return -1;
      int j = i + 1;
      while (p[j] == ' ' || p[j] == '\t') ++j;
      return may_begin_loose(ub(p[j]), after, flags) ? -1 : 0;
    }
    if (!may_begin_loose(ub(p[i]), b, flags)) return 0;
  }
}

// Length of a full-width blank of the encoding at p (1 UTF-8 E3 80 80,
// 2 Shift_JIS 81 40, 3 EUC-JP A1 A1, 5 the unit image's kUnitBlankByte), 0
// when none. ISO-2022-JP (code 4) is
// handled by the callers, which know the shift state.
inline int fullwidth_blank_len(const char* p, int encoding) {
  switch (encoding) {
    case 1:
      return (ub(p[0]) == 0xE3 && ub(p[1]) == 0x80 && ub(p[2]) == 0x80) ? 3 : 0;
    case 2:
      return (ub(p[0]) == 0x81 && ub(p[1]) == 0x40) ? 2 : 0;
    case 3:
      return (ub(p[0]) == 0xA1 && ub(p[1]) == 0xA1) ? 2 : 0;
    case kUnitImageEncoding:
      return ub(p[0]) == kUnitBlankByte ? 1 : 0;
    default:
      return 0;
  }
}

// Length of one character of a multi-byte encoding that is not a blank, so
// that a walk looking for blanks never starts inside a character: Shift_JIS
// lead bytes take two bytes, EUC-JP bytes from 0x80 two (0x8F, the three-byte
// prefix, three). Other encodings step one byte.
inline int wide_char_len(const char* p, int encoding) {
  unsigned char b = ub(*p);
  if (encoding == 2 && is_sjis_lead(b)) return 2;
  if (encoding == 3 && b >= 0x80) return b == 0x8F ? 3 : 2;
  return 1;
}

}  // namespace count_detail
