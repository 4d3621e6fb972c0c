/*
 * Table-driven tests of class_name_get, which searches a text for keyword records and writes the
 * class name found into a kClassNameSize buffer, returning the kind of the match used or -1. Kind
 * 1 takes the next word after a whole-word keyword, kind 2 the rest of the line, and kind 0 the
 * word before the keyword with no whole-word check. A later record's match replaces an earlier
 * one's kind, but keeps the earlier name if it finds none. Names are cut at 255 bytes without
 * splitting a CP932 double-byte character, and null or empty text clears the output.
 */
#include "results/class_name.h"

#include <cstring>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// Copying at most size-1 bytes into a value-initialised record keeps name NUL-terminated; longer
// keywords are cut.
clsjdg_rec item(const char* name, int kind) {
  clsjdg_rec r{};
  std::strncpy(r.name, name, sizeof r.name - 1);
  r.kind = static_cast<std::int16_t>(kind);
  return r;
}

// what labels the failure output, kind is the expected return value and name the expected output
// text.
struct ClassCase {
  const char* what;
  std::string text;
  std::vector<clsjdg_rec> items;
  int kind;
  std::string name;
};

TEST(ClassNameGet, Cases) {
  const std::string long_word(300, 'a');
  // Each character is two bytes, so the run is 300 bytes, longer than the 255-byte limit.
  std::string kanji_run;  // 150 times 日
  for (int i = 0; i < 150; ++i) kanji_run += "\x93\xFA";
  // In the last two cases 254 bytes are kept: a further double-byte character would need bytes 255
  // and 256, past the limit, so it is dropped whole.
  const std::vector<ClassCase> cases = {
      {"kind 1 word after the keyword", "class Foo : Base", {item("class", 1)}, 1, "Foo"},
      {"kind 1 ends at ':'", "class Foo:Base", {item("class", 1)}, 1, "Foo"},
      {"kind 1 ends at '{'", "class Foo{", {item("class", 1)}, 1, "Foo"},
      {"kind 1 skips blanks and line ends", "class \r\n\tFoo bar", {item("class", 1)}, 1, "Foo"},
      {"kind 1 keyword alone", "class", {item("class", 1)}, 1, ""},
      {"kind 1 inside a longer identifier", "subclass Foo", {item("class", 1)}, -1, ""},
      {"kind 1 followed by an identifier byte", "class_Foo", {item("class", 1)}, -1, ""},
      {"kind 1 followed by a digit", "class2 Foo", {item("class", 1)}, -1, ""},
      {"kind 1 preceded by an upper-case letter", "Xclass Foo", {item("class", 1)}, -1, ""},
      {"only the first occurrence is tried", "subclass class Foo", {item("class", 1)}, -1, ""},
      {"kind 1 matches case-sensitively", "CLASS Foo", {item("class", 1)}, -1, ""},
      {"kind 2 rest of the line up to LF", "namespace  My Space\nnext", {item("namespace", 2)}, 2, "My Space"},
      {"kind 2 rest of the line up to CR", "module A B\rC", {item("module", 2)}, 2, "A B"},
      {"kind 2 needs a whole word", "modules A", {item("module", 2)}, -1, ""},
      {"kind 0 word before the keyword", "Foo::bar", {item("::", 0)}, 0, "Foo"},
      {"kind 0 word starts after a blank", "void Foo::bar", {item("::", 0)}, 0, "Foo"},
      {"kind 0 needs no whole word", "a.Foo.bar", {item(".", 0)}, 0, "a"},
      {"kind 0 keyword at the start gives no name", "::bar", {item("::", 0)}, 0, ""},
      {"later item wins", "Impl::run class Other", {item("::", 0), item("class", 1)}, 1, "Other"},
      {"later item wins, reversed", "Impl::run class Other", {item("class", 1), item("::", 0)}, 0, "Impl"},
      {"later match without a name keeps the name", "class Foo ::x", {item("class", 1), item("::", 0)}, 0,
       "Foo"},
      {"empty keyword skipped", "class Foo", {item("", 1), item("class", 1)}, 1, "Foo"},
      {"kind 1 name cut at 255", "class " + long_word, {item("class", 1)}, 1, std::string(255, 'a')},
      {"kind 2 name cut at 255", "module " + long_word, {item("module", 2)}, 2, std::string(255, 'a')},
      {"kind 0 name cut at 255", long_word + "::f", {item("::", 0)}, 0, std::string(255, 'a')},
      {"other kind matches without a name", "unit Foo", {item("unit", 5)}, 5, ""},
      // Texts are CP932: 本 is \x96\x7B, whose second byte is '{'; ツ is
      // \x83\x63, whose second byte is 'c'.
      {"kind 1 name with a '{' second byte", "class \x93\xFA\x96\x7B\x8C\xEA {", {item("class", 1)}, 1,
       "\x93\xFA\x96\x7B\x8C\xEA"},
      {"keyword from a second byte is no occurrence", "\x83\x63lass Foo class Bar", {item("class", 1)}, 1, "Bar"},
      {"kind 2 keyword from a second byte", "\x83\x63lass A\nclass B", {item("class", 2)}, 2, "B"},
      {"name cut at 255 before a double-byte character", "class xx" + kanji_run, {item("class", 1)}, 1,
       "xx" + kanji_run.substr(0, 252)},
      {"name cut at 255 before a double-byte character after single bytes",
       "class " + kanji_run.substr(0, 252) + "xy" + kanji_run, {item("class", 1)}, 1,
       kanji_run.substr(0, 252) + "xy"},
  };
  for (const auto& c : cases) {
    char out[kClassNameSize];
    // Filling with 'z' makes any byte the function leaves unwritten show up in the compared name.
    std::memset(out, 'z', sizeof out);
    EXPECT_EQ(class_name_get(c.text.c_str(), out, static_cast<int>(c.items.size()), c.items.data()), c.kind)
        << c.what;
    EXPECT_EQ(std::string(out), c.name) << c.what;
  }
}

TEST(ClassNameGet, NullOrEmptyTextClearsTheOutput) {
  const clsjdg_rec items[] = {item("class", 1)};
  // Starting from "stale" shows that a refused text still clears the output rather than leaving it
  // as it was.
  char out[kClassNameSize] = "stale";
  EXPECT_EQ(class_name_get(nullptr, out, 1, items), -1);
  EXPECT_STREQ(out, "");
  std::strcpy(out, "stale");
  EXPECT_EQ(class_name_get("", out, 1, items), -1);
  EXPECT_STREQ(out, "");
}

// The keyword fills name with no terminating NUL, so a match of "Name" shows that the keyword is
// read as exactly sizeof name bytes.
TEST(ClassNameGet, KeywordFillingItsWholeFieldIsReadWithoutItsNul) {
  clsjdg_rec full{};
  std::memset(full.name, 'k', sizeof full.name);
  full.kind = 1;
  const std::string text = std::string(sizeof full.name, 'k') + " Name";
  char out[kClassNameSize];
  EXPECT_EQ(class_name_get(text.c_str(), out, 1, &full), 1);
  EXPECT_STREQ(out, "Name");
}

}  // namespace
