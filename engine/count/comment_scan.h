// Comment recognisers: where a [COMMENT] item of a language definition
// begins and ends in a text, the [NOCOMMENT] words at which no comment
// begins, and the column and line-start tests that position rules and module
// cutting use. `scan_delimited` steps over (and, asked to, blanks) one whole
// comment, nested to 16 levels with the nesting setting.
//
// Texts are byte buffers followed by at least five NUL bytes; positions are
// offsets into them. A line counter may be null. Each recogniser comes in two
// forms: one taking the definition, which looks its tables up on every call,
// and one taking the tables (scan_tables_of), for walks that call it at
// every byte of a text.
#pragma once

#include "config/lang_def.h"
#include "engine/count/scan_tables.h"

// Length of the comment that begins at position (0 when none), stepped over
// whole: block comments to their end text, line comments to the byte before
// their line end. nesting is the setting [CMTMLFLG]; mode 0 only measures,
// mode 1 also blanks the comment (NUL, line ends kept). Adds 1 to *lines for
// every line end passed inside the comment.
int scan_delimited(char* text, int position, int length, const lang_def* def, int* lines, int code,
                   int nesting, int mode, int encoding);
namespace count_detail {
int scan_delimited_here(const scan_tables& t, char* text, int position, int length, int* lines, int code,
                        int nesting, int mode, int encoding);
}
// Most positions are dismissed by one table read, inline.
inline int scan_delimited(const scan_tables& t, char* text, int position, int length, int* lines, int code,
                          int nesting, int mode, int encoding) {
  if (position >= length || !(t.kinds[static_cast<unsigned char>(text[position])] & kScanComment)) return 0;
  return count_detail::scan_delimited_here(t, text, position, length, lines, code, nesting, mode, encoding);
}

// The [COMMENT] item whose start text begins at p (the text at position),
// -1 when none; mode 1 considers only items with end texts. Writes the
// matched length to *length.
int comment_start_find(int mode, const char* p, int position, const lang_def* def, int* length);
int comment_start_find(const scan_tables& t, int mode, const char* p, int position, int* length);

// The number (1..n) of the item's end text that begins at p, -1 when none.
int comment_end_find(const char* p, int position, const lang_def* def, int item, int* length);
int comment_end_find(const scan_tables& t, const char* p, int position, int item, int* length);

// The first [NOCOMMENT] word that begins at p, -1 when none.
int find_nocomment(const char* p, int position, const lang_def* def, int* length);
int find_nocomment(const scan_tables& t, const char* p, int position, int* length);

// The 1-based column of p: 1 + the bytes between the previous CR or LF (or
// the text's start, position bytes back) and p. On the first line of a text
// that a bom_columns marks, the blanked byte-order mark takes no column.
int column_of(const char* p, int position);

// While it lives, the first `skip` bytes of the text that begins at `text`
// (a byte-order mark that the passes blanked: 3 bytes of UTF-8, or the one
// byte of a UTF-16 mark in a unit image) take no column, so that a comment
// that must stand at column 1 is found right after the mark. With skip 0 it
// changes nothing and an outer scope stays in force (the byte passes that run
// over a unit image find no UTF-8 mark there). Scopes nest on the one engine
// thread.
class bom_columns {
 public:
  bom_columns(const char* text, int skip);
  ~bom_columns();
  bom_columns(const bom_columns&) = delete;
  bom_columns& operator=(const bom_columns&) = delete;

 private:
  const char* saved_text_;
  int saved_skip_;
};

// The bytes that the live bom_columns takes from the first line of the text
// that begins at text; 0 for any other text.
int bom_columns_skipped(const char* text);

// 1 when a byte other than a blank stands before p on its line, else 0.
// Blanks are bytes up to 0x20 and the encoding's full-width blank (1: E3 80
// 80, 2: 81 40, 3: A1 A1, 4: escape sequences and "!!" after ESC $ B). With
// bom 1 the walk back never enters the text's first three bytes.
int text_before_on_line(const char* p, int position, int bom, int encoding);

// Sets to NUL every byte from p - 1 back to the previous CR or LF (or the
// text's start). Returns 0.
int blank_line_before(char* p, int position);
