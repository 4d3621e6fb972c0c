// Module cutting of one text (modcut_file) by module rules built in code:
// where records begin and end, their names by head kind, header comments,
// "Out of module" records around script blocks, classes, the record limit
// and the byte-level cases (byte-order mark, single bytes, Shift_JIS).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "config/text_utils.h"
#include "cut_fixture.h"
#include "engine/count/class_stack.h"
#include "engine/count/head_judge.h"
#include "engine/count/utf_module_cut.h"

namespace {

using test::add_body;
using test::add_class_keyword;
using test::add_cond;
using test::add_head;
using test::c_rules;
using test::def_builder;
using Strings = std::vector<std::string>;

class ModuleCut : public test::CutTest {
 protected:
  // Cuts 300 random texts made of the pieces by both definitions and expects
  // the same records: the fast paths of one count as the general scan that
  // the other forces.
  template <class Def, std::size_t N>
  void expect_same_cuts(Def& reference, Def& fast, const char* const (&pieces)[N], unsigned seed) {
    std::mt19937 rng(seed);
    for (int round = 0; round < 300; ++round) {
      std::string text;
      while (text.size() < 200) text += pieces[rng() % N];
      after_list_clear();
      const Strings expected = cut(reference.get(), text);
      after_list_clear();
      EXPECT_EQ(expected, cut(fast.get(), text)) << text;
    }
  }
};

TEST_F(ModuleCut, TextWithoutHeadIsOneOutOfModuleRecord) {
  auto d = c_rules();
  EXPECT_EQ(Strings({"Out of module||1|0-13"}), cut(d.get(), "int x;\nint y;\n"));
  EXPECT_EQ(0, last_result_);
}

TEST_F(ModuleCut, RecordsRunFromHeadToHead) {
  auto d = c_rules();
  const std::string text =
      "int a;\n"             // 0
      "\n"                   // 7
      "int f(void)\n"        // 8
      "{\n"                  // 20
      "  g(1);\n"            // 22
      "}\n"                  // 30
      "int h(int x) {\n"     // 32
      "  return x;\n"        // 47
      "}\n";                 // 59
  EXPECT_EQ(Strings({"Out of module||1|0-7", "f||3|8-31", "h||7|32-60"}), cut(d.get(), text));
  EXPECT_EQ(20u - 8u, rec(1).range_length);  // a module's length is its head's
  EXPECT_EQ(8u, rec(0).range_length);
}

// Over a text of many 64-byte blocks, where the walk counts the line ends
// it searches past instead of stopping at them, heads still start on their
// own lines: line ends in plain text, in comments and strings, and in the
// last bytes of the text all count.
TEST_F(ModuleCut, LineNumbersHoldOverLongTexts) {
  auto d = c_rules();
  std::string text;
  Strings expected;
  int line = 1;
  for (int k = 0; k < 30; ++k) {
    const std::string name = "f" + std::to_string(k);
    if (!expected.empty()) expected.back() += std::to_string(text.size() - 1);
    expected.push_back(name + "||" + std::to_string(line) + "|" + std::to_string(text.size()) + "-");
    std::string body = "int " + name + "(int a)\n{\n  x = \"a\\\nb\";\n  /* c\n c */ y;\n";
    for (int extra = 0; extra < k % 5; ++extra) body += "  z(a, b);\n\n";
    body += "}\n";
    for (char c : body) line += c == '\n' ? 1 : 0;
    text += body;
  }
  expected.back() += std::to_string(text.size() - 1);
  EXPECT_EQ(expected, cut(d.get(), text));
}

TEST_F(ModuleCut, HeadAtTheStartOrAfterAByteOrderMarkTakesTheFirstRecord) {
  auto d = c_rules();
  EXPECT_EQ(Strings({"f||1|0-15"}), cut(d.get(), "int f(void) {\n}\n"));
  // The mark's three bytes are blanked before cutting.
  EXPECT_EQ(Strings({"f||1|0-18"}), cut(d.get(), std::string("\0\0\0int f(void) {\n}\n", 19), 1, 1));
  EXPECT_EQ(Strings({"Out of module||1|0-5", "f||2|6-21"}),
            cut(d.get(), std::string("\0\0\0x;\nint f(void) {\n}\n", 22), 1, 1));
}

TEST_F(ModuleCut, HeaderCommentsBelongToTheHeadBelowThem) {
  auto d = c_rules();
  const std::string text =
      "int a;\n"             // 0   line 1
      "\n"                   // 7
      "/* doc of f */\n"     // 8   line 3
      "int f(void) {\n"      // 23  line 4
      "}\n"                  // 37
      "/* one */\n"          // 39  line 6
      "\n"                   // 49
      "/* two */\n"          // 50  line 8
      "int g(void) {\n"      // 60  line 9
      "}\n"                  // 74
      "// a\n"               // 76  line 11
      "// b\n"               // 81
      "int h(void) {\n"      // 86  line 13
      "}\n";
  cut(d.get(), text);
  ASSERT_EQ(4, g_after_count);
  // The previous record's main range runs to the head, its header range to
  // the comment.
  EXPECT_EQ(22u, rec(0).range_end);
  EXPECT_EQ(7u, rec(0).alt_range_end);
  EXPECT_EQ(23u, rec(1).range_start);
  EXPECT_EQ(4u, rec(1).start_line);
  EXPECT_EQ(8u, rec(1).alt_range_start);
  EXPECT_EQ(3u, rec(1).alt_start_line);
  // A blank line between two comments: the lower one is the header.
  EXPECT_EQ(50u, rec(2).alt_range_start);
  EXPECT_EQ(8u, rec(2).alt_start_line);
  EXPECT_EQ(49u, rec(1).alt_range_end);
  // Comment lines without a blank line between them make one header.
  EXPECT_EQ(76u, rec(3).alt_range_start);
  EXPECT_EQ(11u, rec(3).alt_start_line);
  EXPECT_EQ(86u, rec(3).range_start);
}

TEST_F(ModuleCut, AHeaderCommentAtTheStartKeepsTheFirstRecordOnlyWhenHeaderRangesCount) {
  auto d = c_rules();
  const std::string text = "/* c */\nint f(void) {\n}\n";
  EXPECT_EQ(Strings({"f||2|8-23"}), cut(d.get(), text));
  EXPECT_EQ(0u, rec(0).alt_range_start);

  g_sys_settings.mdcutflg = 0;
  EXPECT_EQ(Strings({"Out of module||1|0-7", "f||2|8-23"}), cut(d.get(), text));
  EXPECT_EQ(0u, rec(2).alt_range_start);
  EXPECT_EQ(0xFFFFFFFFu, rec(1).alt_range_end);
}

TEST_F(ModuleCut, WhatDropsAPendingComment) {
  auto d = c_rules();
  struct Case {
    const char* text;
    unsigned header_start;  // of the last record
  } cases[] = {
      {"/* c */\nint x[2]\nint f(void) {\n}\n", 17},        // a token while no head waits
      {"int x /* c */\nint f(void) {\n}\n", 14},            // not the first thing on its line
      {"/* c */\nint g(void);\nint f(void) {\n}\n", 21},    // a head that broke
      {"/* c */\nint y\nint f(void) {\n}\n", 0},            // no token: it stays
  };
  for (const Case& c : cases) {
    after_list_clear();
    cut(d.get(), c.text);
    EXPECT_EQ(c.header_start, rec(g_after_count - 1).alt_range_start) << c.text;
  }

  // With [CLRSTCMT] only its token drops the comment.
  d->clrstcmt = {1, test::kSemi, 0, 0};
  after_list_clear();
  cut(d.get(), "/* c */\nint x[2]\nint f(void) {\n}\n");
  EXPECT_EQ(0u, rec(0).alt_range_start);
  after_list_clear();
  cut(d.get(), "/* c */\nint x;\nint f(void) {\n}\n");
  EXPECT_EQ(15u, rec(1).alt_range_start);
}

// A [CLRSTCMT] token of line ends alone (a language whose bodies end by
// indentation) drops the comment at the end of the first line of code after
// it; the comment's own line end, further comment lines and blank lines keep
// it.
TEST_F(ModuleCut, ALineEndClearTokenDropsTheCommentAfterALineOfCode) {
  auto d = c_rules();
  d.token("\n", {});
  d->clrstcmt = {1, test::kBracket + 1, 0, 0};
  struct Case {
    const char* text;
    unsigned header_start;  // of the last record
  } cases[] = {
      {"x\n/* c */\n/* d */\n\nint f(void) {\n}\n", 2},   // comments and a blank line keep it
      {"x\n/* c */\ny = 1\nint f(void) {\n}\n", 16},       // a line of code drops it
      {"x\n/* c */\ny = \"a\"\nint f(void) {\n}\n", 18},   // a string is code
      {"x\n/* c */\ny /* t */\nint f(void) {\n}\n", 20},   // code before a trailing comment
      {"x\n/* c */\n\n/* d */\nint f(void) {\n}\n", 11},   // after a blank line the lower one
      {"x\n/* c */\nint f(void) {\n}\n", 2},               // the head's own line
  };
  // Each case as it stands, and between lines of code long enough that the
  // walk searches its stops by blocks, which pass the line ends whose token
  // nothing needs while no comment is pending.
  std::string before, after;
  for (int k = 0; k < 40; ++k) before += "z = 0\n";
  for (int k = 0; k < 20; ++k) after += "w = 2\n";
  for (const Case& c : cases) {
    for (const bool padded : {false, true}) {
      const std::string text = padded ? before + c.text + after : std::string(c.text);
      const unsigned start = c.header_start + (padded ? static_cast<unsigned>(before.size()) : 0u);
      after_list_clear();
      cut(d.get(), text);
      ASSERT_EQ(2, g_after_count) << text;
      EXPECT_EQ(start, rec(1).alt_range_start) << text;
      EXPECT_EQ(start - 1, rec(0).alt_range_end) << text;
    }
  }
}

TEST_F(ModuleCut, ScriptBlocksOpenNumberedOutOfModuleRecords) {
  test::loaded_defs loaded;
  auto c = c_rules("tc");
  lang_def* inner = loaded.add(c.get());
  def_builder m;
  m.name("tm").script("<s>", "</s>", "tc").script("<n *>", "</n>", "tc", "name=");
  lang_def* outer = loaded.add(m.get());

  const std::string text =
      "a\n"               // 0
      "<s>\n"             // 2
      "int f(void) {\n"   // 6
      "}\n"               // 20
      "</s>\n"            // 22
      "b\n"               // 27
      "<s>x;</s>\n"       // 29
      "c\n"               // 39
      "<n name=blk >\n"   // 41
      "y;\n"              // 55
      "</n>\n"            // 58
      "d\n";              // 63
  EXPECT_EQ(Strings({"Out of module||1|0-1", "Out of module1||2|2-5", "f||3|6-26", "Out of module2||6|27-28",
                     "Out of module3||7|29-38", "Out of module4||8|39-40", "blk||9|41-62",
                     "Out of module5||12|63-64"}),
            cut(outer, text));
  EXPECT_EQ(outer->self_index, rec(0).lang_index);
  EXPECT_EQ(inner->self_index, rec(1).lang_index);
  EXPECT_EQ(inner->self_index, rec(2).lang_index);
  EXPECT_EQ(outer->self_index, rec(3).lang_index);

  // The numbers start again in the next file; a last stretch of one byte
  // makes no record.
  EXPECT_EQ(Strings({"Out of module||1|0-1", "Out of module1||2|2-5", "f||3|6-26"}),
            cut(outer, "a\n<s>\nint f(void) {\n}\n</s>\nb"));
}

// In a UTF-16 text a script block whose start text lies outside ASCII
// begins where the Shift_JIS text's does, and the block's name is taken
// from the units after the keyword, in the internal encoding. Offsets are
// bytes of the UTF-16 text.
TEST_F(ModuleCut, Utf16ScriptBlocksMatchAndAreNamedAsInShiftJis) {
  test::loaded_defs loaded;
  auto c = c_rules("tc");
  loaded.add(c.get());
  def_builder m;
  m.name("tm").script("\x81\x79s\x81\x7A", "\x81\x79/s\x81\x7A", "tc").script("<n *>", "</n>", "tc", "name=");
  lang_def* outer = loaded.add(m.get());

  const std::u16string text =
      u"a\n"                  // unit 0
      u"\u3010s\u3011\n"       // 2: 【s】
      u"int f(void) {\n"      // 6
      u"}\n"                  // 20
      u"\u3010/s\u3011\n"      // 22
      u"<n name=\u540D\u524D >\n"  // 27: name=名前
      u"y;\n"                 // 40
      u"</n>\n";              // 43..47
  const Strings expected = {"Out of module||1|0-3", "Out of module1||2|4-11", "f||3|12-53",
                            "\x96\xBC\x91\x4F||6|54-95"};
  std::u16string units = text;
  const std::int32_t first = g_after_count;
  int added = 0;
  ASSERT_EQ(0, utf_modcut_file(0, units.data(), static_cast<int>(units.size()), outer, g_sys_settings,
                               g_after_records, &g_after_count, &added, conv_, 0));
  Strings got;
  for (std::int32_t i = first; i < g_after_count; ++i) got.push_back(test::describe(g_after_records[i]));
  EXPECT_EQ(expected, got);

  // The Shift_JIS text gives the same names and lines.
  after_list_clear();
  const std::string sjis =
      "a\n\x81\x79s\x81\x7A\nint f(void) {\n}\n\x81\x79/s\x81\x7A\n<n name=\x96\xBC\x91\x4F >\ny;\n</n>\n";
  EXPECT_EQ(Strings({"Out of module||1|0-1", "Out of module1||2|2-7", "f||3|8-30", "\x96\xBC\x91\x4F||6|31-53"}),
            cut(outer, sjis, 2));
}

TEST_F(ModuleCut, TheScriptEndClosesEveryClass) {
  test::loaded_defs loaded;
  auto c = c_rules("tc");
  loaded.add(c.get());
  def_builder m;
  m.name("tm").script("<s>", "</s>", "tc");
  lang_def* outer = loaded.add(m.get());
  // f follows the class's script block but is no member of the class.
  EXPECT_EQ(Strings({"Out of module||1|0-1", "Out of module1||2|2-5", "class A||3|6-20",
                     "Out of module2||5|21-22", "Out of module3||6|23-26", "f||7|27-42"}),
            cut(outer, "a\n<s>\nclass A {\n</s>\nb\n<s>\nint f(void) {\n}\n"));
}

struct KindCase {
  int kind;
  const char* text;
  const char* name;
};

TEST_F(ModuleCut, EachHeadKindNamesItsModule) {
  const KindCase cases[] = {
      {0, "static int foo (int a) {\n}\n", "static int foo"},
      {1, "static int foo (int a) {\n}\n", "(int a)"},
      {2, "x(1) y(2) {\n}\n", "x(1) y"},
      {4, "x(1) y(2) {\n}\n", "x(1) y"},
      {6, "static int foo (int a)\n{\n}\n", "static int foo (int a)"},
      {7, "static int *foo (int a) {\n}\n", "*foo"},
      {7, "x(1) y(2) {\n}\n", "x"},
  };
  for (const KindCase& k : cases) {
    def_builder b;
    b.name("tk").c_like().token("{", {"}"}).token("(", {")"});
    add_body(add_head(b.get(), k.kind, 2, 1), 0);
    after_list_clear();
    EXPECT_EQ(Strings({std::string(k.name) + "||1|0-" + std::to_string(std::string(k.text).size() - 1)}),
              cut(b.get(), k.text))
        << "kind " << k.kind;
  }
}

TEST_F(ModuleCut, KindOneHeadLengthRunsToTheLineWhereItsBodyCloses) {
  def_builder b;
  b.name("tk").c_like().token("{", {"}"}).token("(", {")"});
  add_body(add_head(b.get(), 1, 2, 1), 0);
  cut(b.get(), "f(a) {\n  {}\n} x\ny\n");
  ASSERT_EQ(1, g_after_count);
  EXPECT_EQ(15u, rec(0).range_length);  // up to the line end after "} x"
}

TEST_F(ModuleCut, TheWalkFollowsKindOneBodiesAsALookAheadMeasuresThem) {
  // The walk follows class bodies itself unless a kind-4 item or a type-3
  // condition may clear the counters; then each body is measured ahead.
  auto followed = c_rules();
  auto measured = c_rules();
  measured.token("~~", {});
  add_head(measured.get(), 4, 2, 5);
  ASSERT_TRUE(body_end_followable(followed.get()));
  ASSERT_FALSE(body_end_followable(measured.get()));
  const std::string text =
      "class A {\n"
      "  /* } */ void f() { s = \"}\"; }\n"
      "  class B { int x; } y;\n"
      "  void g() {\n"
      "  }\n"
      "} z\n"
      "class C {\n"
      "  void h() {\n";
  cut(followed.get(), text);
  std::vector<unsigned> lengths;
  for (int i = 0; i < g_after_count; ++i) lengths.push_back(rec(i).range_length);
  after_list_clear();
  cut(measured.get(), text);
  ASSERT_EQ(static_cast<int>(lengths.size()), g_after_count);
  for (int i = 0; i < g_after_count; ++i) EXPECT_EQ(lengths[i], rec(i).range_length) << rec(i).module_name;
  EXPECT_EQ(std::string("class A"), rec(0).module_name);
  EXPECT_EQ(text.find("} z") + 3, rec(0).range_length);  // to the line end after "} z"
  EXPECT_EQ(std::string("class C"), rec(4).module_name);
  EXPECT_EQ(text.size() - text.find("class C"), rec(4).range_length);  // never closed: to the end
}

TEST_F(ModuleCut, KindThreeAndFiveTakeTheTextAfterTheHeadToken) {
  def_builder b;
  b.name("tk").c_like().token("(", {")"}).token("def", {}, 2);
  add_head(b.get(), 3, 2, 1);
  after_list_clear();
  EXPECT_EQ(Strings({"Out of module||1|0-1", "def foo||2|2-15"}), cut(b.get(), "x\ndef foo\n  one\n"));
  EXPECT_EQ(7u, rec(1).range_length);
  // The head token must begin its line.
  after_list_clear();
  EXPECT_EQ(Strings({"Out of module||1|0-11"}), cut(b.get(), "x\n  def foo\n"));

  b->headjdgs[0].kind = 5;
  add_body(b->headjdgs[0], 0);
  after_list_clear();
  EXPECT_EQ(Strings({"foo||1|0-15"}), cut(b.get(), "def foo(a):\n  1\n"));
}

TEST_F(ModuleCut, TheHeadStartsOnTheLineBeforeWhenItsTokenBeginsALine) {
  def_builder b;
  b.name("tk").c_like().token("{", {"}"}).token("(", {")"});
  add_body(add_head(b.get(), 0, 2, 1), 0);
  // The record begins on the line before; its line is the head token's.
  EXPECT_EQ(Strings({"int foo||2|0-18"}), cut(b.get(), "int foo\n(void) {\n}\n"));
  after_list_clear();
  EXPECT_EQ(Strings({"Out of module||1|0-3", "foo||2|4-17"}), cut(b.get(), "int\nfoo(void) {\n}\n"));
}

TEST_F(ModuleCut, ALineEndingInTheStepJoinTextContinuesIntoTheHead) {
  def_builder b;
  b.name("tk").c_like().token("{", {"}"}).token("(", {")"});
  add_body(add_head(b.get(), 0, 2, 1), 0);
  const std::string text = "x;\nint \\ \nfoo(void) {\n}\n";
  EXPECT_EQ(Strings({"Out of module||1|0-9", "foo||3|10-23"}), cut(b.get(), text));
  copy_cut(b->stepjoin, "\\");
  after_list_clear();
  EXPECT_EQ(Strings({"Out of module||1|0-2", "int \\ foo||3|3-23"}), cut(b.get(), text));
}

TEST_F(ModuleCut, ConditionsKeepStatementsOut) {
  def_builder b;
  b.name("tk").c_like();
  b.token("{", {"}"}).token("(", {")"}).token(";", {}).token("if", {}, 2).token("else", {}, 2).token("= ", {});
  headjdg_rec& h = add_head(b.get(), 7, 2, 1, 1);
  add_body(h, 0);
  add_cond(h, 2, 0, 0);      // ";" before the head, or between head and body
  add_cond(h, 5, 0);         // "= " before the head
  add_cond(h, 3, 4);         // "if", "else" and "}" alone make no head
  add_cond(h, 4, 4);
  add_cond(h, 0, 4, -1, 0, 1);
  const std::string text =
      "void f(void) {\n"
      "  if (x) {\n"
      "  } else if (y) {\n"
      "  }\n"
      "  a = b(1) {\n"
      "  }\n"
      "  c(2); d(3) {\n"
      "  }\n"
      "  g(4) {\n"
      "  }\n"
      "}\n";
  EXPECT_EQ(Strings({"f||1|0-83", "g||9|84-98"}), cut(b.get(), text));
}

// Tokens that the byte after their first decides ("= " against "=>" and
// "=> {", "-" against "->", "::" alone) count as the general scan counts
// them and are passed whole: cut by a
// definition of plain texts and by the same with case folding (which
// changes nothing for these bytes but leaves every token to the general
// scan), random texts give the same records, with heads whose conditions
// read those tokens' counters.
TEST_F(ModuleCut, TokensThatTheNextByteDecidesCountAsTheGeneralScan) {
  auto rules = [](int options) {
    def_builder b;
    b.name("tp").c_like();
    b.token("{", {"}"}).token("(", {")"}).token(";", {});
    b.token("= ", {}, options).token("=>", {}, options).token("=> {", {}, options);
    b.token("-", {}, options).token("->", {}, options).token("::", {}, options);
    headjdg_rec& arrow = add_head(b.get(), 7, 2, 4);  // "=>": a function value
    add_body(arrow, 0);
    add_cond(arrow, 3, 2, 1, 2);  // fewer than one "= " since the head began
    add_cond(arrow, 8, 2, 2, 2);  // fewer than two "::"
    add_cond(arrow, 2, 0, 0);
    headjdg_rec& fn = add_head(b.get(), 7, 2, 1, 1);  // an outermost parenthesis
    add_body(fn, 0);
    add_cond(fn, 6, 2, 0);  // no "-" since the head began
    add_cond(fn, 7, 2, 1, 5);  // at least one "->"
    add_cond(fn, 2, 0, 0);
    return b;
  };
  auto plain = rules(0);
  auto folded = rules(4);
  static const char* const pieces[] = {"= ",  "=\t", "=>", "=> {", "=>{", "==", "=",  "-",  "->", "--",
                                       "x",   "f(",  ")",  "{",    "}",   ";",  "\n", "  ", "=\n", "-\n",
                                       ":",   "::",  ":::"};
  expect_same_cuts(folded, plain, pieces, 7);
}

// Bytes of a few texts, each longer than one byte or beside ")" whose item
// may be closed or not: the walk that decides them by their first bytes
// counts as the general scan, which it takes where the texts at a byte are
// many, or ignore case.
TEST_F(ModuleCut, TokensOfFewTextsAtAByteCountAsTheGeneralScan) {
  auto rules = [](bool general) {
    auto b = c_rules();
    // The general variant: ");" ignores case, and closing texts that never
    // occur here leave more texts at "s" and ",", one of them of two bytes
    // (no third byte rules a token out there).
    b.token(");", {}, general ? 4 : 0).token(") ;", {}).token(")]", {});
    if (general)
      b.token("struct x", {"szq1", "szq2", "szq3", "szq4", "szq5", "sz"}, 2)
          .token(", new()", {",zq1", ",zq2", ",zq3", ",zq4", ",zq5", ",z"});
    else
      b.token("struct x", {}, 2).token(", new()", {});
    headjdg_rec& fn = b->headjdgs[1];
    for (int item : {5, 8, 9}) add_cond(fn, item, 0, 0);
    return b;
  };
  auto fast = rules(false);
  auto general = rules(true);
  static const char* const pieces[] = {"f(", "(",  ")",  ");", ") ;", ")	 ;", ") x", ")]", ") ]", "))",
                                       "struct x", "struct	 x", "structx", "struc", "xstruct x", ", new()",
                                       ",  new()", ", ne", ",", ", x", ",\tn", "stx", "{", "}", ";", "\n", " ", "x"};
  expect_same_cuts(general, fast, pieces, 11);
}

// The same for texts that the bytes after the first byte's successor decide
// ("= " against "= <" and "= (", "=>" against "=> {", ", k" against ", x",
// blanks and TABs in runs), beside a text with the one-opening rule and a closing text "=>"
// of an item that "): " opens one at a time, and for line ends where an
// item that a line end closes whole ("k:") may be open (heads on both
// show a missed or partial closing): folding (for "=") and a whole-word rule
// on the line end's own item (which a line end always meets) change
// nothing but leave those tokens to the general scan.
TEST_F(ModuleCut, TokensThatTheFollowingBytesDecideCountAsTheGeneralScan) {
  auto rules = [](int options, int line_end_options) {
    def_builder b;
    b.name("tq").c_like();
    b.token("{", {"}"}).token("(", {")"}).token(";", {});
    b.token("= ", {}, options).token("=>", {}, options).token("=> {", {}, options);
    b.token("= <", {"(", ";"}, options | 1).token("= (", {}, options).token("): ", {"=>"}, options | 1);
    b.token("\n", {}, line_end_options).token("k:", {"\n"}, 2);
    b.token(", k", {}, options);
    headjdg_rec& arrow = add_head(b.get(), 7, 2, 4);  // "=>": a function value
    add_body(arrow, 0);
    add_cond(arrow, 3, 2, 1, 2);  // fewer than one "= " since the head began
    add_cond(arrow, 6, 2, 1, 2);  // fewer than one "= <"
    add_cond(arrow, 2, 0, 0);
    headjdg_rec& fn = add_head(b.get(), 7, 2, 1, 1);  // an outermost parenthesis
    add_body(fn, 0);
    add_cond(fn, 7, 2, 0);  // no "= (" since the head began
    add_cond(fn, 9, 2, 2, 2);  // fewer than two line ends
    add_cond(fn, 10, 2, 1, 2);  // fewer than one "k:"
    add_cond(fn, 8, 2, 2, 2);  // fewer than two "): "
    add_cond(fn, 11, 2, 1, 2);  // fewer than one ", k"
    add_cond(fn, 2, 0, 0);
    headjdg_rec& ret = add_head(b.get(), 7, 2, 8);  // "): " opened again
    add_body(ret, 0);
    add_cond(ret, 2, 0, 0);
    headjdg_rec& key = add_head(b.get(), 7, 2, 10, 1);  // the first "k:" open
    add_body(key, 0);
    add_cond(key, 2, 0, 0);
    return b;
  };
  auto plain = rules(0, 0);
  auto general = rules(4, 2);
  static const char* const pieces[] = {"= ", "=\t", "= <", "=  <", "= (", "=\t(", "=>", "=> ", "=> {", "=>  {",
                                       "=>{", "==",  "=",   "): ", ")",   "f(",   "{",  "}",   ";",    "\n",
                                       "  ", "k:",  "x",   "=\n", "<",   " ",    "(",  "=>\t{",
                                       ", ", ",\t", ", k", ",  k", ",",   ",k"};
  expect_same_cuts(general, plain, pieces, 11);
}

// The same for one-byte tokens that close an item opened only by a longer
// text ("(" and ";" closing "= <", which opens one at a time): the closing
// must be met while such an item is open. Longer texts at "(" and ";" that
// never occur leave those bytes to the general scan.
TEST_F(ModuleCut, ClosingsOfItemsThatLongerTextsOpenCountAsTheGeneralScan) {
  auto rules = [](bool general) {
    def_builder b;
    b.name("tr").c_like();
    b.token("{", {"}"}).token("(", {")"}).token(";", {}).token("= <", {"(", ";"}, 1).token("<", {">"});
    if (general) b.token("(zq", {}).token(";zq", {});
    headjdg_rec& fn = add_head(b.get(), 7, 2, 1, 1);  // an outermost parenthesis
    add_body(fn, 0);
    add_cond(fn, 3, 2, 1, 2);  // fewer than one "= <" since the head began
    return b;
  };
  auto fast = rules(false);
  auto general = rules(true);
  static const char* const pieces[] = {"= <", "=<", "= ", "(", ")", ";", "f(", "{", "}", "\n", " ", "x", "<", ">"};
  expect_same_cuts(general, fast, pieces, 13);
}

// A rejecting text stops a head in every form its item matches: a blank in
// it as a TAB or a run of blanks, an item that ignores case in any case, a
// one-byte text whatever follows it; a byte that only begins a longer text
// rejects nothing where the rest does not follow.
TEST_F(ModuleCut, RejectingTextsHoldInEveryFormTheirItemsMatch) {
  def_builder b;
  b.name("tk").c_like();
  b.token("{", {"}"}).token("(", {")"}).token("= ", {}).token("new ", {}, 4).token(" ->", {}).token("x", {}).token(
      "xq", {});
  headjdg_rec& h = add_head(b.get(), 7, 2, 1, 1);
  add_body(h, 0);
  for (int item = 2; item <= 6; ++item) add_cond(h, item, 0);
  const struct {
    const char* line;
    const char* name;
  } cases[] = {
      {"a =\tb(1) {", "Out of module"},  {"a NeW\tb(1) {", "Out of module"}, {"a\t->b(1) {", "Out of module"},
      {"a  ->b(1) {", "Out of module"},  {"ax b(1) {", "Out of module"},     {"a = b(1) {", "Out of module"},
      {"begin(1) {", "begin"},           {"newt(1) {", "newt"},             {"a->b(1) {", "a->b"},
      {"a=b(1) {", "a=b"},
  };
  for (const auto& k : cases) {
    after_list_clear();
    cut(b.get(), std::string(k.line) + "\n}\n");
    EXPECT_STREQ(k.name, rec(0).module_name) << k.line;
  }
}

// A head that moves on waits for its parentheses to close before its body
// may start: the token that closes them starts the body when an entry names
// it, and a token that starts none finds nothing there, whatever the
// conditions compare.
TEST_F(ModuleCut, TheTokenThatClosesAMovingHeadsParenthesesMayStartItsBody) {
  for (const bool closing_starts : {true, false}) {
    def_builder b;
    b.name("tk").c_like().token("{", {"}"}).token("(", {")"}).token(";", {});
    headjdg_rec& h = add_head(b.get(), 7, 2, 1, 1);
    add_body(h, 0);
    if (closing_starts) add_body(h, 1, -1, 0, 1);  // ")"
    add_cond(h, 1, 2, -1);  // the head moves to a later "(" at its depth
    add_cond(h, 2, 0, 0);   // ";" before the head or between head and body
    after_list_clear();
    const std::string text = "void f(int a) g(1);\nint h(int b) {\n}\n";
    EXPECT_EQ(closing_starts ? Strings({"f||1|0-19", "h||2|20-36"}) : Strings({"Out of module||1|0-19", "h||2|20-36"}),
              cut(b.get(), text))
        << closing_starts;
  }
}

// Inside a block a statement ("if (a)") begins a head that its rejecting
// text undoes wherever the walk asks about it: at a body start, at a later
// head token, which then begins its own head, and at a comment, which
// becomes the header comment of the head below it as no head is open.
TEST_F(ModuleCut, AHeadUndoneByItsRejectingTextLeavesNoTraceInsideABlock) {
  def_builder b;
  b.name("tk").c_like().token("{", {"}"}).token("(", {")"}).token(";", {}).token("if", {}, 2);
  headjdg_rec& h = add_head(b.get(), 7, 2, 1, 1);
  add_body(h, 0, 2, 5);  // a brace at depth 2 or more: heads stand inside a block
  add_cond(h, 2, 0, 0);  // ";" before the head or between head and body
  add_cond(h, 3, 0);     // "if" before the head
  const struct {
    const char* text;
    Strings records;
  } cases[] = {
      {"{\n  if (a) {\n  }\n  void f() {\n  }\n}\n", {"Out of module||1|0-16", "f||4|17-35"}},
      {"{\n  if (a)\n  void f() {\n  }\n}\n", {"Out of module||1|0-10", "f||3|11-29"}},
      {"{\n  if (a)\n  // note\n  void f() {\n  }\n}\n", {"Out of module||1|0-20", "f||4|21-39"}},
  };
  for (const auto& k : cases) {
    after_list_clear();
    EXPECT_EQ(k.records, cut(b.get(), k.text)) << k.text;
  }
  // The comment above f is its header comment.
  EXPECT_EQ(11u, rec(1).alt_range_start);
  EXPECT_EQ(3u, rec(1).alt_start_line);
}

// The walk back from a head token to its line start passes the bytes it
// need not look at in blocks: a head, its last word and a rejecting text
// before it are found wherever they fall in those blocks, with the few stop
// bytes of c_rules, with seven, and with more than a block search takes
// (tested byte by byte).
TEST_F(ModuleCut, HeadsNamesAndRejectingTextsHoldAtEveryOffsetOfALongLine) {
  auto few = c_rules();
  auto seven = c_rules();
  auto many = c_rules();
  const char* const walls[] = {"=", "#", "@", "$", "!", "&", "%"};
  for (int k = 0; k < 7; ++k) {
    for (def_builder* b : {&seven, &many}) {
      if (b == &seven && k >= 4) continue;
      b->token(walls[k], {});
      add_cond((*b)->headjdgs[1], (*b)->cntstr_count - 1, 0);
    }
  }
  for (lang_def* d : {few.get(), seven.get(), many.get()}) {
    for (int pad = 0; pad < 40; ++pad) {
      for (int width : {1, 15, 16, 17, 40}) {
        const std::string word(static_cast<std::size_t>(width), 'w');
        const std::string head = "a;\n" + std::string(static_cast<std::size_t>(pad), ' ') + "int " + word;
        const std::string text = head + " \t(void) {\n}\n";
        after_list_clear();
        EXPECT_EQ(Strings({"Out of module||1|0-2", word + "||2|3-" + std::to_string(text.size() - 1)}), cut(d, text))
            << d->name << " pad " << pad << " width " << width;
      }
      for (int gap = 0; gap < 20; gap += 3) {
        const std::string text = "a\n" + std::string(static_cast<std::size_t>(pad), ' ') + ";" +
                                 std::string(static_cast<std::size_t>(gap), ' ') + "int f(void) {\n}\n";
        after_list_clear();
        EXPECT_EQ(Strings({"Out of module||1|0-" + std::to_string(text.size() - 1)}), cut(d, text))
            << d->name << " pad " << pad << " gap " << gap;
      }
    }
  }
  // A last word longer than a name holds is cut to 255 bytes.
  after_list_clear();
  cut(few.get(), "int " + std::string(1100, 'n') + "(void) {\n}\n");
  EXPECT_EQ(std::string(255, 'n'), rec(0).module_name);
}

TEST_F(ModuleCut, ABrokenHeadIsTriedAgainAsANewHead) {
  // "struct foo *make(void) {": the parenthesis breaks the struct's head and
  // begins a function's.
  def_builder b;
  b.name("tk").c_like().token("{", {"}"}).token("(", {")"}).token(";", {}).token("struct", {}, 2);
  headjdg_rec& s = add_head(b.get(), 1, 1, 3);
  add_body(s, 0);
  add_cond(s, 1, 0, 0);
  add_body(add_head(b.get(), 7, 2, 1, 1), 0);
  EXPECT_EQ(Strings({"*make||1|0-26"}), cut(b.get(), "struct foo *make(void) {\n}\n"));
  after_list_clear();
  EXPECT_EQ(Strings({"struct foo||1|0-21"}), cut(b.get(), "struct foo {\n  int x;\n"));
}

// The walk decides some tokens by their first bytes without the general
// scan: ")" alone where no longer text can follow it, and no token where
// the third byte begins none. The longer texts still count where they
// stand, and their count after the head breaks it: "): ", "ASy" in either
// case, "ab c" with a TAB for the blank and "q <" with two blanks.
TEST_F(ModuleCut, TokensDecidedByTheirFirstBytesCountAsTheScanCountsThem) {
  auto b = c_rules();
  b.token("): ", {}).token("ASy", {}, 4).token("ab c", {}).token("q <", {});
  headjdg_rec& fn = b->headjdgs[1];
  for (int item : {5, 6, 7, 8}) add_cond(fn, item, 0, 0);
  const std::string text =
      "f(a) {\n}\n"
      "g(a): int {\n}\n"
      "h(a) asY {\n}\n"
      "k(a) ab\tc {\n}\n"
      "m(a) asx {\n}\n"
      "n(a) abcd {\n}\n"
      "p(a) q \t< {\n}\n";
  EXPECT_EQ(Strings({"f||1|0-49", "m||9|50-62", "n||11|63-90"}), cut(b.get(), text));
}

TEST_F(ModuleCut, AFailingConditionAfterTheBodyUndoesTheHead) {
  def_builder b;
  b.name("tk").c_like().token("{", {"}"}).token("(", {")"}).token(";", {});
  headjdg_rec& h = add_head(b.get(), 7, 2, 1, 1);
  add_body(h, 0);
  add_cond(h, 2, 3, 0);  // no ";" on the line where the body ends
  EXPECT_EQ(Strings({"f||1|0-8"}), cut(b.get(), "f() {\n}\n\n"));
  after_list_clear();
  // The counters are the walk's own again afterwards: g is found.
  EXPECT_EQ(Strings({"Out of module||1|0-8", "g||3|9-16"}), cut(b.get(), "f() {\n};\ng() {\n}\n"));
}

TEST_F(ModuleCut, ClassesEncloseTheirMembersUntilTheirClosingBrace) {
  auto d = c_rules();
  const std::string text =
      "class A {\n"
      "  void f() {\n"
      "  }\n"
      "  class B {\n"
      "    void g() {\n"
      "    }\n"
      "  }\n"
      "  void h() {\n"
      "  }\n"
      "}\n"
      "void k() {\n"
      "}\n";
  cut(d.get(), text);
  std::vector<std::string> got;
  for (int i = 0; i < g_after_count; ++i)
    got.push_back(std::string(rec(i).module_name) + "|" + (rec(i).class_entry ? rec(i).class_entry : ""));
  EXPECT_EQ(Strings({"class A|", "f|class A", "class B|", "g|class B", "h|class A", "k|"}), got);
  EXPECT_EQ(rec(0).module_name, rec(1).class_entry);  // the class record's own name
}

TEST_F(ModuleCut, TheClassStackHoldsSixteenClasses) {
  auto d = c_rules();
  std::string text;
  for (int i = 1; i <= 17; ++i) text += "class C" + std::to_string(i) + " {\n";
  text += "void m() {\n}\n}\n}\nvoid n() {\n}\n";
  for (int i = 1; i <= 15; ++i) text += "}\n";
  cut(d.get(), text);
  ASSERT_EQ(19, g_after_count);
  EXPECT_STREQ("class C17", rec(16).module_name);
  EXPECT_EQ(nullptr, rec(16).class_entry);
  EXPECT_EQ(0, g_class_depth);  // every class held was closed
  // m stands in C17, which was not pushed: the innermost class held is C16.
  EXPECT_STREQ("m", rec(17).module_name);
  EXPECT_STREQ("class C16", rec(17).class_entry);
  // C17's brace closes nothing held; C16's closes C16.
  EXPECT_STREQ("n", rec(18).module_name);
  EXPECT_STREQ("class C15", rec(18).class_entry);
}

TEST_F(ModuleCut, ClassFlagZeroMakesAClassOfHeadsAtTheSmallestBodyValue) {
  def_builder b;
  b.name("tk").c_like().token("{", {"}"}).token("(", {")"}).token("class", {}, 2);
  add_body(add_head(b.get(), 1, 0, 2), 0, 1);     // top-level: value 1
  add_body(add_head(b.get(), 7, 0, 1, 1), 0, 2);  // members: value 2
  EXPECT_EQ(1, headjdg_min_value(b.get()));
  EXPECT_EQ(Strings({"class A||1|0-9", "f|class A|2|10-28"}), cut(b.get(), "class A {\n  void f() {\n  }\n}\n"));
}

TEST_F(ModuleCut, LeadingColumnsAreNotSourceAndCrLfStaysALineEnd) {
  auto d = c_rules();
  d->stdelbyte = 2;
  g_sys_settings.delimit = 0;
  EXPECT_EQ(Strings({"f||1|0-16", "g||2|17-36"}), cut(d.get(), "AAint f(void) {\r\nBBint g(void) {\r\n}\r\n"));
  // A byte-order mark (blanked) takes no column.
  EXPECT_EQ(Strings({"f||1|0-22"}), cut(d.get(), std::string("\0\0\0((int f(void) {\r\n}\r\n", 23), 1, 1));
}

TEST_F(ModuleCut, InactiveConditionalCodeHoldsNoHead) {
  auto d = c_rules();
  d.prepro(0, {"#if", "#else", "#endif"}, {2, 0, 0});
  EXPECT_EQ(Strings({"Out of module||1|0-28", "f||5|29-44"}),
            cut(d.get(), "#if 0\nint g(void) {\n}\n#endif\nint f(void) {\n}\n"));
}

TEST_F(ModuleCut, ShiftJisCharactersHoldNoTokens) {
  auto d = c_rules();
  // 0x83 0x7B is one character whose second byte is "{".
  const std::string text = "int g(void) \x83\x7B;\nint f(void) {\n}\n";
  EXPECT_EQ(Strings({"Out of module||1|0-15", "f||2|16-31"}), cut(d.get(), text, 2));
  after_list_clear();
  EXPECT_EQ(Strings({"g||1|0-15", "f||2|16-31"}), cut(d.get(), text, 0));
}

TEST_F(ModuleCut, SingleBytesAndEmptyFiles) {
  auto d = c_rules();
  EXPECT_EQ(Strings({}), cut(d.get(), "x"));
  EXPECT_EQ(Strings({"Out of module||1|0-1"}), cut(d.get(), "xy"));
  EXPECT_EQ(Strings({}), cut(d.get(), ""));
  g_sys_settings.zerofile = 1;
  EXPECT_EQ(Strings({"Out of module||1|0--1"}), cut(d.get(), ""));
  EXPECT_EQ(0xFFFFFFFFu, rec(g_after_count - 1).alt_range_end);
}

TEST_F(ModuleCut, CountingFilesWholeMakesOneUnnamedRecord) {
  auto d = c_rules();
  g_sys_settings.lcntknd = 0;
  EXPECT_EQ(Strings({"||1|0-15"}), cut(d.get(), "int f(void) {\n}\n"));
  EXPECT_EQ(16u, rec(0).range_length);
}

TEST_F(ModuleCut, AFullArrayKeepsTheRestOfTheFileInItsLastRecord) {
  result_free();
  allocate(3);
  auto d = c_rules();
  EXPECT_EQ(Strings({"Out of module||1|0-1", "f||2|2-17", "g||4|18-49"}),
            cut(d.get(), "x\nint f(void) {\n}\nint g(void) {\n}\nint h(void) {\n}\n"));
  EXPECT_EQ(0, last_result_);
  EXPECT_EQ(Strings({}), cut(d.get(), "int k(void) {\n}\n"));
  EXPECT_EQ(1, last_result_);
}

// ---- the small steps ----

TEST(ModuleCutSteps, CondCompare) {
  EXPECT_EQ(1, cond_compare(2, 2, 0));
  EXPECT_EQ(0, cond_compare(2, 3, 0));
  EXPECT_EQ(1, cond_compare(2, 3, 1));
  EXPECT_EQ(1, cond_compare(2, 3, 2));
  EXPECT_EQ(0, cond_compare(3, 3, 2));
  EXPECT_EQ(1, cond_compare(4, 3, 3));
  EXPECT_EQ(1, cond_compare(3, 3, 4));
  EXPECT_EQ(1, cond_compare(3, 3, 5));
  EXPECT_EQ(0, cond_compare(2, 3, 5));
  EXPECT_EQ(0, cond_compare(2, 2, 6));
}

// The gates compare by ranges built from each value and operator: they must
// hold exactly where cond_compare does, at the ends of the 32-bit range and
// for operators that compare nothing.
TEST(ModuleCutSteps, GateRangesHoldWhereCondCompareDoes) {
  const std::int32_t lo = INT32_MIN, hi = INT32_MAX;
  const std::int32_t values[] = {lo, lo + 1, -2, -1, 0, 1, 2, hi - 1, hi};
  for (int op = -1; op <= 6; ++op) {
    for (const std::int32_t v : values) {
      head_gate::range r;
      r.set(v, op);
      for (const std::int32_t x : values)
        EXPECT_EQ(cond_compare(x, v, op) == 1, r.holds(x)) << "op " << op << " value " << v << " depth " << x;
    }
  }
}

TEST(ModuleCutSteps, StepJoinTest) {
  def_builder b;
  const char* text = "a \\  \nb\n\\\n";
  EXPECT_EQ(0, stepjoin_test(text, 5, b.get(), 2, 0));  // no [STEPJOIN]
  copy_cut(b->stepjoin, "\\");
  struct row {
    const char* name;
    const char* text;
    int line_end;
    int code;
    int encoding;
    int joins;
  };
  const row rows[] = {
      {"blanks before the line end", text, 5, 2, 0, 1},
      {"other text", text, 7, 2, 0, 0},
      {"text alone on its line", text, 9, 2, 0, 1},
      {"nothing before", "\n\\\n", 0, 2, 0, 0},
      {"the skip stays in its line", "\\\n \n", 3, 2, 0, 0},
      // CR of CR LF is a blank to the skip, with every code that ends lines at LF.
      {"CR LF with AUTO", "a \\\r\nb\r\n", 4, 3, 0, 1},
      {"CR LF with LF", "a \\\r\nb\n", 4, 2, 0, 1},
      {"CR LF with CR LF", "a \\ \r\nb\r\n", 4, 0, 0, 1},
      {"previous CR LF line", "x\\\r\n \r\n", 5, 0, 0, 0},
      {"CR line ends", "a\\\rb\r", 2, 1, 0, 1},
      {"blank CR line after it", "a\\\r\r", 3, 1, 0, 0},
      // Shift_JIS: the second byte of a character is no text of its own.
      {"Shift_JIS 0x5C trail byte", "// \x94\\\n", 5, 2, 2, 0},
      {"Shift_JIS text after a character", "\x94\\\\\n", 3, 2, 2, 1},
      {"same bytes read as UTF-8", "// \x94\\\n", 5, 2, 1, 1},
      {"ISO-2022-JP run", "\x1b$B$\\\n", 5, 2, 4, 0},
  };
  for (const row& r : rows) EXPECT_EQ(r.joins, stepjoin_test(r.text, r.line_end, b.get(), r.code, r.encoding)) << r.name;
}

TEST(ModuleCutSteps, TrimBlankAndClassNameCopy) {
  char t[32] = "\t  a b \n";
  trim_blank(t);
  EXPECT_STREQ("a b", t);
  char blank[8] = " \t";
  trim_blank(blank);
  EXPECT_STREQ("", blank);

  def_builder b;
  add_class_keyword(b.get(), "interface", 0);  // kind 0 items do not cut
  add_class_keyword(b.get(), "class", 1);
  char out[256];
  class_name_copy(out, "public class Foo extends Bar", b.get());
  EXPECT_STREQ("public class Foo", out);
  class_name_copy(out, "class Foo: public Bar", b.get());
  EXPECT_STREQ("class Foo", out);
  class_name_copy(out, "class Foo{", b.get());
  EXPECT_STREQ("class Foo", out);
  class_name_copy(out, "subclass Foo", b.get());  // only the first occurrence is tried
  EXPECT_STREQ("subclass Foo", out);
  class_name_copy(out, std::string(300, 'x').c_str(), b.get());
  EXPECT_EQ(255u, std::strlen(out));
  // Names are CP932: the second byte of \x96\x7B is '{' and of \x83\x63 is
  // 'c', neither of which ends a name or begins the keyword.
  class_name_copy(out, "class \x93\xFA\x96\x7B\x8C\xEA {", b.get());
  EXPECT_STREQ("class \x93\xFA\x96\x7B\x8C\xEA", out);
  class_name_copy(out, "\x83\x63lass Foo class Bar{", b.get());
  EXPECT_STREQ("\x83\x63lass Foo class Bar", out);
}

TEST_F(ModuleCut, NamesAreNormalisedConvertedAndCut) {
  def_builder b;
  b.name("tk").c_like().token("{", {"}"}).token("(", {")"});
  add_body(add_head(b.get(), 6, 2, 1), 0);
  EXPECT_EQ(Strings({"int f(int a, int b)||1|0-32"}), cut(b.get(), "int \t f(int a,\n      int b)  {\n}\n"));
  after_list_clear();
  // UTF-8 names become Shift_JIS (CP932).
  cut(b.get(), "int \xE9\x96\xA2\xE6\x95\xB0() {\n}\n", 1);
  EXPECT_STREQ("int \x8A\xD6\x90\x94()", rec(0).module_name);
  // So do EUC-JP and ISO-2022-JP names, escapes included.
  after_list_clear();
  cut(b.get(), "int \xB4\xD8\xBF\xF4() {\n}\n", 3);
  EXPECT_STREQ("int \x8A\xD6\x90\x94()", rec(0).module_name);
  after_list_clear();
  cut(b.get(), "int \x1B$B4X?t\x1B(B() {\n}\n", 4);
  EXPECT_STREQ("int \x8A\xD6\x90\x94()", rec(0).module_name);
  after_list_clear();
  // At most 255 bytes, never half a character.
  std::string longname = "int " + std::string(125, ' ') ;
  for (int i = 0; i < 130; ++i) longname += "\x8A\xD6";
  cut(b.get(), longname + "() {\n}\n", 2);
  EXPECT_EQ(254u, std::strlen(rec(0).module_name));
}

// A class keyword cuts a name wherever it stands in it, also past the
// sixteen bytes that the quick test for one looks at first; a name that
// holds none, or holds it only inside a word or a character, stays whole.
TEST_F(ModuleCut, ClassKeywordsCutNamesWhereverTheyStand) {
  def_builder b;
  b.name("tk").c_like().token("{", {"}"}).token("(", {")"});
  add_body(add_head(b.get(), 0, 2, 1), 0);
  add_class_keyword(b.get(), "class", 1);
  const struct {
    const char* text;
    const char* name;
  } cases[] = {
      {"static class Foo bar (int a) {\n}\n", "static class Foo"},
      {"static long long int class Foo bar (int a) {\n}\n", "static long long int class Foo"},
      {"static unsigned long long int volatile class Foo bar (a) {\n}\n",
       "static unsigned long long int volatile class Foo"},
      {"static unsigned long long int volatile Foo bar (a) {\n}\n", "static unsigned long long int volatile Foo bar"},
      {"static unsigned long long int classic_foo (a) {\n}\n", "static unsigned long long int classic_foo"},
      {"static unsigned long long int \x83\x63lass Foo (a) {\n}\n", "static unsigned long long int \x83\x63lass Foo"},
  };
  for (const auto& k : cases) {
    after_list_clear();
    cut(b.get(), k.text, 2);
    EXPECT_STREQ(k.name, rec(0).module_name) << k.text;
  }
}

}  // namespace
