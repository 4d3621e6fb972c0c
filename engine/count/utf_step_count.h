// Step counting of UTF-16 records, the unit twins of count_file and
// count_multistmt. The texts are 16-bit units in machine order (a big-endian
// file is swapped before); lengths are in units.
//
// Not built yet: both leave the record as it is, so a UTF-16 record keeps
// zero counts, and neither writes the processed-text dump.
#pragma once

#include "config/lang_def.h"
#include "config/settings_block.h"
#include "results/result_store.h"

// The twin of count_file over units; *units is the text's length in units.
// For now it counts nothing and leaves the text and the record unchanged.
// Returns 0.
int utf_count_file(int side, char16_t* text, int* units, const sys_settings* settings, const lang_def* def,
                   module_rec* rec, int mode);

// The twin of count_multistmt over units. For now it finds no separator.
// Returns the number of separators (0).
int utf_count_multistmt(char16_t* text, int units, lang_def* def, int code, int cmtmlflg, int dlnonflg);
