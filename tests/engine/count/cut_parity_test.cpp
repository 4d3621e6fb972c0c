// Cutting by module with the shipped definitions gives the same records
// (names, lines, steps) whatever the encoding and the line ends of a text,
// and a file's module records cover its lines exactly once: their sums are
// the file's whole-file counts. The fixtures (fixtures/parity/, UTF-8 with
// LF) are converted here into Shift_JIS, EUC-JP and ISO-2022-JP, each also
// with CR LF.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "config/factory_defaults.h"
#include "config/fixed_text.h"
#include "config/lang_def_fixture.h"
#include "config/path_join.h"
#include "config/startup.h"
#include "config/sysext_load.h"
#include "engine/count/code_conversion.h"
#include "engine/count/module_cut.h"
#include "engine/count/step_count.h"
#include "platform/codepage.h"
#include "results/result_store.h"
#include "shipped_defs_fixture.h"
#include "test_support.h"

namespace {

const std::string kFixtures = std::string(MIRTO_SOURCE_DIR) + "/tests/engine/count/fixtures/parity/";

struct variant {
  const char* name;
  int encoding;  // text_encoding code the copy must be read as
  bool crlf;
};

const variant kVariants[] = {
    {"UTF-8 LF", 1, false},     {"UTF-8 CR LF", 1, true},       {"Shift_JIS LF", 2, false},
    {"Shift_JIS CR LF", 2, true}, {"EUC-JP LF", 3, false},       {"EUC-JP CR LF", 3, true},
    {"ISO-2022-JP LF", 4, false}, {"ISO-2022-JP CR LF", 4, true},
};

// The copy of a UTF-8 text with LF line ends in the variant's encoding and
// line ends.
std::string convert(const std::string& utf8, const variant& v) {
  DEdEvar conv;
  std::string text = utf8;
  if (v.encoding != 1) {
    text = platform::utf8_to_cp932(utf8);
    if (v.encoding == 3) text = conv.SJisToEuc(text);
    if (v.encoding == 4) text = conv.SJisToJis(text);
  }
  if (v.crlf) {
    std::string out;
    for (char c : text) {
      if (c == '\n') out += '\r';
      out += c;
    }
    text = out;
  }
  return text;
}

struct steps {
  long long total = 0, actual = 0, empty = 0;
  std::string str() const {
    return std::to_string(total) + "/" + std::to_string(actual) + "/" + std::to_string(empty);
  }
};

// What counting one file gives: by module, one line per record; files whole,
// the file's steps; and what the module records add up to.
struct counted {
  std::string records;  // "name|start line|total/actual/empty" per record
  std::vector<std::string> names;
  steps whole, sums;
  int encoding = -1;
  bool comment_negative = false;
};

class CutParity : public test::ShippedDefsTest {
 protected:
  void SetUp() override {
    ShippedDefsTest::SetUp();
    copy_cut(g_after_root, files_.path().c_str());
  }
  void TearDown() override {
    g_after_root[0] = '\0';
    ShippedDefsTest::TearDown();
  }

  // Cuts and counts the file by module and whole.
  counted count(const std::string& name, const std::string& bytes) {
    test::write_bytes(files_.file(name), bytes);
    const std::vector<std::string> rows = {name};
    counted out;
    for (int by_module = 0; by_module < 2; ++by_module) {
      g_sys_settings.lcntknd = by_module;
      after_list_clear();
      test::RecordingProgress progress;
      DEdEvar conv;
      EXPECT_EQ(0, modcut_run(0, rows, progress, conv));
      EXPECT_EQ(0, count_after(progress));
      for (int i = 0; i < g_after_count; ++i) {
        const module_rec& r = g_after_records[i];
        steps& s = by_module ? out.sums : out.whole;
        s.total += r.total_steps;
        s.actual += r.actual_steps;
        s.empty += r.empty_steps;
        out.encoding = r.text_encoding;
        if (!by_module) continue;
        const steps one{r.total_steps, r.actual_steps, r.empty_steps};
        out.records += std::string(r.module_name) + "|" + std::to_string(r.start_line) + "|" + one.str() + "\n";
        out.names.push_back(r.module_name);
        if (r.total_steps - r.actual_steps - r.empty_steps < 0) out.comment_negative = true;
      }
    }
    return out;
  }

