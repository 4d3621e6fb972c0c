// Measures the line comparison on two generated large texts: a code-like text
// of N lines (default 200,000) and a copy with scattered changed, inserted and
// deleted lines and moved blocks; then a pair of texts that share no line at
// all (the search's worst case). Each judge runs once per pair over the byte
// texts ("indexed") and over the same texts as UTF-16 units ("utf16"); the
// program prints the time and the lines compared per second.
//
//   linecmpbench [lines] [--literal]
//   linecmpbench --repeated [lines]
//   linecmpbench --pair AFTER BEFORE
//
// --literal also runs the comparison written over line pointers (the walk that
// the pointer-level functions use, without the line index), for comparison.
//
// --repeated measures the AUTO judges where one line repeats: stretches of
// `lines` equal lines (default 20,000) against copies with a few changes, and
// a table whose rows change every hundred rows. --pair measures them on a real
// pair: two files, or two folders whose source files of the same relative path
// are paired, compared as they stand (with their comments and blank lines,
// which a compare run removes first: stepbench measures that). Both print,
// for the judge "1" and AUTO 1 to 3, the time over the byte texts and over
// the same texts as UTF-16 units, and each AUTO time as a multiple of the
// judge "1" time of the same form.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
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

// ---- the AUTO judges beside the judge "1" ----

using text_pairs = std::vector<std::pair<std::string, std::string>>;

// Milliseconds to compare every pair with one judge, in one form.
template <class F>
double time_pairs(const text_pairs& pairs, int judge, F run) {
  const auto t0 = std::chrono::steady_clock::now();
  for (const auto& [after, before] : pairs) run(after, before, judge);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void auto_scenario(const char* title, const text_pairs& pairs) {
  long long lines = 0;
  for (const auto& [after, before] : pairs) lines += count_lines(after) + count_lines(before);
  std::printf("%s: %zu pairs, %lld lines\n", title, pairs.size(), lines);
  const double one_bytes = time_pairs(pairs, 0, run_indexed);
  const double one_units = time_pairs(pairs, 0, run_utf16);
  for (int judge : {0, 10, 11, 12}) {
    const double bytes = judge == 0 ? one_bytes : time_pairs(pairs, judge, run_indexed);
    const double units = judge == 0 ? one_units : time_pairs(pairs, judge, run_utf16);
    std::printf("  judge %-7s bytes %10.2f ms (%5.2fx)   utf16 %10.2f ms (%5.2fx)\n",
                judge == 0 ? "1" : judge == 10 ? "AUTO 1" : judge == 11 ? "AUTO 2" : "AUTO 3", bytes,
                bytes / one_bytes, units, units / one_units);
    std::fflush(stdout);
  }
}

// `count` lines `line` after `head`, every line ended by CR LF.
std::vector<std::string> stretch(const char* head, const char* line, int count) {
  std::vector<std::string> v(1, head);
  v.insert(v.end(), count, line);
  return v;
}

void repeated_scenarios(int count) {
  {  // a line inserted at a tenth, three lines replaced by one at a quarter
    const std::vector<std::string> before = stretch("int f(void)", "  x++;", count);
    std::vector<std::string> after = before;
    after.insert(after.begin() + count / 10, "  y = 1;");
    after.erase(after.begin() + count / 4, after.begin() + count / 4 + 3);
    after.insert(after.begin() + count / 4, "  z = 2;");
    auto_scenario("one statement repeated, a line inserted and three replaced by one", {{join(after), join(before)}});
  }
  {  // a form module: three lines changed, one removed
    const std::vector<std::string> before = stretch("Public Sub Deep()", "If a Then", count);
    std::vector<std::string> after = before;
    after[count / 5] = "If b Then";
    after[count / 2] = "If c Then";
    after[count * 4 / 5] = "If d Then";
    after.erase(after.begin() + count * 2 / 3);
    auto_scenario("a form module of one repeated line, four lines changed", {{join(after), join(before)}});
  }
  {  // a table: two rows changed, two removed, one added
    const std::vector<std::string> before = stretch("static const int table[] = {", "0,", count);
    std::vector<std::string> after = before;
    after[count / 3] = "1,";
    after[count / 2] = "2,";
    after.erase(after.begin() + count * 3 / 5, after.begin() + count * 3 / 5 + 2);
    after.insert(after.begin() + count * 4 / 5, "3,");
    auto_scenario("a table of one repeated row, five rows changed", {{join(after), join(before)}});
  }
  {  // a table whose rows change every hundred rows
    const std::vector<std::string> before = stretch("static const int table[] = {", "0,", count);
    std::vector<std::string> after = before;
    for (int i = 50; i < count; i += 100) after[i] = "1,";
    auto_scenario("a table of one repeated row, a row changed every 100 rows", {{join(after), join(before)}});
  }
}

// A file's text with its lines ended by CR LF, as the measured comparisons
// cut them (a CR of a line end is dropped, a lone CR stays in its line).
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string text;
  text.reserve(raw.size() + raw.size() / 16);
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    if (raw[i] == '\n') text += '\r';
    text += raw[i];
  }
  return text;
}

bool source_file(const std::filesystem::path& path) {
  static const char* kExtensions[] = {".c",  ".h",   ".cc",  ".cpp", ".cxx", ".hpp", ".cs",  ".java",
                                      ".js", ".ts",  ".py",  ".sh",  ".sql", ".frm", ".bas", ".cls"};
  const std::string ext = path.extension().string();
  return std::any_of(std::begin(kExtensions), std::end(kExtensions), [&](const char* e) { return ext == e; });
}

// Two files, or the source files of the same relative path in two folders.
text_pairs real_pairs(const char* after, const char* before) {
  namespace fs = std::filesystem;
  text_pairs pairs;
  std::error_code ec;
  if (!fs::is_directory(after, ec)) {
    pairs.emplace_back(read_file(after), read_file(before));
    return pairs;
  }
  std::vector<fs::path> names;
  for (fs::recursive_directory_iterator it(after, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || !source_file(it->path())) continue;
    const fs::path rel = fs::relative(it->path(), after, ec);
    if (fs::is_regular_file(fs::path(before) / rel, ec)) names.push_back(rel);
  }
  std::sort(names.begin(), names.end());
  for (const fs::path& rel : names)
    pairs.emplace_back(read_file(fs::path(after) / rel), read_file(fs::path(before) / rel));
  return pairs;
}

int auto_main(int argc, char** argv) {
  if (std::strcmp(argv[1], "--pair") == 0) {
    if (argc != 4) return 2;
    const std::string title = std::string(argv[2]) + " against " + argv[3];
    auto_scenario(title.c_str(), real_pairs(argv[2], argv[3]));
    return 0;
  }
  repeated_scenarios(argc > 2 ? std::max(100, std::atoi(argv[2])) : 20000);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && (std::strcmp(argv[1], "--repeated") == 0 || std::strcmp(argv[1], "--pair") == 0)) {
    if (auto_main(argc, argv) == 0) return 0;
    std::fprintf(stderr, "usage: linecmpbench [lines] [--literal] | --repeated [lines] | --pair AFTER BEFORE\n");
    return 2;
  }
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
