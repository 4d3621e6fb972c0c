// Cutting by module with the shipped definitions gives the same records
// (names, lines, steps) whatever the encoding and the line ends of a text,
// and a file's module records cover its lines exactly once: their sums are
// the file's whole-file counts. The fixtures (fixtures/parity/, UTF-8 with
// LF) are converted here into UTF-8 with a byte-order mark, Shift_JIS,
// EUC-JP, ISO-2022-JP and UTF-16 (both byte orders, with and without a
// byte-order mark), each also with CR LF. A file counted whole is one record over all its bytes; UTF-16
// records begin and end on whole units, at the same offsets in either byte
// order.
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
#include "config/text_utils.h"
#include "engine/count/code_conversion.h"
#include "engine/count/module_cut.h"
#include "engine/count/step_count.h"
#include "platform/codepage.h"
#include "results/result_store.h"
#include "shipped_defs_fixture.h"
#include "test_support.h"

namespace {

// Directory under the source tree named by MIRTO_SOURCE_DIR. Each fixture there is read as it is,
// UTF-8 with LF line ends, and that copy is the reference the other forms are compared with.
const std::string kFixtures = std::string(MIRTO_SOURCE_DIR) + "/tests/engine/count/fixtures/parity/";

// One target form of a text: the encoding the count must report, whether each LF becomes CR LF,
// whether the bytes are UTF-16, and whether a byte-order mark goes in front.
struct variant {
  const char* name;
  int encoding;  // text_encoding code the copy must be read as (the byte order for UTF-16)
  bool crlf;
  // Both default to false, so the three-value rows in kVariants give byte encodings without a
  // mark.
  bool utf16 = false;
  bool bom = false;
};

// Eighteen copies. UTF-8, Shift_JIS, EUC-JP and ISO-2022-JP come without a mark, UTF-8 also comes
// with one, and UTF-16 comes in both byte orders with and without a mark; each form comes with LF
// and with CR LF. For each line end and mark, the little-endian UTF-16 row comes before the
// big-endian one; the first test depends on this when it stores offsets. The first row, UTF-8 LF,
// leaves the text unchanged.
const variant kVariants[] = {
    {"UTF-8 LF", 1, false},
    {"UTF-8 CR LF", 1, true},
    {"UTF-8 BOM LF", 1, false, false, true},
    {"UTF-8 BOM CR LF", 1, true, false, true},
    {"Shift_JIS LF", 2, false},
    {"Shift_JIS CR LF", 2, true},
    {"EUC-JP LF", 3, false},
    {"EUC-JP CR LF", 3, true},
    {"ISO-2022-JP LF", 4, false},
    {"ISO-2022-JP CR LF", 4, true},
    {"UTF-16LE LF", 0, false, true},
    {"UTF-16LE CR LF", 0, true, true},
    {"UTF-16BE LF", 1, false, true},
    {"UTF-16BE CR LF", 1, true, true},
    {"UTF-16LE BOM LF", 0, false, true, true},
    {"UTF-16LE BOM CR LF", 0, true, true, true},
    {"UTF-16BE BOM LF", 1, false, true, true},
    {"UTF-16BE BOM CR LF", 1, true, true, true},
};

// UTF-8 to UTF-16 units (the fixtures hold no invalid sequence).
std::u16string utf8_to_units(const std::string& utf8) {
  std::u16string out;
  // Reads one UTF-8 sequence per step and emits one unit, or two for a code point above U+FFFF.
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the length of the sequence; any lead byte from 0xF0 up is taken as a
    // four-byte sequence.
    const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // Keeps the lead byte's payload bits: 0x7F >> n leaves 5, 4 or 3 bits for n of 2, 3 or 4. Each
    // continuation byte then adds its low six bits. For "あ", E3 81 82, c goes from 0x3 to 0xC1 to
    // 0x3042.
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (int k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    // Code points above the basic plane become a surrogate pair. For U+1F600, subtracting 0x10000
    // leaves 0xF600; its top ten bits, 0x3D, go into D800 and its low ten bits, 0x200, into DC00,
    // giving D83D DE00.
    if (c >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
    // Steps over the whole sequence just read, so continuation bytes are never taken as lead
    // bytes.
    i += static_cast<std::size_t>(n);
  }
  return out;
}

// The copy of a UTF-8 text with LF line ends in the variant's encoding and
// line ends.
std::string convert(const std::string& utf8, const variant& v) {
  // Used only by the EUC-JP and ISO-2022-JP conversions below.
  DEdEvar conv;
  std::string text = utf8;
  // Line ends change first, while the text is still UTF-8, so every LF gets a CR in front: "a\nb"
  // becomes "a\r\nb". In UTF-16 the CR then becomes a unit of its own.
  if (v.crlf) {
    std::string out;
    for (char c : text) {
      if (c == '\n') out += '\r';
      out += c;
    }
    text = out;
  }
  if (v.utf16) {
    std::u16string units = utf8_to_units(text);
    // The mark is added as the unit U+FEFF before the bytes are laid out, so it comes out as FF FE
    // in little-endian order and FE FF in big-endian order.
    if (v.bom) units.insert(units.begin(), u'\xFEFF');
    std::string bytes;
    for (char16_t u : units) {
      // Encoding 1 writes the high byte first (big-endian) and 0 the low byte first: U+3042
      // becomes 30 42 or 42 30.
      const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
      bytes += v.encoding == 1 ? hi : lo;
      bytes += v.encoding == 1 ? lo : hi;
    }
    return bytes;
  }
  // The UTF-8 mark rows have encoding 1 and return here, with the text behind the three mark
  // bytes.
  if (v.bom) return "\xEF\xBB\xBF" + text;  // UTF-8
  // All three Japanese byte encodings start from CP932, so a character that narrowing changes,
  // such as U+00A5, is changed the same way in each of them.
  if (v.encoding != 1) {
    text = platform::utf8_to_cp932(text);
    // EUC-JP is made from the Shift_JIS bytes, not from the UTF-8 text.
    if (v.encoding == 3) text = conv.SJisToEuc(text);
    // ISO-2022-JP is made the same way, from the Shift_JIS bytes.
    if (v.encoding == 4) text = conv.SJisToJis(text);
  }
  // UTF-8 without a mark returns unchanged, and the byte encodings return their converted text.
  return text;
}

// Step counts of one file, or a sum over records: total, actual and empty lines. str writes them
// as "total/actual/empty", the form the expectations use; comment lines are what remains of the
// total.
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
  // whole adds up the records of the whole-file pass and sums those of the by-module pass. The
  // tests require both to be equal, so the module records together must cover every line of the
  // file exactly once.
  steps whole, sums;
  // Start at -1, so a count that gives no record fails the checks against the variant's encoding
  // and UTF-16 flag. Otherwise they hold the values of the last record read.
  int encoding = -1;
  int utf16 = -1;
  // Set when a module record's total is less than its actual plus empty lines, which would leave
  // it a negative number of comment lines.
  bool comment_negative = false;
  std::string offsets;        // "start-end" per record by module
  std::string range_faults;  // records whose range is out of the file or splits a UTF-16 unit
};

// Counts with the shipped language definitions set up by ShippedDefsTest, and adds a scratch
// directory that each count writes its file into.
class CutParity : public test::ShippedDefsTest {
 protected:
  void SetUp() override {
    ShippedDefsTest::SetUp();
    // count passes only the file's name as a row, so the after-change root is set to the scratch
    // directory that holds the file.
    copy_cut(g_after_root, files_.path().c_str());
  }
  void TearDown() override {
    // Cleared before the base teardown so no later test finds the root still set to this fixture's
    // scratch directory.
    g_after_root[0] = '\0';
    ShippedDefsTest::TearDown();
  }

