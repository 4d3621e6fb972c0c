// Multi-statement counting: with the setting "Count multi-statement as line
// separation" ([MULTFLG]) every statement separator of the definition's
// [MULTJDG] items makes a further step, where the separator's counted-token
// condition holds (such as a semicolon outside parentheses). The count runs
// over the cleaned text that count_file leaves, and the adjustment folds it
// into the record's steps.
#pragma once

#include "config/lang_def.h"
#include "results/result_store.h"

// The number of separators in the text that count: comments (nested with
// cmtmlflg 1) and string literals are stepped over whole; elsewhere the
// counted-token depths are kept up to date and the [MULTJDG] items tried in
// order. With dlnonflg 0 items that begin with CR or LF are left out, the
// others match by match_loose, and a separator counts only when more text
// follows it on its line (a line end of the code, for code 3 also CR LF, or
// the end of the text, ends the line). With dlnonflg 1 every item matches by
// match_loose_ctl and counts wherever its condition holds. A separator's
// condition: its [CNTSTR] index is negative, or that item's depth equals the
// separator's value. The depth counters of the [CNTSTR] items are cleared
// first.
int count_multistmt(char* text, int length, lang_def* def, int code, int cmtmlflg, int dlnonflg, int encoding);

// Folds the separator count into the record's steps. dlnonflg 0: each
// separator is one more actual step (and one more in the total); dlnonflg 1:
// the separators alone make the actual steps, line ends do not. The
// uncounted lines move by the opposite amount. Returns 0.
int multistmt_adjust(module_rec* rec, int separators, int dlnonflg);
