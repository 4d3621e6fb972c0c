#include "engine/compare/line_compare.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "config/settings_block.h"
#include "config/startup.h"
#include "config/fixed_text.h"
#include "config/text_utils.h"
#include "engine/count/stop_flag.h"
#include "engine/compare/line_compare_support.h"
#include "test_support.h"

namespace {

using test::options;
using test::outcome;
using text_buf = test::text_buf<char>;
using cut_lines = test::cut_lines<char>;

outcome compare(const std::string& after, const std::string& before, const options& o,
                platform::Progress* progress = nullptr) {
  return test::compare(after, before, o, progress);
}

outcome reference_compare(const std::string& after, const std::string& before, const options& o) {
  return test::reference_compare(after, before, o);
}

// ---- line_equal and next_line ----

TEST(LineEqual, TrailingCrAndCaseRules) {
  struct row {
    const char *a, *b;
    int case_opt;
    bool equal;
  } rows[] = {
      {"abc", "abc", 0, true},      {"abc", "abd", 0, false},   {"abc\r", "abc", 0, true},
      {"abc\r\r", "abc", 0, false}, {"abc\r\r", "abc\r", 0, false}, {"\r", "", 0, true},
      {"ABC", "abc", 1, true},      {"ABC", "abc", 0, false},   {"ABC", "abc", 2, false},
      {"Ab\r", "aB", 1, true},      {"ab", "abc", 1, false},    {"\x82\xa0", "\x82\xa0", 1, true},
  };
  for (const row& r : rows) {
    EXPECT_EQ(line_equal(r.a, r.b, r.case_opt) == 0, r.equal) << r.a << " / " << r.b << " case " << r.case_opt;
    EXPECT_EQ(line_equal(r.b, r.a, r.case_opt) == 0, r.equal);
  }
  EXPECT_EQ(line_equal(nullptr, "a", 0), -1);
  EXPECT_EQ(line_equal("a", nullptr, 0), -1);
}

TEST(NextLine, StepsByLineEndWidthAndStopsAtTheEnd) {
  const char crlf[] = "ab\0\0cd";  // "ab" CR LF "cd" after cutting, no final line end
  EXPECT_EQ(next_line(crlf, crlf + 6, 0), 4);
  EXPECT_EQ(next_line(crlf + 4, crlf + 6, 0), 2);  // would pass the end by 2
  const char lf[] = "ab\0cd";
  EXPECT_EQ(next_line(lf, lf + 5, 2), 3);
  EXPECT_EQ(next_line(lf + 3, lf + 5, 1), 2);
  EXPECT_EQ(next_line(lf + 5, lf + 5, 2), 0);
  EXPECT_EQ(next_line(lf + 6, lf + 5, 2), 0);
  EXPECT_EQ(next_line(nullptr, lf + 5, 2), 0);
}

// ---- judges ----

TEST(JudgeNlines, CountsEqualLinesAfterTheCandidateAndAcceptsCommonEnd) {
  cut_lines a("c\nd\ne\n", 2), b("c\nd\nX\n", 2), c("c\nd\n", 2);
  EXPECT_EQ(judge_nlines(a[0], b[0], a.end(), b.end(), 2, 0, 0), 1);
  EXPECT_EQ(judge_nlines(a[0], b[0], a.end(), b.end(), 2, 1, 0), 1);
  EXPECT_EQ(judge_nlines(a[0], b[0], a.end(), b.end(), 2, 2, 0), 0);  // e / X differ
  EXPECT_EQ(judge_nlines(a[0], c[0], a.end(), c.end(), 2, 2, 0), 0);  // the before text ends first
  EXPECT_EQ(judge_nlines(c[0], c[0], c.end(), c.end(), 2, 9, 0), 1);  // both end together
  EXPECT_EQ(judge_nlines(a.end(), c.end(), a.end(), c.end(), 2, 5, 0), 1);
}

TEST(JudgeAuto, LaterRepeatsRejectByLength) {
  // After: x q x r, before: x s. The first run (x) is repeated once, as long.
  cut_lines a("x\nq\nx\nr\n", 2), b("x\ns\n", 2);
  EXPECT_EQ(judge_auto1(a[0], b[0], a.end(), b.end(), 2, 0), 0);
  EXPECT_EQ(judge_auto2(a[0], b[0], a.end(), b.end(), 2, 0), 1);
  EXPECT_EQ(judge_auto3(a[0], b[0], a.end(), b.end(), 2, 0, nullptr, nullptr), 1);

  // After: x q x s t, before: x s t. A later stretch (x s t) is longer.
  cut_lines c("x\nq\nx\ns\nt\n", 2), d("x\ns\nt\n", 2);
  EXPECT_EQ(judge_auto1(c[0], d[0], c.end(), d.end(), 2, 0), 0);
  EXPECT_EQ(judge_auto2(c[0], d[0], c.end(), d.end(), 2, 0), 0);
  // AUTO 3 still accepts (both first runs are 1) unless the longer stretch
  // starts right after the line before the candidate.
  EXPECT_EQ(judge_auto3(c[0], d[0], c.end(), d.end(), 2, 0, nullptr, nullptr), 1);
  EXPECT_EQ(judge_auto3(c[0], d[0], c.end(), d.end(), 2, 0, nullptr, "p"), 1);
  EXPECT_EQ(judge_auto3(c[0], d[0], c.end(), d.end(), 2, 0, nullptr, "q"), 0);
}

TEST(JudgeAuto, OtherSideEndingInsideTheFirstRun) {
  // The before side ends inside the first run while the after side goes on.
  cut_lines a("x\ny\nz\n", 2), b("x\ny\n", 2);
  EXPECT_EQ(judge_auto1(a[0], b[0], a.end(), b.end(), 2, 0), 1);
  EXPECT_EQ(judge_auto2(a[0], b[0], a.end(), b.end(), 2, 0), 1);
  // AUTO 3's after walk rejects, but both first runs are 2.
  EXPECT_EQ(judge_auto3(a[0], b[0], a.end(), b.end(), 2, 0, nullptr, nullptr), 1);
  // After: x y x y, before: x y: the repeat starts after "y", the line before
  // the candidate, and is as long as the first run.
  cut_lines c("x\ny\nx\ny\n", 2);
  EXPECT_EQ(judge_auto2(c[0], b[0], c.end(), b.end(), 2, 0), 1);
  EXPECT_EQ(judge_auto3(c[0], b[0], c.end(), b.end(), 2, 0, nullptr, "y"), 0);
  EXPECT_EQ(judge_auto3(c[0], b[0], c.end(), b.end(), 2, 0, nullptr, nullptr), 1);
}

TEST(JudgeAuto, Auto3WalksOnPastARepeatAsLongAsTheFirstRun) {
  // First run x y; the repeat x y after q is as long and does not reject; the
  // longer one x y z after p rejects, and starts right after p.
  cut_lines a("x\ny\nq\nx\ny\np\nx\ny\nz\n", 2), b("x\ny\nz\n", 2);
  EXPECT_EQ(judge_auto1(a[0], b[0], a.end(), b.end(), 2, 0), 0);
  EXPECT_EQ(judge_auto2(a[0], b[0], a.end(), b.end(), 2, 0), 0);
  EXPECT_EQ(judge_auto3(a[0], b[0], a.end(), b.end(), 2, 0, nullptr, "p"), 0);
  EXPECT_EQ(judge_auto3(a[0], b[0], a.end(), b.end(), 2, 0, nullptr, "q"), 0);
  EXPECT_EQ(judge_auto3(a[0], b[0], a.end(), b.end(), 2, 0, nullptr, "y"), 1);
  EXPECT_EQ(judge_auto3(a[0], b[0], a.end(), b.end(), 2, 0, nullptr, nullptr), 1);
  // The before walk sees the after line before the candidate.
  EXPECT_EQ(judge_auto3(b[0], a[0], b.end(), a.end(), 2, 0, "p", nullptr), 0);
  EXPECT_EQ(judge_auto3(b[0], a[0], b.end(), a.end(), 2, 0, nullptr, "p"), 1);
}

TEST(JudgeAuto, CandidateAtAnEnd) {
  cut_lines a("x\n", 2), b("\nx\n", 2);
  // The after end reads as an empty line; the before side still has lines.
  EXPECT_EQ(judge_auto1(a.end(), b[0], a.end(), b.end(), 2, 0), 0);
  EXPECT_EQ(judge_auto3(a.end(), b[0], a.end(), b.end(), 2, 0, nullptr, nullptr), 0);
  EXPECT_EQ(judge_auto2(a.end(), b.end(), a.end(), b.end(), 2, 0), 1);
}

// ---- line_resync ----

TEST(LineResync, SkipsAreByteDistancesAndTheTallyFollowsBdelcflg) {
  // From after X c and before b b2 c: the pair (c, c) is found in stage 2.
  cut_lines a("X\nc\n", 2), b("b\nb2\nc\n", 2);
  for (int bdel : {0, 1}) {
    int added = 10, deleted = 20, skip_a = -1, skip_b = -1;
    EXPECT_EQ(line_resync(a[0], b[0], a.end(), b.end(), 2, 0, bdel, 0, &added, &deleted, &skip_a, &skip_b), 0);
    EXPECT_EQ(skip_a, 2);
    EXPECT_EQ(skip_b, 5);
    EXPECT_EQ(added, 11);
    EXPECT_EQ(deleted, bdel ? 22 : 21);
  }
  // No pair at all: both sides run to their ends.
  cut_lines c("X\nY\n", 2), d("P\n", 2);
  int added = 0, deleted = 0, skip_a = 0, skip_b = 0;
  line_resync(c[0], d[0], c.end(), d.end(), 2, 3, 0, 0, &added, &deleted, &skip_a, &skip_b);
  EXPECT_EQ(skip_a, 4);
  EXPECT_EQ(skip_b, 2);
  EXPECT_EQ(added, 2);
  EXPECT_EQ(deleted, 0);
}

TEST(LineResync, PumpsDuringTheSearch) {
  cut_lines a("X\nY\nZ\nc\n", 2), b("P\nQ\nR\nc\n", 2);
  test::RecordingProgress progress;
  int added = 0, deleted = 0, skip_a = 0, skip_b = 0;
  line_resync(a[0], b[0], a.end(), b.end(), 2, 0, 0, 0, &added, &deleted, &skip_a, &skip_b, &progress);
  EXPECT_GT(progress.pumps, 0);
  EXPECT_EQ(added, 3);
}

// ---- linecmpare ----

// Counts with the re-used flag 1 and [DELCFLG] 0, where the result is the
// added lines.
struct count_row {
  const char* name;
  const char* after;
  const char* before;
  options opt;
  int added, deleted, same;
};

void PrintTo(const count_row& r, std::ostream* os) { *os << r.name; }

class LineCompareCounts : public ::testing::TestWithParam<count_row> {};

TEST_P(LineCompareCounts, AddedDeletedSame) {
  const count_row& r = GetParam();
  const outcome got = compare(r.after, r.before, r.opt);
  EXPECT_EQ(got, (outcome{r.added, r.same, r.deleted}));
  EXPECT_EQ(reference_compare(r.after, r.before, r.opt), got);
}

options judge(int j) {
  options o;
  o.judge = j;
  return o;
}
options with_bdel() {
  options o;
  o.bdelcflg = 1;
  return o;
}
options delimit(int d) {
  options o;
  o.delimit = d;
  return o;
}
options ignore_case(int c) {
  options o;
  o.case_opt = c;
  return o;
}

// Texts of the move case: the lone "c" before X pairs at once with judge "1".
constexpr const char* kMovedAfter = "c\nd\ne\nf\nX\nc\n";
constexpr const char* kMovedBefore = "X\nc\n";
constexpr const char* kEndAfter = "a\nX\n";
constexpr const char* kEndBefore = "a\nb\n\nc\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, LineCompareCounts,
    ::testing::Values(
        count_row{"Equal", "a\nb\nc\n", "a\nb\nc\n", {}, 0, 0, 3},
        count_row{"OneChanged", "a\nX\nc\n", "a\nb\nc\n", {}, 1, 0, 2},
        count_row{"OneChangedBdel", "a\nX\nc\n", "a\nb\nc\n", with_bdel(), 1, 1, 2},
        count_row{"ThreeInserted", "a\nx\ny\nz\nb\n", "a\nb\n", {}, 3, 0, 2},
        count_row{"TwoRemoved", "a\nd\n", "a\nb\nc\nd\n", {}, 0, 2, 2},
        count_row{"ChangedAndRemoved", "a\nX\nc\n", "a\nb\nb2\nc\n", {}, 1, 1, 2},
        count_row{"Judge3RejectsShortPair", "a\nX\nc\nY\ne\nf\n", "a\nb\nc\nd\ne\nf\n", judge(2), 3, 0, 3},
        count_row{"Judge1TakesShortPair", "a\nX\nc\nY\ne\nf\n", "a\nb\nc\nd\ne\nf\n", judge(0), 2, 0, 4},
        count_row{"MoveJudge1", kMovedAfter, kMovedBefore, judge(0), 5, 1, 1},
        count_row{"MoveAuto1", kMovedAfter, kMovedBefore, judge(10), 4, 0, 2},
        count_row{"MoveAuto2", kMovedAfter, kMovedBefore, judge(11), 5, 1, 1},
        count_row{"MoveAuto3", kMovedAfter, kMovedBefore, judge(12), 4, 0, 2},
        count_row{"MoveJudgeAbove12IsAuto1", kMovedAfter, kMovedBefore, judge(40), 4, 0, 2},
        // The after text ends during the search; its end pairs with the empty line.
        count_row{"AfterEndsDuringSearch", "a\nX\n", "a\nb\nc\n", {}, 1, 1, 1},
        count_row{"AfterEndMeetsEmptyLine", kEndAfter, kEndBefore, judge(0), 1, 2, 1},
        count_row{"AfterEndMeetsEmptyLineJudge3", kEndAfter, kEndBefore, judge(2), 1, 2, 1},
        count_row{"BeforeEndsDuringSearch", "a\nb\nc\n", "a\nX\n", {}, 2, 0, 1},
        count_row{"EmptyAfter", "", "a\nb\n", {}, 0, 2, 0},
        count_row{"EmptyBefore", "a\nb\n", "", {}, 2, 0, 0},
        count_row{"BothEmpty", "", "", {}, 0, 0, 0},
        count_row{"TrailingCrIgnored", "a\r\nb\n", "a\nb\r\n", {}, 0, 0, 2},
        count_row{"CrLfCode", "a\r\nX\r\nc\r\n", "a\r\nb\r\nc\r\n", delimit(0), 1, 0, 2},
        count_row{"CrLfCodeOverLfText", "a\nb\n", "a\nc\n", delimit(0), 1, 0, 0},
        count_row{"CrLfCodeLastLineWithoutEnd", "a\r\nb", "a\r\nb\r\n", delimit(0), 0, 0, 2},
        count_row{"CrCode", "a\rX\rc\r", "a\rb\rc\r", delimit(1), 1, 0, 2},
        count_row{"AutoCode", "a\nX\nc\n", "a\nb\nc\n", delimit(3), 1, 0, 2},
        count_row{"CaseIgnored", "ABC\nx\n", "abc\nX\n", ignore_case(1), 0, 0, 2},
        count_row{"CaseKept", "ABC\nx\n", "abc\nx\n", ignore_case(0), 1, 0, 1},
        // Long lines: letters folded in every position; bytes of 0x80 and above never.
        count_row{"CaseIgnoredLongLines", "abcdefghijklmnopqrstuvwxyz_0123456789@[`{\nq\xe1\x82\xe1x\n",
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789@[`{\nQ\xc1\x82\xc1X\n", ignore_case(1), 1, 0, 1},
        count_row{"CaseOptionTwoIsExact", "ABC\n", "abc\n", ignore_case(2), 1, 0, 0}),
    [](const ::testing::TestParamInfo<count_row>& info) { return info.param.name; });

TEST(LineCompare, ResultCombinesTheSettings) {
  // One added and one deleted line among two unchanged ones.
  const char* after = "a\nX\nc\n";
  const char* before = "a\nb\nb2\nc\n";
  struct row {
    int delcflg, reused;
    outcome expected;
  } rows[] = {
      {0, 1, {1, 2, 1}},
      {1, 1, {2, 2, 1}},
      {0, 0, {3, 0, 1}},  // a changed module counts its unchanged lines as changed
      {1, 0, {4, 0, 1}},
  };
  for (const row& r : rows) {
    options o;
    o.delcflg = r.delcflg;
    o.reused = r.reused;
    EXPECT_EQ(compare(after, before, o), r.expected) << "delcflg " << r.delcflg << " reused " << r.reused;
  }
  options o;
  o.reused = 0;
  EXPECT_EQ(compare("a\nb\n", "a\nb\n", o), (outcome{0, 0, 0}));  // unchanged: nothing is changed
  EXPECT_EQ(compare("a\nc\n", "a\nb\nc\n", o), (outcome{0, 0, 1}));  // only deleted lines
  o.delcflg = 1;
  EXPECT_EQ(compare("a\nc\n", "a\nb\nc\n", o), (outcome{3, 0, 1}));
}

TEST(LineCompare, AbsentTextsAndNullOutputs) {
  text_buf b("a\nb\nc\n");
  int same = -1, deleted = -1;
  EXPECT_EQ(linecmpare(nullptr, 0, b.data(), b.length, 1, 0, 1, 2, 0, 0, nullptr, &same, &deleted), 3);
  EXPECT_EQ(same, 0);
  EXPECT_EQ(deleted, 3);
  text_buf a("a\nb\n");
  EXPECT_EQ(linecmpare(a.data(), a.length, nullptr, 7, 0, 0, 1, 2, 0, 0, nullptr, nullptr, nullptr), 2);
  EXPECT_EQ(linecmpare(nullptr, 0, nullptr, 0, 0, 0, 0, 2, 12, 0, nullptr, &same, &deleted), 0);
  EXPECT_EQ(deleted, 0);
}

TEST(LineCompare, CutsTheLineEndsInPlace) {
  text_buf a("a\r\nb\r\n"), b("a\r\nb\r\n");
  linecmpare(a.data(), a.length, b.data(), b.length, 0, 0, 1, 0, 0, 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(a.units.substr(0, 6), std::string("a\0\0b\0\0", 6));
}

// A progress whose label can be read back.
class LabelProgress : public test::RecordingProgress {
 public:
  void get_label(char* out, std::size_t size) const override {
    copy_cut(out, size, labels.empty() ? "" : labels.back().c_str());
  }
};

std::string numbered_lines(int count, const char* prefix) {
  std::string s;
  for (int i = 0; i < count; ++i) s += std::string(prefix) + std::to_string(i) + " some text of the line\n";
  return s;
}

TEST(LineCompare, LargeTextsShowThePercentageAfterTheCaption) {
  std::string before = numbered_lines(6000, "line ");  // well over 0x20000 bytes
  ASSERT_GE(before.size(), 0x20000u);
  std::string after = before;
  after.replace(after.find("line 3000 "), 4, "LINE");
  LabelProgress progress;
  progress.set_label("File\nNo.     1 Analyzing");
  options o;
  EXPECT_EQ(compare(after, before, o, &progress), (outcome{1, 5999, 0}));
  ASSERT_GE(progress.labels.size(), 3u);
  EXPECT_EQ(progress.labels[1], "File\nNo.     1 Analyzing    1%");
  EXPECT_EQ(progress.labels.back(), "File\nNo.     1 Analyzing  100%");
  EXPECT_GE(progress.pumps, 6000);
}

TEST(LineCompare, SmallTextsLeaveTheLabel) {
  LabelProgress progress;
  progress.set_label("caption");
  compare("a\nb\n", "a\nc\n", options{}, &progress);
  EXPECT_EQ(progress.labels.size(), 1u);
  EXPECT_GT(progress.pumps, 0);
}

class LineCompareStop : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_logmode_ = g_sys_settings.logmode;
    copy_cut(saved_folder_, g_program_folder);
    copy_cut(g_program_folder, dir_.path().c_str());
    g_sys_settings.logmode = 1;
  }
  void TearDown() override {
    set_stop(0);
    g_sys_settings.logmode = saved_logmode_;
    copy_cut(g_program_folder, saved_folder_);
  }
  test::ScratchDir dir_;
  std::int32_t saved_logmode_ = 0;
  char saved_folder_[kPathSize];
};

TEST_F(LineCompareStop, StopsAfterThePumpThatSetTheFlagAndLogs) {
  test::RecordingProgress progress;
  progress.on_pump = [](int pumps) {
    if (pumps == 3) set_stop(1);
  };
  std::string text = "a\nb\nc\nd\ne\nf\n";
  options o;
  o.delcflg = 1;
  // Three equal lines are counted; the rest of the texts is left.
  EXPECT_EQ(compare(text, text, o, &progress), (outcome{0, 3, 0}));
  EXPECT_EQ(progress.pumps, 3);
  const std::string log = test::read_bytes(dir_.file("mirtolumo.log"));
  EXPECT_NE(log.find(",linecmpare STOP\r\n"), std::string::npos) << log;
}

TEST_F(LineCompareStop, NoPumpOnceOneTextHasEnded) {
  test::RecordingProgress progress;
  compare("a\n", "a\nb\nc\nd\n", options{}, &progress);
  EXPECT_EQ(progress.pumps, 1);
}

// ---- stretches of one repeated line ----

std::string repeated(const char* line, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += std::string(line) + "\n";
  return s;
}

std::u16string widened(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Both forms of a text give the same counts, as the rules written out do.
outcome compare_both(const std::string& after, const std::string& before, const options& o) {
  const outcome bytes = compare(after, before, o);
  EXPECT_EQ(test::compare(widened(after), widened(before), o), bytes) << "judge " << o.judge;
  return bytes;
}

// A stretch of n lines x after a head line, and a copy with a line inserted
// at n/10 and three lines replaced by one at n/4.
void stretch_pair(int n, std::string* after, std::string* before) {
  *before = "int f(void)\n" + repeated("  x++;", n);
  *after = "int f(void)\n" + repeated("  x++;", n / 10) + "  y = 1;\n" + repeated("  x++;", n / 4 - n / 10 - 1) +
           "  z = 2;\n" + repeated("  x++;", n - n / 4 - 2);
}

TEST(LineCompareRepeatedLines, ClassesInEachAutoMode) {
  struct row {
    const char* name;
    int n;  // lines of the stretch
    int judge;
    outcome expected;  // the added lines (the result with re-used 1), same, deleted
  } rows[] = {
      {"x40", 40, 10, {7, 33, 8}},    {"x40", 40, 11, {7, 33, 8}},    {"x40", 40, 12, {2, 38, 3}},
      {"x100", 100, 10, {16, 84, 17}}, {"x100", 100, 11, {16, 84, 17}}, {"x100", 100, 12, {2, 98, 3}},
  };
  for (const row& r : rows) {
    std::string after, before;
    stretch_pair(r.n, &after, &before);
    const options o = judge(r.judge);
    EXPECT_EQ(compare_both(after, before, o), r.expected) << r.name << " judge " << r.judge;
    EXPECT_EQ(reference_compare(after, before, o), r.expected) << r.name << " judge " << r.judge;
  }
}

// Texts made of stretches of a few lines, edited by stretches: the indexed
// walk takes whole stretches at a time and must count as the rules do.
TEST(LineCompareRepeatedLines, StretchesAgreeWithTheRules) {
  std::mt19937 rng(4242);
  static const char* kLines[] = {"x", "y", "", "}"};
  int kinds = 4, longest = 30;
  auto stretches = [&](int count) {
    std::vector<std::string> v;
    while (static_cast<int>(v.size()) < count) v.insert(v.end(), 1 + rng() % longest, kLines[rng() % kinds]);
    return v;
  };
  auto join = [](const std::vector<std::string>& v) {
    std::string s;
    for (const auto& l : v) s += l + "\n";
    return s;
  };
  for (int round = 0; round < 600; ++round) {
    kinds = 2 + static_cast<int>(rng() % 3);
    longest = 2 + static_cast<int>(rng() % 30);
    const std::vector<std::string> base = stretches(20 + static_cast<int>(rng() % 200));
    std::vector<std::string> edited = base;
    for (int e = 0; e < 4; ++e) {
      const std::size_t at = rng() % edited.size();
      const std::vector<std::string> piece = stretches(1 + static_cast<int>(rng() % 12));
      if (rng() % 2 == 0) edited.erase(edited.begin() + at, edited.begin() + std::min(edited.size(), at + rng() % 12));
      edited.insert(edited.begin() + std::min(at, edited.size()), piece.begin(), piece.end());
    }
    options o = test::random_options(rng);
    o.judge = 10 + static_cast<int>(rng() % 3);
    o.delimit = 2;
    const std::string after = join(edited), before = join(base);
    ASSERT_EQ(compare_both(after, before, o), reference_compare(after, before, o))
        << "round " << round << " judge " << o.judge << "\nafter:\n" << after << "\nbefore:\n" << before;
  }
}

// 20,000 equal lines: the search after the inserted line meets candidates by
// the hundred thousand, which AUTO 1 and 2 all reject (the stretch goes on
// longer further down); once the judge has been asked about its allowance of
// them, the search ends at the first, the pair the judge "1" takes. AUTO 3
// accepts that pair itself.
TEST(LineCompareRepeatedLines, LongStretchEndsInEachAutoMode) {
  std::string after, before;
  stretch_pair(20000, &after, &before);
  struct row {
    int judge;
    outcome expected;
  } rows[] = {{0, {2, 19998, 3}}, {10, {2, 19998, 3}}, {11, {2, 19998, 3}}, {12, {2, 19998, 3}}};
  for (const row& r : rows) EXPECT_EQ(compare_both(after, before, judge(r.judge)), r.expected) << "judge " << r.judge;
}

// ---- the indexed walk against the rules written out ----

std::string random_text(std::mt19937& rng, int lines, int alphabet, const char* line_end) {
  static const char* kWords[] = {"a", "b", "c", "}", "", "A", "b\r", "{", "d", "e", "x = 1;", "X = 1;"};
  std::string s;
  for (int i = 0; i < lines; ++i) s += std::string(kWords[rng() % alphabet]) + line_end;
  if (lines > 0 && rng() % 4 == 0) s.resize(s.size() - std::strlen(line_end));  // last line without its end
  return s;
}

TEST(LineCompareEquivalence, RandomSmallTexts) {
  std::mt19937 rng(12345);
  const char* ends[] = {"\r\n", "\r", "\n", "\n"};
  for (int round = 0; round < 6000; ++round) {
    const options o = test::random_options(rng);
    const int alphabet = 2 + static_cast<int>(rng() % 11);
    const std::string after = random_text(rng, static_cast<int>(rng() % 16), alphabet, ends[o.delimit]);
    const std::string before = random_text(rng, static_cast<int>(rng() % 16), alphabet, ends[o.delimit]);
    ASSERT_EQ(compare(after, before, o), reference_compare(after, before, o))
        << "round " << round << " judge " << o.judge << " delimit " << o.delimit << " case " << o.case_opt
        << "\nafter:\n" << after << "\nbefore:\n" << before;
  }
}

TEST(LineCompareEquivalence, EditedLongerTexts) {
  std::mt19937 rng(777);
  for (int round = 0; round < 120; ++round) {
    std::vector<std::string> base;
    for (int i = 0; i < 200; ++i)
      base.push_back(rng() % 5 == 0 ? std::string("}") : "line " + std::to_string(rng() % 60));
    std::vector<std::string> edited = base;
    for (int e = 0; e < 8; ++e) {
      const std::size_t at = rng() % edited.size();
      switch (rng() % 4) {
        case 0: edited[at] = "changed " + std::to_string(e); break;
        case 1: edited.insert(edited.begin() + at, 1 + rng() % 4, "new " + std::to_string(e)); break;
        case 2: edited.erase(edited.begin() + at, edited.begin() + std::min(edited.size(), at + 1 + rng() % 6)); break;
        default: {  // move a block to the front
          const std::size_t n = std::min<std::size_t>(edited.size() - at, 1 + rng() % 10);
          std::vector<std::string> block(edited.begin() + at, edited.begin() + at + n);
          edited.erase(edited.begin() + at, edited.begin() + at + n);
          edited.insert(edited.begin(), block.begin(), block.end());
        }
      }
    }
    auto join = [](const std::vector<std::string>& v) {
      std::string s;
      for (const auto& l : v) s += l + "\n";
      return s;
    };
    options o;
    o.judge = static_cast<int>(rng() % 13);
    o.bdelcflg = static_cast<int>(rng() % 2);
    const std::string after = join(edited), before = join(base);
    ASSERT_EQ(compare(after, before, o), reference_compare(after, before, o)) << "round " << round << " judge " << o.judge;
  }
}

}  // namespace
