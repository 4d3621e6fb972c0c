/*
 * Tests the passes that rework a text in place before it is counted. Each pass is fed small case
 * tables, and its result is checked through show, which prints every NUL byte as '~'. Most passes
 * write NUL bytes where they take text out, and a later pass (remove_blank_lines, then
 * squeeze_nuls) closes the gaps up. A final randomized test runs every pass in a fixed order over
 * one buffer, so that the sanitizer build can check reads and writes against the buffer's bounds.
 */
#include "engine/count/line_passes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "def_builder.h"
#include "engine/count/comment_scan.h"
#include "engine/count/nocount_scan.h"
#include "engine/count/preprocessor.h"
#include "engine/count/token_scan.h"

namespace {

using test::def_builder;
using test::text_buf;

// Makes NUL bytes visible so that an expected string can mark blanked bytes with '~' and a failing
// trace stays readable.
std::string show(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c == '\0') c = '~';
  return r;
}

// The eof flag decides whether a last line without a line end counts: "a\nb" gives 2 with eof 1
// and 1 with eof 0. Only blanks or NULs after the last line end never add a line.
TEST(CountLines, LineEndsAndTheLastLine) {
  struct {
    std::string text;
    int code;
    int eof;
    int expected;
  } cases[] = {
      {"a\nb", 2, 1, 2},
      {"a\nb", 2, 0, 1},
      {"a\n \t", 2, 1, 1},           // only blanks after the last line end
      {"a\n", 2, 1, 1},
      {"", 2, 1, 0},
      {"a\r\nb\r\n", 0, 0, 2},
      {"a\rb\r\n", 0, 0, 1},         // a lone CR is no CR LF line end
      {"a\rb\r\n", 1, 0, 2},
      {"a\r\nb", 3, 1, 2},
      {std::string("a\n\0\0", 4), 2, 1, 1},
  };
  // Each case is traced by its text, so a failure names the input that broke.
  for (const auto& c : cases) {
    SCOPED_TRACE(show(c.text));
    EXPECT_EQ(c.expected, count_lines(c.text.data(), static_cast<int>(c.text.size()), c.code, c.eof));
  }
}

