// Shared helpers of the line comparison tests, for byte texts (char) and
// UTF-16 texts (char16_t): a text buffer as the compare driver hands it over,
// the options and outcome of one comparison, the comparison itself, and a
// reference comparison written directly from its rules on top of the
// pointer-level functions (next_line, line_equal, line_resync and their
// utf_ twins), against which linecmpare's indexed walk is checked.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "config/text_utils.h"
#include "engine/compare/line_compare.h"
#include "engine/compare/utf_line_compare.h"
#include "platform/progress.h"

namespace test {

// The text, then five zero units.
template <class U>
struct text_buf {
  explicit text_buf(const std::basic_string<U>& s)
      : units(s + std::basic_string<U>(5, U(0))), length(static_cast<int>(s.size())) {}
  U* data() { return units.data(); }
  const U* end() const { return units.data() + length; }
  std::basic_string<U> units;
  int length;
};

struct options {
  int judge = 0;
  int bdelcflg = 0;
  int delcflg = 0;
  int reused = 1;
  int delimit = 2;
  int case_opt = 0;
};

struct outcome {
  int result, same, deleted;
  bool operator==(const outcome&) const = default;
};

// Options drawn at random: any judge (also beyond 12), line separation code,
// case option and flag.
template <class Rng>
options random_options(Rng& rng) {
  options o;
  o.judge = static_cast<int>(rng() % 14);
  o.delimit = static_cast<int>(rng() % 4);
  o.case_opt = static_cast<int>(rng() % 2);
  o.bdelcflg = static_cast<int>(rng() % 2);
  o.delcflg = static_cast<int>(rng() % 2);
  o.reused = static_cast<int>(rng() % 2);
  return o;
}

inline std::ostream& operator<<(std::ostream& os, const outcome& o) {
  return os << "{result " << o.result << ", same " << o.same << ", deleted " << o.deleted << "}";
}

// The byte functions and their UTF-16 twins under one name each.
inline int cmp_text(char* a, int al, char* b, int bl, const options& o, platform::Progress* p, int* same,
                    int* deleted) {
  return linecmpare(a, al, b, bl, o.delcflg, o.bdelcflg, o.reused, o.delimit, o.judge, o.case_opt, p, same,
                    deleted);
}
inline int cmp_text(char16_t* a, int al, char16_t* b, int bl, const options& o, platform::Progress* p, int* same,
                    int* deleted) {
  return utf_linecmpare(a, al, b, bl, o.delcflg, o.bdelcflg, o.reused, o.delimit, o.judge, o.case_opt, p, same,
                        deleted);
}
inline void cut_ends(char* t, int n, int code) { cut_line_end(t, n, code); }
inline void cut_ends(char16_t* t, int n, int code) { utf_cut_line_end(t, n, code); }
inline int next_of(const char* l, const char* e, int d) { return next_line(l, e, d); }
inline int next_of(const char16_t* l, const char16_t* e, int d) { return utf_next_line(l, e, d); }
inline int equal_of(const char* a, const char* b, int c) { return line_equal(a, b, c); }
inline int equal_of(const char16_t* a, const char16_t* b, int c) { return utf_line_equal(a, b, c); }
inline void resync_of(const char* a, const char* b, const char* ae, const char* be, const options& o, int* added,
                      int* deleted, int* sa, int* sb) {
  line_resync(a, b, ae, be, o.delimit, o.judge, o.bdelcflg, o.case_opt, added, deleted, sa, sb);
}
inline void resync_of(const char16_t* a, const char16_t* b, const char16_t* ae, const char16_t* be,
                      const options& o, int* added, int* deleted, int* sa, int* sb) {
  utf_line_resync(a, b, ae, be, o.delimit, o.judge, o.bdelcflg, o.case_opt, added, deleted, sa, sb);
}

template <class U>
outcome compare(const std::basic_string<U>& after, const std::basic_string<U>& before, const options& o,
                platform::Progress* progress = nullptr) {
  text_buf<U> a(after), b(before);
  outcome r{};
  r.result = cmp_text(a.data(), a.length, b.data(), b.length, o, progress, &r.same, &r.deleted);
  return r;
}

template <class U>
outcome reference_compare(const std::basic_string<U>& after, const std::basic_string<U>& before,
                          const options& o) {
  text_buf<U> a(after), b(before);
  cut_ends(a.data(), a.length, o.delimit);
  cut_ends(b.data(), b.length, o.delimit);
  const U *pa = a.data(), *pb = b.data();
  int same = 0, added = 0, deleted = 0;
  while (pa < a.end() || pb < b.end()) {
    if (pa < a.end() && pb < b.end()) {
      if (equal_of(pa, pb, o.case_opt) == 0) {
        ++same;
        pa += next_of(pa, a.end(), o.delimit);
        pb += next_of(pb, b.end(), o.delimit);
      } else {
        int skip_a = 0, skip_b = 0;
        resync_of(pa, pb, a.end(), b.end(), o, &added, &deleted, &skip_a, &skip_b);
        pa += skip_a;
        pb += skip_b;
      }
    } else if (pa < a.end()) {
      ++added;
      pa += next_of(pa, a.end(), o.delimit);
    } else {
      ++deleted;
      pb += next_of(pb, b.end(), o.delimit);
    }
  }
  int result = added + (o.delcflg == 1 ? deleted : 0);
  if (o.reused != 1 && result >= 1) result += same;
  return {result, o.reused == 1 ? same : 0, deleted};
}

// Cut lines of one text, for the pointer-level functions.
template <class U>
struct cut_lines {
  cut_lines(const std::basic_string<U>& s, int delimit) : buf(s) {
    cut_ends(buf.data(), buf.length, delimit);
    for (const U* p = buf.data(); p < buf.end(); p += next_of(p, buf.end(), delimit)) lines.push_back(p);
  }
  const U* operator[](std::size_t i) const { return i < lines.size() ? lines[i] : buf.end(); }
  const U* end() const { return buf.end(); }
  text_buf<U> buf;
  std::vector<const U*> lines;
};

}  // namespace test
