// Step counting of UTF-16 records, the unit twins of count_file and
// count_multistmt. The texts are 16-bit units in machine order (a big-endian
// file is swapped before); lengths are in units.
//
// Both run the byte passes over an image of the text that holds one byte per
// unit (utf_unit_image), so positions, lines and lengths in the image are
// those of the units; the byte measures of the record are then units times 2.
#pragma once

#include <vector>

#include "config/lang_def.h"
#include "config/settings_block.h"
#include "results/result_store.h"

// One byte per unit for the byte passes: a unit below 0x80 keeps its value,
// the full-width blank U+3000 becomes 0x1F (a control byte, so blank to the
// passes that treat full-width blanks as blank, and equal to no pattern text),
// any other unit becomes 0x80 (text that matches no ASCII pattern). The image
// has five NUL bytes after the text. Definition texts outside ASCII therefore
// never match in a UTF-16 text.
std::vector<char> utf_unit_image(const char16_t* text, int units);

// The twin of count_file over units; *units is the text's length in units and
// the buffer holds at least two more units after it (the
// drivers' five guard bytes). Counts the record as
// count_file does (steps as lines, byte measures as units times 2), leaves
// the cleaned units and their number in *units (one zero unit appended when
// the text is empty or does not end with a line end of [DELIMIT]) and, in
// count mode with [DBGPATH] set and files counted whole, dumps the cleaned
// text (FF FE first when the source had a byte-order mark, then the units
// little-endian). Returns 0.
int utf_count_file(int side, char16_t* text, int* units, const sys_settings* s, const lang_def* def,
                   module_rec* rec, int mode);

// The twin of count_multistmt over units: the number of multi-statement
// separators ([MULTJDG]) of the cleaned text. `code` is [DELIMIT].
int utf_count_multistmt(char16_t* text, int units, lang_def* def, int code, int cmtmlflg, int dlnonflg);
