// Step counting: the passes of count_file under each setting and definition
// switch, both modes, the multi-statement count, the processed-text dump,
// reading a record's range, and the count driver with its failures, progress
// and stop flag; finally a small C project counted with the shipped
// definitions.
#include "engine/count/step_count.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config/fixed_text.h"
#include "config/lang_def_fixture.h"
#include "config/path_join.h"
#include "config/sysext_load.h"
#include "config/text_utils.h"
#include "def_builder.h"
#include "engine/count/multi_statement.h"
#include "engine/count/progress_label.h"
#include "engine/count/stop_flag.h"
#include "results/result_store.h"

namespace {

using test::def_builder;

// The C rules of the shipped definition: comments, strings, the three
// bracket tokens, the semicolon outside parentheses as separator, and
// conditional groups.
void c_rules(def_builder& d) {
  d.c_like();
  d.token("{", {"}"});
  d.token("(", {")"});
  d.token("[", {"]"});
  multjdg_rec& m = d->multjdgs[d->multjdg_count++];
  copy_cut(m.text, ";");
  m.item = 1;
  m.value = 0;
  d.prepro(0, {"#ifdef", "#else", "#endif"}, {1, 0, 0});
}

std::unique_ptr<sys_settings> base_settings() {
  auto s = std::make_unique<sys_settings>();
  std::memset(s.get(), 0, sizeof *s);
  s->delimit = 2;
  s->eofflg = 1;
  s->noneflg = 1;
  s->preproct = 1;
  return s;
}

struct counted {
  module_rec rec;
  std::string text;  // the cleaned text with what count_file appended
};

counted count_text(const std::string& source, const sys_settings& s, const lang_def* def,
                   int mode = kCountModeCount, int encoding = 0) {
  counted c{};
  c.rec.text_encoding = static_cast<std::uint8_t>(encoding);
  test::text_buf buf(source);
  int length = buf.length();
  EXPECT_EQ(0, count_file(0, buf.data(), &length, &s, def, &c.rec, mode));
  c.text.assign(buf.data(), static_cast<std::size_t>(length));
  // Every byte up to the original guard bytes is NUL after the text.
  for (int i = length; i < buf.length() + 5; ++i) EXPECT_EQ(0, buf.data()[i]) << i;
  return c;
}

int comment_steps(const module_rec& r) { return r.total_steps - r.actual_steps - r.empty_steps; }

TEST(ProgressLabel, AsTheFormattedPrintWritesIt) {
  for (const char* unit : {"File", "Module"}) {
    for (int number : {0, 1, 9, 42, 99999, 999999, 1000000, 2147483647, -3}) {
      char expected[64], label[64];
      std::snprintf(expected, sizeof expected, "%s\nNo.%6d Analyzing", unit, number);
      count_detail::progress_label(label, sizeof label, unit, number);
      EXPECT_STREQ(expected, label) << number;
    }
  }
  char small[8];
  count_detail::progress_label(small, sizeof small, "Module", 12);
  EXPECT_STREQ("Module\n", small) << "cut short, never past the buffer";
}

TEST(ProgressLabel, NumberedLabelsCountUpAsTheLabelsAreWritten) {
  count_detail::numbered_labels labels("Module");
  char expected[64];
  // One after another across every change of width, then a jump back and
  // on past the six places.
  std::vector<int> numbers;
  for (int n = 1; n <= 1000002; ++n) numbers.push_back(n);
  for (int n : {5, 6, 9999998, 9999999, 10000000, 10000001}) numbers.push_back(n);
  for (int number : numbers) {
    count_detail::progress_label(expected, sizeof expected, "Module", number);
    const char* label = labels.label(number);
    if (std::strcmp(expected, label) != 0) {
      ADD_FAILURE() << number << ": " << label;
      break;
    }
  }
}

TEST(CountFile, SettingsAndDefinitionSwitches) {
  struct {
    const char* name;
    std::string text;
    void (*settings)(sys_settings&);
    void (*definition)(lang_def&);
    int total, actual, empty, comment, uncounted;
  } cases[] = {
      {"plain", "a\n\n// c\nb\n", nullptr, nullptr, 4, 2, 1, 1, 0},
      {"last line counts with EOFFLG 1", "a\nb", nullptr, nullptr, 2, 2, 0, 0, 0},
      {"last line left out with EOFFLG 0", "a\nb", [](sys_settings& s) { s.eofflg = 0; }, nullptr, 1, 1, 0, 0, 0},
      {"ALLCOUNT setting drops blank lines from the total", "a\n\n \t\nb\n",
       [](sys_settings& s) { s.allcount = 1; }, nullptr, 2, 2, 0, 0, 2},
      {"ALLCOUNT definition", "a\n\n \t\nb\n", nullptr, [](lang_def& d) { d.allcount = 1; }, 2, 2, 0, 0, 2},
      {"ALLCOUNT without NONEFLG keeps a line of blanks", "a\n\n \t\nb\n",
       [](sys_settings& s) {
         s.allcount = 1;
         s.noneflg = 0;
       },
       nullptr, 3, 3, 0, 0, 1},
      {"CMTCOUNT setting counts comment lines as actual", "a\n// c\n/* d\n e */\n",
       [](sys_settings& s) { s.cmtcount = 1; }, nullptr, 4, 4, 0, 0, 0},
      {"CMTCOUNT definition", "a\n// c\n/* d\n e */\n", nullptr, [](lang_def& d) { d.cmtcount = 1; }, 4, 4, 0, 0,
       0},
      {"comments without CMTCOUNT", "a\n// c\n/* d\n e */\n", nullptr, nullptr, 4, 1, 0, 3, 0},
      {"PREPROCT 0 leaves inactive branches as comment steps", "#ifdef X\na\n#else\nb\n#endif\nc\n",
       [](sys_settings& s) { s.preproct = 0; }, nullptr, 6, 2, 0, 4, 0},
      {"PREPROCT 1 counts every branch", "#ifdef X\na\n#else\nb\n#endif\nc\n", nullptr, nullptr, 6, 6, 0, 0, 0},
      {"NONEFLG 1: a line of blanks is empty", "a \n \t\nb\n", nullptr, nullptr, 3, 2, 1, 0, 0},
      {"NONEFLG 0: only a line without bytes is empty", "a \n \t\n\nb\n", [](sys_settings& s) { s.noneflg = 0; },
       nullptr, 4, 3, 1, 0, 0},
      // A line of blanks inside a string literal keeps its blanks: it is code,
      // not also an empty line; a line without bytes there is empty.
      {"a line of blanks inside a continued string is code", "s = \"a\\\n  \\\n\";\n\n", nullptr,
       [](lang_def& d) { d.strnotdlmt = 1; }, 4, 3, 1, 0, 0},
      {"a line of blanks inside a string that spans lines", "s = \"a\n \t\n\n\";\n", nullptr,
       [](lang_def& d) { d.strnotdlmt = 1; }, 4, 3, 1, 0, 0},
      {"SPCCOUNT keeps lines left blank as actual steps, empty lines stay empty",
       "a\n\n// c\nb\n", nullptr, [](lang_def& d) { d.spccount = 1; }, 4, 3, 1, 0, 0},
      {"NONUM blanks line numbers", "10 a\n20 \n30 b\n", nullptr, [](lang_def& d) { d.nonum = 1; }, 3, 2, 0, 1, 0},
      {"DELSTR words become comment steps", "a\nNOISE\n", nullptr,
       [](lang_def& d) {
         copy_cut(d.delstrs[0], "NOISE");
         d.delstr_count = 1;
       },
       2, 1, 0, 1, 0},
      {"STDELBYTE blanks leading columns", "xxa\nxx\n", nullptr, [](lang_def& d) { d.stdelbyte = 2; }, 2, 1, 0, 1, 0},
      // A byte-order mark takes no column.
      {"STDELBYTE columns begin after a byte-order mark", "\xEF\xBB\xBFxx\nxxa\n", nullptr,
       [](lang_def& d) { d.stdelbyte = 2; }, 2, 1, 0, 1, 0},
      {"a comment at column 1 right after a byte-order mark", "\xEF\xBB\xBF# c\na # d\n", nullptr,
       [](lang_def& d) {
         comment_rec& c = d.comments[d.comment_count++];
         c.options = 2;
         c.column = 1;
         copy_cut(c.texts[0], "#");
       },
       2, 1, 0, 1, 0},
      {"a NOCOUNT region that fills its line is an uncounted line", "a\n/*@ x @*/\nb\n", nullptr,
       [](lang_def& d) {
         comment_rec& c = d.nocounts[d.nocount_count++];
         c.end_count = 1;
         c.column = 1;
         copy_cut(c.texts[0], "/*@");
         copy_cut(c.texts[1], "@*/");
       },
       2, 2, 0, 0, 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    auto s = base_settings();
    if (k.settings) k.settings(*s);
    def_builder d;
    c_rules(d);
    if (k.definition) k.definition(*d.get());
    counted c = count_text(k.text, *s, d.get());
    EXPECT_EQ(k.total, c.rec.total_steps);
    EXPECT_EQ(k.actual, c.rec.actual_steps);
    EXPECT_EQ(k.empty, c.rec.empty_steps);
    EXPECT_EQ(k.comment, comment_steps(c.rec));
    EXPECT_EQ(k.uncounted, c.rec.uncounted_lines);
  }
}

TEST(CountFile, ByteMeasuresAndTheCleanedText) {
  auto s = base_settings();
  s->preproct = 0;
  def_builder d;
  c_rules(d);
  const std::string src = "\xEF\xBB\xBF" "a = 1;  // one\n\n#ifdef X\nb;\n#endif\n/* c */ d;\n";
  counted c = count_text(src, *s, d.get());
  EXPECT_EQ("a = 1;\n d;\n", c.text);
  EXPECT_EQ(static_cast<int>(src.size()), c.rec.counted_bytes);
  EXPECT_EQ(0, c.rec.removed_bytes);

  // Uncounted regions and, with [ALLCOUNT], the removed blank lines' line
  // ends are the removed bytes.
  comment_rec& region = d->nocounts[d->nocount_count++];
  copy_cut(region.texts[0], "/*@");
  copy_cut(region.texts[1], "@*/");
  region.end_count = 1;
  d->allcount = 1;
  const std::string marked = "a;\n/*@ x @*/\n\nb;\n";
  counted m = count_text(marked, *s, d.get());
  EXPECT_EQ(static_cast<int>(std::strlen("/*@ x @*/\n") + std::strlen("\n")), m.rec.removed_bytes);
  EXPECT_EQ(static_cast<int>(marked.size()) - m.rec.removed_bytes, m.rec.counted_bytes);
  EXPECT_EQ(static_cast<int>(std::strlen("// one") + std::strlen("/* c */")), c.rec.comment_bytes);
  EXPECT_EQ(static_cast<int>(std::strlen("#ifdef X\nb;\n#endif")), c.rec.pp_lines);
  EXPECT_EQ(static_cast<int>(c.text.size()), c.rec.code_bytes);
  EXPECT_EQ(6, c.rec.total_steps);
  EXPECT_EQ(2, c.rec.actual_steps);
  EXPECT_EQ(1, c.rec.empty_steps);
}

TEST(CountFile, AnUnterminatedOrEmptyTextGetsANulEnd) {
  auto s = base_settings();
  def_builder d;
  c_rules(d);
  EXPECT_EQ(std::string("a\nb\0", 4), count_text("a\nb", *s, d.get()).text);
  EXPECT_EQ("a\n", count_text("a\n", *s, d.get()).text);
  EXPECT_EQ(std::string("\0", 1), count_text("// only\n", *s, d.get()).text);
  s->delimit = 0;
  EXPECT_EQ(std::string("a\r\nb\0", 5), count_text("a\r\nb", *s, d.get()).text);
  EXPECT_EQ("a\r\n", count_text("a\r\n", *s, d.get()).text);
}

TEST(CountFile, AutoLineEndsTurnLoneCarriageReturnsIntoLineFeeds) {
  auto s = base_settings();
  s->delimit = 3;
  def_builder d;
  c_rules(d);
  counted c = count_text("a\rb\r\n\r\nc   \r\n", *s, d.get());
  EXPECT_EQ(4, c.rec.total_steps);
  EXPECT_EQ(3, c.rec.actual_steps);
  EXPECT_EQ(1, c.rec.empty_steps);
  EXPECT_EQ("a\nb\r\nc\r\n", c.text);
}

TEST(CountFile, CompareModeTrimsAndCountsEmptyLinesByTheCompareSetting) {
  def_builder d;
  c_rules(d);
  auto s = base_settings();
  s->noneflg = 0;
  s->cmpnoflg = 1;
  const std::string src = "a = b;  \n \t\nx\n";
  // A step count follows NONEFLG only.
  counted count = count_text(src, *s, d.get(), kCountModeCount);
  EXPECT_EQ(0, count.rec.empty_steps);
  EXPECT_EQ(3, count.rec.actual_steps);
  EXPECT_EQ(src, count.text);
  // A compare with CMPNOFLG removes every blank and counts blank lines as empty.
  counted compare = count_text(src, *s, d.get(), kCountModeCompare);
  EXPECT_EQ(1, compare.rec.empty_steps);
  EXPECT_EQ(2, compare.rec.actual_steps);
  EXPECT_EQ("a=b;\nx\n", compare.text);
  // Without CMPNOFLG a compare trims trailing blanks with NONEFLG.
  s->cmpnoflg = 0;
  s->noneflg = 1;
  EXPECT_EQ("a = b;\nx\n", count_text(src, *s, d.get(), kCountModeCompare).text);
  s->noneflg = 0;
  EXPECT_EQ(src, count_text(src, *s, d.get(), kCountModeCompare).text);
}

TEST(CountFile, ShiftJisFullWidthBlankLineIsEmpty) {
  auto s = base_settings();
  def_builder d;
  c_rules(d);
  counted c = count_text("a\n\x81\x40 \n", *s, d.get(), kCountModeCount, 2);
  EXPECT_EQ(1, c.rec.empty_steps);
  EXPECT_EQ(1, c.rec.actual_steps);
  EXPECT_EQ("a\n", c.text);
}

TEST(MultiStatement, SeparatorsAddStepsByDlnonflg) {
  struct {
    const char* name;
    std::string text;
    int dlnonflg;
    int separators;
    int total, actual;
  } cases[] = {
      {"two statements on a line add one", "a; b;\nc;\nfor (i = 0; i < n; i++) x;\nd\n", 0, 1, 5, 5},
      {"DLNONFLG 1: separators alone make the steps", "a; b;\nc;\nfor (i = 0; i < n; i++) x;\nd\n", 1, 4, 4, 4},
      {"separators in comments and strings do not count", "a; /* b; */ c\ns = \";;\"; t;\n", 0, 2, 4, 4},
      {"the end of the text ends the last line", "a; b;", 0, 1, 2, 2},
      {"a line without a separator gives no step with DLNONFLG 1", "a\nb;\n", 1, 1, 1, 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    auto s = base_settings();
    s->multflg = 1;
    s->dlnonflg = k.dlnonflg;
    def_builder d;
    c_rules(d);
    counted c = count_text(k.text, *s, d.get());
    const int m = count_multistmt(c.text.data(), static_cast<int>(c.text.size()), d.get(), s->delimit, 0,
                                  k.dlnonflg, 0);
    EXPECT_EQ(k.separators, m);
    const int uncounted = c.rec.uncounted_lines;
    const int total = c.rec.total_steps;
    multistmt_adjust(&c.rec, m, k.dlnonflg);
    EXPECT_EQ(k.total, c.rec.total_steps);
    EXPECT_EQ(k.actual, c.rec.actual_steps);
    EXPECT_EQ(uncounted - (c.rec.total_steps - total), c.rec.uncounted_lines);
  }
}

TEST(MultiStatement, LineEndSeparatorsCountOnlyWithDlnonflg) {
  def_builder d;
  multjdg_rec& m = d->multjdgs[d->multjdg_count++];
  copy_cut(m.text, "\n");
  m.item = -1;
  std::string text = "a\nb\nc\n";
  EXPECT_EQ(0, count_multistmt(text.data(), 6, d.get(), 2, 0, 0, 0));
  EXPECT_EQ(3, count_multistmt(text.data(), 6, d.get(), 2, 0, 1, 0));
}

TEST(MultiStatement, ShiftJisTrailBytesAreNoSeparators) {
  def_builder d;
  multjdg_rec& m = d->multjdgs[d->multjdg_count++];
  copy_cut(m.text, "\\");
  m.item = -1;
  // 0x95 0x5C is one character whose second byte is a backslash.
  std::string text = "\x95\x5C" "a\\b\n";
  EXPECT_EQ(1, count_multistmt(text.data(), static_cast<int>(text.size()), d.get(), 2, 0, 0, 2));
  EXPECT_EQ(2, count_multistmt(text.data(), static_cast<int>(text.size()), d.get(), 2, 0, 0, 0));
}

// Counting records of files in a scratch folder, with the log on.
class StepCountRun : public test::SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    g_sys_settings.delimit = 2;
    g_sys_settings.eofflg = 1;
    g_sys_settings.noneflg = 1;
    g_sys_settings.preproct = 1;
    g_sys_settings.logmode = 1;
    def_builder d;
    c_rules(d);
    copy_cut(d->name, "c");
    defs_.add(d.get());
    copy_cut(g_after_root, dir_.path().c_str());
    names_.reserve(64);  // records point into it
    g_sys_settings.mdcutmax = 100;
    ASSERT_EQ(0, result_alloc());
    set_stop(0);
  }
  void TearDown() override {
    result_free();
    g_after_root[0] = '\0';
    set_stop(0);
    SettingsFixture::TearDown();
  }

  // A whole-file record of a file written into the scratch folder.
  module_rec& add_file(const std::string& name, const std::string& bytes) {
    test::write_bytes(dir_.file(name), bytes);
    names_.push_back(name);
    module_rec& r = g_after_records[g_after_count++];
    r.path = names_.back().c_str();
    r.range_end = r.alt_range_end = static_cast<std::uint32_t>(bytes.size() - 1);
    r.range_length = static_cast<std::uint32_t>(bytes.size());
    r.start_line = r.alt_start_line = 1;
    return r;
  }

  std::string log() const { return test::read_bytes(dir_.file("mirtolumo.log")); }

  test::loaded_defs defs_;
  std::vector<std::string> names_;
};

TEST_F(StepCountRun, CountsEveryRecordAndReportsProgress) {
  add_file("a.c", "int a;\n\n// c\n");
  add_file("b.c", "x;\ny;\n");
  test::RecordingProgress progress;
  EXPECT_EQ(0, count_after(progress));
  EXPECT_EQ(3, g_after_records[0].total_steps);
  EXPECT_EQ(1, g_after_records[0].actual_steps);
  EXPECT_EQ(1, g_after_records[0].empty_steps);
  EXPECT_EQ(2, g_after_records[1].actual_steps);
  EXPECT_EQ(2, progress.pumps);
  EXPECT_EQ(0, progress.range_min);
  EXPECT_EQ(2, progress.range_max);
  EXPECT_EQ(1, progress.position);
  ASSERT_EQ(2u, progress.labels.size());
  EXPECT_EQ("File\nNo.     1 Analyzing", progress.labels[0]);
  EXPECT_EQ("File\nNo.     2 Analyzing", progress.labels[1]);

  g_sys_settings.lcntknd = 1;
  test::RecordingProgress by_module;
  EXPECT_EQ(0, count_after(by_module));
  EXPECT_EQ("Module\nNo.     2 Analyzing", by_module.labels[1]);
}

TEST_F(StepCountRun, HeaderRangeIsCountedWithMdcutflg) {
  module_rec& r = add_file("h.c", "// head\nint f;\nint g;\n");
  r.range_start = 8;  // "int f;\nint g;\n"
  r.alt_range_start = 0;
  test::RecordingProgress progress;
  g_sys_settings.mdcutflg = 1;
  EXPECT_EQ(0, count_after(progress));
  EXPECT_EQ(3, r.total_steps);
  EXPECT_EQ(2, r.actual_steps);
  g_sys_settings.mdcutflg = 0;
  EXPECT_EQ(0, count_after(progress));
  EXPECT_EQ(2, r.total_steps);
}

TEST_F(StepCountRun, ModulesOfOneFileAreEachReadFromTheirRange) {
  // Three modules of one file (records that share the row text), another
  // file, then a record of the first file again.
  const std::string text = "int a;\n// one\nint b;\nint c;\n\nint d;\n";
  module_rec& first = add_file("m.c", text);
  first.range_end = first.alt_range_end = 6;  // "int a;\n"
  module_rec& second = g_after_records[g_after_count++];
  second = first;
  second.range_start = second.alt_range_start = 7;  // "// one\nint b;\n"
  second.range_end = second.alt_range_end = 20;
  module_rec& third = g_after_records[g_after_count++];
  third = first;
  third.range_start = third.alt_range_start = 21;  // "int c;\n\nint d;\n"
  third.range_end = third.alt_range_end = static_cast<std::uint32_t>(text.size() - 1);
  add_file("other.c", "x;\ny;\n");
  module_rec& again = g_after_records[g_after_count++];
  again = second;
  test::RecordingProgress progress;
  EXPECT_EQ(0, count_after(progress));
  EXPECT_EQ(1, first.total_steps);
  EXPECT_EQ(2, second.total_steps);
  EXPECT_EQ(1, second.actual_steps);
  EXPECT_EQ(3, third.total_steps);
  EXPECT_EQ(1, third.empty_steps);
  EXPECT_EQ(2, g_after_records[3].actual_steps);
  EXPECT_EQ(2, again.total_steps);
  EXPECT_EQ(1, again.actual_steps);
}

TEST_F(StepCountRun, RecordsThatCannotBeReadKeepZeroCounts) {
  module_rec& empty = add_file("empty.c", "x");
  empty.range_end = empty.alt_range_end = 0xFFFFFFFFu;  // a zero-size file counted with [ZEROFILE]
  copy_cut(empty.module_name, "m1");
  module_rec& unset = add_file("unset.c", "xx\n");
  unset.range_end = unset.alt_range_end = 0;
  unset.range_length = 0;
  // A first stretch of one byte before a module: its line is counted.
  module_rec& one_byte = add_file("one.c", "\nint f;\n");
  one_byte.range_end = one_byte.alt_range_end = 0;
  one_byte.range_length = 1;
  module_rec& missing = add_file("missing.c", "a;\n");
  std::filesystem::remove(dir_.file("missing.c"));
  module_rec& beyond = add_file("short.c", "a;\n");
  beyond.range_end = beyond.alt_range_end = 100;
  module_rec& good = add_file("good.c", "a;\n");
  test::RecordingProgress progress;
  EXPECT_EQ(0, count_after(progress));
  for (const module_rec* r : {&empty, &unset, &missing, &beyond}) {
    EXPECT_EQ(0, r->total_steps) << r->path;
    EXPECT_EQ(0, r->actual_steps) << r->path;
    EXPECT_EQ(0, r->counted_bytes) << r->path;
  }
  EXPECT_EQ(1, good.actual_steps);
  EXPECT_EQ(1, one_byte.total_steps);
  EXPECT_EQ(1, one_byte.empty_steps);
  const std::string text = log();
  EXPECT_NE(std::string::npos, text.find(",step count data size Error,empty.c,m1\r\n")) << text;
  EXPECT_NE(std::string::npos, text.find(",step count data size Error,unset.c,\r\n")) << text;
  EXPECT_EQ(std::string::npos, text.find("missing.c")) << text;
  EXPECT_EQ(std::string::npos, text.find("short.c")) << text;
}

TEST_F(StepCountRun, ReadRangeCodes) {
  module_rec& r = add_file("r.c", "0123456789");
  r.range_start = 2;
  r.range_end = 4;
  char buf[32];
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(0, read_range(&r, buf, 0));
  EXPECT_EQ(std::string("234\0", 4), std::string(buf, 4));
  r.range_end = 20;
  EXPECT_EQ(-3, read_range(&r, buf, 0));
  r.range_start = r.range_end = 0;
  EXPECT_EQ(0, read_range(&r, buf, 0));  // the range of a one-byte first stretch
  r.range_length = 0;
  EXPECT_EQ(-4, read_range(&r, buf, 0));  // a range never set
  r.range_end = 3;
  r.path = "nowhere.c";
  EXPECT_EQ(-2, read_range(&r, buf, 0));
}

TEST_F(StepCountRun, RangeReaderGivesWhatReadRangeGives) {
  // The reader holds a file that its first record cuts into parts: every
  // further range of it, one past its end or one that starts before it
  // included, must come out as a seek and a read would give it.
  module_rec& r = add_file("held.c", "0123456789");
  add_file("whole.c", "abc\n");
  struct row {
    const char* name;
    std::int32_t start, end;
    bool other_file;  // a record of whole.c between: the held file is dropped
  } rows[] = {
      {"first part", 2, 4, false},  {"further part", 5, 9, false}, {"past the end", 8, 10, false},
      {"before the start", -1, 3, false}, {"one byte", 0, 0, false}, {"after another file", 6, 7, true},
  };
  range_reader reader;
  for (const row& c : rows) {
    if (c.other_file) {
      char whole[16];
      EXPECT_EQ(0, reader.read(&g_after_records[1], whole, 0)) << c.name;
      EXPECT_EQ("abc\n", std::string(whole)) << c.name;
    }
    r.range_start = static_cast<std::uint32_t>(c.start);
    r.range_end = static_cast<std::uint32_t>(c.end);
    char expected[32], got[32];
    std::memset(expected, 'x', sizeof expected);
    std::memset(got, 'x', sizeof got);
    const int code = read_range(&r, expected, 0);
    EXPECT_EQ(code, reader.read(&r, got, 0)) << c.name;
    if (code == 0) {
      EXPECT_EQ(std::string(expected, 12), std::string(got, 12)) << c.name;
    }
  }
}

TEST_F(StepCountRun, RangeReaderKeepsTheFilesItWasToldToKeep) {
  // Records that alternate between files cut into parts, as the before
  // modules of a compare may: every range comes out as read_range gives it,
  // and a file that went is read again from disk while a kept one is not
  // (its file removed meanwhile, it is still served).
  module_rec* r[3];
  const char* names[3] = {"p.c", "q.c", "s.c"};
  for (int i = 0; i < 3; ++i) {
    r[i] = &add_file(names[i], std::string(names[i]) + "-0123456789");
    r[i]->range_start = 4;
    r[i]->range_end = 8;
  }
  range_reader reader(2);
  auto read = [&](int i, std::string* text) {
    char buf[32];
    const int code = reader.read(r[i], buf, 0);
    if (code == 0) *text = buf;
    return code;
  };
  std::string text;
  for (int round = 0; round < 2; ++round) {
    for (int i : {0, 1, 0, 1}) {
      EXPECT_EQ(0, read(i, &text));
      EXPECT_EQ("01234", text);
    }
  }
  std::remove(dir_.file("p.c").c_str());
  EXPECT_EQ(0, read(0, &text));  // kept
  EXPECT_EQ(0, read(2, &text));  // s.c comes, q.c (least recently used) goes
  std::remove(dir_.file("q.c").c_str());
  EXPECT_EQ(0, read(0, &text));
  EXPECT_EQ(-2, read(1, &text));  // gone, and no longer kept
  EXPECT_EQ(0, read(2, &text));
  EXPECT_EQ("01234", text);
}

TEST_F(StepCountRun, AStopEndsTheRunBeforeTheNextRecord) {
  add_file("a.c", "a;\n");
  add_file("b.c", "b;\n");
  add_file("c.c", "c;\n");
  test::RecordingProgress progress;
  progress.on_pump = [](int pumps) {
    if (pumps == 2) set_stop(1);
  };
  EXPECT_EQ(1, count_after(progress));
  EXPECT_EQ(1, g_after_records[0].actual_steps);
  EXPECT_EQ(0, g_after_records[1].actual_steps);
  EXPECT_EQ(0, g_after_records[2].actual_steps);
  EXPECT_EQ(2, progress.pumps);
  EXPECT_NE(std::string::npos, log().find(",step count STOP\r\n"));
}

TEST_F(StepCountRun, MultiStatementAdjustsTheDriversCounts) {
  g_sys_settings.multflg = 1;
  module_rec& r = add_file("m.c", "a; b; c;\nd;\n");
  test::RecordingProgress progress;
  EXPECT_EQ(0, count_after(progress));
  EXPECT_EQ(4, r.total_steps);
  EXPECT_EQ(4, r.actual_steps);
  EXPECT_EQ(-2, r.uncounted_lines);
  g_sys_settings.dlnonflg = 1;
  EXPECT_EQ(0, count_after(progress));
  EXPECT_EQ(4, r.actual_steps);
}

TEST_F(StepCountRun, Utf16RecordsCountInEitherByteOrder) {
  module_rec& le = add_file("le.c", std::string("a\0;\0\n\0\n\0", 8));
  le.is_utf16 = 1;
  le.text_encoding = 0;
  module_rec& be = add_file("be.c", std::string("\0a\0;\0\n\0\n", 8));
  be.is_utf16 = 1;
  be.text_encoding = 1;
  test::RecordingProgress progress;
  EXPECT_EQ(0, count_after(progress));
  for (const module_rec* r : {&le, &be}) {
    EXPECT_EQ(2, r->total_steps);
    EXPECT_EQ(1, r->actual_steps);
    EXPECT_EQ(1, r->empty_steps);
    EXPECT_EQ(6, r->code_bytes);
  }
}

TEST_F(StepCountRun, Utf16FilesAmongByteFilesMeetANonAsciiDefinitionTextAlike) {
  // The line comment starts with U+6CE8 (CP932 92 8D); a UTF-16 text reads
  // the definition's texts in the unit image's alphabet, where it has
  // another first byte. Byte and UTF-16 files in turn, in one run, must
  // each find it: the run's tables follow the texts as they change.
  copy_cut(g_lang_defs[0].comments[1].texts[0], "\x92\x8d");
  const std::string sjis = "\x92\x8d x\na;\n";
  const std::string utf16("\xFF\xFE\xE8\x6C\x20\x00\x78\x00\x0A\x00\x61\x00\x3B\x00\x0A\x00", 16);
  std::vector<module_rec*> recs;
  for (int i = 0; i < 4; ++i) {
    module_rec& r = add_file("f" + std::to_string(i) + ".c", i % 2 == 0 ? sjis : utf16);
    r.is_utf16 = static_cast<std::uint8_t>(i % 2);
    recs.push_back(&r);
  }
  test::RecordingProgress progress;
  EXPECT_EQ(0, count_after(progress));
  for (const module_rec* r : recs) {
    EXPECT_EQ(2, r->total_steps) << r->path;
    EXPECT_EQ(1, r->actual_steps) << r->path;
    EXPECT_EQ(1, comment_steps(*r)) << r->path;
  }
  // A text changed between two runs is read afresh by the next: the line
  // comment now starts with U+203B, which neither file holds.
  copy_cut(g_lang_defs[0].comments[1].texts[0], "\x81\xa6");
  EXPECT_EQ(0, count_after(progress));
  for (const module_rec* r : recs) {
    EXPECT_EQ(2, r->actual_steps) << r->path;
    EXPECT_EQ(0, comment_steps(*r)) << r->path;
  }
}

TEST_F(StepCountRun, DumpsTheCleanedTextOfWholeFilesInACount) {
  const std::string dump = dir_.file("dump/deeper");
  copy_cut(g_sys_settings.dbgpath, dump.c_str());
  add_file("src/one.c", "\xEF\xBB\xBF" "a;  // x\n\nb;\n");
  test::RecordingProgress progress;
  EXPECT_EQ(0, count_after(progress));
  EXPECT_EQ("\xEF\xBB\xBF" "a;\nb;\n", test::read_bytes(dump + "/src/one.c"));
  // A row that holds a full path keeps only its file name.
  EXPECT_EQ(0, dump_counted_text(dump.c_str(), "/abs/two.c", "c;\n", 3, 0));
  EXPECT_EQ("c;\n", test::read_bytes(dump + "/two.c"));

  // Not when counting by module, nor in a compare.
  std::filesystem::remove_all(dir_.file("dump"));
  g_sys_settings.lcntknd = 1;
  EXPECT_EQ(0, count_after(progress));
  EXPECT_FALSE(std::filesystem::exists(dump));
  g_sys_settings.lcntknd = 0;
  def_builder d;
  c_rules(d);
  module_rec rec{};
  rec.path = "src/one.c";
  test::text_buf buf("a;\n");
  int length = buf.length();
  count_file(0, buf.data(), &length, &g_sys_settings, d.get(), &rec, kCountModeCompare);
  EXPECT_FALSE(std::filesystem::exists(dump));
}

TEST_F(StepCountRun, ADumpThatCannotBeWrittenIsLeftOut) {
  test::write_bytes(dir_.file("blocker"), "file, not folder");
  copy_cut(g_sys_settings.dbgpath, dir_.file("blocker").c_str());
  module_rec& r = add_file("x.c", "a;\n");
  test::RecordingProgress progress;
  EXPECT_EQ(0, count_after(progress));
  EXPECT_EQ(1, r.actual_steps);
  EXPECT_EQ(-1, dump_counted_text(g_sys_settings.dbgpath, "x.c", "a", 1, 0));
}

// A small C project counted with the shipped definitions and default
// settings: the total is the physical line count of every file, and empty,
// comment and actual steps add up to it.
class ShippedCount : public test::LangDefTest {
 protected:
  void SetUp() override {
    LangDefTest::SetUp();
    copy_cut(g_program_folder, MIRTO_STAGE_DIR);
    ASSERT_EQ(0, load_sysext(nullptr, 1));
    g_sys_settings.mdcutmax = 100;
    ASSERT_EQ(0, result_alloc());
    set_stop(0);
  }
  void TearDown() override {
    result_free();
    LangDefTest::TearDown();
  }
};

TEST_F(ShippedCount, RealLookingCProject) {
  test::ScratchDir project;
  const std::vector<std::pair<std::string, std::string>> files = {
      {"list.h",
       "/*\n * list.h - a doubly linked list.\n */\n#ifndef LIST_H\n#define LIST_H\n\n#include <stddef.h>\n\n"
       "struct node {\n\tstruct node *prev, *next;\t/* links */\n\tvoid *data;\n};\n\n"
       "struct node *list_push(struct node *head, void *data);\nsize_t list_length(const struct node *head);\n"
       "\n#endif /* LIST_H */\n"},
      {"list.c",
       "#include <stdlib.h>\n#include \"list.h\"\n\n/* Adds data in front of head; returns the new head\n"
       "   or NULL when no memory is left. */\nstruct node *list_push(struct node *head, void *data)\n{\n"
       "    struct node *n = malloc(sizeof *n);\n    if (n == NULL)\n        return NULL; // out of memory\n"
       "    n->prev = NULL; n->next = head; n->data = data;\n    if (head)\n        head->prev = n;\n"
       "    return n;\n}\n\nsize_t list_length(const struct node *head)\n{\n    size_t k = 0;\n"
       "    for (; head; head = head->next)\n        ++k;   \n    return k;\n}\n"},
      {"main.c",
       "#include <stdio.h>\r\n#include \"list.h\"\r\n\r\nint main(void)\r\n{\r\n"
       "    const char *s = \"/* not a comment */\";\r\n    struct node *h = list_push(NULL, (void *)s);\r\n"
       "    printf(\"%zu\\n\", list_length(h)); /* one */\r\n    \r\n    return 0;\r\n}\r\n"},
      {"util/str.c",
       "\xEF\xBB\xBF/* UTF-8 with a byte-order mark */\nint str_len(const char *s)\n{\n    int n = 0;\n"
       "    while (s[n] != '\\0')\n        n++;\n    return n;\n}\n"},
  };
  copy_cut(g_after_root, project.path().c_str());
  std::vector<std::string> names;
  names.reserve(files.size());
  for (const auto& [name, bytes] : files) {
    test::write_bytes(project.file(name), bytes);
    names.push_back(name);
    module_rec& r = g_after_records[g_after_count++];
    r.path = names.back().c_str();
    r.lang_index = edt_find_by_name(name.substr(name.rfind('.') + 1).c_str());
    r.range_end = r.alt_range_end = static_cast<std::uint32_t>(bytes.size() - 1);
    r.text_encoding = bytes[0] == '\xEF' ? 1 : 0;
  }
  test::RecordingProgress progress;
  EXPECT_EQ(0, count_after(progress));
  g_after_root[0] = '\0';
  for (std::size_t i = 0; i < files.size(); ++i) {
    const module_rec& r = g_after_records[i];
    SCOPED_TRACE(r.path);
    int lines = 0;
    for (char ch : files[i].second) lines += ch == '\n';
    EXPECT_EQ(lines, r.total_steps);
    EXPECT_EQ(0, r.uncounted_lines);
    const int comment = r.total_steps - r.actual_steps - r.empty_steps;
    EXPECT_GE(comment, 0);
    EXPECT_GT(r.actual_steps, 0);
  }
  // list.c: 23 lines, 2 empty, 2 comment-only lines, 19 actual.
  EXPECT_EQ(2, g_after_records[1].empty_steps);
  EXPECT_EQ(19, g_after_records[1].actual_steps);
  // main.c: the blank line of spaces is empty; the string holds no comment.
  EXPECT_EQ(2, g_after_records[2].empty_steps);
  EXPECT_EQ(9, g_after_records[2].actual_steps);
  // str.c: the comment line behind the byte-order mark is a comment step.
  EXPECT_EQ(7, g_after_records[3].actual_steps);
}

}  // namespace
