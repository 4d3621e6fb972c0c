// The UTF-16 line comparison steps by units: its counts are those of the byte
// comparison for the same lines, its indexed walk agrees with the rules
// written out over the pointer-level twins, and units whose bytes look like
// line ends, zero bytes or ASCII letters stay what they are.
#include "engine/compare/utf_line_compare.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "config/settings_fixture.h"
#include "engine/compare/line_compare.h"
#include "engine/compare/line_compare_support.h"
#include "engine/count/stop_flag.h"
#include "test_support.h"

namespace {

using test::options;
using test::outcome;

// A line as a Shift_JIS byte text and as UTF-16 units; equal lines are equal
// in both forms, and so are lines that differ only in ASCII case.
struct twin_word {
  const char* bytes;
  const char16_t* units;
};

constexpr twin_word kWords[] = {
    {"a", u"a"},
    {"A", u"A"},
    {"b\r", u"b\r"},
    {"", u""},
    {"}", u"}"},
    {"x = 1;", u"x = 1;"},
    {"\x82\xa0", u"\u3042"},          // a kana
    {"\x94\x5c", u"\u80FD"},          // a character whose second byte is 0x5C
    {"\x82\x81", u"\uFF41"},          // full-width a: no case folding
    {"\x82\x60", u"\uFF21"},          // full-width A
    {"x\x81\x40y", u"x\u3000y"},      // full-width blank
    {"\x83\xbf", u"\u0161"},          // a unit whose low byte is 'a'
    {"\x83\x9f", u"\u0141"},          // a unit whose low byte is 'A'
    {"\x88\x9f", u"\u0D0A"},          // a unit whose bytes are CR and LF
    {"\x88\xea", u"\u4E00"},          // a unit whose low byte is zero
    {"\x88\xeb\r", u"\u0A0D\r"},      // a unit whose bytes are LF and CR, then a CR
};
constexpr const char* kByteEnds[] = {"\r\n", "\r", "\n", "\n"};
constexpr const char16_t* kUnitEnds[] = {u"\r\n", u"\r", u"\n", u"\n"};

struct twin_text {
  std::string bytes;
  std::u16string units;
};

twin_text random_text(std::mt19937& rng, int lines, int alphabet, int delimit) {
  twin_text t;
  for (int i = 0; i < lines; ++i) {
    const twin_word& w = kWords[rng() % alphabet];
    t.bytes += std::string(w.bytes) + kByteEnds[delimit];
    t.units += std::u16string(w.units) + kUnitEnds[delimit];
  }
  if (lines > 0 && rng() % 4 == 0) {  // last line without its end
    t.bytes.resize(t.bytes.size() - std::char_traits<char>::length(kByteEnds[delimit]));
    t.units.resize(t.units.size() - std::char_traits<char16_t>::length(kUnitEnds[delimit]));
  }
  return t;
}

TEST(UtfLinecmpare, RandomTextsCountAsTheirShiftJisFormsAndAsTheRules) {
  std::mt19937 rng(4242);
  constexpr int kAlphabet = static_cast<int>(std::size(kWords));
  for (int round = 0; round < 4000; ++round) {
    const options o = test::random_options(rng);
    const int alphabet = 2 + static_cast<int>(rng() % (kAlphabet - 1));
    const twin_text after = random_text(rng, static_cast<int>(rng() % 16), alphabet, o.delimit);
    const twin_text before = random_text(rng, static_cast<int>(rng() % 16), alphabet, o.delimit);
    const outcome units = test::compare(after.units, before.units, o);
    ASSERT_EQ(units, test::compare(after.bytes, before.bytes, o))
        << "round " << round << " judge " << o.judge << " delimit " << o.delimit << " case " << o.case_opt;
    ASSERT_EQ(units, test::reference_compare(after.units, before.units, o)) << "round " << round;
  }
}

TEST(UtfLineEqual, TrailingCrUnitAndAsciiCaseOnly) {
  struct row {
    const char16_t *a, *b;
    int case_opt;
    bool equal;
  } rows[] = {
      {u"abc", u"abc\r", 0, true},         {u"abc\r\r", u"abc", 0, false},   {u"\r", u"", 0, true},
      {u"ABC", u"abc", 1, true},           {u"ABC", u"abc", 2, false},       {u"\u0161", u"\u0141", 1, false},
      {u"\uFF41", u"\uFF21", 1, false},    {u"\u4E00x", u"\u4E00X", 1, true}, {u"\u4E00", u"\u4E01", 0, false},
      {u"a\u0D0A", u"A\u0D0A\r", 1, true}, {u"\u0D00", u"\r", 0, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "row " << (&r - rows));
    EXPECT_EQ(utf_line_equal(r.a, r.b, r.case_opt) == 0, r.equal);
    EXPECT_EQ(utf_line_equal(r.b, r.a, r.case_opt) == 0, r.equal);
  }
  EXPECT_EQ(utf_line_equal(nullptr, u"a", 0), -1);
  EXPECT_EQ(utf_line_equal(u"a", nullptr, 0), -1);
}

TEST(UtfLineEnds, CutAndSteppedByWholeUnits) {
  // Units whose bytes are CR, LF or zero are no line ends.
  std::u16string text = u"\u0D0A\r\n\u0A0D\u4E00\n\r";
  utf_cut_line_end(text.data(), static_cast<int>(text.size()), 0);
  EXPECT_EQ(text, std::u16string(u"\u0D0A\0\0\u0A0D\u4E00\n\r", 7));
  const char16_t* t = text.data();
  const char16_t* end = t + text.size();
  EXPECT_EQ(utf_next_line(t, end, 0), 3);
  EXPECT_EQ(utf_next_line(t + 3, end, 0), 4);  // a last line without its end stops at the end
  EXPECT_EQ(utf_next_line(end, end, 0), 0);
  EXPECT_EQ(utf_next_line(nullptr, end, 0), 0);
  std::u16string lf = u"\u0D0A\r\n\u4E00\n";
  utf_cut_line_end(lf.data(), static_cast<int>(lf.size()), 2);
  EXPECT_EQ(lf, std::u16string(u"\u0D0A\r\0\u4E00\0", 5));
  EXPECT_EQ(utf_next_line(lf.data(), lf.data() + 5, 2), 3);
  std::u16string cr = u"a\rb\r";
  utf_cut_line_end(cr.data(), 3, 1);  // the CR beyond the length stays
  EXPECT_EQ(cr, std::u16string(u"a\0b\r", 4));
}

TEST(UtfLineResync, SkipsAreUnitDistances) {
  // From after 一 c and before b b2 c: the pair (c, c) is found in stage 2.
  test::cut_lines<char16_t> a(u"\u4E00\nc\n", 2), b(u"b\nb2\nc\n", 2);
  for (int bdel : {0, 1}) {
    int added = 10, deleted = 20, skip_a = -1, skip_b = -1;
    EXPECT_EQ(utf_line_resync(a[0], b[0], a.end(), b.end(), 2, 0, bdel, 0, &added, &deleted, &skip_a, &skip_b), 0);
    EXPECT_EQ(skip_a, 2);
    EXPECT_EQ(skip_b, 5);
    EXPECT_EQ(added, 11);
    EXPECT_EQ(deleted, bdel ? 22 : 21);
  }
}

TEST(UtfJudges, AgreeWithTheByteJudges) {
  // The candidate is the first line of both texts; prev is the before line
  // before the candidate ("" for none).
  struct row {
    const char *after, *before, *prev;
  } rows[] = {
      {"x\nq\nx\nr\n", "x\ns\n", ""},        {"x\nq\nx\ns\nt\n", "x\ns\nt\n", "q"},
      {"x\ny\nz\n", "x\ny\n", ""},           {"x\ny\nx\ny\n", "x\ny\n", "y"},
      {"x\ny\nq\nx\ny\np\nx\ny\nz\n", "x\ny\nz\n", "p"}, {"c\nd\ne\n", "c\nd\nX\n", ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.after);
    const std::string as = r.after, bs = r.before, ps = r.prev;
    const std::u16string aw(as.begin(), as.end()), bw(bs.begin(), bs.end()), pw(ps.begin(), ps.end());
    test::cut_lines<char> a(as, 2), b(bs, 2);
    test::cut_lines<char16_t> ua(aw, 2), ub(bw, 2);
    const char* prev = ps.empty() ? nullptr : ps.c_str();
    const char16_t* uprev = pw.empty() ? nullptr : pw.c_str();
    for (int n = 0; n < 4; ++n)
      EXPECT_EQ(utf_judge_nlines(ua[0], ub[0], ua.end(), ub.end(), 2, n, 0),
                judge_nlines(a[0], b[0], a.end(), b.end(), 2, n, 0));
    EXPECT_EQ(utf_judge_auto1(ua[0], ub[0], ua.end(), ub.end(), 2, 0), judge_auto1(a[0], b[0], a.end(), b.end(), 2, 0));
    EXPECT_EQ(utf_judge_auto2(ua[0], ub[0], ua.end(), ub.end(), 2, 0), judge_auto2(a[0], b[0], a.end(), b.end(), 2, 0));
    EXPECT_EQ(utf_judge_auto3(ua[0], ub[0], ua.end(), ub.end(), 2, 0, nullptr, uprev),
              judge_auto3(a[0], b[0], a.end(), b.end(), 2, 0, nullptr, prev));
    EXPECT_EQ(utf_judge_auto3(ub[0], ua[0], ub.end(), ua.end(), 2, 0, uprev, nullptr),
              judge_auto3(b[0], a[0], b.end(), a.end(), 2, 0, prev, nullptr));
  }
}

TEST(UtfLinecmpare, CutsTheLineEndsInPlace) {
  std::u16string a = u"\u4E00\r\nb\r\n", b = a;
  utf_linecmpare(a.data(), 6, b.data(), 6, 0, 0, 1, 0, 0, 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(a, std::u16string(u"\u4E00\0\0b\0\0", 6));
}

std::u16string numbered_lines(int count) {
  std::u16string s;
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    s += u"\u884C " + std::u16string(n.begin(), n.end()) + u" \u65E5\u672C\u8A9E\u306E\u884C\n";
  }
  return s;
}

TEST(UtfLinecmpare, CaptionFromTwoToTheSeventeenUnits) {
  struct row {
    int lines;
    bool shown;
  } rows[] = {{7000, false}, {12000, true}};  // about 86,000 and 155,000 units
  for (const row& r : rows) {
    std::u16string before = numbered_lines(r.lines);
    std::u16string after = before;
    after[after.find(u"\u884C 3000 ")] = u'X';
    ASSERT_EQ(before.size() >= 0x20000u, r.shown);
    ASSERT_GE(before.size() * 2, 0x20000u);
    test::RecordingProgress progress;
    progress.set_label("File\nNo.     1 Analyzing");
    EXPECT_EQ(test::compare(after, before, options{}, &progress), (outcome{1, r.lines - 1, 0}));
    if (!r.shown) {
      EXPECT_EQ(progress.labels.size(), 1u);
    } else {
      ASSERT_GE(progress.labels.size(), 3u);
      EXPECT_EQ(progress.labels[1], "File\nNo.     1 Analyzing    1%");
      EXPECT_EQ(progress.labels.back(), "File\nNo.     1 Analyzing  100%");
    }
  }
}

class UtfLinecmpareStop : public test::SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    g_sys_settings.logmode = 1;
  }
  void TearDown() override {
    set_stop(0);
    SettingsFixture::TearDown();
  }
};

TEST_F(UtfLinecmpareStop, LogsItsOwnName) {
  test::RecordingProgress progress;
  progress.on_pump = [](int pumps) {
    if (pumps == 2) set_stop(1);
  };
  options o;
  o.delcflg = 1;
  EXPECT_EQ(test::compare(std::u16string(u"a\nb\nc\nd\n"), std::u16string(u"a\nb\nc\nd\n"), o, &progress),
            (outcome{0, 2, 0}));
  const std::string log = test::read_bytes(dir_.file("mirtolumo.log"));
  EXPECT_NE(log.find(",utf_linecmpare STOP\r\n"), std::string::npos) << log;
}

}  // namespace
