#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace {

TEST(Codepage, Utf8AndCp932RoundTrip) {
  // "日本語" and the CP932 characters whose glibc SHIFT_JIS mapping differs.
  std::string utf8 = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E a\\~ \xEF\xBD\x9E";
  bool lossless = false;
  std::string sj = platform::utf8_to_cp932(utf8, &lossless);
  EXPECT_TRUE(lossless);
  EXPECT_EQ(sj, "\x93\xFA\x96\x7B\x8C\xEA a\\~ \x81\x60");
  EXPECT_EQ(platform::cp932_to_utf8(sj), utf8);
}

TEST(Codepage, UnmappableAndInvalidBecomeQuestionMarks) {
  bool lossless = true;
  // U+00E9 has no CP932 form; 0xFF is no UTF-8 byte.
  EXPECT_EQ(platform::utf8_to_cp932("a\xC3\xA9" "b\xFF" "c", &lossless), "a?b?c");
  EXPECT_FALSE(lossless);
  // A lone lead byte at the end of a CP932 text.
  EXPECT_EQ(platform::cp932_to_utf8("ab\x93"), "ab\xEF\xBF\xBD");
}

TEST(Codepage, Utf16BothByteOrders) {
  const unsigned char le[] = {0xE5, 0x65, 'A', 0};
  const unsigned char be[] = {0x65, 0xE5, 0, 'A'};
  EXPECT_EQ(platform::utf16_to_cp932(le, 2, false), "\x93\xFA" "A");
  EXPECT_EQ(platform::utf16_to_cp932(be, 2, true), "\x93\xFA" "A");
  EXPECT_EQ(platform::cp932_to_utf16("\x93\xFA" "A"), std::u16string(u"\u65E5A"));
}

// A lone surrogate is one unit that does not convert: the units after it
// keep their byte order.
TEST(Codepage, Utf16LoneSurrogateTakesOneUnit) {
  const unsigned char le[] = {0x00, 0xD8, 'A', 0, 0xE5, 0x65, 0x00, 0xDC};
  const unsigned char be[] = {0xD8, 0x00, 0, 'A', 0x65, 0xE5, 0xDC, 0x00};
  bool lossless = true;
  EXPECT_EQ(platform::utf16_to_cp932(le, 4, false, &lossless), "?A\x93\xFA?");
  EXPECT_FALSE(lossless);
  EXPECT_EQ(platform::utf16_to_cp932(be, 4, true), "?A\x93\xFA?");
}

TEST(Codepage, Utf8ToUtf16KeepsCharactersThatCp932Lacks) {
  EXPECT_EQ(platform::utf8_to_utf16("\xE6\x97\xA5\xC2\xA5\xE2\x98\x83" "a\xFF"), std::u16string(u"\u65E5\u00A5\u2603a\uFFFD"));
}

TEST(Codepage, UnitsFoldToTheirCp932Form) {
  std::u16string text = u"\u00A5\u203E\u301C\u2212\u2014\u00A2\u65E5\u80FD\uFF5E\\~a\u2603\uFFFD";
  text += static_cast<char16_t>(0xD83D);
  text += static_cast<char16_t>(0xDE00);
  text += u'\0';
  std::u16string expected = u"\\~\uFF5E\uFF0D\u2015\uFFE0\u65E5\u80FD\uFF5E\\~a\u2603\uFFFD";
  expected += static_cast<char16_t>(0xD83D);
  expected += static_cast<char16_t>(0xDE00);
  expected += u'\0';
  platform::fold_utf16_to_cp932_form(text.data(), text.size());
  EXPECT_EQ(text, expected);
}

TEST(Codepage, LeadBytes) {
  EXPECT_FALSE(platform::is_cp932_lead(0x80));
  EXPECT_TRUE(platform::is_cp932_lead(0x81));
  EXPECT_TRUE(platform::is_cp932_lead(0x9F));
  EXPECT_FALSE(platform::is_cp932_lead(0xA0));
  EXPECT_TRUE(platform::is_cp932_lead(0xE0));
  EXPECT_TRUE(platform::is_cp932_lead(0xFC));
  EXPECT_FALSE(platform::is_cp932_lead(0xFD));
}

}  // namespace
