// Line counters and the clean-up passes that counting runs over a text in
// memory: line-number areas, comments, [DELSTR] words and leading columns
// are blanked (set to NUL), blanks trimmed, lines left blank removed and the
// NUL bytes squeezed out, with the lines counted before and after.
//
// Every pass works in place on the buffer and length it is given; the
// buffer holds at least five NUL bytes after the text. NUL bytes inside the
// text are removed bytes that squeeze_nuls takes out at the end.
#pragma once

#include "config/lang_def.h"

// The number of line ends of the code in the text (CR LF counts once), plus
// 1 when eof is 1 and a byte above 0x20 follows the last line end.
int count_lines(const char* text, int length, int code, int eof);

// The 1 that count_lines adds for a last line without a line end, else 0.
int unended_last_line(const char* text, int length, int code, int eof);

// The number of lines, each ended by a line end, that are empty: with flag 0
// only lines without any byte; with flag 1 also lines of bytes up to 0x20 and
// the encoding's full-width blanks. A last line without a line end is never
// counted.
int count_empty_lines(const char* text, int length, int code, int encoding, int flag);

// count_empty_lines, which also sets *lines to count_lines of the text with
// the same code and eof: the walk meets every line end anyway.
int count_empty_lines(const char* text, int length, int code, int encoding, int flag, int eof, int* lines);

// When the definition's [NONUM] is 1, blanks the line-number area at the
// start of every line: digits up to the first space (which goes too) or the
// first other byte above 0x20. Returns 0.
int blank_line_numbers(char* text, int length, const lang_def* def, int code);

// Blanks every comment (following script blocks) and returns their total
// length. nesting is the setting [CMTMLFLG].
int measure_comments(char* text, int length, const lang_def* def, int code, int nesting, int encoding);

// Removes blanks outside string literals: mode 0 every blank, any other mode
// the trailing blanks of each line. Returns 0.
int trim_line_blanks(char* text, int length, const lang_def* def, int code, int encoding, int mode);

// The blank removal of the stretch first..last (inclusive): mode 0 sets
// every blank to NUL, any mode its trailing blanks. Blanks are bytes up to
// 0x20 and the encoding's full-width blanks; with ISO-2022-JP (encoding 4)
// shift sequences left enclosing nothing are removed as well. Returns 0.
int trim_segment(char* first, char* last, int mode, int encoding);

// The project-file line cleaner: removes the trailing bytes up to 0x20 of
// first..last; then, in mode 0, every byte up to 0x20 outside double quotes;
// with quote_flag 1 the double quotes themselves. The remaining bytes are
// closed up from first and a NUL follows them. Returns their number.
int strip_blanks_unquoted(char* first, char* last, int mode, int quote_flag);

// Sets to NUL the line end of every line that holds only NUL, CR or LF bytes
// (both bytes of CR LF; with code 3 also the CR before the LF). A last line
// without a line end stays. Returns the number of bytes so removed.
int remove_blank_lines(char* text, int length, int code);

// remove_blank_lines, which also sets *kept_lines to the number of line ends
// it keeps and, unless kept_empty is null, *kept_empty to the number of the
// lines it keeps that count_empty_lines with flag 1 would count in the text
// it leaves: the lines the removed ones leave behind hold only bytes up to
// 0x20 that are no part of any line the rule reads, so the count is taken in
// the same walk, line by line, instead of a second walk afterwards.
int remove_blank_lines(char* text, int length, int code, int encoding, int* kept_empty, int* kept_lines);

// Removes every NUL byte of the first *length bytes, closing up the text; a
// NUL follows the shortened text and *length becomes its length. Returns 0.
int squeeze_nuls(char* text, int* length);

// Blanks the definition's [DELSTR] words outside string literals. Returns 0.
int blank_delstr(char* text, int length, const lang_def* def, int code, int encoding);

// Blanks the first [STDELBYTE] bytes of every line (line ends stay).
// Returns 0.
int blank_fixed_columns(char* text, int length, const lang_def* def, int code);
