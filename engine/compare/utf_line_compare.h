// Line comparison of UTF-16 texts: the twins of the functions of
// line_compare.h over 16-bit units in machine order (a big-endian text is
// swapped when it is read). Every length, position and skip is in units; a
// line end is the unit or unit pair of the line separation code (CR LF is two
// units) and is cut to as many zero units. The twins run the same rules as
// the byte functions (line_walk.h), with the same judges, counters and
// tie-breaks; a line's one trailing CR unit is left out of a comparison, and
// case option 1 folds only the ASCII letters.
#pragma once

#include "platform/progress.h"

// The twin of linecmpare; arguments and results as there, lengths in units.
// Both texts are modified: every line end of the code becomes zero units.
// For a text of 0x20000 units or more the label shows the caption it held on
// entry with the percentage of units done. When g_stop_flag is seen set after
// a pump, logs "utf_linecmpare STOP" and returns the counts so far. Returns
// the changed steps.
int utf_linecmpare(char16_t* after, int after_units, char16_t* before, int before_units, int delcflg, int bdelcflg,
                   int reused, int delimit, int judge, int case_opt, platform::Progress* progress, int* same,
                   int* deleted);

// The twin of line_resync: the skips are unit distances. Returns 0.
int utf_line_resync(const char16_t* after, const char16_t* before, const char16_t* after_end,
                    const char16_t* before_end, int delimit, int judge, int bdelcflg, int case_opt, int* added,
                    int* deleted, int* after_skip, int* before_skip, platform::Progress* progress = nullptr);

// The twins of the judges; 1 accepts the candidate pair, 0 rejects it.
int utf_judge_nlines(const char16_t* after, const char16_t* before, const char16_t* after_end,
                     const char16_t* before_end, int delimit, int lines, int case_opt);
int utf_judge_auto1(const char16_t* after, const char16_t* before, const char16_t* after_end,
                    const char16_t* before_end, int delimit, int case_opt);
int utf_judge_auto2(const char16_t* after, const char16_t* before, const char16_t* after_end,
                    const char16_t* before_end, int delimit, int case_opt);
int utf_judge_auto3(const char16_t* after, const char16_t* before, const char16_t* after_end,
                    const char16_t* before_end, int delimit, int case_opt, const char16_t* after_prev,
                    const char16_t* before_prev);

// 0 when the two zero-terminated lines are equal, non-zero when not, -1 when
// either is null. One trailing CR unit of each line is ignored; case_opt 1
// ignores ASCII case.
int utf_line_equal(const char16_t* a, const char16_t* b, int case_opt);

// The distance in units from `line` to the next line (never past `end`): the
// line's units plus 2 (code 0) or 1; 0 when `line` is null or at or beyond
// `end`.
int utf_next_line(const char16_t* line, const char16_t* end, int delimit);
