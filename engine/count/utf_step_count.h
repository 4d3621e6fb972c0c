// Step counting of UTF-16 records, the unit twins of count_file and
// count_multistmt. The texts are 16-bit units in machine order (a big-endian
// file is swapped before); lengths are in units.
//
// Both run the byte passes over the unit image of the text (unit_image.h),
// so positions, lines and lengths in the image are those of the units; the
// byte measures of the record are then units times 2.
#pragma once

#include <vector>

#include "config/lang_def.h"
#include "config/settings_block.h"
#include "results/result_store.h"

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