  // Cuts and counts the file by module and whole.
  counted count(const std::string& name, const std::string& bytes) {
    // The file is written once and read by both passes, so the whole-file and by-module counts see
    // the same bytes.
    test::write_bytes(files_.file(name), bytes);
    const std::vector<std::string> rows = {name};
    counted out;
    // Pass 0 sets lcntknd to 0 and counts the file whole; pass 1 sets it to 1 and cuts it by
    // module. The after-change list is cleared before each pass, so g_after_count covers only that
    // pass's records.
    for (int by_module = 0; by_module < 2; ++by_module) {
      g_sys_settings.lcntknd = by_module;
      after_list_clear();
      test::RecordingProgress progress;
      DEdEvar conv;
      // Both calls must return 0. The records they leave in g_after_records are what the loop
      // below reads.
      EXPECT_EQ(0, modcut_run(0, rows, progress, conv));
      EXPECT_EQ(0, count_after(progress));
      for (int i = 0; i < g_after_count; ++i) {
        const module_rec& r = g_after_records[i];
        const long long start = r.range_start, end = r.range_end;
        // Offset of the file's last byte. A record's end is inclusive, so a whole-file record of a
        // 10-byte file must span 0-9.
        const long long last = static_cast<long long>(bytes.size()) - 1;
        // A range fault is an end before its start or past the last byte, a whole-file record that
        // does not span every byte, or a UTF-16 record that starts on an odd byte, ends on an even
        // one or has an odd length, cutting a unit in two. Each one is noted as "pass:start-end "
        // so the failure message shows where it lies.
        if (end < start || end > last || (!by_module && (start != 0 || end != last)) ||
            (r.is_utf16 && (start % 2 != 0 || end % 2 != 1 || r.range_length % 2 != 0)))
          out.range_faults += std::to_string(by_module) + ":" + std::to_string(start) + "-" + std::to_string(end) + " ";
        // Taken from every record, so the value the test checks is the one from the last record
        // read.
        out.utf16 = r.is_utf16;
        // Whole-file steps go to whole and module steps go to sums, so the test can compare both
        // counts of the same file.
        steps& s = by_module ? out.sums : out.whole;
        s.total += r.total_steps;
        s.actual += r.actual_steps;
        s.empty += r.empty_steps;
        out.encoding = r.text_encoding;
        // Only the by-module pass adds record lines, names and offsets.
        if (!by_module) continue;
        const steps one{r.total_steps, r.actual_steps, r.empty_steps};
        // The record line holds the name, start line and steps but no byte offsets, so it can
        // match across encodings whose bytes differ in length.
        out.records += std::string(r.module_name) + "|" + std::to_string(r.start_line) + "|" + one.str() + "\n";
        out.names.push_back(r.module_name);
        // Byte offsets are kept apart from the record lines and compared only between the two
        // UTF-16 byte orders, where units have the same width.
        out.offsets += std::to_string(start) + "-" + std::to_string(end) + " ";
        // A record with 5 total, 4 actual and 2 empty lines would give -1 comment lines and set
        // the flag.
        if (r.total_steps - r.actual_steps - r.empty_steps < 0) out.comment_negative = true;
      }
    }
    return out;
  }

