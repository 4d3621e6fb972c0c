// Small stateless utilities over NUL-terminated byte texts (Shift_JIS or
// ASCII): line ends by the line separation code, path splitting, file times,
// trimming, byte matchers with blank and case rules, identifier boundaries,
// the lookup of a language definition by name, comparisons under the case
// settings and the placement of a dialog on the monitors. None allocates
// memory that outlives the call, keeps state or shows a message.
//
// Matchers return 0 for a match and -1 for none, and write the number of text
// bytes they consumed to *consumed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "config/byte_class.h"
#include "platform/system.h"

// ---- line ends and bytes ----

// 1 when a line end of the code starts at p (0: CR LF, 1: CR, 2 and 3: LF),
// 0 when not, -1 for a code outside 0..3.
int is_line_end(const char* p, int code);
// Overwrites every line end of the code within the first length bytes with
// NUL bytes (2 for code 0, both inside the range; 1 otherwise). Returns 0.
int cut_line_end(char* buffer, int length, int code);
// The same over UTF-16 units: every line end of the code within the first
// length units becomes zero units. Returns 0.
int utf_cut_line_end(char16_t* buffer, int length, int code);
// Code 3 only: a lone CR becomes LF (a CR LF pair is stepped over). Returns 0.
int normalize_cr_to_lf(char* buffer, int length, int code);
// Every byte of the first length bytes other than CR and LF becomes ch.
// Returns 0.
int mask_except_line_ends(char* buffer, char ch, int length);
// Blanks a leading UTF-8 byte-order mark with NUL bytes; 1 when there was one.
int strip_utf8_bom(char* buffer);
// Highest index below length holding ch; -1 when none or length < 1.
int last_index_of(const char* buffer, char ch, int length);
// Scanning back from length-1, once a byte above 0x20 was passed: the index
// of the first byte whose value is at most limit; -1 when none.
int last_blank_before_word(const char* buffer, int limit, int length);
// Copies source without leading and trailing bytes <= limit into target
// (which may be source itself; bytes of 0x80 and above are never trimmed).
// Returns 0.
int trim_copy(const char* source, char* target, int limit);
// Pointer just after the first double quote (when a byte follows it, else
// text), with the text cut at its last double quote; a text without quotes
// is unchanged.
char* strip_quotes(char* text);

// ---- paths and files (separator '/') ----
// Scans step over double-byte characters (lead bytes 0x81..0x9F, 0xE0..0xEF).
// out may be path itself and needs room for the path.

// The part after the last separator into out; returns out.
char* path_file_part(const char* path, char* out);
// The folder part into out, without its final separator unless that is the
// path's first byte (the root: "/b.txt" gives "/") or follows another
// separator; empty when the path has no separator. Returns out.
char* path_folder_part(const char* path, char* out);
// Removes trailing separators (a lone root "/" stays); returns path.
char* strip_trailing_backslash(char* path);
// The file's last-write time into out; 0, or -1 (out untouched).
int get_file_time(const char* path, platform::file_time* out);

// ---- definitions and comparisons ----

// Index of the first loaded definition whose name equals name ignoring ASCII
// case (null counts as empty), -1 when none.
int edt_find_by_name(const char* name);
// Index of the first [NOADDFILE] entry of the loaded slot found in the path's
// file name ignoring ASCII case, -1 when none (or the slot is not loaded).
int edt_match_noaddfile(const char* path, int slot);
// Compares ignoring ASCII case ("a".."z" read as "A".."Z") when the setting
// STRIFLG is 1, else byte for byte; 0 when equal, else negative or positive
// as the first differing (unsigned) byte orders them. Null reads as empty.
int str_compare_striflg(const char* a, const char* b);
// The same with the mode given: 1 ignores ASCII case.
int str_compare_mode(const char* a, const char* b, int mode);
// For two NUL-terminated UTF-16 texts: 1 when their lengths differ, else a
// comparison ignoring ASCII case unit by unit (0 when equal).
int wstr_compare(const char16_t* a, const char16_t* b);

// ---- matchers ----
// text is a position in the subject text. A match uses up the whole pattern;
// an empty text or pattern fails unless stated.

