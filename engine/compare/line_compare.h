// Line comparison of two cleaned texts: walks the two line sequences in lock
// step and, at each difference, searches forward for the nearest pair of equal
// lines that the chosen re-synchronisation judge accepts. The lines skipped on
// the way are counted as added (after side) and deleted or changed (before
// side); the compare driver turns the counts into a row's New, Original,
// Changed, Re-used and Deleted steps.
//
// A text is a byte buffer and its length; the byte at the end is NUL. Its
// lines end with the line separation code (0 CR LF, 1 CR, 2 and 3 LF); once
// linecmpare has cut them, each line is a NUL-terminated string and the next
// line starts after the line's bytes plus 2 (code 0) or 1 (other codes). A
// position at or beyond the end of a text reads as an empty line.
//
// Judges ([NEXTLCHK]): 0..9 ask for that many plus one equal lines in a row,
// 10 is AUTO 1, 11 AUTO 2, 12 AUTO 3 and any larger value AUTO 1.
//
// utf_line_compare.h holds the twins of these functions over UTF-16 units;
// both run the rules of line_walk.h.
#pragma once

#include "platform/progress.h"

// Compares the after text with the before text. Both texts are modified: every
// line end of the code `delimit` becomes NUL bytes. A null text counts as the
// empty text. `delcflg` 1 counts deleted lines as changed, `bdelcflg` 1 counts
// every skipped before line as deleted, `reused` 1 reports the unchanged lines
// as re-used (0 counts them as changed once anything changed), `case_opt` 1
// compares ignoring ASCII case. `progress` (may be null) is pumped after every
// step and, for a text of 0x20000 bytes or more, its label shows the caption it
// held on entry with the percentage done. Polls g_stop_flag after every pump:
// when it is set, logs "linecmpare STOP" and returns the counts so far.
// Returns the changed steps; *same (may be null) gets the unchanged lines when
// `reused` is 1, else 0; *deleted (may be null) the deleted lines.
int linecmpare(char* after, int after_len, char* before, int before_len, int delcflg, int bdelcflg,
               int reused, int delimit, int judge, int case_opt, platform::Progress* progress, int* same,
               int* deleted);

// The search from the differing lines `after` and `before` of texts that end at
// `after_end` and `before_end` (line ends already cut). Adds the skipped lines
// to *added and *deleted and gives in *after_skip and *before_skip the byte
// distances from the given lines to the accepted pair of equal lines, or to the
// ends when none is accepted. `progress` (may be null) is pumped during the
// search. Returns 0.
int line_resync(const char* after, const char* before, const char* after_end, const char* before_end,
                int delimit, int judge, int bdelcflg, int case_opt, int* added, int* deleted,
                int* after_skip, int* before_skip, platform::Progress* progress = nullptr);

// Judges of a candidate pair of equal lines (after, before); 1 accepts it, 0
// rejects it. judge_nlines asks for `lines` more equal pairs after the
// candidate (0 accepts at once; texts that end together also accept).
int judge_nlines(const char* after, const char* before, const char* after_end, const char* before_end,
                 int delimit, int lines, int case_opt);
// AUTO 1: rejects when a later stretch of either side repeats the other side's
// lines from the candidate at least as long as the candidate's own run.
int judge_auto1(const char* after, const char* before, const char* after_end, const char* before_end,
                int delimit, int case_opt);
// AUTO 2: as AUTO 1, but only a strictly longer repeat rejects.
int judge_auto2(const char* after, const char* before, const char* after_end, const char* before_end,
                int delimit, int case_opt);
// AUTO 3: AUTO 2, and a candidate that AUTO 2 rejects is still accepted when
// both sides' first runs are equal and at least 1 and no repeat starts right
// after the line before the candidate. `after_prev` and `before_prev` are the
// lines before the candidate lines, or null when there is none.
int judge_auto3(const char* after, const char* before, const char* after_end, const char* before_end,
                int delimit, int case_opt, const char* after_prev, const char* before_prev);

// 0 when the two lines are equal, non-zero when not, -1 when either is null.
// One trailing CR of each line is ignored; `case_opt` 1 ignores ASCII case.
int line_equal(const char* a, const char* b, int case_opt);

// The distance in bytes from `line` to the next line (never past `end`), 0 when
// `line` is null or at or beyond `end`.
int next_line(const char* line, const char* end, int delimit);
