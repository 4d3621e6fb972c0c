/*
 * Checks the byte matchers, the case-folding search, the identifier boundary test and modname_get
 * against tables of inputs. The small wrappers fix each matcher's leading mode argument, so every
 * matcher fits the single Matcher signature that a table row stores. The table test calls each row
 * and checks the result, and on a match it also checks the consumed count. The modname_get test
 * reads the shared g_pending_name buffer and overwrites it before each call, so it can see that
 * the call writes it.
 */
#include "config/text_utils.h"

#include <gtest/gtest.h>

#include <string>

#include "config/fixed_text.h"

namespace {

using Matcher = int (*)(const char*, const char*, int*);

int loose(const char* t, const char* p, int* c) { return match_loose(0, t, p, c); }
// The rows show the mode: 4 makes the loose match ignore ASCII case, and 0 compares case.
int loose_nocase(const char* t, const char* p, int* c) { return match_loose(4, t, p, c); }
int loose_full(const char* t, const char* p, int* c) { return match_loose_full(0, t, p, c); }
int wildcard(const char* t, const char* p, int* c) { return match_wildcard(0, t, p, c); }
// For the wildcard matcher, mode 1 is the one that ignores case.
int wildcard_nocase(const char* t, const char* p, int* c) { return match_wildcard(1, t, p, c); }

// One table row: result is 0 for a match and -1 for no match.
struct MatchCase {
  const char* name;
  Matcher fn;
  const char* text;
  const char* pattern;
  int result;
  int consumed;  // checked on a match only
};

// Traced from the rows: a blank in the pattern takes the whole run of spaces or tabs in the text.
// So "int  x;" against "int x" uses 6 bytes ("int", two blanks, "x") and leaves the ';'.
// match_loose refuses an empty pattern, but match_loose_full matches it and reports the one byte
// of "a" as used. A '*' needs the byte after it to appear, so "a*" fails on "abc".
const MatchCase kCases[] = {
    // match_loose
    {"loose extra blanks", loose, "int  x;", "int x", 0, 6},
    {"loose tab for space", loose, "int\tx", "int x", 0, 5},
    {"loose no blank in text", loose, "intx", "int x", -1, 0},
    {"loose blank before any matched", loose, "i nt", "int", -1, 0},
    {"loose longer text", loose, "abcd", "abc", 0, 3},
    {"loose case", loose, "INT x", "int x", -1, 0},
    {"loose nocase", loose_nocase, "INT x", "int x", 0, 5},
    {"loose text ends first", loose, "ab", "abc", -1, 0},
    {"loose text ends in blanks", loose, "a  ", "a b", -1, 0},
    {"loose empty text", loose, "", "a", -1, 0},
    {"loose empty pattern", loose, "a", "", -1, 0},
    // match_loose_full
    {"full empty pattern", loose_full, "a", "", 0, 1},
    {"full empty text", loose_full, "", "a", -1, 0},
    {"full as loose", loose_full, "End  Sub", "End Sub", 0, 8},
    // match_loose_ctl
    {"ctl control bytes", match_loose_ctl, "a\x01\x02" "b", "a b", 0, 4},
    {"ctl tab pattern", match_loose_ctl, "a\tb", "a\tb", 0, 3},
    {"ctl space for tab", match_loose_ctl, "a b", "a\tb", -1, 0},
    {"ctl case", match_loose_ctl, "A", "a", -1, 0},
    {"ctl text ends in blanks", match_loose_ctl, "a \x05", "a b", -1, 0},
    {"ctl empty pattern", match_loose_ctl, "a", "", -1, 0},
    // match_nospace
    {"nospace two blanks", match_nospace, "a  b", "a b", 0, 4},
    {"nospace text shorter", match_nospace, "ab", "a b", -1, 0},
    {"nospace text blank skipped", match_nospace, "a b", "ab", 0, 3},
    {"nospace different blanks", match_nospace, "a\tb", "a b", 0, 3},
    {"nospace mismatch", match_nospace, "ac", "ab", -1, 0},
    {"nospace text ends in blanks", match_nospace, "ab  ", "abc", -1, 0},
    {"nospace empty pattern", match_nospace, "a", "", -1, 0},
    // match_wildcard
    {"wild star", wildcard, "abbc", "a*c", 0, 4},
    {"wild star unfinished", wildcard, "abb", "a*c", -1, 0},
    {"wild star at end", wildcard, "abc", "a*", -1, 0},
    {"wild case", wildcard, "ABBC", "a*c", -1, 0},
    {"wild nocase", wildcard_nocase, "ABBC", "a*c", 0, 4},
    {"wild blanks", wildcard, "a \t b", "a b", 0, 5},
    {"wild zero blanks", wildcard, "ab", "a b", 0, 2},
    {"wild blank at end needs a byte", wildcard, "a  ", "a ", -1, 0},
    {"wild blank at end", wildcard, "a  x", "a ", 0, 3},
    {"wild mismatch", wildcard, "ax", "ab", -1, 0},
    {"wild empty text", wildcard, "", "a", -1, 0},
};

TEST(Matchers, Table) {
  for (const MatchCase& c : kCases) {
    // -99 is a sentinel. The last check in the loop proves that every call writes the count, even
    // a call that fails.
    int consumed = -99;
    EXPECT_EQ(c.fn(c.text, c.pattern, &consumed), c.result) << c.name;
    // After a failed match, the count's value is left unchecked, and only the fact that it was
    // written is tested.
    if (c.result == 0) {
      EXPECT_EQ(consumed, c.consumed) << c.name;
    }
    EXPECT_NE(consumed, -99) << c.name;
  }
}

TEST(Matchers, MatchStopsAtThePatternEnd) {
  // The text goes on after the match; only the matched bytes are consumed.
  int consumed = 0;
  EXPECT_EQ(match_loose(0, "else if", "else", &consumed), 0);
  EXPECT_EQ(consumed, 4);
  EXPECT_EQ(match_wildcard(0, "<%= x %>", "<%", &consumed), 0);
  EXPECT_EQ(consumed, 2);
}

TEST(FindNocase, FirstOccurrenceAndBlankRule) {
  const char* text = "append end";
  // Only ASCII letters fold, so "END" is found in "append" at offset 3 under mode 0.
  EXPECT_EQ(find_nocase(0, text, "END"), text + 3);
  EXPECT_EQ(find_nocase(1, text, "END"), nullptr);  // later occurrences are not tried
  const char* text2 = "the End";
  // Under mode 1 the first occurrence must start the text or follow a blank. Here the occurrence
  // at offset 4 follows the space, and the next line shows that the very start of the text also
  // qualifies.
  EXPECT_EQ(find_nocase(1, text2, "end"), text2 + 4);
  EXPECT_EQ(find_nocase(1, "End", "end") != nullptr, true);
  EXPECT_EQ(find_nocase(0, "ab", "abc"), nullptr);
  // Text shorter than the pattern, empty text, empty pattern and a null text all give nullptr.
  EXPECT_EQ(find_nocase(0, "", "a"), nullptr);
  EXPECT_EQ(find_nocase(0, "a", ""), nullptr);
  EXPECT_EQ(find_nocase(0, nullptr, "a"), nullptr);
  // A Shift_JIS text: bytes compare as they are; 'a'..'z' fold everywhere.
  const char* sjis = "\x82\xA0" "abc";
  EXPECT_EQ(find_nocase(0, sjis, "ABC"), sjis + 2);
}

TEST(IdentifierBoundary, WholeWords) {
  // position is the word's offset in line, length is its size, and expected is 0 for a whole word
  // and -1 otherwise.
  struct Case {
    const char* line;
    int position;
    int length;
    int expected;
  } cases[] = {
      {"account", 2, 5, -1},  // a letter before
      {"x=count;", 2, 5, 0},
      {"count;", 0, 5, 0},    // at position 0 only the byte after counts
      {"counts", 0, 5, -1},
      {"_count", 1, 5, -1},   // underscore is a word byte
      {"count`", 0, 5, -1},   // so is the back quote
      {"count{", 0, 5, 0},    // 0x7B is not
      {"\x82\xA0" "count\x82\xA0", 2, 5, 0},  // double-byte bytes separate
      {"a\x01", 1, 1, 0},     // a control byte at p: boundary at once
  };
  // The call gets a pointer to the word plus its offset, and the offset tells it whether a byte
  // exists before the word.
  for (const Case& c : cases)
    EXPECT_EQ(is_identifier_boundary(c.line + c.position, c.length, c.position), c.expected) << c.line;
}

TEST(ModnameGet, TakesTheWordAfterTheKeyword) {
  // mode picks case handling, keyword is searched in line, and expected is the name that lands in
  // g_pending_name.
  struct Case {
    int mode;
    std::string line;
    const char* keyword;
    std::string expected;
  } cases[] = {
      {0, "aab x", "ab", "x"},  // the failed partial match restarts one byte later
      {1, "  sub  Main(x)", "Sub", "Main(x)"},
      {0, "  sub  Main(x)", "Sub", ""},
      {0, "Sub \"My Name\" rest", "Sub", "MyName"},
      {0, "Sub \"My Name", "Sub", "MyName"},
      {0, "Sub a b", "Sub", "a"},
      {0, "Sub", "Sub", ""},
      {0, "Sub a\rb", "Sub", "a"},
      {0, "x\r Sub a", "Sub", ""},  // the keyword must stand before CR or LF
      {0, "Sub a", "", ""},
      {0, "Sub\tName\t", "Sub", "Name"},
      {0, "Sub " + std::string(300, 'n'), "Sub", std::string(255, 'n')},
  };
  // Traced from the rows: mode 1 folds case, so "sub" finds "Sub". A quoted name loses its blanks
  // ("My Name" becomes "MyName") even when the closing quote is missing. An unquoted name ends at
  // a blank, a tab or a CR. A name of 300 bytes is cut to 255. Every call returns 0, whether or
  // not a name is found.
  for (const Case& c : cases) {
    copy_cut(g_pending_name, "stale");  // every call rewrites the name
    EXPECT_EQ(modname_get(c.mode, c.line.c_str(), c.keyword), 0);
    EXPECT_EQ(std::string(g_pending_name), c.expected) << c.line;
  }
}

}  // namespace
