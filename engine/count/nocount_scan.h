// Regions not to count ([NOCOUNT] items): their recognisers and the pass
// that blanks every such region of a text before its lines are counted. A
// region nests to 16 levels; comments and strings inside it are stepped over
// whole, so end texts inside them are not seen. A region that fills the rest
// of its line takes the line end with it.
//
// Texts are byte buffers followed by at least five NUL bytes. A line counter
// may be null.
#pragma once

#include "config/lang_def.h"
#include "engine/count/scan_tables.h"

// Blanks every [NOCOUNT] region of the text (following script blocks) and
// returns the number of bytes the regions took, their trailing blanks and
// line ends included (a region whose end never came counts too, though it
// stays in the text). nesting is the setting [CMTMLFLG], for the comments
// stepped over.
int strip_nocount(char* text, int length, const lang_def* def, int code, int nesting, int encoding);

// False when strip_nocount leaves every text of the definition as it is: it
// has no [NOCOUNT] item and no script block that could switch to a
// definition with one.
bool nocount_may_strip(const lang_def* def);

// Length of the region that begins at position (0 when none), blanked.
int scan_nocount(char* text, int position, int length, const lang_def* def, int* lines, int code, int nesting,
                 int encoding);
namespace count_detail {
int scan_nocount_here(const scan_tables& t, char* text, int position, int length, int* lines, int code,
                      int nesting, int encoding);
}
// Most positions are dismissed by one table read, inline.
inline int scan_nocount(const scan_tables& t, char* text, int position, int length, int* lines, int code,
                        int nesting, int encoding) {
  if (position >= length || !(t.kinds[static_cast<unsigned char>(text[position])] & kScanNocount)) return 0;
  return count_detail::scan_nocount_here(t, text, position, length, lines, code, nesting, encoding);
}

// The [NOCOUNT] item whose start text begins at p, -1 when none; mode 1
// considers only items with end texts.
int nocount_start_find(int mode, const char* p, int position, const lang_def* def, int* length);
int nocount_start_find(const scan_tables& t, int mode, const char* p, int position, int* length);

// The number (1..n) of the item's end text that begins at p, -1 when none.
int nocount_end_find(const char* p, int position, const lang_def* def, int item, int* length);
int nocount_end_find(const scan_tables& t, const char* p, int position, int item, int* length);
