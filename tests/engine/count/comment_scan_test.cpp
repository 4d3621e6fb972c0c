/*
 * Checks the comment scanner against small texts. scan_delimited measures one comment from a start
 * offset and counts the line ends it crosses. In mode 0 it leaves the text as it is; in mode 1 it
 * overwrites the comment's bytes with NUL. The start and end finders and the line helpers are
 * called directly, and measure_comments sums and blanks every comment of a whole text. Each test
 * builds its own definition with def_builder, so no state passes from one test to the next.
 */
#include "engine/count/comment_scan.h"

#include <gtest/gtest.h>

#include "def_builder.h"
#include "engine/count/line_passes.h"

namespace {

using test::def_builder;
using test::text_buf;

// NUL bytes shown as '~' so that blanked stretches read in expectations.
std::string show(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c == '\0') c = '~';
  return r;
}

struct comment_case {
  const char* name;
  const char* text;
  int position;
  int code;
  int nesting;
  int expected_length;
  int expected_lines;
  const char* blanked;  // the text after mode 1, NUL shown as '~'
};

// Each row runs twice on fresh buffers. Mode 0 must return the row's length and line count and
// leave the bytes unchanged. Mode 1 gets no line counter and must leave the row's blanked form.
// The rows show that line ends inside a block survive blanking, that a line comment stops before
// its CR or LF, and that a block without its end is measured to the end of the text but not
// blanked.
TEST(ScanDelimited, CLikeComments) {
  def_builder d;
  d.c_like();
  const comment_case cases[] = {
      {"block", "/* a */b", 0, 2, 0, 7, 0, "~~~~~~~b"},
      {"not at a start", "a/b", 1, 2, 0, 0, 0, "a/b"},
      {"start text again inside, nesting off", "/* a /* b */ c */", 0, 2, 0, 12, 0, "~~~~~~~~~~~~ c */"},
      {"start text again inside, nesting on", "/* a /* b */ c */", 0, 2, 1, 17, 0, "~~~~~~~~~~~~~~~~~"},
      {"nesting on, inner level never closed", "/* /* */ x", 0, 2, 1, 10, 0, "/* /* */ x"},
      {"lines inside a block", "/* a\nb\n */x", 0, 2, 0, 10, 2, "~~~~\n~\n~~~x"},
      {"line comment stops before LF", "x // c\ny", 2, 2, 0, 4, 0, "x ~~~~\ny"},
      {"line comment, AUTO: CR of CR LF stays", "// c\r\ny", 0, 3, 0, 4, 0, "~~~~\r\ny"},
      {"line comment, CR LF code", "// c\r\ny", 0, 0, 0, 4, 0, "~~~~\r\ny"},
      {"line comment at the end of the text", "// c", 0, 2, 0, 4, 0, "~~~~"},
      {"block comment without its end stays", "/* abc\nd", 0, 2, 0, 8, 1, "/* abc\nd"},
      {"start text at the very end", "x/*", 1, 2, 0, 2, 0, "x~~"},
  };
  for (const comment_case& c : cases) {
    SCOPED_TRACE(c.name);
    text_buf measure(c.text);
    int lines = 0;
    EXPECT_EQ(c.expected_length,
              scan_delimited(measure.data(), c.position, measure.length(), d.get(), &lines, c.code, c.nesting, 0, 0));
    EXPECT_EQ(c.text, measure.str()) << "mode 0 changed the text";
    EXPECT_EQ(c.expected_lines, lines);
    text_buf blank(c.text);
    scan_delimited(blank.data(), c.position, blank.length(), d.get(), nullptr, c.code, c.nesting, 1, 0);
    EXPECT_EQ(c.blanked, show(blank.str()));
  }
}

TEST(ScanDelimited, InnerOpenClosePair) {
  def_builder d;
  d.comment("/*", {"*/"}, 0, 1, "(", ")");
  d.comment("--", {}, 0, 1, "(", ")");
  // An end text met while an open text is unbalanced does not close.
  text_buf block("/* ( */ ) */x");
  EXPECT_EQ(12, scan_delimited(block.data(), 0, block.length(), d.get(), nullptr, 2, 0, 0, 0));
  // A line comment with an open pair runs on over line ends.
  text_buf line("-- a ( b\nc ) d\ne");
  int lines = 0;
  EXPECT_EQ(14, scan_delimited(line.data(), 0, line.length(), d.get(), &lines, 2, 0, 0, 0));
  EXPECT_EQ(1, lines);
}

