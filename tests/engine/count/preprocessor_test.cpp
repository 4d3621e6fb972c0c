/*
 * Tests the conditional-group pass: pp_strip blanks every directive and the lines of each branch
 * that does not count, keeping line ends. A branch's test is decided from a macro table whose
 * entries carry a value and a kind that limits them to one side. pp_block, pp_start_find,
 * pp_next_find, pp_eval_if, pp_value and pp_apply_op are also checked on their own. The fixture
 * gives its definition self_index 42 and sets g_macro_slot to 42 so that the shared g_macro_tbl
 * counts as its own; TearDown sets the slot back to -1 for other tests.
 */
#include "engine/count/preprocessor.h"

#include <gtest/gtest.h>

#include "def_builder.h"

namespace {

using test::def_builder;
using test::text_buf;

// NUL shown as '~', the cutting fill byte 0xFF as '^'.
std::string show(const std::string& s) {
  // Same as the other show helpers, but 0xFF from the cutting fill appears as '^'.
  std::string r = s;
  for (char& c : r) {
    if (c == '\0') c = '~';
    if (c == static_cast<char>(0xFF)) c = '^';
  }
  return r;
}

// A C-like definition with conditional groups and a macro table that it owns
// (g_macro_slot names it, so nothing is read from a file).
class Preprocessor : public ::testing::Test {
 protected:
  void SetUp() override {
    d_.c_like();
    // The first prepro argument is the sense; the #ifndef entry uses 1, and the cases show it
    // counting a branch whose test fails. The per-text numbers give the #if family 2 and the
    // #ifdef family 1, and the cases show #if reading an expression and #ifdef a name.
    d_.prepro(0, {"#if", "#elif", "#else", "#endif"}, {2, 2, 0, 0});
    d_.prepro(0, {"#ifdef", "#else", "#endif"}, {1, 0, 0});
    d_.prepro(1, {"#ifndef", "#else", "#endif"}, {1, 0, 0});
    d_.prepro(0, {"#define"}, {0});
    d_->self_index = 42;
    // Each entry is a name, a value and a kind. The cases show kind 1 applying only on the after
    // side (0), kind 2 only on the before side (1), and kind 3 never.
    const macro_rec macros[] = {
        {"FOO", 1, 0}, {"AFT", 1, 1}, {"BEF", 1, 2}, {"NEVER", 1, 3}, {"TWO", 2, 0}, {"A", 2, 0}, {"B", 1, 0},
    };
    int n = 0;
    for (const macro_rec& m : macros) g_macro_tbl[n++] = m;
    d_->macro_count = static_cast<std::int16_t>(n);
    g_macro_slot = 42;
  }
  void TearDown() override { g_macro_slot = -1; }

  // Side 0 is the after side; the fill decides which byte replaces directive text.
  std::string strip(const std::string& text, int side = 0, char fill = kPpFillCount) {
    text_buf t(text);
    pp_strip(side, t.data(), t.length(), d_.get(), 2, 0, 0, fill);
    return show(t.str());
  }