namespace text_detail {
// The walk of match_loose: space and tab match each other; once a blank has
// matched, further text spaces and tabs are skipped. Returns whether the
// pattern was used up; *used gets the text bytes consumed. Inline, since the
// scanners call it at many stops of every text.
inline bool loose_scan(bool ignore_case, const unsigned char* t, const unsigned char* p, int* used) {
  int c = 0, m = 0;
  bool blank_matched = false;
  while (t[c] != 0 && p[m] != 0) {
    unsigned char a = t[c], b = p[m];
    if (ignore_case) {
      a = bytes::fold(a);
      b = bytes::fold(b);
    }
    if (a == b || (bytes::is_space_tab(a) && bytes::is_space_tab(b))) {
      if (bytes::is_space_tab(a)) blank_matched = true;
      ++c;
      ++m;
    } else if (bytes::is_space_tab(a) && blank_matched) {
      ++c;
    } else {
      *used = c;
      return false;
    }
  }
  *used = c;
  return p[m] == 0;
}
}  // namespace text_detail

// Space and tab match each other; once a blank has matched, further text
// spaces and tabs are skipped between pattern bytes; flags bit value 4 ignores
// ASCII case. *consumed is at least 1.
inline int match_loose(int flags, const char* text, const char* pattern, int* consumed) {
  int used = 0;
  const bool ok = text_detail::loose_scan((flags & 4) != 0, reinterpret_cast<const unsigned char*>(text),
                                          reinterpret_cast<const unsigned char*>(pattern), &used);
  *consumed = used != 0 ? used : 1;
  return ok && pattern[0] != '\0' ? 0 : -1;
}
// As match_loose, but an empty pattern matches (consumed 1).
inline int match_loose_full(int flags, const char* text, const char* pattern, int* consumed) {
  int used = 0;
  const bool ok = text_detail::loose_scan((flags & 4) != 0, reinterpret_cast<const unsigned char*>(text),
                                          reinterpret_cast<const unsigned char*>(pattern), &used);
  *consumed = used != 0 ? used : 1;
  return ok ? 0 : -1;
}
// Case-sensitive; a pattern space matches any text byte <= 0x20, and once a
// blank has matched further such text bytes are skipped. *consumed may be 0.
int match_loose_ctl(const char* text, const char* pattern, int* consumed);
// Blanks (<= 0x20) are optional on both sides, but the text used must be at
// least as long as the pattern. *consumed is at least 1.
int match_nospace(const char* text, const char* pattern, int* consumed);
// "*" takes text bytes up to the byte that follows it in the pattern; a
// pattern space or tab takes any number (none included) of text spaces and
// tabs; mode 1 ignores ASCII case. *consumed may be 0.
int match_wildcard(int mode, const char* text, const char* pattern, int* consumed);
// First occurrence of pattern in text ignoring ASCII case, or null; mode 1
// accepts only an occurrence at the start or after a blank.
const char* find_nocase(int mode, const char* text, const char* pattern);
// 0 when the length bytes at p stand as a whole word: neither the byte
// before p (tested only when position, p's offset in its text, is above 0)
// nor the byte at p + length is a word byte ("0".."9", "A".."Z", 0x5F..0x7A);
// 0 at once when the byte at p is below 0x20; -1 otherwise.
int is_identifier_boundary(const char* p, int length, int position);
// Finds keyword in line (up to its NUL, CR or LF; mode 1 ignores ASCII
// case) and stores the word after it, at most 255 bytes, in
// g_pending_name: a double-quoted word may hold blanks, which are left
// out. The name is empty when the keyword is empty or not found. Returns 0.
int modname_get(int mode, const char* line, const char* keyword);

// The module name that modname_get found last (module cutting reads it).
extern char g_pending_name[256];

// ---- window placement ----

struct monitor_rect {
  int left, top, width, height;
};
// Re-centres a window on the first monitor (the primary) along each axis on
// which it lies within no monitor. top and left are in-out; 1 when either
// changed, else 0 (also without monitors).
int fit_window_to_monitors(const monitor_rect* monitors, int monitor_count, int height, int width,
                           int* top, int* left);
