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

#include "platform/system.h"

// ---- line ends and bytes ----

// 1 when a line end of the code starts at p (0: CR LF, 1: CR, 2 and 3: LF),
// 0 when not, -1 for a code outside 0..3.
int is_line_end(const char* p, int code);
// Overwrites every line end of the code within the first length bytes with
// NUL bytes (2 for code 0, 1 otherwise). Returns 0.
int cut_line_end(char* buffer, int length, int code);
// Code 3 only: a lone CR becomes LF (a CR LF pair is stepped over). Returns 0.
int normalize_cr_to_lf(char* buffer, int length, int code);
// Every byte of the first length bytes other than CR and LF becomes ch.
int mask_except_line_ends(char* buffer, char ch, int length);
// Blanks a leading UTF-8 byte-order mark with NUL bytes; 1 when there was one.
int strip_utf8_bom(char* buffer);
// Highest index below length holding ch; -1 when none or length < 1.
int last_index_of(const char* buffer, char ch, int length);
// Scanning back from length-1, once a byte above 0x20 was passed: the index
// of the first byte whose value is at most limit; -1 when none.
int last_blank_before_word(const char* buffer, int limit, int length);
// Copies source without leading and trailing bytes <= limit into target.
int trim_copy(const char* source, char* target, int limit);
// Pointer just after the first double quote (when a byte follows it), with the
// text cut at its last double quote; a text without quotes is unchanged.
char* strip_quotes(char* text);

// ---- paths and files (separator '/') ----

// The part after the last separator into out; returns out.
char* path_file_part(const char* path, char* out);
// The folder part into out, without its final separator unless that is the
// root's; empty when the path has no separator. Returns out.
char* path_folder_part(const char* path, char* out);
// Removes trailing separators (the root's stays); returns path.
char* strip_trailing_backslash(char* path);
// The file's last-write time into out; 0, or -1 (out untouched).
int get_file_time(const char* path, platform::file_time* out);

// ---- definitions and comparisons ----

// Index of the first loaded definition whose name equals name ignoring ASCII
// case (null counts as empty), -1 when none.
int edt_find_by_name(const char* name);
// Index of the first [NOADDFILE] entry of the slot found in the path's file
// name ignoring ASCII case, -1 when none.
int edt_match_noaddfile(const char* path, int slot);
// Compares ignoring ASCII case when the setting STRIFLG is 1; 0 when equal.
int str_compare_striflg(const char* a, const char* b);
// The same with the mode given: 1 ignores ASCII case.
int str_compare_mode(const char* a, const char* b, int mode);
// For two NUL-terminated UTF-16 texts: 1 when their lengths differ, else a
// comparison ignoring case unit by unit (0 when equal).
int wstr_compare(const char16_t* a, const char16_t* b);

// ---- matchers ----

int match_loose(int flags, const char* text, const char* pattern, int* consumed);
int match_loose_full(int flags, const char* text, const char* pattern, int* consumed);
int match_loose_ctl(const char* text, const char* pattern, int* consumed);
int match_nospace(const char* text, const char* pattern, int* consumed);
int match_wildcard(int mode, const char* text, const char* pattern, int* consumed);
// First occurrence of pattern in text ignoring ASCII case, or null; mode 1
// accepts only an occurrence at the start or after a blank.
const char* find_nocase(int mode, const char* text, const char* pattern);
// 0 when the length bytes at p stand as a whole word, -1 otherwise.
int is_identifier_boundary(const char* p, int length, int position);
// Finds keyword in line and stores the word after it in g_pending_modname.
int modname_get(int mode, const char* line, const char* keyword);

// The module name that modname_get found last (module cutting reads it).
extern char g_pending_modname[256];

// ---- window placement ----

struct monitor_rect {
  int left, top, width, height;
};
// Re-centres a window on the first monitor along each axis on which it lies
// within no monitor. top and left are in-out; 1 when either changed.
int fit_window_to_monitors(const monitor_rect* monitors, int monitor_count, int height, int width,
                           int* top, int* left);
