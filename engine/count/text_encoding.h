// Text-encoding detection and the small UTF-16 text functions.
//
// Every file is classified once, when module cutting reads it: UTF-16 (with
// its byte order) or one of the 8-bit encodings. The verdict decides whether
// the file is analysed in bytes or in 16-bit units and how names, lines and
// keywords are converted. Detection looks at the first 30000 bytes only and
// never fails: an undecided text is code 0 and is analysed as single bytes.
//
// The UTF-16 functions here are the few unit functions that work on the
// units themselves rather than on their image (unit_image.h): the
// byte-order mark, lone CRs, the keyword match and the script name. Their
// texts are buffers of 16-bit units in machine order (big-endian files are
// swapped first by swap_utf16_bytes); positions and lengths are in units.
// Patterns that come from language definitions are byte texts in the
// internal encoding (CP932): callers widen them (platform::cp932_to_utf16)
// before handing them to the matcher.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- the text_encoding codes ----

// 8-bit encodings (is_utf16 0).
constexpr int kEncodingAscii = 0;  // ASCII or undetermined
constexpr int kEncodingUtf8 = 1;
constexpr int kEncodingSjis = 2;
constexpr int kEncodingEuc = 3;
constexpr int kEncodingJis = 4;  // ISO-2022-JP
// Byte orders (is_utf16 1).
constexpr int kUtf16Little = 0;
constexpr int kUtf16Big = 1;

// Bytes of a file that detection examines.
constexpr std::size_t kDetectWindow = 30000;

// ---- detection ----

// Classifies the text: *is_utf16 becomes 1 for UTF-16 (then *code is the
// byte order), else 0 with *code one of the 8-bit codes. Both outputs start
// at 0. Always returns 0.
int detect_text_encoding(const char* text, std::size_t size, int* is_utf16, int* code);

// The byte order that the window's zero bytes point to: kUtf16Little when
// more than twice as many stand at odd offsets as at even ones, kUtf16Big
// for the reverse, -1 when they lean to neither side (or there are none).
int utf16_zero_leaning(const char* text, int window);
// For a text without NUL bytes on its first two lines: the byte order
// (kUtf16Little, kUtf16Big) when it is UTF-16 all the same, that is when
// its zero bytes lean to one side, those of that side are at least two and
// an eighth of the window's units, and a CR or LF stands as a whole unit of
// that order; else -1.
int utf16_without_nul_on_first_lines(const char* text, int window);

// 1 when the window holds an ISO-2022-JP escape sequence before any byte
// above 0x7F, else 0.
int is_jis_escaped(const char* text, int window);
// 1 when every byte of the window is below 0x80 (or the window is empty).
int is_all_ascii(const char* text, int window);

// The validators count the bytes of the multi-byte characters they accept
// into *count and stop at the first sequence they do not accept. They return
// 1 when the text is valid: the scan reached the window's end, or stopped
// only within its last bytes (UTF-8 3, Shift_JIS 1, EUC-JP 2), so that a
// character cut by the window does not spoil it; else 0.
int utf8_valid_count(const char* text, int window, int* count);
int sjis_valid_count(const char* text, int window, int* count);
int euc_valid_count(const char* text, int window, int* count);

// With code 1 (big-endian) and a size of at least 1, swaps the two bytes of
// every whole 16-bit unit in place; a last odd byte stays. Returns 0.
int swap_utf16_bytes(char* text, std::size_t size, int code);

// ---- UTF-16 text functions ----

// The name that utf_modname_get found last (at most 255 units), for the
// UTF-16 module cutter to take into the next record.
extern char16_t g_utf_pending_name[256];

// When the first unit is U+FEFF or U+FFFE it becomes 0 and the result is 1;
// else 0 (also for units below 1).
int utf_strip_bom(char16_t* text, int units);
// Only for code 3: a CR unit not followed by an LF unit becomes LF; CR LF
// pairs are stepped over. Returns 0.
int utf_normalize_cr_to_lf(char16_t* text, int units, int code);
// Space and tab match each other; once a blank of the pattern has matched,
// further text blanks are skipped wherever the pattern has something else;
// flags bit value 4 ignores ASCII case; an empty pattern matches. Returns 0
// for a match (*consumed at least 1), -1 for none.
int utf_match_loose_full(int flags, const char16_t* text, const char16_t* pattern, int* consumed);
// Finds the keyword (a CP932 definition text; mode 1 ignores ASCII case) on
// the line (which ends at NUL, CR or LF) and puts the word after it into
// g_utf_pending_name: a blank ends the word once a unit was taken outside
// double quotes, a second double quote ends it, quotes are left out, at most
// 255 units. The name is always rewritten (empty when the keyword is missing
// or empty). Returns 0.
int utf_modname_get(int mode, const char16_t* line, const char* keyword);