// With flag 0, "a\n\n\t\nb\n" has one empty line; with flag 1 the TAB line counts too, giving 2.
// Full-width blanks count as blank only in the encodings whose cases expect it.
TEST(CountEmptyLines, TheBlankRule) {
  struct {
    std::string text;
    int code;
    int encoding;
    int flag;
    int expected;
  } cases[] = {
      {"a\n\n\t\nb\n", 2, 0, 0, 1},
      {"a\n\n\t\nb\n", 2, 0, 1, 2},
      {std::string("\0\0\n\n", 4), 2, 0, 0, 1},
      {std::string("\0\0\n\n", 4), 2, 0, 1, 2},
      {"\x81\x40\x81\x40\n", 2, 2, 1, 1},     // Shift_JIS full-width blanks
      {"\x81\x40\n", 2, 0, 1, 0},             // not blanks in ASCII
      {"\xE3\x80\x80\n", 2, 1, 1, 1},
      {"\xA1\xA1 \n", 2, 3, 1, 1},
      {"\x1B$B!!\x1B(B\n", 2, 4, 1, 1},
      {"\r\n\r\n \r\n", 0, 0, 0, 2},
      {"\n\n ", 2, 0, 1, 2},                  // the last line has no line end
      {"a\r\n\r\n", 3, 0, 0, 0},              // AUTO: the CR is a byte of the line
      {"a\r\n\r\n", 3, 0, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(show(c.text));
    EXPECT_EQ(c.expected,
              count_empty_lines(c.text.data(), static_cast<int>(c.text.size()), c.code, c.encoding, c.flag));
  }
}

// nonum is set to 1 only on the first builder; the second builder leaves nonum unset, and its text
// "10 A\n" comes back unchanged.
TEST(BlankLineNumbers, TheNumberArea) {
  def_builder d;
  d->nonum = 1;
  text_buf t("0010 MOVE A\n 20 X\n\t30Y\n\n40\n");
  blank_line_numbers(t.data(), t.length(), d.get(), 2);
  EXPECT_EQ("~~~~~MOVE A\n~20 X\n\t~~Y\n\n~~\n", show(t.str()));

  def_builder off;
  text_buf u("10 A\n");
  blank_line_numbers(u.data(), u.length(), off.get(), 2);
  EXPECT_EQ("10 A\n", u.str());
}

// The encodings run 0 for ASCII, 1 for UTF-8, 2 for Shift_JIS, 3 for EUC-JP and 4 for ISO-2022-JP,
// and the modes run 0 for every blank and 1 for trailing blanks only. The line-end codes are 0 for
// CR LF, 1 for CR, 2 for LF and 3 for AUTO, as the case names show.
TEST(TrimLineBlanks, ModesStringsAndLineEnds) {
  def_builder d;
  d.c_like();
  struct {
    const char* name;
    std::string text;
    int code;
    int encoding;
    int mode;
    const char* expected;
  } cases[] = {
      {"mode 0 removes every blank", "a = b;\n", 2, 0, 0, "a~=~b;\n"},
      {"blanks inside strings stay", "x = \" a \" ;\n", 2, 0, 0, "x~=~\" a \"~;\n"},
      {"a blank between two strings goes", "\"a\" \"b\"\n", 2, 0, 0, "\"a\"~\"b\"\n"},
      {"mode 1 trailing blanks only", "  a b \t\n  \n", 2, 0, 1, "  a b~~\n~~\n"},
      {"the last line without a line end", "a  ", 2, 0, 1, "a~~"},
      {"AUTO keeps the CR of CR LF", "a \r\n", 3, 0, 1, "a~\r\n"},
      {"CR LF code", "a \r\nb", 0, 0, 1, "a~\r\nb"},
      {"Shift_JIS full-width blanks trail", "a\x81\x40 \n", 2, 2, 1, "a~~~\n"},
      {"a Shift_JIS character ending in 0x40 is no blank", "\x83\x81\x40\n", 2, 2, 1, "\x83\x81\x40\n"},
      {"UTF-8 full-width blank", "a\xE3\x80\x80\n", 2, 1, 1, "a~~~\n"},
      {"EUC-JP full-width blank", "a\xB0\xA1\xA1\xA1\n", 2, 3, 1, "a\xB0\xA1~~\n"},
      {"ISO-2022-JP blank pair and its shifts go", "a \x1B$B!!\x1B(B\n", 2, 4, 1, "a~~~~~~~~~\n"},
      {"ISO-2022-JP text keeps its shifts", "a \x1B$B0!!!\x1B(B\n", 2, 4, 1, "a \x1B$B0!~~\x1B(B\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    text_buf t(c.text);
    trim_line_blanks(t.data(), t.length(), d.get(), c.code, c.encoding, c.mode);
    EXPECT_EQ(c.expected, show(t.str()));
  }
}

// A quote inside a regular expression literal opens no string that would
// keep the line's trailing blanks; a slash that divides begins no literal.
TEST(TrimLineBlanks, QuotesInsideRegularExpressions) {
  def_builder d;
  d.c_like();
  // Adds "/" as a string delimiter, so the pass must tell a regular expression literal from a
  // division.
  d.string("/", "/,[]", "\\");
  const std::pair<const char*, const char*> cases[] = {
      {"x = /'/;  \n  y  \n", "x = /'/;~~\n  y~~\n"},
      {"x = s.split(/[\"']/) + 'a'  \n", "x = s.split(/[\"']/) + 'a'~~\n"},
      {"a / 2 + '/'  \n", "a / 2 + '/'~~\n"},
      {"x[0] / 2, f(a) / 2, '/'  \n", "x[0] / 2, f(a) / 2, '/'~~\n"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    text_buf t(text);
    trim_line_blanks(t.data(), t.length(), d.get(), 2, 0, 1);
    EXPECT_EQ(expected, show(t.str()));
  }
}

// The end pointer is the segment's last byte, not one past it: a + 5 is the final blank, and it is
// blanked in both modes.
TEST(TrimSegment, ModeZeroAndTrailing) {
  char a[] = " a  b ";
  // Mode 0 blanks every blank in the segment, giving "~a~~b~".
  trim_segment(a, a + 5, 0, 0);
  EXPECT_EQ("~a~~b~", show(std::string(a, 6)));
  char b[] = " a  b ";
  // Mode 1 blanks only the trailing run, so the leading blank and the inner pair stay.
  trim_segment(b, b + 5, 1, 0);
  EXPECT_EQ(" a  b~", show(std::string(b, 6)));
}

// Quote flag 1 also drops the quote bytes. A trailing CR goes in every case, and a text of blanks
// alone collapses to an empty string.
TEST(StripBlanksUnquoted, ProjectFileLines) {
  struct {
    const char* text;
    int mode;
    int quote_flag;
    const char* expected;
  } cases[] = {
      {" a b \"c d\" \r", 0, 0, "ab\"c d\""},
      {" a b \"c d\" \r", 0, 1, "abc d"},
      {" a b \"c d\" \r", 1, 0, " a b \"c d\""},
      {"\"x y\"\t", 1, 1, "x y"},
      {"   ", 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string s = c.text;
    // The appended NUL lets the result be read as a C string after the pass shortens it in place.
    s.push_back('\0');
    // The end pointer is the last character, and the return value is the new length; both checks
    // below rely on that.
    int n = strip_blanks_unquoted(s.data(), s.data() + std::strlen(c.text) - 1, c.mode, c.quote_flag);
    EXPECT_STREQ(c.expected, s.c_str());
    EXPECT_EQ(static_cast<int>(std::strlen(c.expected)), n);
  }
}

// The count returned is the number of line ends blanked. In "a\n\0\n\nb" the NUL was already
// blank, so only the two LFs count, giving 2.
TEST(RemoveBlankLines, LineEndsOfBlankLines) {
  struct {
    std::string text;
    int code;
    int expected_removed;
    const char* expected;
  } cases[] = {
      {std::string("a\n\0\n\nb", 6), 2, 2, "a\n~~~b"},
      {"a\r\n\r\nb\r\n", 0, 2, "a\r\n~~b\r\n"},
      {"a\r\n\r\nb", 3, 2, "a\r\n~~b"},       // AUTO: the CR goes with the LF
      {"a\n\r\nb", 2, 1, "a\n\r~b"},          // LF code: only the LF
      {"\n\n", 2, 2, "~~"},
      {"a\n\0", 2, 0, "a\n"},                 // the last line has no line end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(show(c.text));
    text_buf t(c.text);
    // With the AUTO code a blank CR LF line loses both bytes, while the LF code takes only the LF
    // and keeps the CR as text.
    EXPECT_EQ(c.expected_removed, remove_blank_lines(t.data(), t.length(), c.code));
    EXPECT_EQ(c.expected, show(t.str()));
  }
}

// The pass moves the bytes down over the NULs and updates the length through the pointer.
// "\0a\0\0bc\0" becomes "abc" with length 3, and a text of NULs alone becomes length 0.
TEST(SqueezeNuls, ClosesUpTheText) {
  text_buf t(std::string("\0a\0\0bc\0", 7));
  squeeze_nuls(t.data(), t.length_ptr());
  EXPECT_EQ(3, t.length());
  // STREQ reading "abc" shows that the closed-up text ends with a NUL.
  EXPECT_STREQ("abc", t.data());
  text_buf u("xyz");
  squeeze_nuls(u.data(), u.length_ptr());
  EXPECT_EQ(3, u.length());
  text_buf e(std::string("\0\0", 2));
  squeeze_nuls(e.data(), e.length_ptr());
  EXPECT_EQ(0, e.length());
}

TEST(BlankDelstr, WordsOutsideStrings) {
  def_builder d;
  d.c_like();
  // An empty delstr entry sits among the words; the expectation shows that it blanks nothing.
  d.delstr("");
  d.delstr("EXEC SQL");
  d.delstr("END");
  // "EXEC  SQL" is still matched with two blanks, so nine bytes go, while "END" inside quotes is
  // kept.
  text_buf t("EXEC  SQL x; \"END\" END\n");
  blank_delstr(t.data(), t.length(), d.get(), 2, 0);
  EXPECT_EQ("~~~~~~~~~ x; \"END\" ~~~\n", show(t.str()));
  // Read as Shift_JIS, the lead byte 0x83 takes 'E' as its second byte, so no word starts at 'E'
  // and nothing is blanked.
  text_buf sjis("\x83" "END\n");  // 83 45 is one character: "END" does not begin there
  blank_delstr(sjis.data(), sjis.length(), d.get(), 2, 2);
  EXPECT_EQ("\x83" "END\n", sjis.str());
}

// With stdelbyte 3, the first three bytes of each line are blanked. "ab" is blanked whole and the
// empty CR LF line stays.
TEST(BlankFixedColumns, LeadingBytesOfEveryLine) {
  def_builder d;
  d->stdelbyte = 3;
  text_buf t("123456\r\nab\r\n\r\nxyzw");
  blank_fixed_columns(t.data(), t.length(), d.get(), 0);
  EXPECT_EQ("~~~456\r\n~~\r\n\r\n~~~w", show(t.str()));

  // A line of 40000 bytes checks that only its first three bytes go and that the next line is
  // still found after it.
  std::string long_line(40000, 'x');
  long_line += "\nyyyy";
  text_buf l(long_line);
  blank_fixed_columns(l.data(), l.length(), d.get(), 2);
  EXPECT_EQ("~~~" + std::string(40000 - 3, 'x') + "\n~~~y", show(l.str()));
}

}  // namespace

namespace {

// Every pass of a count over random texts made of the bytes that matter
// (delimiters, directive and token texts, blanks, line ends, Shift_JIS lead
// bytes, escapes), each in an allocation of exactly its length and five NUL
// bytes, so that the sanitizer build catches a read or write past them.
TEST(LinePasses, RandomTextsStayInTheirBuffers) {
  def_builder d;
  d.c_like();
  // The rules register one of each construct whose pieces appear below, so that every pass takes
  // its matching paths.
  d.comment("(*", {"*)"}, 8, 1, "(", ")");
  d.comment("REM", {}, 1 | 4 | 8);
  d.comment("*", {}, 2, 1);
  d.nocount("@{", {"}@"}, 0);
  d.nocount("SKIP", {}, 1 | 8);
  d.string("<<%s", "%s", "");
  d.token("{", {"}", "\n"}, 2);
  d.token("(", {")"}, 1);
  d.prepro(0, {"#if", "#elif", "#else", "#endif"}, {2, 2, 0, 0});
  d.prepro(0, {"#ifdef", "#else", "#endif"}, {1, 0, 0});
  d.prepro(0, {"#define"}, {0});
  d.nocomment("(**)");
  d.delstr("END");
  d->stdelbyte = 2;
  d->nonum = 1;
  d->self_index = 42;
  // Registers one macro "X", and g_macro_slot is set to the same value as self_index. The reset at
  // the end of the test puts the slot back to -1 so later tests do not start with it.
  g_macro_tbl[0] = {"X", 1, 0};
  d->macro_count = 1;
  g_macro_slot = 42;

  const char* pieces[] = {"/*", "*/", "//", "\"", "'", "\\", "(*", "*)", "(", ")", "{", "}", "REM", "*", "@{",
                          "}@",  "SKIP", "<<", "EOF", "#if", "#ifdef", "#elif", "#else", "#endif", "#define",
                          "X",  "1",    "==", "&&", "!",  " ",   "\t", "\n", "\r", "\r\n", "\x81", "\x83\x7B",
                          "\x81\x40", "\xE3\x80\x80", "\x1B$B", "!!", "\x1B(B", "END", "a", "0"};
  // A fixed seed with a linear congruential step makes every run draw the same texts, so a failure
  // repeats.
  unsigned seed = 7;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (int round = 0; round < 400; ++round) {
    std::string s;
    // Draws 0 to 39 pieces per text, so empty texts are tested too, along with the line-end code
    // (0 to 3), the encoding (0 to 4) and the nesting flag.
    int parts = static_cast<int>(next() % 40);
    for (int k = 0; k < parts; ++k) s += pieces[next() % (sizeof pieces / sizeof *pieces)];
    const int code = static_cast<int>(next() % 4);
    const int encoding = static_cast<int>(next() % 5);
    const int nesting = static_cast<int>(next() % 2);
    SCOPED_TRACE(show(s));
    int length = static_cast<int>(s.size());
    // The buffer holds the text and exactly five NUL bytes, so any access past them falls outside
    // the allocation.
    std::unique_ptr<char[]> buf(new char[length + 5]);
    std::memcpy(buf.get(), s.data(), length);
    std::memset(buf.get() + length, 0, 5);
    char* text = buf.get();

    // The line count is taken before any pass runs and compared once all of them have run.
    const int before = count_lines(text, length, code, 0);
    strip_nocount(text, length, d.get(), code, nesting, encoding);
    count_empty_lines(text, length, code, encoding, 1);
    blank_line_numbers(text, length, d.get(), code);
    pp_strip(static_cast<int>(next() % 2), text, length, d.get(), code, nesting, encoding,
             next() % 2 ? kPpFillCut : kPpFillCount);
    measure_comments(text, length, d.get(), code, nesting, encoding);
    blank_delstr(text, length, d.get(), code, encoding);
    blank_fixed_columns(text, length, d.get(), code);
    trim_line_blanks(text, length, d.get(), code, encoding, static_cast<int>(next() % 3));
    remove_blank_lines(text, length, code);
    // squeeze_nuls closes up the bytes blanked by every earlier pass and shrinks length, which the
    // second line count then reads.
    squeeze_nuls(text, &length);
    // Passes only take bytes out, so no line end appears (with CR LF line
    // ends a lone CR and a later LF may meet once the bytes between go).
    if (code != 0) {
      EXPECT_LE(count_lines(text, length, code, 0), before);
    }

    // Restores the original bytes, while the five trailing NULs stay, so the scans below see the
    // unreworked text.
    std::memcpy(buf.get(), s.data(), s.size());
    int item = -1, kind = 0;
    // token_scan and text_before_on_line are called at every offset of the text, so each start
    // position is checked against the buffer's bounds.
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
      token_scan(buf.get() + i, i, d.get(), &item, &kind, code, nullptr);
      text_before_on_line(buf.get() + i, i, 0, encoding);
    }
  }
  g_macro_slot = -1;
}

}  // namespace
