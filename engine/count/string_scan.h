// String literal recogniser: where a [STRING] item begins, how far its body
// runs (escapes, line ends, [STRNOTDLMT]) and the tagged strings whose end
// text is taken from the text after the start (here-documents: a start text
// holding "%s", whose end text may hold "%s" for the tag).
//
// Texts are byte buffers followed by at least five NUL bytes. A line counter
// may be null.
#pragma once

#include "config/lang_def.h"
#include "engine/count/scan_tables.h"

// Length of the string literal that begins at position (start text, tag,
// body and end text; a plain string that ends at its line end includes it),
// 0 when none. Adds 1 to *lines for every line end passed.
int scan_string_literal(char* text, int position, int length, const lang_def* def, int* lines, int code,
                        int encoding);
namespace count_detail {
int scan_string_here(const scan_tables& t, const char* text, int position, int length, int* lines, int code,
                     int encoding);
}
// Most positions are dismissed by one table read, inline.
inline int scan_string_literal(const scan_tables& t, const char* text, int position, int length, int* lines,
                               int code, int encoding) {
  if (position >= length || !t.string_start[static_cast<unsigned char>(text[position])]) return 0;
  return count_detail::scan_string_here(t, text, position, length, lines, code, encoding);
}

// An operand literal such as a regular expression "/a[/]b/g": a plain item
// whose end text holds two fields split at commas, "end,pair" such as
// "/,[]", the end equal to the start text and the pair two bytes. It is read
// by scan_operand_literal alone, by module cutting and the counting passes
// alike, never by scan_string_literal: where none begins the start text is
// ordinary text (a division). Writes the offset and length of the end text
// and the offset of the pair in the item's end text (fields[0..2]); returns
// 1, or 0 for any other item.
int string_operand_of(const string_rec& item, int fields[4]);

namespace count_detail {
int scan_operand_here(const scan_tables& t, const char* text, int position, int length, int code, int nesting,
                      int encoding);
}
// Length of the operand literal that begins at position, start and end text
// included, 0 when none. Walks try it after comments and string literals.
// One begins only where an operand may stand: at the line's start, after an
// opening or separating byte "( [ { , ; : = ! & | ?", a "/" or "=>"
// (blanks, blanked bytes and block comments between: the counting passes
// look back over the comments they have blanked), or after a word that the
// definition names as a text only (a closing text of a [CNTSTR] item
// without an opening text, such as "return"); never after a name, a number,
// a quote, ")", "]" or "}" (a JSX element's "{...props} />"), where the
// start text divides or is no start. Its body ends on its own line: inside
// it the item's escape text takes the byte after it and the pair's first
// byte opens a stretch, up to its second byte, in which the end text does
// not end. A start whose end does not come on its line, or whose body is
// empty, begins none. Nothing inside a literal opens a comment, string or
// template ("/(:\/*[^/]*)/", "/[`'"]/"). code and nesting (the line
// separation code and the [CMTMLFLG] setting) do not bear on it.
inline int scan_operand_literal(const scan_tables& t, const char* text, int position, int length, int code,
                                int nesting, int encoding) {
  if (position >= length || !t.operand_start[static_cast<unsigned char>(text[position])]) return 0;
  return count_detail::scan_operand_here(t, text, position, length, code, nesting, encoding);
}

// The first bytes of the start texts of t's operand literal items, written
// to firsts; returns their number.
inline int operand_first_bytes(const scan_tables& t, char firsts[8]) {
  int n = 0;
  for (int k = 0; k < 8; ++k)
    if (t.strings[k].operand) firsts[n++] = t.def->strings[k].start[0];
  return n;
}

// For a walk that stops at string starts but not at operand literals: the
// end of the operand literal that begins in [from, position) and runs past
// position (a quote inside "/[`'"]/"), else 0. from is outside every
// literal, comment and string, and a character begins there.
int operand_literal_end_around(const scan_tables& t, const char* text, int from, int position, int length,
                               int encoding);

// The kind of a [STRING] item: 1 tagged (its start text, cut to 15 bytes,
// holds "%s"), else 0 plain. Writes the length of the start text proper (the
// part before "%s" of a tagged item) and, for a tagged item, points
// *terminator at the text after "%s" that ends the tag (empty: never met).
int string_start_kind(const string_rec& item, int* start_length, const char** terminator);

// A template literal: a plain item whose end text holds three fields split
// at commas (a run of commas is one separator), "end,open,close" such as
// "`,${,}". It ends at its end text "`" and runs on over line ends whatever
// [STRNOTDLMT] says; "${" opens a code region that "}" closes, and inside the
// region the last byte of the open text ("{") nests with the close text, and
// comments and string literals (templates too, to 32 levels) are stepped over
// whole. Writes the offsets into the item's end text and the lengths of the
// three texts (offsets and lengths as 3 pairs in fields[6]: end, open,
// close); returns 1, or 0 (fields untouched) for any other item.
int string_template_of(const string_rec& item, int fields[6]);

// Reads the tag of a tagged string at p (the byte after its start text): the
// blanks there, then the word, the bytes up to the terminator or a line end
// of the code, within rest bytes and at most 128 - (length of the item's end)
// bytes. Writes the end text into end_text (room for 160 bytes): the item's
// end with "%s" replaced by the word trimmed of leading and trailing bytes up
// to 0x2F, or the item's end as it
// stands. An item with an escape text quotes its word with it: the escape
// texts in the tag are dropped before the trim (a shell "<<\EOF" ends at
// "EOF"). Returns the tag's length.
int string_tag_end(const char* p, int rest, const string_rec& item, const char* terminator, int code,
                   char* end_text);

// 1 when an end text of end_length bytes at p may end a tagged string: the
// byte before it is CR, LF or NUL (or it begins the text) and the byte after
// it is 0x20 or below; else 0. With after_tabs, TABs that stand between the
// line's start and p are passed over first (the end line of a shell "<<-"
// here-document may be indented by TABs).
int string_tag_end_ok(const char* p, int position, int end_length, bool after_tabs = false);

// The TABs that begin a tagged item's end text: the end may stand after any
// number of TABs (none too) at the start of its line. 0 for a plain item or
// an end text without them.
int string_tag_end_tabs(const string_rec& item);
