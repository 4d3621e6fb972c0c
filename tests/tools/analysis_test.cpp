// The tool's checks over small texts whose findings are written by hand:
// one table of cases per check, each finding as "CODE@line".
#include "tools/zoridudevo/analysis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/tool_fixture.h"

namespace {

using Found = std::vector<std::string>;

// One table row: name is streamed into a failure so the failing row is named, text is analysed,
// and expected lists the findings as "CODE@line" in the order the result holds them, since vectors
// compare element by element.
struct Case {
  const char* name;
  std::string text;
  Found expected;
};

// Joins n copies of s; n of 0 or less gives an empty string. Nine copies of an if line fill a
// function up to the decision limit, so one more decision crosses it.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The fixture feeds texts straight to analyse_text through records from ToolFixture's image(), so
// no case needs a file on disk. actual_steps_ is copied into each record, and last_ keeps the
// latest whole result for tests that look past codes and lines.
class ToolAnalysis : public test::ToolFixture {
 protected:
  // The findings of the check code for text as a C (slot 0) or Python
  // (slot 1) record.
  Found run(const std::string& text, const char* code, int slot = 0, int start_line = 1) {
    // The step count goes onto the after side before analysis because the module-length check
    // reads it: 200 gives nothing and 201 gives ZD101.
    pavl_data_image& im = image(slot, "/x/a.c", start_line);
    im.after.actual_steps = actual_steps_;
    analysis_result r;
    analyse_text(im, im.after, text, r);
    // Each text is expected to analyse with status 0 before its findings are compared.
    EXPECT_EQ(r.status, 0);
    Found out;
    // A null code keeps the findings of every check; otherwise only those whose code equals it are
    // kept.
    for (const finding& f : r.findings)
      if (code == nullptr || f.code == code) out.push_back(f.code + "@" + std::to_string(f.line));
    // Kept so a test can check descriptions, first_line or lines after calling run.
    last_ = r;
    return out;
  }
  // Every row uses the same check and slot. EXPECT_EQ does not stop the test, so the rows after a
  // failing one still run.
  void check(const Case* cases, std::size_t n, const char* code, int slot = 0) {
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(run(cases[i].text, code, slot), cases[i].expected) << cases[i].name;
  }

