// The UTF-16 twins of single steps over units: positions and lengths in
// units (a surrogate pair is two), delimiters outside ASCII matched exactly,
// U+00A5 and U+203E never taken for '\' and '~', U+3000 a blank, a zero unit
// stepped over like any other, and what the byte twin blanks blanked in the
// units.
#include "engine/count/utf_members.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/fixed_text.h"
#include "def_builder.h"
#include "engine/count/code_conversion.h"
#include "engine/count/preprocessor.h"
#include "platform/codepage.h"

namespace {

using test::def_builder;
using namespace std::string_literals;

std::string cp932(const std::u16string& units) {
  return platform::utf16_to_cp932(reinterpret_cast<const unsigned char*>(units.data()), units.size(), false);
}

// Units with the two zero units that the drivers' buffers hold after a text.
std::vector<char16_t> units_of(const std::u16string& text) {
  std::vector<char16_t> units(text.begin(), text.end());
  units.insert(units.end(), 2, 0);
  return units;
}

std::u16string first(const std::vector<char16_t>& units, std::size_t n) { return std::u16string(units.data(), n); }

// Comments "※" to the line end, "/*" to "*/" and "~" to the line end; the
// string 「」 with escape '\'.
void scan_rules(def_builder& d) {
  d.comment(cp932(u"\u203B").c_str(), {});
  d.comment("/*", {"*/"});
  d.comment("~", {});
  d.string(cp932(u"\u300C").c_str(), cp932(u"\u300D").c_str(), "\\");
}

TEST(UtfScanDelimited, MeasuresAndBlanksInUnits) {
  def_builder d;
  scan_rules(d);
  struct row {
    const char* name;
    std::u16string text;
    int position;
    int length;  // in units; 0: no comment here
    int lines;
  } rows[] = {
      {"line comment, non-ASCII start, surrogate pair", u"\u203B a\U0001F600\nx", 0, 5, 0},
      {"block comment over a line end", u"x /* \u00A5\n\u3000*/ y", 2, 8, 1},
      {"U+203E is no '~'", u"\u203E a\n", 0, 0, 0},
      {"after a zero unit", u"\0~ a\n"s, 1, 3, 0},
      {"U+3000 before a comment", u"\u3000\u203B a", 1, 3, 0},
      {"not at a comment", u"a\u203B", 0, 0, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const int length = static_cast<int>(r.text.size());
    std::vector<char16_t> units = units_of(r.text);
    int lines = 0;
    EXPECT_EQ(r.length, utf_scan_delimited(units.data(), r.position, length, d.get(), &lines, 2, 0, 0));
    EXPECT_EQ(r.lines, lines);
    EXPECT_EQ(r.text, first(units, r.text.size()));  // mode 0 only measures

    EXPECT_EQ(r.length, utf_scan_delimited(units.data(), r.position, length, d.get(), nullptr, 2, 0, 1));
    std::u16string blanked = r.text;
    for (int i = r.position; i < r.position + r.length; ++i)
      if (blanked[static_cast<std::size_t>(i)] != u'\n') blanked[static_cast<std::size_t>(i)] = 0;
    EXPECT_EQ(blanked, first(units, r.text.size()));
  }
}

// A non-ASCII [MACRO]-free group: "#if" to "#endif", "＃if" (full-width) is
// no directive, and a directive after U+3000 or a zero unit is one as in the
// byte twin over the Shift_JIS text.
TEST(UtfPpStrip, BlanksTheUnitsTheByteTwinBlanks) {
  def_builder d;
  d.comment("//", {});
  d.prepro(0, {"#if", "#else", "#endif"}, {0, 0, 0});
  const std::u16string texts[] = {
      u"a\n#if 0\n\u540D\U0001F600\n#else\nb\n#endif\nc\n",
      u"\uFF03if 0\nx\n#endif\n",
      u"\u3000#if 0\n\u00A5\n#endif\nz\n",
      u"\0#if 0 // \u203E\nq\n#endif\n"s,
  };
  for (const std::u16string& text : texts) {
    for (char fill : {kPpFillCount, kPpFillCut}) {
      SCOPED_TRACE(cp932(text) + (fill == kPpFillCut ? " cut" : " count"));
      std::vector<char16_t> units = units_of(text);
      const int length = static_cast<int>(text.size());
      const int removed = utf_pp_strip(0, units.data(), length, d.get(), 2, 0, fill);

      // The byte twin over the same characters (the surrogate pair, which
      // the internal encoding cannot hold, as two one-byte stand-ins).
      std::string bytes;
      std::vector<int> unit_of_byte;
      for (int i = 0; i < length; ++i) {
        const char16_t u = text[static_cast<std::size_t>(i)];
        const std::string c = u >= 0xD800 && u < 0xE000 ? std::string("S") : cp932(std::u16string(1, u));
        for (char b : c) {
          bytes.push_back(b);
          unit_of_byte.push_back(i);
        }
      }
      test::text_buf buf(bytes);
      const int byte_removed = pp_strip(0, buf.data(), buf.length(), d.get(), 2, 0, 2, fill);
      std::u16string expected = text;
      for (std::size_t k = 0; k < bytes.size(); ++k) {
        const unsigned char now = static_cast<unsigned char>(buf.data()[k]);
        if (now != static_cast<unsigned char>(bytes[k]))
          expected[static_cast<std::size_t>(unit_of_byte[k])] = now == 0xFF ? char16_t{0xFF} : char16_t{now};
      }
      EXPECT_EQ(expected, first(units, text.size()));
      int blanked_units = 0;
      for (std::size_t i = 0; i < text.size(); ++i) blanked_units += units[i] != text[i] ? 1 : 0;
      EXPECT_EQ(removed > 0, byte_removed > 0);
      EXPECT_EQ(removed > 0, blanked_units > 0);
    }
  }
}

TEST(UtfTokenScan, TokensOutsideAsciiAndWholeWords) {
  def_builder d;
  d.token(cp932(u"\uFF5B").c_str(), {cp932(u"\uFF5D").c_str()});  // ｛ ｝
  d.token("(", {")"});
  d.token("if", {"fi"}, 2);                                        // whole words only
  d.token("\\", {});
  struct row {
    const char* name;
    std::u16string text;
    int position;
    int length;
    int item;
    int kind;
  } rows[] = {
      {"full-width brace", u"a\uFF5B", 1, 1, 0, 1},
      {"full-width closing after a surrogate pair", u"\U0001F600\uFF5D", 2, 1, 0, 2},
      {"U+00A5 is no backslash", u"\u00A5", 0, 0, -1, 0},
      {"word after U+3000", u"\u3000if", 1, 2, 2, 1},
      {"word glued to a letter", u"xif", 1, 0, -1, 0},
      {"opening after a zero unit", u"\0("s, 1, 1, 1, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<char16_t> units = units_of(r.text);
    int item = -1, kind = 0;
    EXPECT_EQ(r.length, utf_token_scan(units.data() + r.position, r.position, d.get(), &item, &kind, 2, nullptr));
    EXPECT_EQ(r.item, item);
    if (r.length > 0) {
      EXPECT_EQ(r.kind, kind);
    }
  }
}

// Parentheses and full-width braces as tokens; one head judge: the text up
// to "(" is a head whose body starts at "｛".
void head_rules(def_builder& d) {
  d.token("(", {")"});
  d.token(cp932(u"\uFF5B").c_str(), {cp932(u"\uFF5D").c_str()});
  d.string(cp932(u"\u300C").c_str(), cp932(u"\u300D").c_str(), "\\");
  headjdg_rec& h = d->headjdgs[d->headjdg_count++];
  h.kind = 0;
  h.head_item = 0;
  h.head_value = -1;
  h.body_count = 1;
  h.body_item[0] = 1;
  h.body_value[0] = -1;
}

class UtfCutSteps : public ::testing::Test {
 protected:
  UtfCutSteps() : saved_capacity_(g_record_capacity) {
    g_record_capacity = 8;
    std::memset(&settings_, 0, sizeof settings_);
    settings_.delimit = 2;
    for (module_rec& r : records_) std::memset(&r, 0, sizeof r);
    records_[0].start_line = 1;
    copy_cut(records_[0].module_name, "Out of module");
    head_rules(d_);
    clear_token_counters(d_.get());
    head_cache_reset();
  }
  ~UtfCutSteps() override { g_record_capacity = saved_capacity_; }

  std::int32_t saved_capacity_;
  sys_settings settings_;
  module_rec records_[8];
  std::int32_t count_ = 0;
  DEdEvar conv_;
  def_builder d_;
};

// The judges over units: the record starts at the head's unit, after a
// surrogate pair that counts two, and takes its name from the units.
TEST_F(UtfCutSteps, HeadJudgeOpensTheRecordAtTheUnitsOfTheHead) {
  const std::u16string text = u"x\U0001F600;\n\u540D\u524D(a)\n\uFF5B\n\uFF5D\n";
  std::vector<char16_t> units = units_of(text);
  const int length = static_cast<int>(text.size());
  utf_cut_text cut(units.data(), length, d_.get(), settings_, records_, &count_, conv_);
  cut_context& c = cut.context();
  int opened = 0;
  for (int pos = 0; pos < length;) {
    if (units[static_cast<std::size_t>(pos)] == u'\n') ++c.line;
    int item = -1, kind = 0;
    const int n = utf_token_scan(units.data() + pos, pos, d_.get(), &item, &kind, 2, nullptr);
    if (n == 0) {
      ++pos;
      continue;
    }
    if (utf_head_judge(cut, pos, item, kind, token_text_at(d_.get(), item, kind, c.text + pos, pos)) == 1) {
      ++opened;
      ++count_;
    }
    pos += n;
  }
  ASSERT_EQ(1, opened);
  EXPECT_EQ(5u, records_[1].range_start);
  EXPECT_EQ(2u, records_[1].start_line);
  EXPECT_EQ(cp932(u"\u540D\u524D"), records_[1].module_name);
  EXPECT_EQ(4u, records_[0].range_end);
}

// The body ends at the "｝" that closes it: not at one inside a string, and
// a U+00A5 before the string's end is no escape; the line end after it is
// found in units, past a surrogate pair.
TEST_F(UtfCutSteps, BodyEndJudgeFollowsTheBodyInUnits) {
  const std::u16string text = u"f()\n\uFF5B \u300C\uFF5D\u300D \u300C\u00A5\u300D\uFF5D \U0001F600\nz\n";
  std::vector<char16_t> units = units_of(text);
  utf_cut_text cut(units.data(), static_cast<int>(text.size()), d_.get(), settings_, records_, &count_, conv_);
  // The walk has counted the body's opening when the judge follows it.
  int item = -1, kind = 0;
  ASSERT_EQ(1, utf_token_scan(units.data() + 4, 4, d_.get(), &item, &kind, 2, nullptr));
  int judge_end = -1;
  EXPECT_EQ(1, utf_body_end_judge(cut, 0, 0, 4, &judge_end));
  EXPECT_EQ(17, judge_end);
  EXPECT_EQ(u'\n', text[17]);
}

}  // namespace
