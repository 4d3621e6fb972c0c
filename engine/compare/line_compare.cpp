// Line comparison of two cleaned byte texts (see line_compare.h). The rules
// live in line_walk.h, written once for byte and UTF-16 texts: linecmpare
// cuts the line ends, indexes the lines of both texts once (line_index.h) and
// runs the lock-step walk and the re-synchronisation search over line
// identities; when the index cannot be allocated it runs the same rules over
// line pointers. The pointer-level functions (line_resync, the judges) walk
// line pointers.
#include "engine/compare/line_compare.h"

#include "engine/compare/line_units.h"
#include "engine/compare/line_walk.h"

int next_line(const char* line, const char* end, int delimit) { return line_units::next_line(line, end, delimit); }

int line_equal(const char* a, const char* b, int case_opt) { return line_units::line_equal(a, b, case_opt); }

int judge_nlines(const char* after, const char* before, const char* after_end, const char* before_end,
                 int delimit, int lines, int case_opt) {
  return line_walk::judge_lines<char>(after, before, after_end, before_end, delimit, case_opt, 0, lines, nullptr,
                                      nullptr);
}

int judge_auto1(const char* after, const char* before, const char* after_end, const char* before_end,
                int delimit, int case_opt) {
  return line_walk::judge_lines<char>(after, before, after_end, before_end, delimit, case_opt, 1, 0, nullptr,
                                      nullptr);
}

int judge_auto2(const char* after, const char* before, const char* after_end, const char* before_end,
                int delimit, int case_opt) {
  return line_walk::judge_lines<char>(after, before, after_end, before_end, delimit, case_opt, 2, 0, nullptr,
                                      nullptr);
}

int judge_auto3(const char* after, const char* before, const char* after_end, const char* before_end,
                int delimit, int case_opt, const char* after_prev, const char* before_prev) {
  return line_walk::judge_lines<char>(after, before, after_end, before_end, delimit, case_opt, 3, 0, after_prev,
                                      before_prev);
}

int line_resync(const char* after, const char* before, const char* after_end, const char* before_end,
                int delimit, int judge, int bdelcflg, int case_opt, int* added, int* deleted,
                int* after_skip, int* before_skip, platform::Progress* progress) {
  return line_walk::resync_lines<char>(after, before, after_end, before_end, delimit, judge, bdelcflg, case_opt,
                                       added, deleted, after_skip, before_skip, progress);
}

int linecmpare(char* after, int after_len, char* before, int before_len, int delcflg, int bdelcflg,
               int reused, int delimit, int judge, int case_opt, platform::Progress* progress, int* same,
               int* deleted) {
  return line_walk::compare_text(after, after_len, before, before_len, delcflg, bdelcflg, reused, delimit, judge,
                                 case_opt, progress, "linecmpare STOP", same, deleted);
}
