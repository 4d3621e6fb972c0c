// Line counters and clean-up passes over byte texts.
#include "engine/count/line_passes.h"

#include <array>
#include <cstring>

#include "config/text_utils.h"
#include "engine/count/byte_scan.h"
#include "engine/count/comment_scan.h"
#include "engine/count/scan_common.h"
#include "engine/count/scan_tables.h"
#include "engine/count/script_block.h"
#include "engine/count/string_scan.h"

using namespace count_detail;

namespace {

// The offset of the next line end of the code at or after from, -1 when none
// starts before length.
int next_line_end(const char* text, int from, int length, int code) {
  const char first = line_end_first(code);
  if (first == 0) return -1;
  while (from < length) {
    const void* q = std::memchr(text + from, first, length - from);
    if (!q) return -1;
    int at = static_cast<int>(static_cast<const char*>(q) - text);
    if (code != 0 || (at + 1 < length && text[at + 1] == '\n')) return at;
    from = at + 1;
  }
  return -1;
}

// ISO-2022-JP: the escape sequence at p (three bytes) and the two-byte mode
// it leaves behind.
bool is_escape(const char* p) { return p[0] == 0x1B; }
bool enters_two_byte(const char* p) { return p[1] == '$' && p[2] == 'B'; }

// True when the n bytes at p hold only blanks: bytes up to 0x20 and the
// encoding's full-width blanks (for ISO-2022-JP also escape sequences and
// "!!" in two-byte mode).
bool only_blanks(const char* p, int n, int encoding) {
  bool two_byte = false;
  int i = 0;
  while (i < n) {
    const char* q = p + i;
    if (encoding == 4 && is_escape(q)) {
      two_byte = enters_two_byte(q);
      i += 3;
      continue;
    }
    if (ub(*q) <= 0x20) {
      ++i;
      continue;
    }
    int fw = 0;
    if (encoding == 4)
      fw = (two_byte && q[0] == '!' && q[1] == '!') ? 2 : 0;
    else
      fw = fullwidth_blank_len(q, encoding);
    if (fw == 0 || i + fw > n) return false;
    i += fw;
  }
  return true;
}

// Length of the blank unit at p within avail bytes (0 when p holds none):
// a byte up to 0x20, or the encoding's full-width blank.
int blank_unit(const char* p, int avail, int encoding, bool two_byte) {
  if (encoding == 4 && two_byte) {
    if (p[0] == '!' && p[1] == '!' && avail >= 2) return 2;
    return ub(*p) <= 0x20 ? 1 : 0;
  }
  if (ub(*p) <= 0x20) return 1;
  int fw = fullwidth_blank_len(p, encoding);
  return fw <= avail ? fw : 0;
}

// ISO-2022-JP after blank removal: a shift into two-byte mode that now
// encloses nothing (only NUL bytes up to the next escape sequence, or up to
// the stretch's end) is removed with that escape sequence.
void drop_empty_shifts(char* first, char* last) {
  char* run = nullptr;  // start of a run of NULs and ESC $ B sequences
  bool run_has_shift = false;
  char* p = first;
  while (p <= last) {
    if (is_escape(p) && p + 2 <= last) {
      if (enters_two_byte(p)) {
        if (!run) run = p;
        run_has_shift = true;
        p += 3;
        continue;
      }
      if (run && run_has_shift) std::memset(run, 0, p + 3 - run);
      run = nullptr;
      run_has_shift = false;
      p += 3;
      continue;
    }
    if (*p == 0) {
      if (!run) run = p;
      ++p;
      continue;
    }
    run = nullptr;
    run_has_shift = false;
    ++p;
  }
  if (run && run_has_shift) std::memset(run, 0, last + 1 - run);
}

#if defined(__SSE2__)
// Bits of the bytes above 0x20 (unsigned).
inline unsigned above_blank_bits(__m128i v) {
  const __m128i limit = _mm_set1_epi8(0x21);
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, limit), v)));
}
#endif