  test::ScratchDir files_;
};

TEST_F(CutParity, EveryEncodingAndLineEndGivesTheRecordsOfTheUtf8Text) {
  for (const char* name : {"ledger.c", "Catalog.java", "registry.py"}) {
    const std::string utf8 = test::read_bytes(kFixtures + name);
    const counted reference = count(name, utf8);
    ASSERT_GT(reference.names.size(), 3u) << name;
    for (const variant& v : kVariants) {
      const counted c = count(name, convert(utf8, v));
      const std::string where = std::string(name) + ", " + v.name;
      EXPECT_EQ(v.encoding, c.encoding) << where;
      EXPECT_EQ(reference.records, c.records) << where;
      EXPECT_EQ(c.whole.str(), c.sums.str()) << where;
      EXPECT_FALSE(c.comment_negative) << where;
    }
  }
}

// Small texts that showed a fault in some encoding or line end; each must
// give the names (and, where given, the whole-file steps) in every variant,
// with module sums equal to the whole-file counts.
TEST_F(CutParity, FaultCasesInEveryVariant) {
  struct row {
    const char* name;
    const char* file;
    const char* utf8;
    std::vector<std::string> names;  // UTF-8
    const char* whole;               // total/actual/empty, or nullptr
  };
  const row rows[] = {
      {"comment ending in a 0x5C second byte above a head", "a.c",
       "int a;\n// note; 機能\nint f(void)\n{\n    return a;\n}\n", {"Out of module", "f"}, "7/5/0"},
      {"method named with a 0x40 second byte", "A.java",
       "class A {\n    public void 機能(int x) {\n        x++;\n    }\n}\n", {"class A", "機能"}, "6/5/0"},
      {"JIS bytes of a string are no quote", "s.c", "char *x = \"あ\"; /* c\n d */\nint y;\n", {"Out of module"},
       "4/2/0"},
      {"JIS bytes of an identifier are no parenthesis", "B.java",
       "class B {\n    int 表示 = 1;\n    void f() {\n    }\n}\n", {"class B", "f"}, "6/5/0"},
      {"blank line inside a docstring", "u.py",
       "class U:\n    \"\"\"doc\n    \n    \"\"\"\n    x = 1\n", {"class U"}, "6/5/0"},
      {"continued macro body", "m.c",
       "#define M(x) \\\n    do { \\\n        f(x); \\\n    } while (0)\nint g(void)\n{\n    return 0;\n}\n",
       {"Out of module", "g"}, "9/8/0"},
      {"one-byte first stretch", "d.c", "\nint f(void)\n{\n}\n", {"Out of module", "f"}, "5/3/1"},
      {"two heads on one line", "t.c", "void f(void) { } void g(void) { }\n", {"f"}, "2/1/0"},
      // The shipped definitions' module rules.
      {"old-style (K&R) definition", "k.c", "int f(a, b)\n    int a;\n    char *b;\n{\n    return a;\n}\n", {"f"},
       "7/6/0"},
      {"attribute line above a function", "at.c",
       "__attribute__((noreturn))\nstatic void die(void)\n{\n    for (;;);\n}\n", {"Out of module", "die"},
       "6/5/0"},
      {"prototypes end their wait", "p.c",
       "int g(int a);\nstatic char buf[sizeof(long)];\nint h(int a)\n{\n    return a;\n}\n", {"Out of module", "h"},
       "7/6/0"},
      {"prototype closed by a word", "w.c",
       "int g(int a) internal_function;\nint h(int a)\n{\n    return a;\n}\n", {"Out of module", "h"}, "6/5/0"},
      {"calls inside an initialiser list", "i.cpp",
       "static const S t[] = {\n    { N(\"a\"), {1, 2} },\n    { N(\"b\"), {3, 4} },\n};\n", {"Out of module"},
       "5/4/0"},
      {"head right after a body's start on its line", "e.c",
       "static int t[] = {\n    { f(1) },\n    { f(2) },\n};\n", {}, "5/4/0"},
  };
  for (const row& r : rows) {
    // A last line of Japanese text, so that the encoding of each copy is
    // recognised.
    const bool py = std::string(r.file).ends_with(".py");
    const std::string text = std::string(r.utf8) + (py ? "#" : "//") + " 日本語の説明：文字コードを判定する行\n";
    for (const variant& v : kVariants) {
      const std::string where = std::string(r.name) + ", " + v.name;
      const counted c = count(r.file, convert(text, v));
      EXPECT_EQ(v.encoding, c.encoding) << where;
      EXPECT_EQ(c.whole.str(), c.sums.str()) << where;
      EXPECT_FALSE(c.comment_negative) << where << "\n" << c.records;
      if (r.whole != nullptr) {
        EXPECT_EQ(r.whole, c.whole.str()) << where;
      }
      if (r.names.empty()) continue;
      std::vector<std::string> expected;
      for (const std::string& n : r.names) expected.push_back(platform::utf8_to_cp932(n));
      EXPECT_EQ(expected, c.names) << where << "\n" << c.records;
    }
  }
}

}  // namespace