  // Zero unless a test sets it.
  int actual_steps_ = 0;
  analysis_result last_;
};

TEST_F(ToolAnalysis, DecisionCount) {
  const std::string nine = repeat("  if (x) y();\n", 9);
  const Case cases[] = {
      {"ten paths", "int f()\n{\n" + nine + "}\n", {}},
      {"eleven paths", "int f()\n{\n" + nine + "  while (z) w();\n}\n", {"ZD102@1"}},
      {"operators count", "int f()\n{\n" + nine + "  return a && b;\n}\n", {"ZD102@1"}},
      {"in comments and strings none",
       "int f()\n{\n" + nine + "  // if if if\n  /* while */ s = \"if || for\"; c = 'if';\n}\n", {}},
      {"only whole words", "int f()\n{\n" + nine + "  notif = iffy + for_each;\n}\n", {}},
      {"after a header comment at its first code line", "/* about f */\n\nint f()\n{\n" + nine + "  else if (q) r();\n}\n",
       {"ZD102@3"}},
  };
  check(cases, std::size(cases), kCheckDecisions);
  // Slot 1 reads the text as Python. elif counts as a decision, and a # starts a comment, so "#
  // elif y" leaves the nine ifs at the limit.
  const Case python[] = {
      {"any case and other languages' words", "def f(x):\n" + repeat("    if x: pass\n", 9) + "    elif y: pass\n",
       {"ZD102@1"}},
      {"hash comments", "def f(x):\n" + repeat("    if x: pass\n", 9) + "    # elif y\n", {}},
  };
  check(python, std::size(python), kCheckDecisions, 1);
}

TEST_F(ToolAnalysis, NestingDepth) {
  const Case cases[] = {
      {"four levels", "void f()\n{\n if (a) {\n  if (b) {\n   while (c) { x(); }\n  }\n }\n}\n", {}},
      {"five levels, reported where the fifth opens",
       "void f()\n{\n if (a) {\n  if (b) {\n   if (c) {\n    if (d) { x(); }\n   }\n  }\n }\n}\n", {"ZD103@6"}},
      {"two excursions", "void f()\n{\n{\n{\n{\n{ }\n{ }\n{\n}\n}\n}\n}\n}\n", {"ZD103@6", "ZD103@7", "ZD103@8"}},
      {"braces in strings and comments", "void f()\n{\n{\n{\n{\n s = \"{\"; /* { */ c = '{';\n}\n}\n}\n}\n", {}},
      {"unclosed at the end", "void f()\n{\n{\n{\n{\n{\n", {"ZD103@6"}},
  };
  check(cases, std::size(cases), kCheckNesting);
  // Six braces deep in one excursion still give a single finding. Its description carries the
  // greatest depth reached, 6, not the depth at which it was reported.
  run("void f()\n{\n{\n{\n{\n{\n{\n}\n}\n}\n}\n}\n}\n", kCheckNesting);
  ASSERT_EQ(last_.findings.size(), 1u);
  EXPECT_EQ(last_.findings[0].description, "nesting depth 6, more than 4");
}

TEST_F(ToolAnalysis, ParameterCount) {
  // Parameters are checked only with lcntknd 1. The function is reset to 0 after the table.
  g_sys_settings.lcntknd = 1;
  const Case cases[] = {
      {"five", "int f(int a, int b, int c, int d, int e)\n{\n}\n", {}},
      {"six", "int f(int a, int b, int c, int d, int e, int g)\n{\n}\n", {"ZD104@1"}},
      {"six over two lines after a comment", "// f\nint f(int a, int b, int c,\n      int d, int e, int g)\n{\n}\n",
       {"ZD104@2"}},
      {"commas in templates and defaults stay inside", "int f(map<int, int> a, int b = g(1, 2), int c)\n{\n}\n", {}},
      {"void", "int f(void)\n{\n}\n", {}},
      {"commas in a comment of the head", "int f(int a /* b, c, d, e, g, h */)\n{\n}\n", {}},
      {"no parenthesis before the body", "struct s { int a; };\n", {}},
  };
  check(cases, std::size(cases), kCheckParameters);
  g_sys_settings.lcntknd = 0;  // files counted whole have no head
  EXPECT_EQ(run("int f(int a, int b, int c, int d, int e, int g)\n{\n}\n", kCheckParameters), Found{});
}

TEST_F(ToolAnalysis, LongLinesAndMarkers) {
  const std::string at_limit = "x = " + std::string(115, 'a') + ";\n";  // 120 bytes
  const std::string over = "x = " + std::string(116, 'a') + ";\n";
  const Case longs[] = {
      {"at the limit", at_limit, {}},
      {"over the limit", "int a;\n" + over, {"ZD105@2"}},
  };
  check(longs, std::size(longs), kCheckLongLine);
  // Markers count only as whole upper-case words inside comments. A line holding several markers
  // gives one finding.
  const Case markers[] = {
      {"line comment", "int a; // TODO: tidy\n", {"ZD106@1"}},
      {"block comment on its second line", "/* one\n   FIXME two */\nint a;\n", {"ZD106@2"}},
      {"one per line", "// TODO FIXME XXX\n", {"ZD106@1"}},
      {"not in code or strings", "int TODO = 1; s = \"HACK\";\n", {}},
      {"whole upper-case words only", "// todo TODOS XXXL\n", {}},
  };
  check(markers, std::size(markers), kCheckMarker);
}

TEST_F(ToolAnalysis, ModuleLengthAndLineNumbers) {
  actual_steps_ = 200;
  EXPECT_EQ(run("/* head */\nint f()\n{\n}\n", kCheckModuleLength), Found{});
  actual_steps_ = 201;
  EXPECT_EQ(run("/* head */\nint f()\n{\n}\n", kCheckModuleLength), Found{"ZD101@2"});
  // Line numbers are the file's: the record starts at its line 40.
  EXPECT_EQ(run("/* head */\nint f()\n{\n  // TODO\n}\n", nullptr, 0, 40), (Found{"ZD101@41", "ZD106@43"}));
  EXPECT_EQ(last_.first_line, 40);
  ASSERT_EQ(last_.lines.size(), 5u);
  EXPECT_EQ(last_.lines[3], "  // TODO");
}

// The text as UTF-16 units without a byte-order mark, in the byte order.
std::string widen(const std::string& text, bool big_endian) {
  std::string out;
  // Each byte becomes one 16-bit unit with a zero high byte: 'a' becomes 0x00 0x61 big-endian and
  // 0x61 0x00 little-endian.
  for (char c : text) out += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
  return out;
}

// Eight line-end and DELIMIT pairings, three lengths around the limit and three encodings must
// agree: the line end never counts toward a line's length. The CR LF rows under LF or CR still
// expect exactly three lines, with no stray CR left in them.
TEST_F(ToolAnalysis, LongLinesExcludeTheLineEndInEverySetting) {
  struct Ends {
    const char* name;
    int delimit;
    const char* eol;
  };
  const Ends ends[] = {
      {"CR LF under AUTO", 3, "\r\n"}, {"LF under AUTO", 3, "\n"},     {"CR under AUTO", 3, "\r"},
      {"CR LF under CR LF", 0, "\r\n"}, {"LF under LF", 2, "\n"},       {"CR LF under LF", 2, "\r\n"},
      {"CR under CR", 1, "\r"},         {"CR LF under CR", 1, "\r\n"},
  };
  const char* forms[] = {"bytes", "UTF-16LE", "UTF-16BE"};
  for (const Ends& e : ends) {
    for (int length : {119, 120, 121}) {
      for (int form = 0; form < 3; ++form) {
        const std::string at = std::string(e.name) + ", " + std::to_string(length) + " bytes, " + forms[form];
        const std::string text =
            std::string("int a;") + e.eol + "x = " + std::string(length - 5, 'a') + ";" + e.eol + "int b;" + e.eol;
        g_sys_settings.delimit = e.delimit;
        pavl_data_image& im = image(0, "/x/a.c");
        // With is_utf16 set, text_encoding 1 goes with big-endian units and 0 with little-endian,
        // matching widen's order for each form.
        im.after.is_utf16 = form > 0 ? 1 : 0;
        im.after.text_encoding = form == 2 ? 1 : 0;
        analysis_result r;
        analyse_text(im, im.after, form > 0 ? widen(text, form == 2) : text, r);
        Found found;
        for (const finding& f : r.findings)
          if (f.code == kCheckLongLine) found.push_back(f.description + "@" + std::to_string(f.line));
        // Wide forms also report 121 bytes, not 242, because length is measured on the narrowed
        // text that r.lines holds.
        EXPECT_EQ(found, length > 120 ? Found{"line of 121 bytes, more than 120@2"} : Found{}) << at;
        ASSERT_EQ(r.lines.size(), 3u) << at;
        EXPECT_EQ(r.lines[1].size(), static_cast<std::size_t>(length)) << at;
        EXPECT_EQ(r.lines[2], "int b;") << at;
      }
    }
  }
}

TEST_F(ToolAnalysis, EncodingsAndLineEnds) {
  // UTF-8 with a byte-order mark and CR LF line ends under [DELIMIT] 0.
  g_sys_settings.delimit = 0;
  pavl_data_image& im = image(0, "/x/a.c");
  // With is_utf16 left at 0, text_encoding 1 is paired here with the UTF-8 text that has a
  // byte-order mark.
  im.after.text_encoding = 1;
  analysis_result r;
  analyse_text(im, im.after, "\xEF\xBB\xBFint a;\r\n// \xE8\xA1\xA8 TODO\r\n", r);
  ASSERT_EQ(r.findings.size(), 1u);
  EXPECT_EQ(r.findings[0].line, 2);
  EXPECT_EQ(r.lines[1], "// \x95\x5C TODO");  // shown in CP932
  // UTF-16 little-endian.
  g_sys_settings.delimit = 2;
  pavl_data_image& wide = image(0, "/x/a.c");
  wide.after.is_utf16 = 1;
  wide.after.text_encoding = 0;
  // 24 bytes: a little-endian byte-order mark, then 11 units. The length is passed explicitly
  // because the text holds zero bytes.
  const std::string utf16("\xFF\xFEi\0;\0\n\0/\0/\0 \0H\0A\0C\0K\0\n\0", 24);
  // r is reset within the call so findings from the first text don't carry over.
  analyse_text(wide, wide.after, utf16, r = analysis_result{});
  ASSERT_EQ(r.findings.size(), 1u);
  EXPECT_EQ(r.findings[0].code, kCheckMarker);
  EXPECT_EQ(r.findings[0].line, 2);
}

// A record is read unit by unit in the byte order it was counted in, also
// where a unit of that order is a lone surrogate: the text stays in step.
TEST_F(ToolAnalysis, Utf16RecordsStayInTheirByteOrder) {
  pavl_data_image& im = image(0, "/x/a.c");
  im.after.is_utf16 = 1;
  im.after.text_encoding = 1;
  analysis_result r;
  // Big-endian without a byte-order mark, a lone low surrogate on line 1.
  analyse_text(im, im.after, widen("a;", true) + std::string("\xDC\x30", 2) + widen("\n// TODO\n", true), r);
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(r.lines[0], "a;?");
  EXPECT_EQ(r.findings.size(), 1u);
  EXPECT_EQ(r.findings.at(0).line, 2);
  // Little-endian bytes that the count took for big-endian (a U+30DC in
  // them reads as a lone surrogate): as in the count, no unit is a line
  // end, and nothing of the little-endian text is found.
  analyse_text(im, im.after, widen("/**/\n", false) + std::string("\xDC\x30", 2) + widen("\n// TODO\n", false),
               r = analysis_result{});
  EXPECT_EQ(r.lines.size(), 1u);
  EXPECT_TRUE(r.findings.empty());
}

// Each row sets the after side's record flag, path and byte range and expects analyse_record's
// status. Each negative status must have a non-empty message, and 0 must give the listed number of
// lines and no findings.
TEST_F(ToolAnalysis, RecordsThatCannotBeRead) {
  struct Reading {
    const char* name;
    int has_record;
    const char* path;
    std::uint32_t start, end, length;
    int status;
    std::size_t lines;  // of an analysed record
  };
  // 14 bytes, two 7-byte lines. The range is inclusive, with length = end - start + 1: 0 to 13
  // gives 14, and 4 to 400 gives 397, which runs past the end.
  const std::string file = dir_.file("s.c");
  test::write_bytes(file, "int a;\nint b;\n");
  // A file that begins with an empty line: its first record ("Out of
  // module") is that line alone, the range 0 to 0.
  const std::string head = dir_.file("h.c");
  test::write_bytes(head, "\n/* header */\nint f(int x) { return x; }\n");
  const std::string empty = dir_.file("e.c");
  test::write_bytes(empty, "");
  // Length 0 with end 0 is a range never set. The empty file's end, 0xFFFFFFFF, is one before
  // start 0 in unsigned arithmetic; with length 0 it reads as zero lines.
  const Reading cases[] = {
      {"no record", 0, "", 0, 0, 0, -1, 0},
      {"file gone", 1, "/no/such/file.c", 0, 5, 6, -2, 0},
      {"range past the end", 1, file.c_str(), 4, 400, 397, -3, 0},
      {"range never set", 1, file.c_str(), 0, 0, 0, -4, 0},
      {"end before the start", 1, file.c_str(), 7, 3, 0, -4, 0},
      {"whole file", 1, file.c_str(), 0, 13, 14, 0, 2},
      {"one empty line at the head", 1, head.c_str(), 0, 0, 1, 0, 1},
      {"an empty file", 1, empty.c_str(), 0, 0xFFFFFFFFu, 0, 0, 0},
  };
  for (const Reading& c : cases) {
    pavl_data_image& im = image(0, c.path);
    im.after.has_record = static_cast<std::uint32_t>(c.has_record);
    im.after.range_start = c.start;
    im.after.range_end = c.end;
    im.after.range_length = c.length;
    analysis_result r;
    EXPECT_EQ(analyse_record(im, 0, r), c.status) << c.name;
    if (c.status != 0) {
      EXPECT_NE(std::string(analysis_message(c.status)), "") << c.name;
    } else {
      EXPECT_EQ(r.lines.size(), c.lines) << c.name;
      EXPECT_TRUE(r.findings.empty()) << c.name;
    }
  }
  // The record for file is reached through image_ and narrowed to bytes 7 to 13, its second line.
  // start_line 2 follows that line, and the line end is dropped from lines.
  image(0, file);
  image_->after.range_start = 7;
  image_->after.range_end = 13;
  image_->after.start_line = 2;
  analysis_result r;
  ASSERT_EQ(analyse_record(*image_, 0, r), 0);
  EXPECT_EQ(r.lines, std::vector<std::string>{"int b;"});
}

}  // namespace
