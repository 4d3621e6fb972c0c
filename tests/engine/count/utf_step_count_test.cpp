// UTF-16 counting: the same texts counted as bytes and as UTF-16 units give
// the same steps and twice the byte measures, and the cleaned units hold the
// same lines; plus the full-width blank, the byte-order mark, characters
// outside ASCII, the multi-statement count and the dump.
#include "engine/count/utf_step_count.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "config/fixed_text.h"
#include "def_builder.h"
#include "engine/count/multi_statement.h"
#include "engine/count/step_count.h"
#include "engine/count/unit_image.h"
#include "platform/codepage.h"
#include "test_support.h"

namespace {

using test::def_builder;

std::unique_ptr<sys_settings> settings(int delimit, int noneflg) {
  auto s = std::make_unique<sys_settings>();
  std::memset(s.get(), 0, sizeof *s);
  s->delimit = delimit;
  s->eofflg = 1;
  s->noneflg = noneflg;
  s->preproct = 1;
  return s;
}

std::u16string widen_ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

struct utf_counted {
  module_rec rec{};
  std::u16string text;
};

utf_counted count_units(const std::u16string& source, const sys_settings& s, const lang_def* def, int mode) {
  utf_counted c;
  std::vector<char16_t> buf(source.begin(), source.end());
  buf.insert(buf.end(), 5, 0);
  int units = static_cast<int>(source.size());
  EXPECT_EQ(0, utf_count_file(0, buf.data(), &units, &s, def, &c.rec, mode));
  c.text.assign(buf.data(), static_cast<std::size_t>(units));
  return c;
}

module_rec count_bytes(const std::string& source, const sys_settings& s, const lang_def* def, int mode,
                       std::string* cleaned) {
  module_rec rec{};
  test::text_buf buf(source);
  int length = buf.length();
  count_file(0, buf.data(), &length, &s, def, &rec, mode);
  cleaned->assign(buf.data(), static_cast<std::size_t>(length));
  return rec;
}

TEST(UtfCountFile, SameStepsAndTwiceTheByteMeasuresAsTheByteCount) {
  struct {
    const char* text;
    int delimit;
    int noneflg;
  } cases[] = {
      {"int a;\n\n/* note */\nint b; // tail\n  \n\"/* not */\";\n", 2, 1},
      {"x = 1;\r\n\r\n// only\r\ny = 2;", 0, 0},
      {"a\n/* two\nlines */ b\n\t\n", 2, 0},
      {"", 2, 1},
  };
  def_builder d;
  d.c_like();
  for (const auto& c : cases) {
    for (int mode : {kCountModeCount, kCountModeCompare}) {
      SCOPED_TRACE(std::string(c.text) + " mode " + std::to_string(mode));
      const auto s = settings(c.delimit, c.noneflg);
      std::string cleaned;
      const module_rec b = count_bytes(c.text, *s, d.get(), mode, &cleaned);
      const utf_counted u = count_units(widen_ascii(c.text), *s, d.get(), mode);
      EXPECT_EQ(b.total_steps, u.rec.total_steps);
      EXPECT_EQ(b.actual_steps, u.rec.actual_steps);
      EXPECT_EQ(b.empty_steps, u.rec.empty_steps);
      EXPECT_EQ(b.uncounted_lines, u.rec.uncounted_lines);
      EXPECT_EQ(b.counted_bytes * 2, u.rec.counted_bytes);
      EXPECT_EQ(b.comment_bytes * 2, u.rec.comment_bytes);
      EXPECT_EQ(b.code_bytes * 2, u.rec.code_bytes);
      EXPECT_EQ(widen_ascii(cleaned), u.text);
    }
  }
}

TEST(UtfCountFile, FullWidthBlankLineIsEmptyOnlyWithTheBlankRule) {
  def_builder d;
  d.c_like();
  const std::u16string text = u"a\n\u3000\nb\n";
  for (int noneflg : {0, 1}) {
    const auto s = settings(2, noneflg);
    const utf_counted u = count_units(text, *s, d.get(), kCountModeCount);
    EXPECT_EQ(3, u.rec.total_steps);
    EXPECT_EQ(noneflg == 1 ? 1 : 0, u.rec.empty_steps) << noneflg;
  }
}

TEST(UtfCountFile, KeepsCharactersOutsideAsciiAndDropsTheByteOrderMark) {
  def_builder d;
  d.c_like();
  const auto s = settings(2, 0);
  // A byte-order mark, a Japanese word, a surrogate pair and a comment.
  const std::u16string text = u"\uFEFF\u65E5\u672C x; // \u30B3\n\U0001F600\n";
  const utf_counted u = count_units(text, *s, d.get(), kCountModeCount);
  EXPECT_EQ(2, u.rec.total_steps);
  EXPECT_EQ(2, u.rec.actual_steps);
  EXPECT_EQ(std::u16string(u"\u65E5\u672C x; \n\U0001F600\n"), u.text);
  EXPECT_EQ(static_cast<int>(u.text.size()) * 2, u.rec.code_bytes);
}

// 65 comment starts of two characters each, 130 characters in all (83
// hiragana, 47 katakana): more than the unit image has bytes for.
std::vector<std::u16string> many_comment_starts(def_builder& d) {
  std::u16string units;
  for (char16_t u = 0x3041; u <= 0x3093; ++u) units.push_back(u);
  for (char16_t u = 0x30A1; units.size() < 130; ++u) units.push_back(u);
  std::vector<std::u16string> starts;
  for (std::size_t k = 0; k < units.size(); k += 2) {
    starts.push_back(units.substr(k, 2));
    d.comment(platform::utf16_to_cp932(reinterpret_cast<const unsigned char*>(starts.back().data()), 2, false).c_str(),
              {});
  }
  return starts;
}

// With more definition characters than the image has bytes for, a file
// holding few of them is counted exactly (as its Shift_JIS text), and a
// file holding too many still never takes a character for another one: the
// starts beyond the room match nowhere, and the run says so.
TEST(UtfCountFile, DefinitionsWithMoreCharactersThanTheImageHolds) {
  def_builder d;
  const std::vector<std::u16string> starts = many_comment_starts(d);
  const auto s = settings(2, 0);
  const std::u16string other = u"\u4E00\u4E01 d\n";  // units that no definition text holds

  const std::u16string few = u"a\n" + starts.back() + u" c\n" + other;
  const utf_counted u = count_units(few, *s, d.get(), kCountModeCount);
  std::string cleaned;
  const std::string sjis =
      platform::utf16_to_cp932(reinterpret_cast<const unsigned char*>(few.data()), few.size(), false);
  const module_rec b = count_bytes(sjis, *s, d.get(), kCountModeCount, &cleaned);
  EXPECT_EQ(3, u.rec.total_steps);
  EXPECT_EQ(2, u.rec.actual_steps);
  EXPECT_EQ(b.actual_steps, u.rec.actual_steps);
  EXPECT_EQ(b.empty_steps, u.rec.empty_steps);
  EXPECT_TRUE(unit_definitions(d.get(), few.data(), static_cast<int>(few.size())).exact());

  // The bytes go to the first 62 starts; the last three match nowhere.
  std::u16string all;
  for (const std::u16string& start : starts) all += start + u" c\n";
  all += other;
  EXPECT_FALSE(unit_definitions(d.get(), all.data(), static_cast<int>(all.size())).exact());
  const utf_counted v = count_units(all, *s, d.get(), kCountModeCount);
  EXPECT_EQ(66, v.rec.total_steps);
  EXPECT_EQ(4, v.rec.actual_steps);
}

TEST(UtfCountFile, UnterminatedLastLineGetsAZeroUnit) {
  def_builder d;
  const auto s = settings(0, 0);
  const utf_counted u = count_units(u"a\r\nb", *s, d.get(), kCountModeCompare);
  EXPECT_EQ(std::u16string(u"a\r\nb\0", 5), u.text);
}

TEST(UtfCountMultistmt, CountsSeparatorsAsTheByteCount) {
  def_builder d;
  d.c_like();
  d.token("(", {")"});
  multjdg_rec& m = d->multjdgs[d->multjdg_count++];
  copy_cut(m.text, ";");
  m.item = 0;
  m.value = 0;
  const std::string text = "a; b; \"x;y\"\nfor (i; j) k;\n";
  test::text_buf buf(text);
  const int bytes = count_multistmt(buf.data(), buf.length(), d.get(), 2, 0, 0, 0);
  std::u16string wide = widen_ascii(text);
  EXPECT_EQ(bytes, utf_count_multistmt(wide.data(), static_cast<int>(wide.size()), d.get(), 2, 0, 0));
  EXPECT_EQ(2, bytes);
}

TEST(UtfCountFile, DumpIsLittleEndianWithFfFeAfterAByteOrderMark) {
  test::ScratchDir dir;
  def_builder d;
  auto s = settings(2, 0);
  copy_cut(s->dbgpath, (dir.path() + "/dump").c_str());
  module_rec rec{};
  char path[] = "src.txt";
  rec.path = path;
  std::vector<char16_t> buf = {0xFEFF, u'a', u'\n', 0x3042, u'\n', 0, 0, 0, 0, 0};
  int units = 5;
  utf_count_file(0, buf.data(), &units, s.get(), d.get(), &rec, kCountModeCount);
  const std::string bytes = test::read_bytes(dir.path() + "/dump/src.txt");
  EXPECT_EQ(std::string("\xFF\xFE" "a\0\n\0\x42\x30\n\0", 10), bytes);
}

}  // namespace