// The last byte above 0x20 in first..p, or first - 1 when there is none.
char* last_above_blank(char* first, char* p) {
#if defined(__SSE2__)
  while (p - first >= 15) {
    const unsigned bits = above_blank_bits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 15)));
    if (bits) return p - 15 + (31 - __builtin_clz(bits));
    p -= 16;
  }
#endif
  while (p >= first && ub(*p) <= 0x20) --p;
  return p;
}

// Trailing blanks read from the end of first..last, for the encodings in
// which that gives the same run as a walk from the start: bytes up to 0x20
// are never part of a multi-byte character, so only the byte before them
// can make the two readings differ (a Shift_JIS lead byte that would take
// the blank as its second byte, the 40 of a full-width blank 81 40, an
// EUC-JP byte). Returns false, changing nothing, when that byte leaves the
// reading open; the caller then walks from the start.
bool trailing_blanks_from_end(char* first, char* last, int encoding) {
  char* p = last;
  for (;;) {
    p = last_above_blank(first, p);
    if (encoding == 1 && p - 2 >= first && ub(p[-2]) == 0xE3 && ub(p[-1]) == 0x80 && ub(p[0]) == 0x80) {
      p -= 3;
      continue;
    }
    if (encoding == kUnitImageEncoding && p >= first && ub(p[0]) == kUnitBlankByte) {
      p -= 1;
      continue;
    }
    break;
  }
  if (p >= first) {
    const unsigned char prev = ub(*p);
    if (encoding == 2 && (is_sjis_lead(prev) || prev == 0x40)) return false;
    if (encoding == 3 && prev >= 0x80) return false;
  }
  for (char* q = p + 1; q <= last; ++q) *q = 0;
  return true;
}

// Walks the line ends of the code (0..3) in text[0, length) in order and
// calls on_end(at, has) for each, at its offset: has[k] is not 0 when a byte
// of the line before it is of class k of the K classes that the classifiers
// give. block_class(v, bits) sets the bits of the sixteen bytes of v in
// bits[k] for each class, byte_class(b, has) makes has[k] not 0 for one byte
// of class k (never clearing). The classes are kept as bits, not flags, so
// that a block adds them without a branch. A CR LF line end needs both
// bytes inside the text. on_end may change the bytes of the line end and
// before it.
template <int K, typename BlockClass, typename ByteClass, typename OnEnd>
void walk_line_ends(const char* text, int length, int code, BlockClass block_class, ByteClass byte_class,
                    OnEnd on_end) {
  using classes = std::array<unsigned, K>;
  const int le = code == 0 ? 2 : 1;
  classes has{};
  int i = 0;
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi8(line_end_first(code));
  const __m128i lf = _mm_set1_epi8('\n');
  const int reach = code == 0 ? 17 : 16;  // CR LF looks at the byte after the block
  // The sixteen bytes at from, of which only those whose bits keep holds are
  // walked (the others were walked before).
  auto block = [&](int from, unsigned keep) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
    unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, first)));
    if (code == 0)
      ends &= static_cast<unsigned>(_mm_movemask_epi8(
          _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from + 1)), lf)));
    std::array<unsigned, K> bits{};
    block_class(v, bits);
    ends &= keep;
    for (unsigned& b : bits) b &= keep;
    unsigned done = 0;  // the bits up to the last line end met in the block
    while (ends) {
      const int b = __builtin_ctz(ends);
      const unsigned line = ((1u << b) - 1) & ~done;
      classes line_has;
      for (int k = 0; k < K; ++k) line_has[k] = has[k] | (bits[k] & line);
      on_end(from + b, line_has);
      has = classes{};
      done = (2u << b) - 1;
      ends &= ends - 1;
    }
    for (int k = 0; k < K; ++k) has[k] |= bits[k] & ~done;
  };
  for (; i + reach <= length; i += 16) block(i, 0xFFFFu);
  // The last bytes: one block ending where a block may reach, its bytes
  // already walked masked out, so that a short record pays no byte loop of up
  // to sixteen rounds. Its first byte to walk may have been changed by the
  // line end before it, exactly as the next block of the loop would read it.
  if (i < length && length >= reach) {
    const int from = length - reach;
    block(from, 0xFFFFu & ~((1u << (i - from)) - 1));
    i = from + 16;
  }