// At offset 1, "*" is not at column 1 and gives 0; at offset 4 it gives 3, for "* c". The "=begin"
// block runs 18 bytes because the "=end" indented by "x " does not close it.
TEST(ScanDelimited, PositionRules) {
  def_builder d;
  d.comment("*", {}, 2, 1);                   // column 1 only
  d.comment("=begin", {"=end"}, 2, 1);        // start and end at column 1
  d.comment("REM", {}, 1 | 4);                // whole word, any case
  d.comment("!", {}, 8);                      // the whole line is comment
  struct {
    const char* text;
    int position;
    int expected;
  } cases[] = {
      {"a*b\n* c\n", 1, 0},
      {"a*b\n* c\n", 4, 3},
      {"=begin\nx =end\n=end\ny", 0, 18},
      {"rem x\n", 0, 5},
      {"remark\n", 0, 0},
      {"xrem y\n", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    text_buf t(c.text);
    EXPECT_EQ(c.expected, scan_delimited(t.data(), c.position, t.length(), d.get(), nullptr, 2, 0, 0, 0));
  }
  // With the whole-line rule the return still counts from the "!" (3 bytes), but mode 1 also
  // blanks "abc " before it on the line.
  text_buf whole_line("abc ! x\nnext");
  EXPECT_EQ(3, scan_delimited(whole_line.data(), 4, whole_line.length(), d.get(), nullptr, 2, 0, 1, 0));
  EXPECT_EQ("~~~~~~~\nnext", show(whole_line.str()));
}

TEST(ScanDelimited, NoCommentWordAtTheStart) {
  def_builder d;
  d.comment("#", {});
  d.nocomment("#!");
  text_buf t("#!/bin/sh\n# real\n");
  // A "#!" at the very start opens no comment, while the later "# real" at offset 10 measures 6.
  // find_nocomment gives 0 with n set to 2, the length of "#!".
  EXPECT_EQ(0, scan_delimited(t.data(), 0, t.length(), d.get(), nullptr, 2, 0, 0, 0));
  EXPECT_EQ(6, scan_delimited(t.data(), 10, t.length(), d.get(), nullptr, 2, 0, 0, 0));
  int n = 0;
  EXPECT_EQ(0, find_nocomment(t.data(), 0, d.get(), &n));
  EXPECT_EQ(2, n);
}

TEST(ScanDelimited, ShiftJisTrailByteEqualToAnEndText) {
  def_builder d;
  d.comment("{", {"}"});
  // 83 7D is one katakana character whose second byte is "}".
  const std::string text = "{ \x83\x7D } x";
  text_buf sjis(text);
  // Read as Shift_JIS (last argument 2), the pair is stepped over and the comment ends at the real
  // "}", 6 bytes. Read byte by byte, it ends at the trail byte, 4 bytes.
  EXPECT_EQ(6, scan_delimited(sjis.data(), 0, sjis.length(), d.get(), nullptr, 2, 0, 0, 2));
  text_buf ascii(text);
  EXPECT_EQ(4, scan_delimited(ascii.data(), 0, ascii.length(), d.get(), nullptr, 2, 0, 0, 0));
}

TEST(ScanDelimited, FollowsADefinitionChange) {
  def_builder d;
  d.comment("#", {});
  text_buf t("; x\n# y\n");
  EXPECT_EQ(0, scan_delimited(t.data(), 0, t.length(), d.get(), nullptr, 2, 0, 0, 0));
  // The scanner reads the definition on every call. After the start text is rewritten to ";", the
  // same text measures 3, and "#" at offset 4 no longer opens a comment.
  copy_cut(d->comments[0].texts[0], ";");
  EXPECT_EQ(3, scan_delimited(t.data(), 0, t.length(), d.get(), nullptr, 2, 0, 0, 0));
  EXPECT_EQ(0, scan_delimited(t.data(), 4, t.length(), d.get(), nullptr, 2, 0, 0, 0));
}

TEST(CommentFinders, StartAndEnd) {
  def_builder d;
  d.comment("//", {});
  d.comment("(*", {"*)", "}"});
  int n = 0;
  // Gives 1, matching the "(*" rule that was added second, and sets n to its length, 2.
  EXPECT_EQ(1, comment_start_find(0, "(* x", 0, d.get(), &n));
  EXPECT_EQ(2, n);
  EXPECT_EQ(-1, comment_start_find(1, "// x", 0, d.get(), &n)) << "mode 1 wants end texts";
  // "}" is the second end text of the "(*" rule and gives 2. A text with no end text at its start
  // gives -1.
  EXPECT_EQ(2, comment_end_find("} x", 5, d.get(), 1, &n));
  EXPECT_EQ(-1, comment_end_find("x", 5, d.get(), 1, &n));
}

TEST(LineHelpers, ColumnTextBeforeAndBlankLineBefore) {
  const char* t = "ab\ncd";
  // Columns count from 1 and restart after each LF; t+5, just past "cd", is column 3.
  EXPECT_EQ(1, column_of(t, 0));
  EXPECT_EQ(2, column_of(t + 1, 1));
  EXPECT_EQ(1, column_of(t + 3, 3));
  EXPECT_EQ(3, column_of(t + 5, 5));

  struct {
    std::string text;
    int position;
    int bom;
    int encoding;
    int expected;
  } cases[] = {
      {"x\n  \t/*", 5, 0, 0, 0},
      {"x\n a /*", 5, 0, 0, 1},
      {"\x81\x40/*", 2, 0, 2, 0},          // Shift_JIS full-width blank
      {"\xE3\x80\x80/*", 3, 0, 1, 0},      // UTF-8 full-width blank
      {"\xA1\xA1/*", 2, 0, 3, 0},          // EUC-JP full-width blank
      {"\x1B$B!!\x1B(B/*", 8, 0, 4, 0},    // ISO-2022-JP full-width blank
      {"\x1B$B!\"\x1B(B/*", 8, 0, 4, 1},   // another two-byte character
      {"\x81\x40/*", 2, 0, 0, 1},          // not a blank in ASCII
      {"\xEF\xBB\xBFx/*", 4, 1, 1, 1},
      {"\xEF\xBB\xBF/*", 3, 1, 1, 0},      // the byte-order mark is not walked into
      {"\xEF\xBB\xBF/*", 3, 0, 1, 1},
  };
  // Gives 1 when anything other than blanks comes before the offset on its line. A full-width
  // blank counts as a blank only in the encoding that spells it. With bom set, the mark's three
  // bytes are not taken as text.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.expected, text_before_on_line(c.text.data() + c.position, c.position, c.bom, c.encoding));
  }

  char line[] = "ab\ncd/*";
  // Overwrites the line's bytes before offset 5 with NUL, stopping at the LF.
  blank_line_before(line + 5, 5);
  EXPECT_EQ("ab\n~~/*", show(std::string(line, 7)));
}

TEST(MeasureComments, BlanksCommentsButNotStrings) {
  def_builder d;
  d.c_like();
  text_buf t("a = \"/* no */\"; /* yes */\nb; // c\n");
  EXPECT_EQ(13, measure_comments(t.data(), t.length(), d.get(), 2, 0, 0));
  EXPECT_EQ("a = \"/* no */\"; ~~~~~~~~~\nb; ~~~~\n", show(t.str()));
}

TEST(MeasureComments, ShiftJisTrailByteEqualToAStartText) {
  def_builder d;
  d.comment("{", {"}"});
  // 83 7B is one katakana character whose second byte is "{".
  const std::string text = "\x83\x7B x {c}\n";
  text_buf sjis(text);
  // As Shift_JIS only "{c}" is a comment, 3 bytes. Read byte by byte, the 0x7B trail byte opens a
  // comment that runs to "}", 7 bytes.
  EXPECT_EQ(3, measure_comments(sjis.data(), sjis.length(), d.get(), 2, 0, 2));
  text_buf ascii(text);
  EXPECT_EQ(7, measure_comments(ascii.data(), ascii.length(), d.get(), 2, 0, 0));
}

}  // namespace
