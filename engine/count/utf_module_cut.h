// Module cutting of UTF-16 files: the byte cutter runs over the unit image
// of the text (unit_image.h), one byte per unit with the definitions' texts
// in the image's alphabet, so a character is stepped over whole, U+3000 is
// the full-width blank, and nothing outside ASCII is ever read as an ASCII
// delimiter. Module and script names are taken from the units and converted
// to the internal encoding (CP932). The records' offsets and lengths are
// byte offsets of the UTF-16 file (unit index times 2; an end is the last
// unit's index times 2 plus 1).
#pragma once

#include <cstdint>

#include "config/lang_def.h"
#include "config/settings_block.h"
#include "engine/count/code_conversion.h"
#include "results/result_store.h"

// Cuts one UTF-16 file of `units` units (machine order; bom 1 when its first
// unit was a byte-order mark, already blanked to 0; lone CRs already LF for
// [DELIMIT] 3) into records[*count], ... as modcut_file does. The last
// stretch is closed at units * 2 - 1 when its start lies below that, so a
// trailing stretch of a single unit is a record. Adds the records made to *count and writes their
// number to *added. Returns 0, or 1 when the array was full before the file
// (nothing written, *added 0).
int utf_modcut_file(int side, const char16_t* text, int units, lang_def* def, const sys_settings& settings,
                    module_rec* records, std::int32_t* count, int* added, const DEdEvar& conv, int bom);