#endif
  for (; i < length; ++i) {
    if (line_end_len(text + i, code) && (code != 0 || i + 1 < length)) {
      on_end(i, has);
      has = classes{};
      i += le - 1;
      continue;
    }
    byte_class(ub(text[i]), has);
  }
}

// The blank rule's classes of bytes: above 0x20, and (for the encodings
// with full-width blanks) a byte from 0x80 or an ISO-2022-JP escape, which
// makes a line to be read whole.
#if defined(__SSE2__)
inline unsigned special_bits(__m128i v, int encoding) {
  unsigned special = static_cast<unsigned>(_mm_movemask_epi8(v));
  if (encoding == 4) special |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(0x1B))));
  return special;
}
#endif
inline bool is_special(unsigned char b, int encoding) { return b >= 0x80 || (encoding == 4 && b == 0x1B); }
inline bool has_wide_blanks(int encoding) { return encoding >= 1 && encoding <= kUnitImageEncoding; }

// A line of the blank rule's classes that is empty by it.
inline bool empty_by_blank_rule(const char* line, int n, bool has_text, bool has_special, int encoding) {
  return has_special ? only_blanks(line, n, encoding) : !has_text;
}

}  // namespace

int unended_last_line(const char* text, int length, int code, int eof) {
  if (eof != 1) return 0;
  const char first = (code >= 1 && code <= 3) ? line_end_first(code) : 0;
  for (int k = length - 1; k >= 0; --k) {
    const unsigned char c = ub(text[k]);
    if (c > 0x20) return 1;
    if (code == 0 ? (c == '\n' && k > 0 && text[k - 1] == '\r') : (first != 0 && c == ub(first))) return 0;
  }
  return 0;
}

namespace {

// count_empty_lines, adding the number of line ends to *ends when ends is
// not null.
int count_empty_lines_walk(const char* text, int length, int code, int encoding, int flag, int* ends) {
  if (code < 0 || code > 3 || length <= 0) return 0;
  const int le = code == 0 ? 2 : 1;
  int n = 0;
  int met = 0;
  int start = 0;
  if (flag != 1) {
    walk_line_ends<0>(
        text, length, code, [](auto, auto&) {}, [](unsigned char, auto&) {},
        [&](int at, const auto&) {
          if (at == start) ++n;
          ++met;
          start = at + le;
        });
    if (ends != nullptr) *ends += met;
    return n;
  }
  // Lines of bytes up to 0x20 are empty, lines with a byte of 0x21..0x7F
  // are not; a line with a byte from 0x80 (or, for ISO-2022-JP, an escape)
  // may hold full-width blanks and is read whole.
  const bool wide = has_wide_blanks(encoding);
  auto block_class = [&](auto v, std::array<unsigned, 2>& bits) {
#if defined(__SSE2__)
    bits[0] = above_blank_bits(v);
    if (wide) bits[1] = special_bits(v, encoding);
#else
    (void)v, (void)bits;
#endif
  };
  auto byte_class = [&](unsigned char b, std::array<unsigned, 2>& has) {
    if (b > 0x20) has[0] = 1;
    if (wide && is_special(b, encoding)) has[1] = 1;
  };
  walk_line_ends<2>(text, length, code, block_class, byte_class, [&](int at, const std::array<unsigned, 2>& has) {
    if (empty_by_blank_rule(text + start, at - start, has[0] != 0, has[1] != 0, encoding)) ++n;
    ++met;
    start = at + le;
  });
  if (ends != nullptr) *ends += met;
  return n;
}

}  // namespace

int count_lines(const char* text, int length, int code, int eof) {
  if (length <= 0) return 0;
  int n = 0;
  if (code == 0)
    n = count_crlf(text, length);
  else if (code >= 1 && code <= 3)
    n = count_byte(text, length, line_end_first(code));
  return n + unended_last_line(text, length, code, eof);
}