  def_builder d_;
};

TEST_F(Preprocessor, Groups) {
  // Worked case: under "#ifdef FOO", FOO holds, so "a" stays while the directives, "#else" and "b"
  // become NUL with their line ends kept. "#if TWO" does not hold for the value 2, while "TWO ==
  // 2" does.
  struct {
    const char* name;
    const char* text;
    int side;
    const char* expected;
  } cases[] = {
      {"macro test holds", "#ifdef FOO\na\n#else\nb\n#endif\nc\n", 0, "~~~~~~~~~~\na\n~~~~~\n~\n~~~~~~\nc\n"},
      {"macro test fails", "#ifdef NOPE\na\n#else\nb\n#endif\n", 0, "~~~~~~~~~~~\n~\n~~~~~\nb\n~~~~~~\n"},
      {"after-change macro, after side", "#ifdef AFT\na\n#endif\n", 0, "~~~~~~~~~~\na\n~~~~~~\n"},
      {"after-change macro, before side", "#ifdef AFT\na\n#endif\n", 1, "~~~~~~~~~~\n~\n~~~~~~\n"},
      {"before-change macro, before side", "#ifdef BEF\na\n#endif\n", 1, "~~~~~~~~~~\na\n~~~~~~\n"},
      {"a kind-3 macro never applies", "#ifdef NEVER\na\n#endif\n", 0, "~~~~~~~~~~~~\n~\n~~~~~~\n"},
      {"name in parentheses", "#ifdef (FOO)\na\n#endif\n", 0, "~~~~~~~~~~~~\na\n~~~~~~\n"},
      {"extra blanks", "#ifdef   FOO\na\n#endif\n", 0, "~~~~~~~~~~~~\na\n~~~~~~\n"},
      {"a name that only begins with the macro", "#ifdef FOOBAR\na\n#endif\n", 0,
       "~~~~~~~~~~~~~\n~\n~~~~~~\n"},
      {"sense 1 counts when the test fails", "#ifndef NOPE\na\n#else\nb\n#endif\n", 0,
       "~~~~~~~~~~~~\na\n~~~~~\n~\n~~~~~~\n"},
      {"a value of 2 does not hold", "#if TWO\na\n#endif\n", 0, "~~~~~~~\n~\n~~~~~~\n"},
      {"a comparison holds", "#if TWO == 2\na\n#endif\n", 0, "~~~~~~~~~~~~\na\n~~~~~~\n"},
      {"only the first branch that holds counts", "#if 0\na\n#elif 1\nb\n#elif 1\nc\n#else\nd\n#endif\n", 0,
       "~~~~~\n~\n~~~~~~~\nb\n~~~~~~~\n~\n~~~~~\n~\n~~~~~~\n"},
      {"else after a counted branch", "#if 1\na\n#else\nb\n#endif\n", 0, "~~~~~\na\n~~~~~\n~\n~~~~~~\n"},
      {"nested group inside a branch not counted", "#if 0\n#ifdef FOO\nx\n#endif\ny\n#endif\nz", 0,
       "~~~~~\n~~~~~~~~~~\n~\n~~~~~~\n~\n~~~~~~\nz"},
      {"nested group inside a counted branch", "#if 1\n#ifdef NOPE\nx\n#else\ny\n#endif\n#endif\n", 0,
       "~~~~~\n~~~~~~~~~~~\n~\n~~~~~\ny\n~~~~~~\n~~~~~~\n"},
      {"single-line directive", "#define X 1\ncode\n", 0, "~~~~~~~~~~~\ncode\n"},
      {"a comment after a counted directive stays", "#ifdef NOPE /* c */\na\n#else // d\nb\n#endif\n", 0,
       "~~~~~~~~~~~~~~~~~~~\n~\n~~~~~~// d\nb\n~~~~~~\n"},
      {"text after the closing directive goes", "#ifdef FOO\na\n#endif FOO\nb\n", 0,
       "~~~~~~~~~~\na\n~~~~~~~~~~\nb\n"},
      {"a group without its end runs to the end", "#if 0\na\nb", 0, "~~~~~\n~\n~"},
      {"directives inside strings are no directives", "s = \"#if 0\";\n", 0, "s = \"#if 0\";\n"},
      {"only whole words", "#ifx 0\n#if0\n", 0, "#ifx 0\n#if0\n"},
      {"further directives alone open no group", "a\n#else\nb\n#endif\n", 0, "a\n#else\nb\n#endif\n"},
      {"the last of several groups", "#if 1\na\n#endif\n#ifdef NOPE\nb\n#endif\nc\n", 0,
       "~~~~~\na\n~~~~~~\n~~~~~~~~~~~\n~\n~~~~~~\nc\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, strip(c.text, c.side));
  }
}

// An opening directive with a blank matches other runs of blanks: a text
// that does not hold it byte for byte may still open its group.
TEST(PreprocessorLoose, ADirectiveWithABlankOpensOverOtherBlanks) {
  def_builder d;
  d.prepro(0, {"# if", "# endif"}, {2, 0});
  // A tab and two blanks stand in for the single blank in "# if", and the group still opens.
  text_buf t("#\t  if 0\na\n# endif\nb\n");
  EXPECT_GT(pp_strip(0, t.data(), t.length(), d.get(), 2, 0, 0, kPpFillCount), 0);
  EXPECT_EQ("~~~~~~~~\n~\n~~~~~~~\nb\n", show(t.str()));
}

TEST_F(Preprocessor, CuttingFillKeepsDirectiveBytes) {
  // With kPpFillCut, only the directive words "#ifdef" and "#endif" become 0xFF; " NOPE" and the
  // skipped line become NUL.
  EXPECT_EQ("^^^^^^~~~~~\n~\n^^^^^^\nb\n", strip("#ifdef NOPE\na\n#endif\nb\n", 0, kPpFillCut));
}

TEST_F(Preprocessor, TotalLengthAndLines) {
  text_buf t("x\n#if 0\na\n#endif\ny\n#define Z\n");
  // 14 is "#if 0\na\n#endif" and 9 is "#define Z", each counted without its last line end.
  EXPECT_EQ(14 + 9, pp_strip(0, t.data(), t.length(), d_.get(), 2, 0, 0, kPpFillCount));
  text_buf u("#if 0\na\nb\n#endif\n");
  int lines = 0;
  // The 17-byte group gives 16, again without its final line end; lines counts the three line ends
  // inside it.
  EXPECT_EQ(16, pp_block(0, u.data(), 0, u.length(), d_.get(), &lines, 2, 0, 0, kPpFillCount));
  EXPECT_EQ(3, lines);
}

TEST_F(Preprocessor, AnotherDefinitionsMacrosDoNotDecide) {
  // Slot 41 does not match self_index 42, so FOO is unknown and its branch is dropped.
  // pp_start_find still reports item 1 with the 6-byte "#ifdef" and skip 1.
  g_macro_slot = 41;  // the shared table belongs to another definition
  EXPECT_EQ("~~~~~~~~~~\n~\n~~~~~~\n", strip("#ifdef FOO\na\n#endif\n"));
  int n = 0, skip = -1;
  EXPECT_EQ(1, pp_start_find(0, 0, "#ifdef FOO", 0, d_.get(), &n, &skip));
  EXPECT_EQ(6, n);
  EXPECT_EQ(1, skip);
}

TEST_F(Preprocessor, Expressions) {
  struct {
    const char* text;
    int expected;
    int length;  // -1: the whole text
  } cases[] = {
      {"1", 1, -1},
      {"FOO", 1, -1},
      {"TWO", 2, -1},
      {"!TWO", ~2, -1},
      {"!FOO", 0, -1},
      {"defined(FOO)", 1, -1},
      {"defined NOPE", 0, -1},
      {"!defined(NOPE)", 1, -1},
      {"TWO > 1 && FOO", 1, -1},
      {"A && B == 1", 1, -1},     // (A && B) == 1
      {"A == 1 && B", 0, -1},     // A == (1 && B)
      {"(A) + 1 == 3", 1, -1},    // parentheses only end operands
      {"3 - 1 - 1", 1, -1},
      {"X-1", -1, -1},            // not a macro: read as a number
      {"TWO & 3 | 4", 6, -1},
      {"2 <= 1", 0, -1},
      {"1 != 2", 1, -1},
      {"1 // == 0", 1, 2},         // a comment ends the expression
      {"1\n== 0", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Five NUL bytes pad each text, because pp_eval_if is given a length of 10 even for the short
    // ones.
    std::string buf = std::string(c.text) + std::string(5, '\0');
    int n = 0;
    EXPECT_EQ(c.expected, pp_eval_if(0, buf.data(), 10, d_.get(), 0, &n));
    // n is the length read; a comment or a line end ends the expression, so "1 // == 0" reads 2
    // bytes and "1\n== 0" reads 1.
    EXPECT_EQ(c.length < 0 ? static_cast<int>(std::strlen(c.text)) : c.length, n);
  }
}

TEST_F(Preprocessor, ValuesAndOperators) {
  // With a second argument of 1 the macro's value 2 comes back; with 0 a known macro gives 1 and a
  // number such as "17" gives 0. With 1, "-12abc" reads as -12.
  EXPECT_EQ(2, pp_value(0, 1, "TWO", d_.get()));
  EXPECT_EQ(1, pp_value(0, 0, "TWO", d_.get()));
  EXPECT_EQ(0, pp_value(1, 1, "AFT", d_.get())) << "an after-change macro on the before side";
  EXPECT_EQ(-12, pp_value(0, 1, "-12abc", d_.get()));
  EXPECT_EQ(0, pp_value(0, 0, "17", d_.get()));
  EXPECT_EQ(0, pp_apply_op(1, 2, 6));
  EXPECT_EQ(1, pp_apply_op(-1, 0, 4));
  EXPECT_EQ(INT32_MIN, pp_apply_op(INT32_MAX, 1, 11)) << "sums wrap";
}

TEST_F(Preprocessor, NextDirectiveSkipStates) {
  int n = 0, skip = -1;
  // The else directive flips the level's state whatever its kind.
  EXPECT_EQ(2, pp_next_find(0, "#else", 0, d_.get(), 0, kPpCounted, &n, &skip));
  EXPECT_EQ(kPpSkipOpen, skip);
  EXPECT_EQ(2, pp_next_find(0, "#else", 0, d_.get(), 0, kPpSkipOpen, &n, &skip));
  EXPECT_EQ(kPpCounted, skip);
  // "#elif FOO" from a skipped level evaluates FOO, which holds, and reads 9 bytes. "#define" is
  // not a further directive of any group, so pp_next_find gives -1.
  EXPECT_EQ(1, pp_next_find(0, "#elif FOO", 0, d_.get(), 0, kPpSkipOpen, &n, &skip));
  EXPECT_EQ(kPpCounted, skip);
  EXPECT_EQ(9, n);
  EXPECT_EQ(-1, pp_next_find(0, "#define", 0, d_.get(), 0, kPpCounted, &n, &skip));
}

}  // namespace
