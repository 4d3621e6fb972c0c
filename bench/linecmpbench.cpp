// Measures the line comparison on two generated large texts: a code-like text
// of N lines (default 200,000) and a copy with scattered changed, inserted and
// deleted lines and moved blocks; then a pair of texts that share no line at
// all (the search's worst case). Each judge runs once per pair over the byte
// texts ("indexed") and over the same texts as UTF-16 units ("utf16"); the
// program prints the time and the lines compared per second.
//
//   linecmpbench [lines] [--literal]
//
// --literal also runs the comparison written over line pointers (the walk that
// the pointer-level functions use, without the line index), for comparison.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "config/text_utils.h"
#include "engine/compare/line_compare.h"
#include "engine/compare/utf_line_compare.h"

namespace {

struct judge_case {
  int judge;
  const char* name;
};
constexpr judge_case kJudges[] = {{0, "1"}, {2, "3"}, {9, "10"}, {10, "AUTO 1"}, {11, "AUTO 2"}, {12, "AUTO 3"}};

std::string code_line(std::mt19937& rng, int n) {
  static const char* kCommon[] = {"}", "{", "return 0;", "break;", "else", "i++;"};
  if (rng() % 7 == 0) return kCommon[rng() % 6];
  char buf[96];
  std::snprintf(buf, sizeof buf, "    value_%d = compute(item_%u, %u) + offset;", n, static_cast<unsigned>(rng() % 5000),
                static_cast<unsigned>(rng() % 100));
  return buf;
}

std::string join(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) {
    s += l;
    s += "\r\n";
  }
  return s;
}

// The base text and an edited copy: about one edit per 100 lines.
void edited_pair(int count, std::string* after, std::string* before) {
  std::mt19937 rng(20240611);
  std::vector<std::string> base;
  base.reserve(count);
  for (int i = 0; i < count; ++i) base.push_back(code_line(rng, i));
  std::vector<std::string> edited;
  edited.reserve(count + count / 50);
  int fresh = count;
  for (std::size_t i = 0; i < base.size(); ++i) {
    const unsigned r = rng() % 1000;
    if (r < 4) {
      edited.push_back(code_line(rng, fresh++));  // changed
    } else if (r < 7) {
      for (unsigned k = 1 + rng() % 5; k > 0; --k) edited.push_back(code_line(rng, fresh++));  // inserted
      edited.push_back(base[i]);
    } else if (r < 10) {
      i += rng() % 5;  // deleted
    } else {
      edited.push_back(base[i]);
    }
  }
  for (int m = 0; m < 40; ++m) {  // moved blocks
    const std::size_t n = 10 + rng() % 40;
    const std::size_t from = rng() % (edited.size() - n);
    std::vector<std::string> block(edited.begin() + from, edited.begin() + from + n);
    edited.erase(edited.begin() + from, edited.begin() + from + n);
    const std::size_t to = rng() % edited.size();
    edited.insert(edited.begin() + to, block.begin(), block.end());
  }
  *after = join(edited);
  *before = join(base);
}

void disjoint_pair(int count, std::string* after, std::string* before) {
  std::vector<std::string> a, b;
  for (int i = 0; i < count; ++i) {
    a.push_back("after line " + std::to_string(i));
    b.push_back("before line " + std::to_string(i));
  }
  *after = join(a);
  *before = join(b);
}

int count_lines(const std::string& s) {
  int n = 0;
  for (std::size_t p = 0; (p = s.find("\r\n", p)) != std::string::npos; p += 2) ++n;
  return n;
}

struct counts {
  int changed, same, deleted;
};

counts run_indexed(std::string after, std::string before, int judge) {
  after.append(5, '\0');
  before.append(5, '\0');
  counts c{};
  c.changed = linecmpare(after.data(), static_cast<int>(after.size() - 5), before.data(),
                         static_cast<int>(before.size() - 5), 0, 0, 1, 0, judge, 0, nullptr, &c.same, &c.deleted);
  return c;
}

// The same comparison over the texts widened to UTF-16 units (they are ASCII,
// so every byte becomes one unit). The widening is timed with it.
counts run_utf16(std::string after, std::string before, int judge) {
  std::u16string a(after.begin(), after.end()), b(before.begin(), before.end());
  const int la = static_cast<int>(a.size()), lb = static_cast<int>(b.size());
  a.append(5, u'\0');
  b.append(5, u'\0');
  counts c{};
  c.changed = utf_linecmpare(a.data(), la, b.data(), lb, 0, 0, 1, 0, judge, 0, nullptr, &c.same, &c.deleted);
  return c;
}

// The same comparison over line pointers: lock step with line_equal, the
// search by line_resync.
counts run_literal(std::string after, std::string before, int judge) {
  const int la = static_cast<int>(after.size()), lb = static_cast<int>(before.size());
  after.append(5, '\0');
  before.append(5, '\0');
  cut_line_end(after.data(), la, 0);
  cut_line_end(before.data(), lb, 0);
  const char *pa = after.data(), *pb = before.data(), *ea = pa + la, *eb = pb + lb;
  int same = 0, added = 0, deleted = 0;
  while (pa < ea || pb < eb) {
    if (pa < ea && pb < eb) {
      if (line_equal(pa, pb, 0) == 0) {
        ++same;
        pa += next_line(pa, ea, 0);
        pb += next_line(pb, eb, 0);
      } else {
        int sa = 0, sb = 0;
        line_resync(pa, pb, ea, eb, 0, judge, 0, 0, &added, &deleted, &sa, &sb);
        pa += sa;
        pb += sb;
      }
    } else if (pa < ea) {
      ++added;
      pa += next_line(pa, ea, 0);
    } else {
      ++deleted;
      pb += next_line(pb, eb, 0);
    }
  }
  return {added, same, deleted};
}

template <class F>
void measure(const char* walk, const judge_case& j, const std::string& after, const std::string& before, F run) {
  const double lines = count_lines(after) + count_lines(before);
  const auto t0 = std::chrono::steady_clock::now();
  const counts c = run(after, before, j.judge);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("  %-8s judge %-7s %10.1f ms %14.0f lines/s   changed %7d same %7d deleted %7d\n", walk, j.name,
              seconds * 1000.0, lines / seconds, c.changed, c.same, c.deleted);
  std::fflush(stdout);
}

void scenario(const char* title, const std::string& after, const std::string& before, bool literal) {
  std::printf("%s: %d after lines, %d before lines, %.1f MB\n", title, count_lines(after), count_lines(before),
              (after.size() + before.size()) / 1e6);
  for (const judge_case& j : kJudges) {
    measure("indexed", j, after, before, run_indexed);
    measure("utf16", j, after, before, run_utf16);
    if (literal) measure("literal", j, after, before, run_literal);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int count = 200000;
  bool literal = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--literal") == 0)
      literal = true;
    else
      count = std::max(100, std::atoi(argv[i]));
  }
  std::string after, before;
  edited_pair(count, &after, &before);
  scenario("scattered edits and moved blocks", after, before, literal);
  disjoint_pair(count / 10, &after, &before);
  scenario("no common line", after, before, literal);
  return 0;
}