int count_empty_lines(const char* text, int length, int code, int encoding, int flag) {
  return count_empty_lines_walk(text, length, code, encoding, flag, nullptr);
}

int count_empty_lines(const char* text, int length, int code, int encoding, int flag, int eof, int* lines) {
  *lines = 0;
  if (length <= 0) return 0;
  const int n = count_empty_lines_walk(text, length, code, encoding, flag, lines);
  *lines += unended_last_line(text, length, code, eof);
  return n;
}

int blank_line_numbers(char* text, int length, const lang_def* def, int code) {
  if (def->nonum != 1) return 0;
  int i = 0;
  while (i < length) {
    // The area is open at the start of a line.
    while (i < length) {
      int le = line_end_len(text + i, code);
      if (le) {
        i += le;
        continue;  // an empty line: the next one opens again
      }
      unsigned char b = ub(text[i]);
      if (b >= '0' && b <= '9') {
        text[i++] = 0;
        continue;
      }
      if (b == ' ') text[i++] = 0;
      else if (b <= 0x20) {
        ++i;
        continue;
      }
      break;  // the area is closed
    }
    int at = next_line_end(text, i, length, code);
    if (at < 0) break;
    i = at + line_end_len(text + at, code);
  }
  return 0;
}

int measure_comments(char* text, int length, const lang_def* def, int code, int nesting, int encoding) {
  script_stack scripts(def);
  const std::uint8_t kinds = kScanComment | kScanString | kScanOperand;
  script_stops stops(prepared_stop_table(scripts.tables(), kinds, true, encoding, 0));
  int total = 0;
  int lines = 0;
  int i = 0;
  while (i < length) {
    i = stops.next(text, i, length);
    if (i >= length) break;
    const scan_tables& t = scripts.tables();
    int n = scan_delimited(t, text, i, length, &lines, code, nesting, 1, encoding);
    if (n) {
      total += n;
      i += n;
      continue;
    }
    n = scan_string_literal(t, text, i, length, &lines, code, encoding);
    if (n == 0) n = scan_operand_literal(t, text, i, length, code, nesting, encoding);
    if (n == 0) {
      script_stack::outcome met;
      n = scripts.step(text, i, &met);
      if (met != script_stack::kNone && met != script_stack::kStartNotLoaded) stops.rebuild(scripts, kinds, encoding);
    }
    i += n ? n : char_step(text + i, encoding);
  }
  return total;
}

int trim_segment(char* first, char* last, int mode, int encoding) {
  if (last < first) return 0;
  if (mode != 0 && encoding != 4 && trailing_blanks_from_end(first, last, encoding)) return 0;

  char* run = nullptr;  // the current run of blanks
  bool run_two_byte = false;
  bool two_byte = false;
  char* p = first;
  while (p <= last) {
    if (encoding == 4 && is_escape(p)) {
      two_byte = enters_two_byte(p);
      p += 3;  // an escape sequence continues an open run
      continue;
    }
    int avail = static_cast<int>(last - p) + 1;
    int blank = blank_unit(p, avail, encoding, two_byte);
    if (blank) {
      if (!run) {
        run = p;
        run_two_byte = two_byte;
      }
      if (mode == 0) std::memset(p, 0, blank);
      p += blank;
      continue;
    }
    run = nullptr;
    p += (encoding == 4 && two_byte) ? 2 : wide_char_len(p, encoding);
  }
  if (run && mode != 0) {
    // Blank the trailing run's blanks; its escape sequences stay for the
    // shift clean-up below.
    two_byte = run_two_byte;
    p = run;
    while (p <= last) {
      if (encoding == 4 && is_escape(p)) {
        two_byte = enters_two_byte(p);
        p += 3;
        continue;
      }
      int blank = blank_unit(p, static_cast<int>(last - p) + 1, encoding, two_byte);
      if (blank == 0) break;
      std::memset(p, 0, blank);
      p += blank;
    }
  }
  if (encoding == 4) drop_empty_shifts(first, last);
  return 0;
}

