// Pre-processor conditions: finds the directive groups that a definition's
// [PREPRO] items describe (an opening directive, branch directives, an else
// and a closing directive; or a single-line directive), decides which
// branches count from the definition's [MACRO] entries and a small
// expression evaluator, and blanks the directives, the rest of their lines
// and the branches that do not count. Counting runs it so that code that is
// not compiled is not counted; module cutting runs it with the fill byte
// 0xFF, so that directive lines keep their bytes while inactive code holds no
// module heads.
//
// The macro entries are read on demand into the shared table g_macro_tbl
// (edt_macro_load) before each lookup; an entry applies to a side (0 after
// change, 1 before change) when its kind is 0 or side + 1.
//
// Texts are byte buffers followed by at least five NUL bytes. A line counter
// may be null. Script blocks are not followed: the whole text is read with
// the file's own definition.
#pragma once

#include "config/lang_def.h"
#include "engine/count/scan_tables.h"

// The byte directive texts are overwritten with: NUL when counting, 0xFF for
// module cutting. Everything else the pass blanks becomes NUL.
constexpr char kPpFillCount = '\0';
constexpr char kPpFillCut = static_cast<char>(0xFF);

// Skip states of an open group level.
enum : int {
  kPpCounted = 0,     // the current branch counts
  kPpSkipOpen = 1,    // it does not; a later branch may still be taken
  kPpSkipToEnd = 2,   // nothing counts up to the end of the group
};

// Blanks every directive group of the text and returns their total length.
int pp_strip(int side, char* text, int length, const lang_def* def, int code, int nesting, int encoding,
             char fill);

// Length of the directive group that begins at position (from its opening
// directive to the end of its closing directive, or of its line for a
// single-line directive), 0 when none. Adds 1 to *lines for every line end
// passed inside a group with further directives.
int pp_block(int side, char* text, int position, int length, const lang_def* def, int* lines, int code,
             int nesting, int encoding, char fill);

// The [PREPRO] item whose opening directive matches at p (the text at
// position) as a whole word, -1 when none; mode 1 considers only items with
// further directives. Writes the directive's length (with its macro name or
// expression) and the skip state it opens with.
int pp_start_find(int side, int mode, const char* p, int position, const lang_def* def, int* length, int* skip);

// The number j (1..n) of the item's further directive that matches at p, -1
// when none, with its length and the skip state it brings; an else or
// closing directive (j of n - 1 or more when n is 2 or more) brings 1 when
// the level's current state is 0, else 0.
int pp_next_find(int side, const char* p, int position, const lang_def* def, int item, int current_skip,
                 int* length, int* skip);

// The value of the expression that begins at p (position: its offset in the
// text) and runs to the first CR, LF or NUL or to a comment start. Writes the
// expression's length. item is the [PREPRO] item whose directive it follows.
int pp_eval_if(int side, const char* p, int position, const lang_def* def, int item, int* length);

// The value of one operand: the value of the first macro entry of the side
// whose name equals it (1 in defined mode, mode 0), else the operand read as
// a decimal integer (0 when it is no number; 0 in defined mode).
int pp_value(int side, int mode, const char* operand, const lang_def* def);

// The result of operator op of the evaluator's table (0 "!=", 1 "==", 2 "<=",
// 3 ">=", 4 "<", 5 ">", 7 "&&", 8 "||", 9 "&", 10 "|", 11 "+", 12 "-") on a and
// b; 0 for any other operator.
int pp_apply_op(int a, int b, int op);
