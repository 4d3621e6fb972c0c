// The UTF-16 twins of the line comparison (see utf_line_compare.h): the rules
// of line_walk.h instantiated over 16-bit units.
#include "engine/compare/utf_line_compare.h"

#include "engine/compare/line_units.h"
#include "engine/compare/line_walk.h"

// The walk itself is line_units::next_line; this twin only fixes the unit type, so the distance it
// returns counts 16-bit units, not bytes.
int utf_next_line(const char16_t* line, const char16_t* end, int delimit) {
  return line_units::next_line(line, end, delimit);
}

int utf_line_equal(const char16_t* a, const char16_t* b, int case_opt) {
  return line_units::line_equal(a, b, case_opt);
}

// All four judges share line_walk::judge_lines. The argument after case_opt picks the judge: 0 for
// a fixed line count, 1 to 3 for the AUTO judges. lines comes after it, so the order differs from
// this function's own parameters.
int utf_judge_nlines(const char16_t* after, const char16_t* before, const char16_t* after_end,
                     const char16_t* before_end, int delimit, int lines, int case_opt) {
  return line_walk::judge_lines<char16_t>(after, before, after_end, before_end, delimit, case_opt, 0, lines,
                                          nullptr, nullptr);
}

int utf_judge_auto1(const char16_t* after, const char16_t* before, const char16_t* after_end,
                    const char16_t* before_end, int delimit, int case_opt) {
  return line_walk::judge_lines<char16_t>(after, before, after_end, before_end, delimit, case_opt, 1, 0, nullptr,
                                          nullptr);
}

int utf_judge_auto2(const char16_t* after, const char16_t* before, const char16_t* after_end,
                    const char16_t* before_end, int delimit, int case_opt) {
  return line_walk::judge_lines<char16_t>(after, before, after_end, before_end, delimit, case_opt, 2, 0, nullptr,
                                          nullptr);
}

// Only AUTO 3 passes the lines before the candidate pair; the other judges pass null for both.
int utf_judge_auto3(const char16_t* after, const char16_t* before, const char16_t* after_end,
                    const char16_t* before_end, int delimit, int case_opt, const char16_t* after_prev,
                    const char16_t* before_prev) {
  return line_walk::judge_lines<char16_t>(after, before, after_end, before_end, delimit, case_opt, 3, 0,
                                          after_prev, before_prev);
}

// resync_lines is instantiated over char16_t, so added, deleted and both skips come back in units.
int utf_line_resync(const char16_t* after, const char16_t* before, const char16_t* after_end,
                    const char16_t* before_end, int delimit, int judge, int bdelcflg, int case_opt, int* added,
                    int* deleted, int* after_skip, int* before_skip, platform::Progress* progress) {
  return line_walk::resync_lines<char16_t>(after, before, after_end, before_end, delimit, judge, bdelcflg,
                                           case_opt, added, deleted, after_skip, before_skip, progress);
}

// compare_text takes its unit type from the char16_t pointers. The text passed here is what it
// logs when it sees g_stop_flag set after a pump; it then returns the counts reached so far.
int utf_linecmpare(char16_t* after, int after_units, char16_t* before, int before_units, int delcflg, int bdelcflg,
                   int reused, int delimit, int judge, int case_opt, platform::Progress* progress, int* same,
                   int* deleted) {
  return line_walk::compare_text(after, after_units, before, before_units, delcflg, bdelcflg, reused, delimit,
                                 judge, case_opt, progress, "utf_linecmpare STOP", same, deleted);
}