int trim_line_blanks(char* text, int length, const lang_def* def, int code, int encoding, int mode) {
  const scan_tables& t = scan_tables_of(def);
  const byte_finder find =
      prepared_stop_table(t, kScanString, false, encoding, static_cast<unsigned char>(line_end_first(code))).find;
  // A string start inside an operand literal ("/[`'"]/") begins no string:
  // the literal is stepped over as a string is. The walk stops at no
  // operand start of its own, so that text without strings costs it
  // nothing more; only a stretch before a string start that holds the first
  // byte of an operand literal is read again. Where the next such byte
  // stands is kept until the walk passes it.
  char firsts[8];
  const int operands = operand_first_bytes(t, firsts);
  auto next_first = [&](int from) {
    int at = length;
    for (int k = 0; k < operands; ++k)
      if (const void* q = std::memchr(text + from, firsts[k], at - from))
        at = static_cast<int>(static_cast<const char*>(q) - text);
    return at;
  };
  int next_operand = next_first(0);
  int start = 0;  // the current stretch
  int i = 0;
  while (i < length) {
    i = find.next(text, i, length);
    if (i >= length) break;
    int n = 0;
    if (t.string_start[ub(text[i])]) {
      if (next_operand < start) next_operand = next_first(start);
      const int end = next_operand < i ? operand_literal_end_around(t, text, start, i, length, encoding) : 0;
      n = end > 0 ? end - i : scan_string_here(t, text, i, length, nullptr, code, encoding);
    }
    if (n) {
      if (mode == 0 && i > start) trim_segment(text + start, text + i - 1, 0, encoding);
      i += n;
      start = i;
      continue;
    }
    int le = line_end_len(text + i, code);
    if (le) {
      int end = (code == 3 && i > start && text[i - 1] == '\r') ? i - 1 : i;
      if (end > start) trim_segment(text + start, text + end - 1, mode, encoding);
      i += le;
      start = i;
      continue;
    }
    i += char_step(text + i, encoding);
  }
  if (start < length) trim_segment(text + start, text + length - 1, mode, encoding);
  return 0;
}

int strip_blanks_unquoted(char* first, char* last, int mode, int quote_flag) {
  char* end = last;
  while (end >= first && ub(*end) <= 0x20) --end;
  char* w = first;
  bool quoted = false;
  for (char* r = first; r <= end; ++r) {
    if (*r == '"') {
      quoted = !quoted;
      if (quote_flag == 1) continue;
    } else if (mode == 0 && !quoted && ub(*r) <= 0x20) {
      continue;
    }
    *w++ = *r;
  }
  *w = 0;
  return static_cast<int>(w - first);
}

namespace {

// remove_blank_lines that also counts the line ends it keeps into
// *kept_lines, and with Kept the kept lines empty by the blank rule into
// *kept_empty.
template <bool Kept>
int remove_blank_lines_walk(char* text, int length, int code, int encoding, int* kept_empty, int* kept_lines) {
  if (code < 0 || code > 3 || length <= 0) return 0;
  constexpr int K = Kept ? 3 : 1;  // a byte other than NUL, CR and LF; above 0x20; special
  const int le = code == 0 ? 2 : 1;
  const bool wide = Kept && has_wide_blanks(encoding);
  int removed = 0;
  int kept = 0;
  int lines = 0;
  int start = 0;
  // A line is blank when it holds only NUL, CR or LF bytes.
  auto block_class = [&](auto v, std::array<unsigned, K>& bits) {
#if defined(__SSE2__)
    const __m128i other = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_setzero_si128()),
                                                    _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))),
                                       _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
    bits[0] = ~static_cast<unsigned>(_mm_movemask_epi8(other)) & 0xFFFFu;
    if constexpr (Kept) {
      bits[1] = above_blank_bits(v);
      if (wide) bits[2] = special_bits(v, encoding);
    }
#else
    (void)v, (void)bits;
