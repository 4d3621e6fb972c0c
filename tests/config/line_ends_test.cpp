#include "config/text_utils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Runs f over a writable copy of bytes and returns the bytes afterwards.
template <typename F>
std::string apply(std::string bytes, F f) {
  f(bytes.data(), static_cast<int>(bytes.size()));
  return bytes;
}

TEST(LineEnds, IsLineEndByCode) {
  EXPECT_EQ(is_line_end("\r\n", 0), 1);
  EXPECT_EQ(is_line_end("\rx", 0), 0);
  EXPECT_EQ(is_line_end("\rx", 1), 1);
  EXPECT_EQ(is_line_end("\n", 2), 1);
  EXPECT_EQ(is_line_end("\n", 3), 1);
  EXPECT_EQ(is_line_end("\r", 3), 0);
  EXPECT_EQ(is_line_end("\n", 4), -1);
  EXPECT_EQ(is_line_end("\n", -1), -1);
}

TEST(LineEnds, CutLineEndBlanksOnlyTheCodesLineEnds) {
  const std::string text("a\r\nb\rc", 6);
  struct Case {
    int code;
    std::string expected;
  } cases[] = {
      {0, std::string("a\0\0b\rc", 6)},
      {1, std::string("a\0\nb\0c", 6)},
      {2, std::string("a\r\0b\rc", 6)},
      {3, std::string("a\r\0b\rc", 6)},
      {7, text},
  };
  for (const Case& c : cases)
    EXPECT_EQ(apply(text, [&](char* b, int n) { EXPECT_EQ(cut_line_end(b, n, c.code), 0); }), c.expected)
        << "code " << c.code;
}

TEST(LineEnds, CutLineEndStaysInsideTheRange) {
  // The CR LF pair straddles the range end: neither byte is touched.
  std::string bytes("a\r\n", 3);
  EXPECT_EQ(cut_line_end(bytes.data(), 2, 0), 0);
  EXPECT_EQ(bytes, std::string("a\r\n", 3));
  EXPECT_EQ(cut_line_end(bytes.data(), 0, 2), 0);
  EXPECT_EQ(cut_line_end(bytes.data(), -5, 2), 0);
  EXPECT_EQ(bytes, std::string("a\r\n", 3));
}

TEST(LineEnds, NormalizeTurnsLoneCrIntoLfForAutoOnly) {
  const std::string text("a\rb\r\nc\r", 7);
  EXPECT_EQ(apply(text, [](char* b, int n) { normalize_cr_to_lf(b, n, 3); }), std::string("a\nb\r\nc\n", 7));
  for (int code : {0, 1, 2}) EXPECT_EQ(apply(text, [&](char* b, int n) { normalize_cr_to_lf(b, n, code); }), text);
  // A CR whose LF lies outside the range is a lone CR of the range.
  EXPECT_EQ(apply(std::string("\r\n", 2), [](char* b, int) { normalize_cr_to_lf(b, 1, 3); }), std::string("\n\n", 2));
}

TEST(LineEnds, MaskKeepsLineEnds) {
  EXPECT_EQ(apply(std::string("ab\r\nc\rd"), [](char* b, int n) { EXPECT_EQ(mask_except_line_ends(b, '\0', n), 0); }),
            std::string("\0\0\r\n\0\r\0", 7));
}

TEST(LineEnds, Utf8ByteOrderMark) {
  char with[] = "\xEF\xBB\xBFx";
  EXPECT_EQ(strip_utf8_bom(with), 1);
  EXPECT_EQ(std::string(with, 4), std::string("\0\0\0x", 4));
  char without[] = "\xEF\xBBx";
  EXPECT_EQ(strip_utf8_bom(without), 0);
  EXPECT_STREQ(without, "\xEF\xBBx");
  char short_text[] = "\xEF";  // read no further than its NUL
  EXPECT_EQ(strip_utf8_bom(short_text), 0);
}

TEST(TextScan, LastIndexOf) {
  EXPECT_EQ(last_index_of("a.b.c", '.', 5), 3);
  EXPECT_EQ(last_index_of("a.b.c", '.', 3), 1);
  EXPECT_EQ(last_index_of("abc", '.', 3), -1);
  EXPECT_EQ(last_index_of(".", '.', 0), -1);
}

TEST(TextScan, LastBlankBeforeWord) {
  struct Case {
    const char* text;
    int length;
    int expected;
  } cases[] = {
      {"ab cd  ", 7, 2},  // trailing blanks are passed before a word byte counts
      {"ab\tcd", 5, 2},
      {"abcd", 4, -1},
      {"    ", 4, -1},
      {" x", 2, 0},
      {"ab cd", 0, -1},
      {"a \x81\x40", 4, 1},  // double-byte bytes are word bytes
  };
  for (const Case& c : cases) EXPECT_EQ(last_blank_before_word(c.text, 0x20, c.length), c.expected) << c.text;
}

TEST(TextScan, TrimCopy) {
  struct Case {
    const char* source;
    const char* expected;
  } cases[] = {
      {"  a b \t\r\n", "a b"},
      {" \t \x01 ", ""},
      {"", ""},
      {"\x81\x40 x \x81\xA0", "\x81\x40 x \x81\xA0"},  // 0x80 and above are never trimmed
  };
  for (const Case& c : cases) {
    char out[32] = "garbage";
    EXPECT_EQ(trim_copy(c.source, out, 0x20), 0);
    EXPECT_STREQ(out, c.expected) << c.source;
  }
  char in_place[] = "   abc  ";
  trim_copy(in_place, in_place, 0x20);
  EXPECT_STREQ(in_place, "abc");
}

TEST(TextScan, StripQuotes) {
  struct Case {
    const char* text;
    const char* result;
    const char* cut;  // the text as left behind
  } cases[] = {
      {"\"C:/a b/x\"", "C:/a b/x", "\"C:/a b/x"},
      {"no quotes", "no quotes", "no quotes"},
      {"ab\"", "ab", "ab"},  // nothing follows the quote: the text itself
      {"a\"b", "b", "a"},    // one quote is first and last
      {"\"", "", ""},
      {"x\"y\"z", "y", "x\"y"},
  };
  for (const Case& c : cases) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s", c.text);
    EXPECT_STREQ(strip_quotes(buf), c.result) << c.text;
    EXPECT_STREQ(buf, c.cut) << c.text;
  }
}

}  // namespace