  // Holds the files written by count; SetUp points g_after_root at it.
  test::ScratchDir files_;
};

// Each fixture is first counted as it is, UTF-8 with LF, and every variant must then give the same
// record lines and sums equal to its whole count. For UTF-16, the big-endian copy must also give
// the byte offsets of the little-endian copy with the same line ends and mark.
TEST_F(CutParity, EveryEncodingAndLineEndGivesTheRecordsOfTheUtf8Text) {
  for (const char* name : {"ledger.c", "Catalog.java", "registry.py"}) {
    const std::string utf8 = test::read_bytes(kFixtures + name);
    // Written under the same name as the variants, so each later count replaces this file in the
    // scratch directory.
    const counted reference = count(name, utf8);
    // A fixture must give more than three records, so a cut that finds next to nothing cannot pass
    // by matching itself. ASSERT ends the test before any variant is compared.
    ASSERT_GT(reference.names.size(), 3u) << name;
    // Indexed by CR LF and then by mark, each as 0 or 1. Each slot holds the little-endian copy's
    // offsets for the big-endian copy with the same line end and mark.
    std::string utf16_offsets[2][2];  // by CR LF and byte-order mark: the little-endian copy's
    for (const variant& v : kVariants) {
      const counted c = count(name, convert(utf8, v));
      const std::string where = std::string(name) + ", " + v.name;
      // For a UTF-16 copy the reported encoding is its byte order, 0 or 1, as kVariants gives it.
      EXPECT_EQ(v.encoding, c.encoding) << where;
      // is_utf16 must be 1 for exactly the UTF-16 copies, with or without a mark.
      EXPECT_EQ(v.utf16 ? 1 : 0, c.utf16) << where;
      // Names, start lines and steps must equal the UTF-8 LF reference, so neither the encoding
      // nor CR LF may move a module boundary by a line.
      EXPECT_EQ(reference.records, c.records) << where;
      // The module sums must equal the whole-file counts; for example, records of 3/3/0 and 5/4/0
      // must meet a whole count of 8/7/0.
      EXPECT_EQ(c.whole.str(), c.sums.str()) << where;
      EXPECT_FALSE(c.comment_negative) << where;
      EXPECT_EQ("", c.range_faults) << where;
      if (!v.utf16) continue;
      // kVariants lists each little-endian copy before its big-endian partner, so the slot is
      // filled by the time the big-endian copy compares with it.
      std::string& le = utf16_offsets[v.crlf][v.bom];
      if (v.encoding == 0) le = c.offsets;
      else EXPECT_EQ(le, c.offsets) << where;  // big-endian: the same byte offsets
    }
  }
}

// Small texts that showed a fault in some encoding or line end; each must
// give the names (and, where given, the whole-file steps) in every variant,
// with module sums equal to the whole-file counts.
TEST_F(CutParity, FaultCasesInEveryVariant) {
  // One small text and what it must give. names is checked only when it is not empty, and whole
  // and records only when they are not null.
  struct row {
    const char* name;
    const char* file;
    const char* utf8;
    std::vector<std::string> names;  // UTF-8
    const char* whole;               // total/actual/empty, or nullptr
    // The text holds characters that the Japanese byte encodings cannot
    // hold as they are (U+00A5 and U+203E become '\\' and '~' in CP932):
    // only the UTF-8 and UTF-16 copies are compared.
    bool unicode_only = false;
    // "name|start line|total/actual/empty" per record, or nullptr.
    const char* records = nullptr;
  };
  // Each row's file name is passed as the row to modcut_run, and its extension decides the comment
  // sign of the appended last line. For the first row, the six given lines plus the appended
  // comment make 7 total: five code lines, its own comment line and the appended one, hence
  // "7/5/0".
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
      {"struct types with an attribute before their tag", "at.h",
       "struct __attribute__ ((__packed__)) hdr5 {\n    char buf[];\n};\n"
       "typedef struct __attribute__((aligned(64))) pend {\n    int a;\n} pend;\n"
       "union __attribute__((packed)) u {\n    int a;\n};\nstatic int f(void) {\n    return 0;\n}\n",
       {"Out of module", "f"}, "13/12/0"},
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
      {"macro lines above a function", "g.c",
       "static PATH_FUNC(path_a, \"A\")\nstatic PATH_FUNC(path_b, \"B\")\n\nstatic void read_paths(int *a,\n"
       "                       int b)\n{\n    *a = b;\n}\n",
       {"read_paths"}, nullptr, false, "read_paths|4|9/7/1\n"},
      // C++: a function's body holds no heads; a macro line above a head
      // goes with it without naming it; heads inside template arguments.
      {"blocks and calls of a test framework inside a function", "t.cpp",
       "TEST_CASE(\"value\")\n{\n  int x = 0;\n  SECTION(\"first\")\n  {\n    x = 1;\n  }\n"
       "  foreach_item(list, it) {\n    x += it;\n  }\n}\n",
       {"TEST_CASE"}, nullptr, false, "TEST_CASE|1|12/11/0\n"},
      {"calls and a case label with braces inside a function", "u.hh",
       "void f(int j)\n{\n    g(j, arr, tag<3> {});\n    switch (j)\n    {\n        case traits<char>::eof():\n"
       "        {\n            return;\n        }\n    }\n}\nint h()\n{\n    return 0;\n}\n",
       {"f", "h"}, "16/15/0"},
      {"macro line above a method", "p.hxx",
       "class P\n{\n  public:\n    JSON_HEDLEY_NON_NULL(2)\n    static bool sax_parse(int a,\n"
       "                          int b)\n    {\n        return a < b;\n    }\n};\n",
       {"class P", "sax_parse"}, nullptr, false, "class P|1|3/3/0\nsax_parse|5|8/7/0\n"},
      {"macro lines above a method and a constructor", "e.cpp",
       "class E\n{\n    DEPRECATED_FOR(3.8.0, parse(p, p + n))\n    NON_NULL(2)\n    static bool parse(int a)\n    {\n"
       "        return a;\n    }\n    NON_NULL(3)\n    E(int id) : id(id) {}\n};\n",
       {"class E", "parse", "E"}, "12/11/0"},
      {"a constructor's initialiser lines are no macro lines", "c.cpp",
       "C::C(int a)\n    : b(a)\n    , d(f(a))\n{\n}\nC::C()\n    : C(0)\n{\n}\nD::D(int a)\n\t:b(a)\n\t,d(a)\n{\n}\n",
       {"C::C", "C::C", "D::D"}, "15/14/0"},
      {"an annotation on the line after a parameter list", "l.cpp",
       "std::string Getter::Trace(int depth,\n                          int skip)\n    LOCK_EXCLUDED(mutex_) {\n"
       "  return s;\n}\n",
       {"Getter::Trace"}, "6/5/0"},
      {"noexcept and requires lines after a parameter list", "q.cpp",
       "template <class T>\nvoid f(T x)\n    noexcept(g(x))\n{\n}\ntemplate <class T>\nvoid h(T x)\n"
       "    requires (sizeof(T) > 1)\n{\n}\n",
       {"Out of module", "f", "h"}, "11/10/0"},
      {"a head inside template arguments", "s.cpp",
       "template <typename T>\nstruct is_complete<T, decltype(void(sizeof(T)))> : std::true_type {};\n",
       {"Out of module"}, "3/2/0"},
      {"a macro line above a class", "m.cpp",
       "DEFINE_TYPE(person, age, name)\n\nclass P\n{\n  public:\n    bool operator==(const P& rhs) const\n    {\n"
       "        return true;\n    }\n};\n",
       {"Out of module", "class P", "operator=="}, "11/9/1"},
      {"an annotation below a destructor's head", "d.cpp",
       "A::~A()\n    LOCK_EXCLUDED(&B::mu) {\n  g();\n}\nNON_NULL(1)\nA::A(int a)\n{\n}\n",
       {"A::~A", "A::A"}, "9/8/0"},
      // Parentheses inside template arguments, braces and semicolons inside
      // a head's parentheses, and a constructor's initialiser list after a
      // ":" line.
      {"template arguments with parentheses above and before a function", "ta.hpp",
       "template <typename T, FMT_ENABLE_IF(is_x<T>::value)>\nauto f(T v) -> bool {\n  return g(v);\n}\n"
       "template <class T, FMT_ENABLE_IF(is_y<T>::value)> void h(T v) {\n}\n"
       "std::function<int(int)> make(int a)\n{\n  return {};\n}\n",
       {"Out of module", "f", "h", "make"}, nullptr, false,
       "Out of module|1|1/1/0\nf|2|3/3/0\nh|5|2/2/0\nmake|7|5/4/0\n"},
      {"a specialisation on a function type is no function", "sp.hh",
       "template <typename R, typename... Args>\nstruct args_of<R(Args...)>\n{\n  using t = R;\n};\n"
       "int f(int a)\n{\n  return a;\n}\n",
       {"Out of module", "f"}, "10/9/0"},
      {"braces and semicolons inside a head's parentheses", "bp.cpp",
       "static_assert(noexcept(T{}), \"no throw\");\nHWND Wait(\n  LPCWSTR cls,\n  std::stop_token st = {},\n"
       "  int ms = 5\n);\nclass P : public B\n{\n  explicit P(int b = 1)\n    : P([b] (HWND h) {\n"
       "        press(h, b);\n      })\n  {\n  }\n};\n",
       {"Out of module", "class P", "P"}, nullptr, false,
       "Out of module|1|6/6/0\nclass P|7|2/2/0\nP|9|8/7/0\n"},
      {"a macro in place of a result type, and noexcept after a constructor", "mr.hpp",
       "class T {\n  IFACEMETHODIMP_(ULONG) AddRef() override\n  {\n    return 1;\n  }\n"
       "  T() noexcept(noexcept(C())) : c{} {}\n  A::A(int a) X(a) {}\n};\n",
       {"class T", "AddRef", "T", "A::A"}, "9/8/0"},
      {"an initialiser list after a colon alone on its line", "il.cc",
       "class L {\n public:\n  L(int n)\n      :\n#if !defined(NDEBUG)\n        max_(n),\n#endif\n"
       "        left_(n) {\n    check(n);\n  }\n};\n",
       {"class L", "L"}, "12/11/0"},
      {"operators named with blanks and the call operator", "o.cpp",
       "M& M::operator = (const M& r)\n{\n    return *this;\n}\nbool operator == (const M& a, int b)\n{\n"
       "    return true;\n}\nint G::operator()(int a)\n{\n    x = (a);\n    return a;\n}\n",
       {"=", "==", "G::operator()"}, "14/13/0"},
      {"a macro above a namespace", "n.cpp",
       "PUSH_WARNINGS(4251)\nnamespace testing {\nint f(int a)\n{\n    return a;\n}\n}\n",
       {"Out of module", "f"}, "8/7/0"},
      // Characters that a narrowing to CP932 or a Shift_JIS reading turns
      // into delimiters.
      {"yen sign in a character literal", "y.c",
       "int f(int c)\n{\n    switch (c) { case L'¥': return 1; }\n    return 0;\n}\nint g(void)\n{\n    return 2;\n}\n",
       {"f", "g"}, "10/9/0", true},
      {"string ending in a 0x5C second byte", "so.c",
       "char *s = \"ソ\";\nint f(void)\n{\n    return 0;\n}\nchar *t = \"表\";\nint g(void)\n{\n    return 1;\n}\n",
       {"Out of module", "f", "g"}, "11/10/0"},
      {"full-width blanks: a blank-only line and trailing blanks", "fw.c",
       "int f(void)\n{\n\u3000\u3000\n    return 0;\u3000\n}\n", {"f"}, "6/4/1"},
      {"full-width blanks around a head", "fh.java",
       "class C {\n    int y;\n\u3000void 名前(int x)\u3000{\u3000\n        x++;\n    }\n}\n", {"class C", "名前"},
       "7/6/0"},
      // UTF-16 without a byte-order mark: U+4E00 has a zero low byte on the
      // first lines; U+4E0D and U+4E0A hold a CR and an LF byte.
      {"a zero low byte on the first lines", "z.c", "// x\n// 一\nint a;\nint b;\n", {"Out of module"}, "5/2/0"},
      {"no ASCII on the first two lines", "n.c", "不要\n上下\nint a;\n", {"Out of module"}, "4/3/0"},
      // A byte-order mark takes no column: the comments that must begin
      // their line begin it right after the mark.
      {"comments at column 1 after a byte-order mark", "b.sh", "#!/bin/sh\n# c\necho hi\n", {}, "4/1/0"},
      {"class named in Japanese, 本 ending in a '{' byte in Shift_JIS", "j.cpp",
       "class 日本語 {\npublic:\n    int f(int a) { return a; }\n};\n", {"class 日本語", "f"}, "5/4/0"},
      // Bodies that end by indentation or by a keyword keep their comment
      // lines: the function keeps its four lines and the blank line before
      // the next one (the file's last line is the Japanese comment below).
      {"comment between two lines of a body", "b1.py",
       "def calc(n):\n    x = n\n    # note\n    return n * 2\n\ndef total(x):\n    return x\n", {"calc", "total"},
       "8/5/1", false, "calc|1|5/3/1\ntotal|6|3/2/0\n"},
      {"comment as a body's first line", "b2.py",
       "def calc(n):\n    # note\n    x = n\n    return n * 2\n\ndef total(x):\n    return x\n", {"calc", "total"},
       "8/5/1", false, "calc|1|5/3/1\ntotal|6|3/2/0\n"},
      {"comment after a docstring", "b3.py",
       "def calc(n):\n    \"\"\"doc\"\"\"\n    # note\n    return n\n\ndef total(x):\n    return x\n",
       {"calc", "total"}, "8/5/1", false, "calc|1|5/3/1\ntotal|6|3/2/0\n"},
      {"comment after a statement over two lines", "b4.py",
       "def calc(n):\n    x = (1,\n    2)\n    # note\n    return x\n\ndef total(x):\n    return x\n",
       {"calc", "total"}, "9/6/1", false, "calc|1|6/4/1\ntotal|7|3/2/0\n"},
      // Strings, qualified heads and statements without semicolons in the
      // shipped C#, Java, JavaScript, TypeScript and Python rules.
      {"verbatim string with doubled quotes", "v.cs",
       "class A\n{\n    string s = @\"{\"\"a\"\":\"\"\"\"}\";\n    // comment\n    void F()\n    {\n        x();\n    }\n}\n",
       {"class A", "F"}, "10/8/0"},
      {"verbatim string with a backslash and doubled quotes", "w.cs",
       "class A\n{\n    string s = @\"x\"\"\\\"\"y\";\n    // comment\n    void F()\n    {\n        x();\n    }\n}\n",
       {"class A", "F"}, "10/8/0"},
      {"qualified return types and an explicit interface member", "q.cs",
       "class Q\n{\n    System.Text.StringBuilder Build()\n    {\n        return null;\n    }\n"
       "    IEnumerator IEnumerable.GetEnumerator()\n    {\n        foo.Bar(new[] { x });\n    }\n}\n",
       {"class Q", "Build", "IEnumerable.GetEnumerator"}, "12/11/0"},
      {"qualified return types", "Q.java",
       "class Q {\n    private Outer.Token make(final int v) {\n        return null;\n    }\n"
       "    private java.util.List<String> list() {\n        foo.bar(x);\n        return null;\n    }\n}\n",
       {"class Q", "make", "list"}, "10/9/0"},
      // Java annotations on a method's own line or the line above, with and
      // without arguments; an annotation type's elements with defaults.
      {"annotations on the head's line", "a1.java",
       "class T {\n    @Test public void first() {\n        go();\n    }\n\n"
       "    @Test(expected = X.class) public void second() {\n        go();\n    }\n\n"
       "    @SuppressWarnings(\"unchecked\") @Override public T get() {\n        return null;\n    }\n}\n",
       {"class T", "first", "second", "get"}, "14/11/2", false,
       "class T|1|1/1/0\nfirst|2|4/3/1\nsecond|6|4/3/1\nget|10|5/4/0\n"},
      // A head that moves along its line takes its start from where it first
      // began: the later head token's line holds the words "return" and
      // "new " inside strings, which a walk from there would take for
      // statement words. A call chain in a body makes no module.
      {"annotations whose strings hold statement words, and a call chain", "a4.java",
       "class T {\n    void f() {\n        a.b(x).c(y).d(z);\n        return;\n    }\n\n"
       "    @Named(\"return\") @Named(\"new \") public void g() {\n        go();\n    }\n}\n",
       {"class T", "f", "g"}, "11/9/1", false, "class T|1|1/1/0\nf|2|5/4/1\ng|7|5/4/0\n"},
      {"annotations with arguments above a constructor, a class and a statement", "a2.java",
       "class T {\n    @SuppressWarnings({\"a\", \"b\"})\n    public T(int a) {\n        go();\n    }\n\n"
       "    @Named(value = \"x\")\n    static class Inner {\n"
       "        void run(@Named(\"a\") String a, @Named(k = \"b\") String b) {\n"
       "            @SuppressWarnings(\"boxing\") final Long[] o = {1L};\n"
       "            int n = switch (a) {\n                default -> 1;\n            };\n        }\n    }\n}\n",
       {"class T", "T", "class Inner", "run"}, "17/15/1"},
      {"compact record constructors under annotations with and without arguments", "rc.java",
       "class R {\n    record P(int x) {\n        @SuppressWarnings(\"unused\")\n        P {\n            x++;\n        }\n    }\n"
       "    record Q(int y) {\n        @Deprecated Q {\n        }\n    }\n}\n",
       {"class R", "P", "P", "Q"}, nullptr, false,
       "class R|1|1/1/0\nP|2|1/1/0\nP|4|5/5/0\nQ|8|6/5/0\n"},
      {"an annotation type's elements with defaults", "a3.java",
       "public @interface Defaults {\n    int[] m() default {1, 2, 3};\n    String k() default \"maple\";\n}\n"
       "class After {\n    void f() {\n    }\n}\n",
       {"interface Defaults", "class After", "f"}, "9/8/0"},
      {"a method of an anonymous class among a call's arguments", "an.java",
       "class C {\n    void go() {\n        call.enqueue(new Callback<R>() {\n            @Override\n"
       "            public void onResponse(Call<R> call, Response<R> response) {\n"
       "                if (response.isSuccessful()) {\n                    done(response.body());\n"
       "                }\n            }\n        });\n        run(() -> {\n            work(x);\n"
       "            while ((line = r.readLine()) != null) {\n                use(line);\n            }\n"
       "            if (a\n                    && b(c)) {\n                d();\n            }\n        });\n    }\n}\n",
       {"class C", "go", "onResponse"}, "23/22/0", false, "class C|1|1/1/0\ngo|2|3/3/0\nonResponse|5|19/18/0\n"},
      // Calls inside calls: a waiting call's head keeps its walk put off
      // where an inner call could begin no head of its own, and the heads
      // that wait for a statement's line end.
      {"inner calls, on one line and on the next, before anonymous classes' methods", "in.java",
       "class D {\n    void f() {\n        a(b(c));\n        run(x(1), new Y() {\n"
       "            public void n() {\n                y(z(1));\n            }\n        });\n"
       "        return w(v(2), new Y() {\n            public void o() {\n            }\n"
       "        });\n    }\n    int k(int v) {\n        call(\n            inner(v), w(u(v)));\n"
       "        s.t(q(1)).r(p(2));\n        v++; call(a,\n            m(int x) {\n"
       "                y();\n            });\n        return v;\n    }\n}\n",
       {"class D", "f", "n", "o", "k", "m"}, nullptr, false,
       "class D|1|1/1/0\nf|2|3/3/0\nn|5|5/5/0\no|10|4/4/0\nk|14|5/5/0\nm|19|7/6/0\n"},
      {"calls inside calls and line ends while heads wait", "ln.ts",
       "class P {\n  a: number = f(g(1));\n  m(x: number): number {\n    const y = h(\n"
       "      x, [1, 2]);\n    foo(bar(x)); baz(1)\n    return y;\n  }\n}\n"
       "function q(a: string) {\n  return a;\n}\nconst r = (b: number) => {\n  use(b)\n"
       "  return b;\n};\nfunction t() {\n  foo(x)\n  [a].b = function() {\n    z();\n  }\n  g(y)\n"
       "  [k](m) {\n    w();\n  }\n}\n",
       {"class P", "m", "function q(a: string)", "r", "function t()", "[a].b = function()", "[k]"}, nullptr, false,
       "class P|1|2/2/0\nm|3|7/7/0\nfunction q(a: string)|10|3/3/0\nr|13|4/4/0\nfunction t()|17|2/2/0\n"
       "[a].b = function()|19|4/4/0\n[k]|23|5/4/0\n"},
      // C# directives, filters and objects created in place are no heads;
      // heads after a tuple or with type parameters; primary constructors.
      {"a region name, an object initializer among arguments and a catch filter", "r.cs",
       "class A\n{\n    #region Cancellation - optimistic (user observes)\n\n    public void First()\n    {\n"
       "        var p = new Builder()\n            .AddFallback(new()\n            {\n                Action = 1\n"
       "            })\n            .Build();\n        try\n        {\n        }\n"
       "        catch (Exception) when (Elapsed < Timeout)\n        {\n        }\n    }\n\n    #endregion\n\n"
       "    private static Options GetOptions() =>\n    new()\n    {\n        A = 1\n    };\n\n"
       "    public void Second()\n    {\n    }\n}\n",
       {"class A", "First", "Second"}, "33/28/4", false, "class A|1|4/3/1\nFirst|5|24/21/3\nSecond|29|5/4/0\n"},
      {"type parameters, tuples, an initializer and a constraint", "n.cs",
       "class N\n{\n    internal void Report<TArgs, TResult>(int a)\n    {\n    }\n\n"
       "    public async Task<(bool, object?)> TryGetAsync(string key)\n    {\n    }\n\n"
       "    public (bool Ok, int N) Permit()\n    {\n    }\n\n    public N(int a) : base(a)\n    {\n    }\n\n"
       "    public static T Make<T>() where T : new()\n    {\n    }\n}\n",
       {"class N", "Report<TArgs, TResult>", "TryGetAsync", "Permit", "N", "Make<T>"}, "23/18/4"},
      {"a constructor's initializer on the next line", "k.cs",
       "class K\n{\n    public K(int a) :\n        this(a, 0)\n    {\n    }\n}\n", {"class K", "K"}, "8/7/0"},
      {"a primary constructor and records", "p.cs",
       "class O\n{\n    private class Enricher(Action<int> callback) : BaseEnricher\n    {\n        void E()\n"
       "        {\n        }\n    }\n\n    public record Point(int X, int Y)\n    {\n        void P()\n        {\n"
       "        }\n    }\n\n    public record struct Q(int X);\n\n    void Last()\n    {\n"
       "        foreach (var record in records)\n        {\n        }\n    }\n}\n",
       {"class O", "class Enricher(Action<int>", "E", "record Point(int", "P", "Last"}, "26/22/3"},
      {"a class keyword in a region's name", "w.cs",
       "class W\n{\n    public void G()\n    {\n        #region generator-class\n\n        new Builder()\n"
       "            .Add(new Options\n            {\n                A = 1,\n            });\n\n        #endregion\n"
       "    }\n}\n",
       {"class W", "G"}, "16/13/2"},
      {"statements without semicolons", "f.js",
       "function f(path) {\n  if (!path) {\n    throw new TypeError('path required')\n  }\n\n"
       "  if (typeof path === 'function') {\n    path()\n  }\n  return path\n}\n",
       {"function f(path)"}, "11/9/1"},
      {"object literals among a call's arguments and after ? and :", "o.js",
       "async function g(dir) {\n  await fs.mkdir( dir, { recursive: true } );\n  track(dir, {\n    a: 1\n  })\n"
       "  const x = dir\n    ? acceptParams(dir)\n    : { value: dir }\n  return x\n}\n",
       {"async function g(dir)"}, "11/10/0"},
      {"a decorator on its own line", "d.ts",
       "class A {\n  @HostListener('click')\n  onClick() {\n    go()\n  }\n}\n", {"class A", "onClick"}, "7/6/0",
       false, "class A|1|1/1/0\nonClick|3|6/5/0\n"},
      {"decorators with object literals above a method", "e.ts",
       "export class C {\n  constructor(private readonly s: S) {}\n\n  @Post()\n"
       "  @ApiOperation({ summary: 'Create' })\n  @ApiExtension('x-foo', { a: 'b' })\n"
       "  async create(@Body() dto: Dto): Promise<Cat> {\n    return 1\n  }\n}\n",
       {"class C", "constructor", "create"}, "11/9/1"},
      {"overload signatures without semicolons", "s.ts",
       "function f(a: string): void\nfunction f(a: number): void\nfunction f(a: any) {\n  return a\n}\n",
       {"Out of module", "function f(a: any)"}, "6/5/0"},
      {"a function inside a template literal", "ssr.js",
       "const msg = `\n  return function ssrRender(_ctx, _push) {\n    // x\n\n    _push(\"x\")\n  }\n`\n"
       "function after() {\n  return 1;\n}\n",
       {"Out of module", "function after()"}, "11/9/1"},
      {"regions of a template over lines keep the depth", "p.js",
       "class P {\n  constructor(name, value) {\n    let h = `name=\"${name}\"${\n"
       "      value ? `; file=\"${value}\"` : '' /* } */\n    }`;\n    this.h = h;\n  }\n"
       "  encode() {\n    return { h: `${this.h}` };\n  }\n}\n",
       {"class P", "constructor", "encode"}, "12/11/0"},
      {"components with JSX", "App.jsx",
       "export function Greeting(props) {\n  return <p className={`hi ${props.name}`}>Don't panic</p>;\n}\n\n"
       "const Counter = (props) => {\n  const [n, setN] = useState(0);\n  useEffect(() => {\n"
       "    document.title = `Clicked ${n}\n      times`;\n  }, [n]);\n"
       "  return <div style={{ color: 'red' }} onClick={() => setN(n + 1)}>It's {n}</div>;\n};\n\n"
       "class Board extends React.Component {\n  render() {\n    return (\n      <ul>\n"
       "        {this.rows.map((r) => <li key={r}>{`${r}'s`}</li>)}\n      </ul>\n    );\n  }\n}\n",
       {"export function Greeting(props)", "Counter", "class Board", "render"},
       "23/20/2"},
      {"a TSX component with a typed arrow and a method", "Panel.tsx",
       "type Props = { title: string };\n\nexport const Panel = ({ title }: Props) => {\n"
       "  const label = `${title}: ${`nested ${title.length}`}`;\n  return <h2 title={label}>{title}'s panel</h2>;\n"
       "};\n\nclass View extends React.Component<Props> {\n  render() {\n    return <Panel title={`a\n  b`} />;\n"
       "  }\n}\n",
       {"Out of module", "Panel", "class View", "render"},
       "14/11/2"},
      // Words and shapes of JavaScript and TypeScript that open no module,
      // and heads that the module rules must still find.
      {"class as a property, a key and an interface member", "c.js",
       "function cmp(a, b) {\n  if (a.class !== b.class) {\n    return 1\n  }\n  ret.class = a.class\n"
       "  const o = {\n    class: 'bar',\n    id: 1\n  }\n  const p = { class: { on: true } }\n  return 0\n}\n"
       "function next(x) {\n  return x\n}\n",
       {"function cmp(a, b)", "function next(x)"}, "16/15/0"},
      {"class? as an interface member", "m.ts",
       "interface Attrs {\n  class?: string\n  id?: string\n}\nexport function f() {\n  return 1\n}\n",
       {"Out of module", "export function f()"}, "8/7/0"},
      {"calls and loops without semicolons, object literals among arguments", "st.js",
       "function setup(raw, props) {\n  validateProps(raw || {}, props)\n  return props\n}\n"
       "async function read(stream) {\n  for await (const chunk of stream) {\n    push(chunk)\n  }\n}\n"
       "async function build(dir, filename, esm) {\n  await minify( { dir, filename, esm } );\n"
       "  await writeCompiled( {\n    code, dir\n  } );\n}\n"
       "function parse(type) {\n  return ~type.indexOf('/')\n    ? acceptParams(type)\n"
       "    : { value: (mime.lookup(type) || 'x'), params: {} }\n}\n"
       "async function run() {\n  await exec(\n    'pnpm',\n    ['run', 'build'],\n    {\n      stdio: 'inherit',\n"
       "    },\n  )\n}\n",
       {"function setup(raw, props)", "async function read(stream)", "async function build(dir, filename, esm)",
        "function parse(type)", "async function run()"},
       "30/29/0"},
      {"type aliases, arrow types and an overload over several lines", "ty.ts",
       "export type OnCleanup = (fn: () => void) => void\nexport interface WatchOptions {\n  immediate?: boolean\n}\n"
       "export function h(\n  type: string,\n  props?: (P & {}) | null,\n): VNode\n"
       "export function h(type: any, props?: any) {\n  return type\n}\n"
       "export type HoistTransform = (\n  children: string[],\n) => void\n\nexport enum BindingTypes {\n"
       "  DATA = 'data',\n}\nexport const f = (a: number) => a + 1\nexport function g() {\n  return 1\n}\n",
       {"Out of module", "export function h(type: any, props?: any)", "export function g()"}, "23/21/1", false,
       "Out of module|1|8/8/0\nexport function h(type: any, props?: any)|9|11/10/1\nexport function g()|20|4/3/0\n"},
      {"computed names and destructured parameters of methods", "me.js",
       "class Coll {\n  constructor() {\n    this.a = []\n  }\n  [Symbol.iterator]() {\n    return this.a.values()\n  }\n"
       "  get [Symbol.toStringTag]() {\n    return 'Coll'\n  }\n"
       "  async getTags({per_page = 30, page = 1} = {}) {\n    return page\n  }\n  size() {\n    return 1\n  }\n}\n",
       {"class Coll", "constructor", "[Symbol.iterator]", "[Symbol.toStringTag]", "getTags", "size"}, "18/17/0"},
      {"decorated parameters and object types in parameter lists", "de.ts",
       "export class Ctl {\n  @Get()\n  findAll(@Query({ name: 'x' }) q: Q) {\n    return q\n  }\n  @Post()\n"
       "  create(\n    @Body() dto: Dto,\n    @Query({ name: 'y' }) q: Q,\n  ) {\n    return dto\n  }\n"
       "  constructor(\n    private readonly o: {\n      h?: string;\n    } = {}\n  ) {\n    x()\n  }\n}\n",
       {"class Ctl", "findAll", "create", "constructor"}, "21/20/0", false,
       "class Ctl|1|1/1/0\nfindAll|3|4/4/0\ncreate|7|7/7/0\nconstructor|13|9/8/0\n"},
      {"arrow functions given to a name, over several lines and typed", "ar.ts",
       "export const toNumber = (\n  val: any,\n): any => {\n  return val\n}\nexport const isOn = (key: string) => {\n"
       "  return key\n}\nconst href: Action<E> = (node) => {\n  node.href = ''\n}\n"
       "export const render = ((...args) => {\n  go(args)\n}) as R\n",
       {"toNumber", "isOn", "href", "render"}, "15/14/0", false,
       "toNumber|1|5/5/0\nisOn|6|3/3/0\nhref|9|3/3/0\nrender|12|4/3/0\n"},
      {"typed names over several lines; callbacks among a call's arguments are none", "cb.tsx",
       "const Section: React.FC<Props> = ({\n  open,\n}: Props) => {\n  return open\n}\n"
       "export const isArray: typeof Array.isArray = Array.isArray\nconst y: number = 5\nfoo(() => {\n  bar()\n})\n"
       "describe('x', () => {\n  function helper(a) {\n    return a\n  }\n  it('y', () => {\n    helper(1)\n  })\n})\n"
       "jest.mock('./hooks', () => ({\n  use: jest.fn(() => false),\n}))\nexport default (a) => {\n  return a\n}\n",
       {"Section", "function helper(a)", "export default (a) =>"}, "25/24/0", false,
       "Section|1|11/11/0\nfunction helper(a)|12|10/10/0\nexport default (a) =>|22|4/3/0\n"},
      {"arrow heads whose return type holds braces and semicolons or runs over lines", "rs.ts",
       "export const t = (\n  a: A,\n): { x: number; y: number } => {\n  return a\n}\n"
       "const g = (\n  a: A,\n): Pick<\n  X,\n  'a'\n> => {\n  return a\n}\n"
       "export default ({ a }) => {\n  return a\n}\n",
       {"t", "g", "export default ({ a }) =>"}, "17/16/0", false,
       "t|1|5/5/0\ng|6|8/8/0\nexport default ({ a }) =>|14|4/3/0\n"},
      {"arrow heads with type parameters; a function's object return type before one", "ty.ts",
       "export const toMap = <T extends { id: string } | string>(\n  items: T[],\n) => {\n  return items\n}\n"
       "export const register = <\n  T extends Action<D> = Action<D>,\n>(\n  action: T,\n) => {\n  return action\n}\n"
       "function rgb(a: string): { r: number; g: number } {\n  return parse(a)\n}\n"
       "const invert = (\n  p: number,\n): { r: number; g: number } => {\n  return p\n}\n"
       "export const key = async <\n  T extends \"s\" | \"k\" = \"s\",\n>(as?: T): Promise<T> => {\n  return as\n}\n",
       {"toMap", "register", "function rgb(a: string): { r: number; g: number }", "invert", "key"}, "26/25/0", false,
       "toMap|1|5/5/0\nregister|6|7/7/0\nfunction rgb(a: string): { r: number; g: number }|13|3/3/0\ninvert|16|5/5/0\nkey|21|6/5/0\n"},
      {"declarations with an object type are no modules; functions with one are", "dt.ts",
       "// about print\nexport function print(ast: Node): {\n  code: string;\n  map: any;\n};\n"
       "// about scan\nfunction scan(file: string): {\n  year: number;\n  ids: string[];\n} {\n  return read(file)\n}\n"
       "export function define<\n  P extends Record<string, any>,\n  E extends Emits = {},\n>(setup: P): Comp<P>\n"
       "export function define(o: any) {\n  return o\n}\n",
       {"Out of module", "function scan(file: string): { year: number; ids: string[]; }", "export function define(o: any)"},
       "20/17/0", false,
       "Out of module|1|5/4/0\nfunction scan(file: string): { year: number; ids: string[]; }|7|11/10/0\n"
       "export function define(o: any)|17|4/3/0\n"},
      {"a function given to a name in parentheses; a comment above an object type's semicolons", "gp.ts",
       "const wrapped = (Component.render = function render() {\n  return 1\n})\n"
       "// about size\nexport const size = ({\n  width,\n}: {\n  width: number;\n}) => {\n  return width\n}\n",
       {"const wrapped = (Component.render = function render()", "size"}, "12/10/0", false,
       "const wrapped = (Component.render = function render()|1|3/3/0\nsize|5|9/7/0\n"},
      {"a name's type arguments over several lines or with an object type", "fc.tsx",
       "export const Card: React.FC<{\n  color: \"primary\" | \"lime\";\n  children?: React.ReactNode;\n}> = ({ children, color }) => {\n"
       "  return <div>{children}</div>;\n};\nconst handleChange: DragInputCallbackType<\n  Props[\"property\"]\n> = ({\n"
       "  change,\n}) => {\n  return change;\n};\nexport const LIMIT: number = 5;\n",
       {"Card", "handleChange"}, "15/14/0", false, "Card|1|6/6/0\nhandleChange|7|9/8/0\n"},
      {"a typed name given a comparison holds no head open", "lt.ts",
       "export const LIMIT: number = a < b ? 1 : 2;\nexport const f = (x) => {\n  return x;\n};\n"
       "const M: boolean = a <= b\nexport const g = (x) => {\n  return x\n}\n",
       {"Out of module", "f", "g"}, "9/8/0", false, "Out of module|1|1/1/0\nf|2|4/4/0\ng|6|4/3/0\n"},
      {"a call on a line of its own with an empty object after || or ?? is no method", "rm.ts",
       "class Acc {\n  explore(instance: any, method: any) {\n    const meta: Params =\n"
       "      Reflect.getMetadata(KEY, instance.constructor, method.name) || {};\n    const opts =\n"
       "      Reflect.getOwnMetadata(KEY, instance) ?? {};\n    return meta;\n  }\n}\n",
       {"class Acc", "explore"}, "10/9/0", false, "class Acc|1|1/1/0\nexplore|2|9/8/0\n"},
      {"JSX and a comparison after a name hold no head open", "jc.tsx",
       "const icon = <div style={{ width: 1 }} />\nconst small = w < 10\n"
       "export const f = (a: A): { x: number } => {\n  return a\n}\n",
       {"Out of module", "f"}, "6/5/0", false, "Out of module|1|2/2/0\nf|3|4/3/0\n"},
      {"methods with type parameters; a for await loop is no method", "gm.ts",
       "class Bus {\n  private get<K extends keyof E>(name: K): E[K] {\n    return this.m[name]\n  }\n"
       "  static same<T extends {}>(\n    a: T,\n  ): boolean {\n    return true\n  }\n"
       "  async run(src) {\n    for await (const x of src) {\n      use(x)\n    }\n  }\n}\n",
       {"class Bus", "get<K extends keyof E>", "same<T extends {}>", "run"}, "16/15/0", false,
       "class Bus|1|1/1/0\nget<K extends keyof E>|2|3/3/0\nsame<T extends {}>|5|5/5/0\nrun|10|7/6/0\n"},
      // A "= " or ":" inside a method's type parameters (a default, an
      // object type) rejects nothing, and a line end inside them begins no
      // head; a "= " before them still rejects.
      {"methods whose type parameters hold a default or an object type; generic calls given to a name", "gd.ts",
       "class Q {\n  f = g<T = any>(x)\n  y = a<b>(c)\n  ok = i<n && a > (b)\n"
       "  async getRawOne<T = any>(): Promise<T | undefined> {\n    return undefined\n  }\n"
       "  protected filterByTarget<T extends { target: Function | string }>(\n    array: T[],\n  ): T[] {\n"
       "    return array\n  }\n  calc<T extends { [k: string]: any }>(x: T) {\n    if (x < y) {\n      go()\n"
       "    }\n    return x\n  }\n  filterMany<\n    T extends { target: Function; name: string },\n  >(array: T[]): T[] {\n"
       "    return array\n  }\n}\n",
       {"class Q", "getRawOne<T = any>", "filterByTarget<T extends { target: Function | string }>",
        "calc<T extends { [k: string]: any }>", "filterMany< T extends { target: Function; name: string }, >"},
       "25/24/0", false,
       "class Q|1|4/4/0\ngetRawOne<T = any>|5|3/3/0\n"
       "filterByTarget<T extends { target: Function | string }>|8|5/5/0\ncalc<T extends { [k: string]: any }>|13|6/6/0\n"
       "filterMany< T extends { target: Function; name: string }, >|21|7/6/0\n"},
      {"a JSX attribute named class is no class", "jx.tsx",
       "const a = <div class={undefined} />\nconst b = <p class={['x', y]}>t</p>\nclass A {\n  m() {\n    return 1\n  }\n}\n",
       {"Out of module", "class A", "m"}, "8/7/0", false, "Out of module|1|2/2/0\nclass A|3|1/1/0\nm|4|5/4/0\n"},
      {"a class without a name is no class", "an.js",
       "function f() {\n  return class {};\n}\nconst o = {\n  module: class {},\n};\nclass A {\n  m() {}\n}\n",
       {"function f()", "class A", "m"}, "10/9/0", false, "function f()|1|6/6/0\nclass A|7|1/1/0\nm|8|3/2/0\n"},
      // A "/*", quote or back quote inside a regular expression opens no
      // comment, string or template, in the whole-file count as in cutting;
      // a "/" after a name, "]" or ")" divides, and a comment after it opens.
      {"a regular expression holding a comment start or a back quote", "cs.js",
       "function abs(u) {\n  return u.replace(/(:\\/*[^/]*).*$/, \"$1\")\n}\nfunction later() {\n  return 1\n}\n"
       "/* x */\nconst q = /'/; s = '/*'\nfunction hidden() {\n}\n// */\n"
       "function tick(s) {\n  return s.split(/`/)\n}\nfunction shut() {\n}\n// `\n",
       {"function abs(u)", "function later()", "function hidden()", "function tick(s)", "function shut()"}, "18/14/0", false,
       "function abs(u)|1|3/3/0\nfunction later()|4|5/4/0\nfunction hidden()|9|2/2/0\nfunction tick(s)|12|4/3/0\n"
       "function shut()|15|4/2/0\n"},
      {"a regular expression holding a back quote before comments", "bq.js",
       "const ok = (s) => /^[-_a-z^`|~]+$/.test(s);\n// a comment\nfunction f() {\n  // another\n  return 1;\n}\n",
       {"Out of module", "function f()"}, "7/4/0", false, "Out of module|1|1/1/0\nfunction f()|3|6/3/0\n"},
      {"a regular expression holding quotes and a back quote", "rq.ts",
       "const rSpecial = /[\\s~`!@#$%^&*()\\-_+=[\\]{}|\\\\;:\"'<>,.?/]+/g\n/* one\n   two */\n"
       "export function slug(s: string): string {\n  // lower case\n  return s.replace(rSpecial, '-')\n}\n",
       {"Out of module", "export function slug(s: string): string"}, "8/4/0", false,
       "Out of module|1|1/1/0\nexport function slug(s: string): string|4|7/3/0\n"},
      {"divisions after a name, a bracket and a parenthesis", "dv.js",
       "function half(a, b, c, d, x) {\n  const v = a / b / c / d /* one\n  two */\n  const w = x[0] / 2 /* three\n"
       "  four */\n  return f(a) / 2 /* five\n  six */\n}\nfunction next() {\n  return 1\n}\n",
       {"function half(a, b, c, d, x)", "function next()"}, "12/8/0", false,
       "function half(a, b, c, d, x)|1|8/5/0\nfunction next()|9|4/3/0\n"},
      {"a block comment before a slash is passed over", "cm.js",
       "function g(a) {\n  const r = a /* c */ / 2 /* one\n  two */\n  const s = /* c */ /`/\n  return s\n}\n"
       "function h() {}\n",
       {"function g(a)", "function h()"}, "8/6/0", false, "function g(a)|1|6/5/0\nfunction h()|7|2/1/0\n"},
      {"await before a loop or block, and verbatim identifiers named as keywords", "aw.cs",
       "class S\n{\n    async Task Run(IAsyncEnumerable<int> items, Type @interface)\n    {\n"
       "        await foreach (var x in items)\n        {\n            Use(x);\n        }\n"
       "        await using (var w = Open())\n        {\n        }\n"
       "        if (!@interface.IsOpenGeneric())\n        {\n            Add(@interface, @class);\n        }\n"
       "    }\n    void Next() { }\n}\n",
       {"class S", "Run", "Next"}, nullptr, false, "class S|1|2/2/0\nRun|3|14/14/0\nNext|17|3/2/0\n"},
      // Regular expression literals: a "(", "{", quote or "/" inside one
      // (escaped or in a class) moves no depth; a "/" after a name, a
      // number, ")" or "]" divides.
      {"regular expressions holding brackets and quotes", "re.ts",
       "class D {\n  esc(val: string) {\n    return val.replaceAll(/\\(|\")/g, \"$1\")\n  }\n"
       "  part(a: number[], b: number, c: number) {\n    const v = a[0] / 2 + (b / c)\n    return v / (c)\n  }\n"
       "  test(s: string) {\n    return /[/(]/.test(s) && /'{/.test(s)\n  }\n  last() {}\n}\n",
       {"class D", "esc", "part", "test", "last"}, nullptr, false,
       "class D|1|1/1/0\nesc|2|3/3/0\npart|5|4/4/0\ntest|9|3/3/0\nlast|12|3/2/0\n"},
      {"a slash after a brace, a quote, a bracket or a name begins no regular expression", "sl.jsx",
       "function view(props) {\n  return <R path=\"/a/:b\" element={<C {...props} />} />\n}\n"
       "const next = () => {\n  return 1\n}\nclass V {\n  half(a, b) {\n    const v = g(a[0] / 2) / 3\n"
       "    const w = g('x' / 2) / 3\n    const u = (g(b) / 2) / 3\n    return v + w + u\n  }\n  last() {}\n}\n",
       {"function view(props)", "next", "class V", "half", "last"}, nullptr, false,
       "function view(props)|1|3/3/0\nnext|4|3/3/0\nclass V|7|1/1/0\nhalf|8|6/6/0\nlast|14|3/2/0\n"},
      {"a regular expression after = and (", "fb.js",
       "var reFunction = /^\\s*function(\\s+[\\w_$][\\w\\d_$]*)?\\s*\\(/;\n"
       "function name(f) {\n  return f.toString().match(/function\\s*(\\w*)/)[1]\n}\n"
       "function after(x) {\n  return x.split(/\\/|'/)\n}\n",
       {"Out of module", "function name(f)", "function after(x)"}, nullptr},
      {"a statement that begins with a semicolon; a method signature inside an arrow's return type", "sc.ts",
       "const persist = (api) => {\n  let a = 1\n  ;(api as Api<S>).persist = {\n    setOptions: (o) => {\n"
       "      a = o\n    },\n  }\n  return a\n}\nconst hasEntries = (\n  value: Iterable<unknown>,\n"
       "): value is Iterable<unknown> & {\n  entries(): Iterable<[unknown, unknown]>\n} =>\n  'entries' in value\n"
       "const isBuffer = (v: unknown): v is B & { equals(o: B): boolean } =>\n  typeof v !== 'undefined'\n"
       "const compare = (\n  a: A,\n) => {\n  return a\n}\n",
       {"persist", "compare"}, "23/22/0", false, "persist|1|17/17/0\ncompare|18|6/5/0\n"},
      {"the same statement in JavaScript", "sc.js",
       "export default {\n  mounted() {\n    let a = 1\n    ;(this.$refs.x || b).y = {\n      set: (o) => {\n"
       "        a = o\n      },\n    }\n    return a\n  },\n  unmounted() {\n    go()\n  },\n}\n",
       {"Out of module", "mounted", "unmounted"}, "15/14/0", false,
       "Out of module|1|1/1/0\nmounted|2|9/9/0\nunmounted|11|5/4/0\n"},
      {"call and construct signatures returning an object type; a call after return", "cs.ts",
       "export interface Component<P> {\n  (\n    this: void,\n    props: P\n  ): {\n    $set(props: P): void;\n"
       "  } & Exports;\n  new (): {\n    $props: P\n  }\n  element?: typeof HTMLElement;\n}\nclass A {\n"
       "  m(a) {\n    return isA(a) ? { a } : null\n  }\n  toJSON(): {\n    code: string\n  } {\n    return x\n  }\n}\n",
       {"Out of module", "class A", "m", "toJSON"}, "23/22/0", false,
       "Out of module|1|12/12/0\nclass A|13|1/1/0\nm|14|3/3/0\ntoJSON|17|7/6/0\n"},
      {"a method's type arguments over several lines; loops and a catch in its body; an interface member", "mr.ts",
       "export class Tr {\n  normalize(doc: Doc[]): Pick<\n    Api,\n    'paths' | 'hooks'\n  > & {\n"
       "    hookPaths?: Api['paths'];\n  } {\n    let i = 0\n    while (i < 3) {\n      i++\n    }\n    do {\n"
       "      i--\n    } while (i > 0)\n    try {\n      go()\n    } catch (e) {\n      fail(e)\n    }\n"
       "    for (const k of doc) {\n      use(k)\n    }\n    return doc\n  }\n}\ninterface Page {\n  session(): Promise<{\n"
       "    send(method: string): Promise<unknown>\n  }>\n  off(event: 'error'): void\n}\n",
       {"class Tr", "normalize"}, "32/31/0", false, "class Tr|1|1/1/0\nnormalize|2|31/30/0\n"},
      {"a comment above a decorator", "dc.py",
       "def a():\n    return 1\n\n# about b\n@decorator\ndef b():\n    return 2\n", {"a", "b"}, "8/5/1", false,
       "a|1|3/2/1\nb|6|5/3/0\n"},
      // Shell functions: the forms of a head, a body brace on the next line
      // (the header comment above stays with it), a function inside
      // another, and "()" texts, braces, words and here-documents that make
      // no function.
      {"shell function forms", "f.sh",
       "set -e\nf() {\n  echo ${x}\n}\nX=1\n# about g\ng ()\n{\n  local a=() b=$()\n}\n"
       "function h {\n  :\n}\nfunction k() { :; }\n",
       {"Out of module", "f", "g", "h", "k"}, "15/13/0", false,
       "Out of module|1|1/1/0\nf|2|4/4/0\ng|7|5/4/0\nh|11|3/3/0\nk|14|2/1/0\n"},
      {"the same in a .bash file", "f.bash",
       "f() {\n  echo ${x}\n}\nfunction k() { :; }\n", {"f", "k"}, "5/4/0"},
      {"shell texts that make no function", "n.sh",
       "x=$(date) y=()\n{ echo a; echo b; } > out\ncase $x in\n  a) echo \"f() {\" ;;\nesac\n# g() {\n"
       "echo 'h() {' ${y}\necho function call\n\necho ${z}\n",
       {"Out of module"}, "11/8/1"},
      {"a here-document's body", "h.sh", "cat <<EOF\nz() {\nEOF\ny() {\n  :\n}\n", {"Out of module", "y"},
       "7/6/0"},
      {"a here-document whose word is quoted by a backslash", "q.sh",
       "cat <<\\EOF\nz() {\nEOF\n# note\ny() {\n  :\n}\n", {"Out of module", "y"}, "8/6/0", false,
       "Out of module|1|3/3/0\ny|5|5/3/0\n"},
      // "<<-": the end line may be indented by TABs; the word plain, quoted
      // or after a backslash. The body's "#" lines are text, its heads no
      // modules.
      {"an indented here-document's body", "t.sh",
       "f() {\n\tcat <<-\\EOF >x &&\n\t# text\n\tz() {\n\t\tEOF\n\tcat <<-'E'\n\tw() {\n\tE\n}\n"
       "y() {\n  cat <<-EOF\n\n  v() {\nEOF\n}\n",
       {"f", "y"}, "16/14/1", false, "f|1|9/9/0\ny|10|7/5/1\n"},
      {"an indented here-document without its end line", "u.sh",
       "cat <<-EOF\n\tz() {\n\t# c\n\tEOFX\n", {"Out of module"}, "5/5/0"},
      {"an indented here-document with a blank before its word", "s.sh",
       "cat <<- 'E' >x\nz() {\n# c\n\t E\n\tE\ny() {\n  :\n}\n", {"Out of module", "y"}, "9/8/0"},
      {"a here-document after a blank and a backslash", "b.sh",
       "x=$(cat << \\EOF\nz () {\n# c\n}\nEOF\n)\ny() {\n  :\n}\n", {"Out of module", "y"}, "10/9/0"},
      {"a function inside another", "i.sh", "outer() {\n  inner() {\n    :\n  }\n  inner\n}\n",
       {"outer", "inner"}, "7/6/0"},
      {"comment in a Basic procedure", "b5.bas",
       "Sub Calc(n)\n    x = n\n    ' note\n    y = 2\nEnd Sub\n\nSub Total(x)\n    y = x\nEnd Sub\n",
       {"Calc", "Total"}, "10/7/1", false, "Calc|1|6/4/1\nTotal|7|4/3/0\n"},
  };
  // Each row is counted in every variant it allows; a failure message names the row and the
  // variant.
  for (const row& r : rows) {
    // A last line of Japanese text, so that the encoding of each copy is
    // recognised.
    const std::string file = r.file;
    // The appended line must be a comment in the file's language: "#" for Python and shell files,
    // "'" for Basic, and "//" for the rest. It adds one comment line to every whole count the rows
    // give.
    const bool hash = file.ends_with(".py") || file.ends_with(".sh") || file.ends_with(".bash");
    const char* comment = hash ? "#" : file.ends_with(".bas") ? "'" : "//";
    const std::string text = std::string(r.utf8) + comment + " 日本語の説明：文字コードを判定する行\n";
    // Set from the first copy whose records are not empty. That is normally the UTF-8 LF copy,
    // which leads kVariants and is never skipped.
    std::string reference;  // the records of the first copy
    for (const variant& v : kVariants) {
      // unicode_only rows keep the UTF-8 copies (encoding 1) and all UTF-16 copies, and skip
      // Shift_JIS, EUC-JP and ISO-2022-JP.
      if (r.unicode_only && !v.utf16 && v.encoding != 1) continue;
      const std::string where = std::string(r.name) + ", " + v.name;
      const counted c = count(r.file, convert(text, v));
      // For UTF-16 the reported encoding is the byte order, as kVariants gives it.
      EXPECT_EQ(v.encoding, c.encoding) << where;
      EXPECT_EQ(v.utf16 ? 1 : 0, c.utf16) << where;
      // Module sums must equal the whole-file counts in every copy, even for rows that give no
      // whole value.
      EXPECT_EQ(c.whole.str(), c.sums.str()) << where;
      // No record may leave the file or split a UTF-16 unit, in either pass.
      EXPECT_EQ("", c.range_faults) << where;
      if (reference.empty()) reference = c.records;
      // Each later copy's record lines must equal the first copy's, byte encodings and UTF-16
      // alike.
      EXPECT_EQ(reference, c.records) << where;
      // The records are printed with the failure so a negative comment count can be traced to its
      // module.
      EXPECT_FALSE(c.comment_negative) << where << "\n" << c.records;
      if (r.whole != nullptr) {
        // The given whole value holds for every copy, so neither CR LF, a mark nor UTF-16 may add
        // or drop a line.
        EXPECT_EQ(r.whole, c.whole.str()) << where;
      }
      if (r.records != nullptr) {
        EXPECT_EQ(r.records, c.records) << where;
      }
      // An empty names list means the names are not checked, not that no record is expected. Such
      // rows still check steps, range faults and equality with the reference.
      if (r.names.empty()) continue;
      std::vector<std::string> expected;
      // Record names are compared in CP932 whatever the copy's encoding, so UTF-8 expectations
      // such as "機能" are narrowed first.
      for (const std::string& n : r.names) expected.push_back(platform::utf8_to_cp932(n));
      EXPECT_EQ(expected, c.names) << where << "\n" << c.records;
    }
  }
}

