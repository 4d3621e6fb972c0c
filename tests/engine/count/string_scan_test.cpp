/*
 * Tests the scanners that measure string-like literals: quoted strings, template literals with
 * code regions, regular-expression operands and tagged here-documents. Each case builds a language
 * definition with def_builder, wraps the text in text_buf, and calls scan_string_literal or
 * scan_operand_literal from a start position. It then checks how many bytes were taken and how
 * many line ends were counted. Helpers that split an item's end text into fields, or read a tag
 * and its end word, are checked directly against worked strings.
 */
#include "engine/count/string_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "def_builder.h"

namespace {

using test::def_builder;
using test::text_buf;

// One plain-string case. strnotdlmt lets a string run on over line ends. The case names tie code 3
// to AUTO and code 0 to CR LF line ends, and encoding 2 to Shift_JIS and 0 to ASCII.
struct string_case {
  const char* name;
  std::string text;
  int position;
  int code;
  int strnotdlmt;
  int encoding;
  // The length counts bytes from position and is 0 when no string begins there; the line count is
  // the number of line ends inside the string.
  int expected_length;
  int expected_lines;
};

// For example, "\"abc\" x" gives 5: both quotes and abc. Read as ASCII, the Shift_JIS bytes 95 5C
// let 5C escape the closing quote, so the scan runs on to take the LF: 7 bytes and 1 line.
TEST(ScanStringLiteral, PlainStrings) {
  const string_case cases[] = {
      {"plain", "\"abc\" x", 0, 2, 0, 0, 5, 0},
      {"no string here", "x \"a\"", 0, 2, 0, 0, 0, 0},
      {"escaped end text", "\"a\\\"b\" x", 0, 2, 0, 0, 6, 0},
      {"escaped escape", "\"a\\\\\" x", 0, 2, 0, 0, 5, 0},
      {"escape continues over LF", "\"a\\\nb\" x", 0, 2, 0, 0, 6, 1},
      {"escape continues over CR LF (AUTO)", "\"a\\\r\nb\" x", 0, 3, 0, 0, 7, 1},
      {"escape continues over CR LF (CR LF)", "\"a\\\r\nb\" x", 0, 0, 0, 0, 7, 1},
      {"ends at its line end, which it takes", "\"abc\nxyz\"", 0, 2, 0, 0, 5, 1},
      {"ends at CR LF, taking both", "\"abc\r\nxyz\"", 0, 0, 0, 0, 6, 1},
      {"[STRNOTDLMT] runs on over line ends", "\"abc\nxyz\" q", 0, 2, 1, 0, 9, 1},
      {"runs to the end of the text", "\"abc", 0, 2, 0, 0, 4, 0},
      {"single quotes", "'x' y", 0, 2, 0, 0, 3, 0},
      // 95 5C is one kanji whose second byte is the escape text.
      {"Shift_JIS trail byte equal to the escape", "\"\x95\x5C\" x", 0, 2, 0, 2, 4, 0},
      {"same bytes read as ASCII", "\"\x95\x5C\" x\n", 0, 2, 0, 0, 7, 1},
  };
  // Each case gets its own definition, so a strnotdlmt set by one case never carries into the
  // next.
  for (const string_case& c : cases) {
    SCOPED_TRACE(c.name);
    def_builder d;
    d.c_like();
    d->strnotdlmt = static_cast<std::int16_t>(c.strnotdlmt);
    text_buf t(c.text);
    // The counter starts at zero, so the check sees only the line ends this scan reports.
    int lines = 0;
    EXPECT_EQ(c.expected_length,
              scan_string_literal(t.data(), c.position, t.length(), d.get(), &lines, c.code, c.encoding));
    EXPECT_EQ(c.expected_lines, lines);
  }
}

// A template literal: "`" ends it, "${" ... "}" is a code region inside it.
// The literal is every byte before the rest; expected_lines the line ends in
// it.
TEST(ScanStringLiteral, TemplateLiterals) {
  // The expected length is literal.size(), so the scan must stop before every byte of rest.
  struct template_case {
    const char* name;
    std::string literal;
    std::string rest;
    int code;
    int expected_lines;
  };
  // In "`a${b}c`" followed by " `d`", the scan stops after the 8-byte literal and does not enter
  // the next template.
  const template_case cases[] = {
      {"runs on over line ends", "`a\n  b\n`", "; x", 2, 2},
      {"over CR LF", "`a\r\nb`", ";\r\n", 0, 1},
      {"a code region", "`a${b}c`", " `d`", 2, 0},
      {"an object literal's braces in a region", "`${ {a: 1}.a }`", " }", 2, 0},
      {"templates nested in regions", "`a${f(`b${`c${d}`}`)}e`", " `", 2, 0},
      {"a region over lines", "`name=\"${name}\"${\n  v ? `; f=\"${v}\"` : ''\n}`", ";\n}", 2, 2},
      {"a close text in a string of a region", "`${ '}' + \"}\" }`", " `", 2, 0},
      {"an end text in a block comment of a region", "`${ /* ` */ a }`", " `", 2, 0},
      {"a line comment of a region", "`${ a // } `\n}`", " `", 2, 1},
      {"a regular expression with // in a region", "`${s.replace(/\\/\\//, \"\")}`", " `", 2, 0},
      {"a regular expression with a quote in a region", "`${s.replace(/\"/g, '&quot;')}`", " `\n", 2, 0},
      {"escaped end and region texts", "`a\\`b\\${c}`", " `", 2, 0},
      {"a dollar without its brace", "`$a {b} $`", " }`", 2, 0},
      {"without its end: to the end of the text", "`a${b\n", "", 2, 1},
  };
  for (const template_case& c : cases) {
    SCOPED_TRACE(c.name);
    def_builder d;
    // The comments and quoted strings are registered so that a code region skips their bytes: a
    // "`" or "}" inside them neither ends the region nor the literal.
    d.comment("/*", {"*/"});
    d.comment("//", {});
    // "`,${,}" holds three comma-separated texts: the end text, the region opening and the region
    // closing.
    d.string("`", "`,${,}", "\\");
    d.string("\"", "\"", "\\");
    d.string("'", "'", "\\");
    text_buf t(c.literal + c.rest);
    int lines = 0;
    EXPECT_EQ(static_cast<int>(c.literal.size()), scan_string_literal(t.data(), 0, t.length(), d.get(), &lines, c.code, 0));
    EXPECT_EQ(c.expected_lines, lines);
  }

  // Quoted strings still end at their line end beside a template item.
  def_builder d;
  d.string("`", "`,${,}", "\\");
  d.string("'", "'", "\\");
  // The apostrophe string takes its line end: ' t < / p > LF makes 7 bytes, so the template on the
  // next line is not reached.
  text_buf apostrophe("'t</p>\n`x`");
  EXPECT_EQ(7, scan_string_literal(apostrophe.data(), 0, apostrophe.length(), d.get(), nullptr, 2, 0));

  // Templates nested deeper than the levels kept: the walk stays within the
  // text.
  std::string deep;
  // This builds 5000 opening and 5000 closing triples, 30000 bytes in all; the result only has to
  // be positive and within the text.
  for (int k = 0; k < 5000; ++k) deep += "`${";
  for (int k = 0; k < 5000; ++k) deep += "}`";
  text_buf nested(deep);
  const int n = scan_string_literal(nested.data(), 0, nested.length(), d.get(), nullptr, 2, 0);
  EXPECT_GT(n, 0);
  EXPECT_LE(n, nested.length());

  // An end text of three fields is a template only when the item is plain
  // and the fields are three.
  int fields[6] = {};
  string_rec plain{"`", "`,${,}", "\\"};
  // The six values are offset and length pairs into "`,${,}": "`" at 0 with length 1, "${" at 2
  // with length 2, "}" at 5 with length 1.
  ASSERT_EQ(1, string_template_of(plain, fields));
  EXPECT_EQ((std::vector<int>{0, 1, 2, 2, 5, 1}), std::vector<int>(fields, fields + 6));
  // There is no template with two fields only, or when the start text is not plain, as with
  // "<<%s".
  EXPECT_EQ(0, string_template_of(string_rec{"`", "`,${", "\\"}, fields));
  EXPECT_EQ(0, string_template_of(string_rec{"<<%s", "%s,${,}", ""}, fields));
}

// An operand literal (a regular expression): where it may begin, where it
// ends, and where the passes that count would read its line otherwise.
TEST(ScanOperandLiteral, BeginsWhereAnOperandStandsAndEndsOnItsLine) {
  struct operand_case {
    const char* name;
    std::string text;
    // With -1, each "/" of the text is tried in turn and must give 0.
    int position;  // -1: no "/" of the text begins one
    int expected_length;
  };
  const operand_case cases[] = {
      {"at a line start", "/a(/.test(s)", 0, 4},
      {"after an opening byte", "f(/\\(|\"/g)", 2, 6},
      {"after =>", "s => /{/.test(s)", 5, 3},
      {"after a word named for the rules only", "return /'/", 7, 3},
      {"a class holds the end text", "x = /[/(]/g", 4, 6},
      {"an escaped end text", "x = /\\/(/", 4, 5},
      {"after a name: a division", "a / (b) / 2", 2, 0},
      {"after a number, a bracket, a quote or a brace", "(1 /a/) + x[0] /a/ + 'x' /a/ + {} /a/", -1, 0},
      {"after a word not named", "retur /a/", 6, 0},
      {"no end on its line", "x = / 2;\n/", 4, 0},
      {"an empty body", "x = //", 4, 0},
      {"a comment start inside opens nothing", "x = /\\/*/;\n*/", 4, 5},
      {"a quote inside opens nothing", "x = /'/; s = '/*'\n*/", 4, 3},
      {"a back quote inside opens nothing", "x = s.split(/[`$]/)", 12, 6},
      {"a line comment inside ends on its line", "x = /:\\//; y\n", 4, 5},
  };
  def_builder d;
  d.comment("/*", {"*/"});
  d.comment("//", {});
  d.string("`", "`,${,}", "\\");
  d.string("\"", "\"", "\\");
  d.string("'", "'", "\\");
  // "/,[]" gives an end text "/" and a class bracket pair "[]" that hides the end text.
  d.string("/", "/,[]", "\\");
  // The words of this item are the ones after which a "/" may begin an operand; "retur" is not one
  // of them.
  d.token("", {"return", "if"}, 2);
  // The tables are built once from the finished definition and reused by every case.
  const scan_tables& tables = scan_tables_of(d.get());
  for (const operand_case& c : cases) {
    SCOPED_TRACE(c.name);
    text_buf t(c.text);
    if (c.position < 0) {
      for (int p = 0; p < t.length(); ++p)
        if (c.text[p] == '/') {
          EXPECT_EQ(0, scan_operand_literal(tables, t.data(), p, t.length(), 2, 0, 0)) << p;
        }
      continue;
    }
    EXPECT_EQ(c.expected_length, scan_operand_literal(tables, t.data(), c.position, t.length(), 2, 0, 0));
  }
  // scan_string_literal never reads the item.
  text_buf x("/a/");
  // The "/" item is defined, yet scan_string_literal takes nothing here.
  EXPECT_EQ(0, scan_string_literal(x.data(), 0, x.length(), d.get(), nullptr, 2, 0));

  int fields[4] = {};
  // The pairs are "/" at 0 with length 1 and "[]" at 2 with length 2. A missing "]", a start other
  // than "/", or one field gives 0.
  ASSERT_EQ(1, string_operand_of(string_rec{"/", "/,[]", "\\"}, fields));
  EXPECT_EQ((std::vector<int>{0, 1, 2, 2}), std::vector<int>(fields, fields + 4));
  EXPECT_EQ(0, string_operand_of(string_rec{"/", "/,[", "\\"}, fields));
  EXPECT_EQ(0, string_operand_of(string_rec{"'", "/,[]", "\\"}, fields));
  EXPECT_EQ(0, string_operand_of(string_rec{"/", "/", "\\"}, fields));
}

// Starting at offset 4, the tag EOF is taken from <<'EOF'. "x EOF" is not at a line start and
// "EOFX" has a letter after it, so the fourth line ends the string, with 3 line ends inside.
TEST(ScanStringLiteral, TaggedStrings) {
  def_builder d;
  d.string("<<%s", "%s", "");
  // The tag is the rest of the line, trimmed of quotes and other bytes up
  // to 0x2F; the string ends only at a line that begins with it.
  const std::string text = "cat <<'EOF'\nx EOF\nEOFX\nEOF\nafter\n";
  text_buf t(text);
  int lines = 0;
  int n = scan_string_literal(t.data(), 4, t.length(), d.get(), &lines, 2, 0);
  EXPECT_EQ("<<'EOF'\nx EOF\nEOFX\nEOF", text.substr(4, n));
  EXPECT_EQ(3, lines);

  def_builder term;
  // The ";" after %s closes the tag, so "; y" stays within the string that the EOT line ends.
  term.string("<<%s;", "%s", "");
  const std::string text2 = "x <<EOT; y\nEOT\n";
  text_buf t2(text2);
  n = scan_string_literal(t2.data(), 2, t2.length(), term.get(), nullptr, 2, 0);
  EXPECT_EQ("<<EOT; y\nEOT", text2.substr(2, n));
}

// Shell here-documents: "<<-" lets TABs stand before the end word, and the
// escape text quotes the word ("<<\\EOF", "<<-\\EOF") without being part of
// the end text.
TEST(ScanStringLiteral, HereDocumentsWithIndentedEndsAndQuotedWords) {
  def_builder d;
  // The "\t" before %s marks an end word that TABs may precede; string_tag_end_tabs reports it as
  // 1, and 0 for the plain "%s".
  d.string("<<-%s ", "\t%s", "\\");
  d.string("<<%s ", "%s", "\\");
  struct tag_case {
    const char* name;
    std::string text;
    std::string expected;  // the string read at position 0
  };
  const tag_case cases[] = {
      {"end after TABs", "<<-EOF >f\n\tx() {\n\t\tEOF\nafter\n", "<<-EOF >f\n\tx() {\n\t\tEOF"},
      {"end without TABs", "<<-EOF\n# x\nEOF\nafter\n", "<<-EOF\n# x\nEOF"},
      {"word quoted by the escape", "<<-\\EOF &&\n\ta\n\tEOF\n", "<<-\\EOF &&\n\ta\n\tEOF"},
      {"word in quotes", "<<-'EOF'\n\ta\n\tEOF\n", "<<-'EOF'\n\ta\n\tEOF"},
      {"blanks before the word, a longer word and text before it are no end",
       "<<-EOF\n  EOF\n\tEOFX\nx\tEOF\n\tEOF\n", "<<-EOF\n  EOF\n\tEOFX\nx\tEOF\n\tEOF"},
      {"blanks before the word", "<<- 'EOF' >f\n\tx\n\tEOF\n", "<<- 'EOF' >f\n\tx\n\tEOF"},
      {"end line in CR LF", "<<-EOF\r\n\tx\r\n\tEOF\r\ny\r\n", "<<-EOF\r\n\tx\r\n\tEOF"},
      {"without its end: to the end of the text", "<<-EOF\n\tx\n", "<<-EOF\n\tx\n"},
      {"<< takes no TABs", "<<\\EOF\n\tEOF\nEOF\n", "<<\\EOF\n\tEOF\nEOF"},
      {"escape in the body", "<<EOF\na\\\nEOF\n", "<<EOF\na\\\nEOF"},
  };
  for (const tag_case& c : cases) {
    text_buf t(c.text);
    const int n = scan_string_literal(t.data(), 0, t.length(), d.get(), nullptr, 2, 0);
    EXPECT_EQ(c.expected, c.text.substr(0, n)) << c.name;
  }
  EXPECT_EQ(1, string_tag_end_tabs(d->strings[0]));
  EXPECT_EQ(0, string_tag_end_tabs(d->strings[1]));
  const char line[] = "\n\t\tEND\nx\tEND";
  // The pointer is at END after two TABs at a line start; it is accepted only when TABs are
  // allowed.
  EXPECT_EQ(1, string_tag_end_ok(line + 3, 3, 3, true));
  EXPECT_EQ(0, string_tag_end_ok(line + 3, 3, 3)) << "TABs only with after_tabs";
  EXPECT_EQ(0, string_tag_end_ok(line + 10, 10, 3, true)) << "text before the TAB";
}

TEST(ScanStringLiteral, TagSteps) {
  def_builder d;
  d.string("<<%s", "END_%s", "");
  int start_len = 0;
  const char* term = nullptr;
  // A start with %s is kind 1: the 2 bytes "<<" come before the tag, and nothing follows %s, so
  // term is empty.
  EXPECT_EQ(1, string_start_kind(d->strings[0], &start_len, &term));
  EXPECT_EQ(2, start_len);
  EXPECT_STREQ("", term);
  char end[160];
  // The tag read consumes 5 bytes (a blank, a quote, A, B, a quote), and "END_%s" becomes END_AB.
  EXPECT_EQ(5, string_tag_end(" \"AB\"\nrest", 10, d->strings[0], term, 2, end));
  EXPECT_STREQ("END_AB", end);

  def_builder plain;
  plain.string("\"", "\"", "\\");
  // A plain start is kind 0, and its start length is the full text "\"".
  EXPECT_EQ(0, string_start_kind(plain->strings[0], &start_len, &term));
  EXPECT_EQ(1, start_len);

  const char line[] = "x\nEND y";
  // At offset 2 "END" is followed by a blank and accepted. A length of 2 leaves the letter D after
  // "EN", and offset 3 is not a line start.
  EXPECT_EQ(1, string_tag_end_ok(line + 2, 2, 3));
  EXPECT_EQ(0, string_tag_end_ok(line + 2, 2, 2)) << "a letter follows";
  EXPECT_EQ(0, string_tag_end_ok(line + 3, 3, 2)) << "not at a line start";
}

}  // namespace