#endif
  };
  auto byte_class = [&](unsigned char b, std::array<unsigned, K>& has) {
    if (b != 0 && b != '\r' && b != '\n') has[0] = 1;
    if constexpr (Kept) {
      if (b > 0x20) has[1] = 1;
      if (wide && is_special(b, encoding)) has[2] = 1;
    }
  };
  walk_line_ends<K>(text, length, code, block_class, byte_class, [&](int at, const std::array<unsigned, K>& has) {
    if (has[0] == 0) {
      const int from = (code == 3 && at > start && text[at - 1] == '\r') ? at - 1 : at;
      for (int k = from; k < at + le; ++k) text[k] = 0;
      removed += at + le - from;
    } else {
      ++lines;
      if constexpr (Kept)
        if (empty_by_blank_rule(text + start, at - start, has[1] != 0, has[2] != 0, encoding)) ++kept;
    }
    start = at + le;
  });
  if (kept_empty != nullptr) *kept_empty = kept;
  if (kept_lines != nullptr) *kept_lines = lines;
  return removed;
}

}  // namespace

int remove_blank_lines(char* text, int length, int code) {
  return remove_blank_lines_walk<false>(text, length, code, 0, nullptr, nullptr);
}

int remove_blank_lines(char* text, int length, int code, int encoding, int* kept_empty, int* kept_lines) {
  *kept_lines = 0;
  if (kept_empty == nullptr) return remove_blank_lines_walk<false>(text, length, code, encoding, nullptr, kept_lines);
  *kept_empty = 0;
  return remove_blank_lines_walk<true>(text, length, code, encoding, kept_empty, kept_lines);
}

int squeeze_nuls(char* text, int* length) {
  char* const end = text + *length;
  char* w = static_cast<char*>(std::memchr(text, 0, *length));
  if (!w) {
    *end = 0;
    return 0;
  }
  char* r = w;
  while (r < end) {
    while (r < end && *r == 0) ++r;
    if (r >= end) break;
    char* q = static_cast<char*>(std::memchr(r, 0, end - r));
    if (!q) q = end;
    std::memmove(w, r, q - r);
    w += q - r;
    r = q;
  }
  *w = 0;
  *length = static_cast<int>(w - text);
  return 0;
}

int blank_delstr(char* text, int length, const lang_def* def, int code, int encoding) {
  if (delstr_items(def) == 0) return 0;
  const scan_tables& t = scan_tables_of(def);
  std::uint8_t stop[256];
  build_stop_table(stop, t, kScanString | kScanDelstr | kScanOperand, nullptr, encoding);
  const byte_finder find(stop);
  int i = 0;
  while (i < length) {
    i = find.next(text, i, length);
    if (i >= length) break;
    int n = scan_string_literal(t, text, i, length, nullptr, code, encoding);
    if (n == 0) n = scan_operand_literal(t, text, i, length, code, 0, encoding);
    if (n == 0) {
      std::uint16_t mask = t.delstr_start[ub(text[i])];
      while (mask) {
        int k = __builtin_ctz(mask);
        mask &= mask - 1;
        if (match_loose(0, text + i, def->delstrs[k], &n) == 0) {
          if (n > length - i) n = length - i;
          std::memset(text + i, 0, n);
          break;
        }
        n = 0;
      }
    }
    i += n ? n : char_step(text + i, encoding);
  }
  return 0;
}

int blank_fixed_columns(char* text, int length, const lang_def* def, int code) {
  const int columns = def->stdelbyte;
  if (columns <= 0) return 0;
  int i = 0;
  while (i < length) {
    // A blanked byte-order mark at the text's start takes no column.
    int column = i == 0 ? -bom_columns_skipped(text) : 0;
    while (i < length && column < columns) {
      int le = line_end_len(text + i, code);
      if (le) break;
      text[i++] = 0;
      ++column;
    }
    int at = next_line_end(text, i, length, code);
    if (at < 0) break;
    i = at + line_end_len(text + at, code);
  }
  return 0;
}