// Definition texts outside ASCII (a "※" line comment, full-width brackets
// around a block comment) match in a UTF-16 text exactly where they match
// in the Shift_JIS text, and never in the middle of another character: the
// cut records and the counts are those of the Shift_JIS copy. (A UTF-8,
// EUC-JP or ISO-2022-JP copy holds the texts in other bytes than the
// definition's, so it is not compared.)
TEST_F(CutParity, DefinitionTextsOutsideAsciiMatchAsInShiftJis) {
  // Adds two comment rules to the shipped C definition in place; slot is its index in g_lang_defs.
  const int slot = edt_find_by_name("c");
  ASSERT_GE(slot, 0);
  lang_def& c = g_lang_defs[slot];
  // Appends one rule: reset by comment_rec{}, column set to 1, the start text and, when given, one
  // end text. The definition's comment array must have room for two more rules.
  auto add_comment = [&](const char* start, const char* end) {
    comment_rec& item = c.comments[c.comment_count++];
    item = comment_rec{};
    item.column = 1;
    // Texts are stored as CP932 bytes, the bytes the Shift_JIS copy holds. The UTF-16 copies must
    // match where these bytes match in Shift_JIS.
    copy_cut(item.texts[0], platform::utf8_to_cp932(start).c_str());
    if (end != nullptr) {
      item.end_count = 1;
      copy_cut(item.texts[1], platform::utf8_to_cp932(end).c_str());
    }
  };
  // "※" opens a line comment with no end text, and "【" opens a block that "】" closes.
  add_comment("※", nullptr);
  add_comment("【", "】");

  // 能 and 表 end in the byte 0x5C in Shift_JIS, ソ in 0x5C too, and 【 is
  // 81 79: none of them may end or begin anything in the UTF-16 copies.
  const std::string text =
      "int a;\n"
      "※ int hidden(void) { return 0; }\n"
      "【 int also(void)\n"
      "{ return 1; } 】\n"
      "char *s = \"機能【\";\n"
      "int f(void)\n"
      "{\n"
      "    return a; ※ ソ\n"
      "}\n"
      "// 日本語の説明：表示\n";
  // Set from the first copy compared, the Shift_JIS LF one; every other copy must then match it.
  std::string reference;
  for (const variant& v : kVariants) {
    // Keeps the two Shift_JIS copies and the eight UTF-16 copies. The encoding is read only for
    // byte copies, where 2 is Shift_JIS.
    if (!v.utf16 && v.encoding != 2) continue;
    const std::string where = v.name;
    // Each copy is written under the same file name and counted whole and by module.
    const counted r = count("n.c", convert(text, v));
    EXPECT_EQ(v.encoding, r.encoding) << where;
    // No record may leave the file or split a UTF-16 unit, in either pass.
    EXPECT_EQ("", r.range_faults) << where;
    // The module sums must cover the file's lines exactly once, as in the other tests.
    EXPECT_EQ(r.whole.str(), r.sums.str()) << where;
    // Ten lines. Six are code: int a, the string line, int f, its two braces, and the return line,
    // which has code before its "※". Four are comment: the "※" line, the two lines of the "【"
    // block and the last "//" line.
    EXPECT_EQ("10/6/0", r.whole.str()) << where << "\n" << r.records;
    // hidden and also sit inside comments and make no module. Only f is cut out, after the
    // out-of-module stretch, and the "【" inside the string opens nothing.
    EXPECT_EQ((std::vector<std::string>{"Out of module", "f"}), r.names) << where << "\n" << r.records;
    if (reference.empty()) reference = r.records;
    // Every other copy must give the Shift_JIS records line for line.
    EXPECT_EQ(reference, r.records) << where;
  }
}

}  // namespace
