#include "engine/count/text_encoding.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/lang_def.h"

namespace {

using namespace std::string_literals;

struct Detected {
  int is_utf16;
  int code;
  bool operator==(const Detected&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Detected& d) {
  return os << "{utf16 " << d.is_utf16 << ", code " << d.code << "}";
}

Detected detect(const std::string& bytes) {
  Detected d{-1, -1};
  EXPECT_EQ(detect_text_encoding(bytes.data(), bytes.size(), &d.is_utf16, &d.code), 0);
  return d;
}

// "日本語" in each encoding.
const std::string kUtf8Text = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
const std::string kSjisText = "\x93\xFA\x96\x7B\x8C\xEA";
const std::string kEucText = "\xC6\xFC\xCB\xDC\xB8\xEC";

TEST(DetectTextEncoding, DecidesInOrder) {
  struct Case {
    const char* what;
    std::string bytes;
    Detected want;
  };
  const std::vector<Case> cases = {
      {"empty", "", {0, 0}},
      {"ascii", "int main() { return 0; }\r\n", {0, 0}},
      {"FF FE without NULs", "\xFF\xFE" "abc", {1, 0}},
      {"FE FF", "\xFE\xFF" "abc", {1, 1}},
      {"one byte FF is no BOM", "\xFF", {0, 0}},
      {"NUL second byte", "a\0b\0"s, {1, 0}},
      {"NUL first byte", "\0a\0b"s, {1, 1}},
      {"the last NUL on the first lines decides", "a\0\0b"s, {1, 1}},
      {"NUL on the second line", "ab\n\0c\n"s, {1, 0}},
      {"NUL on the third line", "ab\ncd\n\0e"s, {0, 0}},
      {"CR and LF are counted apart", "ab\r\n\0c"s, {0, 0}},
      {"UTF-16 LE text", "a\0\r\0\n\0b\0"s, {1, 0}},
      {"UTF-16 BE text", "\0a\0\r\0\n\0b"s, {1, 1}},
      {"JIS escape", "abc\x1B$B$\"\x1B(B", {0, 4}},
      {"JIS with a high byte after the escape", "a\x1B$B\x80", {0, 4}},
      {"high byte before the escape: EUC-JP, not JIS", "\xA4\xA2\x1B$Bxx\x1B(B", {0, 3}},
      {"escape cut by the text's end", "abc\x1B$", {0, 0}},
      {"UTF-8", kUtf8Text + "abc", {0, 1}},
      {"UTF-8 with its BOM", "\xEF\xBB\xBF" "abc", {0, 1}},
      {"Shift_JIS", kSjisText + "abc", {0, 2}},
      {"EUC-JP", kEucText + "abc", {0, 3}},
      // U+3041 twice in UTF-8: Shift_JIS reads the same 6 bytes as 3 pairs.
      {"Shift_JIS and UTF-8 tie", "\xE3\x81\x81\xE3\x81\x81", {0, 0}},
      {"no validator valid", kUtf8Text + "\xFF" "abcd", {0, 0}},
      {"stop within the last bytes is valid", kUtf8Text + "\xFF" "ab", {0, 1}},
      // UTF-8 stops at the stray 0x80 far from the end; Shift_JIS stays valid
      // with 8 bytes, yet UTF-8's 9 bytes win.
      {"the winner need not be valid", kUtf8Text + "\x80" "abcd", {0, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(detect(c.bytes), c.want) << c.what;
}

// UTF-16 file bytes of the units, without a byte-order mark.
std::string utf16_bytes(const std::u16string& units, int order) {
  std::string out;
  for (char16_t u : units) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += order == kUtf16Big ? hi : lo;
    out += order == kUtf16Big ? lo : hi;
  }
  return out;
}

TEST(DetectTextEncoding, Utf16WithoutBomByTheSideItsZeroBytesLeanTo) {
  struct Case {
    const char* what;
    std::string bytes;
    Detected want;
  };
  // U+4E00 has a zero low byte; U+4E0D and U+4E0A have a CR and an LF byte,
  // which end the look at the first lines early.
  const std::u16string zero_low = u"// x\n// \u4E00\nint a;\nint b;\n";
  const std::u16string no_ascii = u"\u4E0D\u8981\n\u4E0A\u4E0B\nint a;\n";
  const std::u16string ascii = u"int a;\r\nint b;\r\n";
  const std::vector<Case> cases = {
      {"zero low byte on the first lines, LE", utf16_bytes(zero_low, kUtf16Little), {1, 0}},
      {"zero low byte on the first lines, BE", utf16_bytes(zero_low, kUtf16Big), {1, 1}},
      {"ASCII LE", utf16_bytes(ascii, kUtf16Little), {1, 0}},
      {"ASCII BE", utf16_bytes(ascii, kUtf16Big), {1, 1}},
      {"odd length", utf16_bytes(zero_low, kUtf16Little) + "x", {1, 0}},
      {"no ASCII on the first two lines, LE", utf16_bytes(no_ascii, kUtf16Little), {1, 0}},
      {"no ASCII on the first two lines, BE", utf16_bytes(no_ascii, kUtf16Big), {1, 1}},
      {"the same with CR LF, LE", utf16_bytes(u"\u4E0D\u8981\r\n\u4E0A\r\nint a;\r\n", kUtf16Little), {1, 0}},
      {"a lone NUL", "\0"s, {1, 1}},
      {"one unit", "a\0"s, {1, 0}},
      // Zero bytes on both sides alike: the last NUL on the first lines.
      {"binary-ish, no side", "\x01\0\0\x02\0\0\x03"s, {1, 0}},
      // Zeros that lean, though not clearly enough (2 against 1).
      {"binary-ish, a slight lean", "\0a\0b\x01\0"s, {1, 0}},
      // Past the first two lines: zeros on both sides, zeros without a line
      // end as a whole unit, a single zero.
      {"binary-ish past the first lines", "\n\n\0\0\0\0\x01\0"s, {0, 0}},
      {"leaning zeros without a line-end unit", "ab\ncd\n\0e\0f"s, {0, 0}},
      {"one zero and a line-end unit", "ab\ncd\n\0\n"s, {0, 0}},
      {"Shift_JIS past a CR and LF", "\r\n" + kSjisText + "\0"s, {0, 2}},
      // Two NULs right after line ends past the first two lines of an
      // 8-bit text lean to one side and stand beside an LF as whole units,
      // but they are too few of its units to make it UTF-16.
      {"two NULs after line ends of an 8-bit text",
       "int a;\n// comment\nint b;\nchar s[] = \"x\\n\";\n\0int c;\n\0int d;\n"s, {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(detect(c.bytes), c.want) << c.what;
}

TEST(DetectTextEncoding, EveryJisEscapeSequence) {
  for (const char* esc : {"\x1B(B", "\x1B(J", "\x1B(I", "\x1B$@", "\x1B$B", "\x1B$(D", "\x1B&@\x1B$B"})
    EXPECT_EQ(detect("x" + std::string(esc) + "y"), (Detected{0, 4})) << esc + 1;
  EXPECT_EQ(detect("x\x1B$(y"), (Detected{0, 0}));
  EXPECT_EQ(detect("x\x1B&@y"), (Detected{0, 0}));
}

TEST(DetectTextEncoding, OnlyTheFirst30000BytesCount) {
  // A NUL-free ASCII window followed by Shift_JIS bytes: ASCII.
  std::string text(30000, 'a');
  EXPECT_EQ(detect(text + kSjisText), (Detected{0, 0}));
  // An escape that begins in the window but ends after it does not count.
  std::string cut(29998, 'a');
  EXPECT_EQ(detect(cut + "\x1B$B"), (Detected{0, 0}));
  EXPECT_EQ(detect(cut.substr(1) + "\x1B$B"), (Detected{0, 4}));
}

TEST(DetectTextEncoding, CharacterCutByTheWindowKeepsItsEncoding) {
  auto filled = [](const std::string& body, std::size_t at, const std::string& tail) {
    std::string text = body;
    text.resize(at, 'a');
    return text + tail + std::string(10, 'a');
  };
  // Each body makes the other two validators fail at once, so the verdict
  // stands only while the cut character leaves its own validator valid.
  // UTF-8 (U+3020 stops Shift_JIS): a three-byte character with two bytes in
  // the window.
  const std::string utf8 = "\xE3\x80\xA0" + kUtf8Text;
  EXPECT_EQ(detect(filled(utf8, 29998, "\xE6\x97\xA5")), (Detected{0, 1}));
  EXPECT_EQ(detect(filled(utf8, 29996, "\xE6\x97\xFF")), (Detected{0, 0}));
  // Shift_JIS: a lead byte as the window's last byte.
  EXPECT_EQ(detect(filled(kSjisText, 29999, "\x93\xFA")), (Detected{0, 2}));
  EXPECT_EQ(detect(filled(kSjisText, 29998, "\x93\xFF")), (Detected{0, 0}));
  // EUC-JP (FD A1 stops Shift_JIS): a three-byte JIS X 0212 character with
  // two bytes in the window.
  const std::string euc = "\xFD\xA1" + kEucText;
  EXPECT_EQ(detect(filled(euc, 29998, "\x8F\xB0\xA1")), (Detected{0, 3}));
  EXPECT_EQ(detect(filled(euc, 29997, "\x8F\xB0\x21")), (Detected{0, 0}));
}

TEST(EncodingValidators, CountAcceptedBytesAndJudgeTheStop) {
  struct Case {
    const char* what;
    int (*validator)(const char*, int, int*);
    std::string bytes;
    int valid;
    int count;
  };
  const std::vector<Case> cases = {
      {"utf8 2-byte", utf8_valid_count, "a\xC3\xA9z", 1, 2},
      {"utf8 BOM", utf8_valid_count, "\xEF\xBB\xBFz", 1, 3},
      {"utf8 4-byte", utf8_valid_count, "\xF0\x9F\x98\x80z", 1, 4},
      {"utf8 bad continuation", utf8_valid_count, "\xC3\xA9\xC3zzzz", 0, 2},
      {"utf8 stop in the last 3", utf8_valid_count, "\xC3\xA9zz\xF8zz", 1, 2},
      {"utf8 stop 4 from the end", utf8_valid_count, "\xC3\xA9z\xF8zzz", 0, 2},
      {"sjis kana alone", sjis_valid_count, "\xB1\xB2z", 1, 0},
      {"sjis pairs", sjis_valid_count, "\x81\x40\xE0\xFC", 1, 4},
      {"sjis bad trail", sjis_valid_count, "\x81\x40\x81\x3Fz", 0, 2},
      {"sjis 0x80 byte", sjis_valid_count, "\x80zz", 0, 0},
      {"sjis lead cut", sjis_valid_count, "\x81\x40\x81", 1, 2},
      {"euc pair", euc_valid_count, "\xA4\xA2z", 1, 2},
      {"euc kana", euc_valid_count, "\x8E\xB1z", 1, 2},
      {"euc 0212", euc_valid_count, "\x8F\xB0\xA1z", 1, 3},
      {"euc kana out of range", euc_valid_count, "\x8E\xE0zzz", 0, 0},
      {"euc stop in the last 2", euc_valid_count, "\xA4\xA2z\x8F\xB0", 1, 2},
      {"euc stop 3 from the end", euc_valid_count, "\xA4\xA2\x8F\xB0z", 0, 2},
  };
  for (const Case& c : cases) {
    int count = -1;
    EXPECT_EQ(c.validator(c.bytes.data(), static_cast<int>(c.bytes.size()), &count), c.valid) << c.what;
    EXPECT_EQ(count, c.count) << c.what;
  }
}

TEST(SwapUtf16Bytes, SwapsWholeUnitsForBigEndianOnly) {
  char text[] = {'\x00', 'a', '\x30', '\x42', 'z'};
  swap_utf16_bytes(text, 5, kUtf16Little);
  EXPECT_EQ(std::string(text, 5), "\0a\x30\x42z"s);
  swap_utf16_bytes(text, 5, kUtf16Big);
  EXPECT_EQ(std::string(text, 5), "a\0\x42\x30z"s);
  swap_utf16_bytes(text, 0, kUtf16Big);
  EXPECT_EQ(std::string(text, 5), "a\0\x42\x30z"s);
}

// ---- UTF-16 text functions ----

TEST(Utf16Text, StripBom) {
  for (char16_t bom : {u'\uFEFF', u'\uFFFE'}) {
    char16_t text[] = {bom, u'a', 0};
    EXPECT_EQ(utf_strip_bom(text, 2), 1);
    EXPECT_EQ(text[0], 0);
  }
  char16_t plain[] = u"ab";
  EXPECT_EQ(utf_strip_bom(plain, 2), 0);
  EXPECT_EQ(plain[0], u'a');
}

TEST(Utf16Text, NormalizeCrToLfOnlyForAuto) {
  std::u16string text = u"a\rb\r\nc\r";
  utf_normalize_cr_to_lf(text.data(), static_cast<int>(text.size()), 0);
  EXPECT_EQ(text, u"a\rb\r\nc\r");
  utf_normalize_cr_to_lf(text.data(), static_cast<int>(text.size()), 3);
  EXPECT_EQ(text, u"a\nb\r\nc\n");
}

TEST(Utf16Text, MatchLooseFull) {
  struct Case {
    int flags;
    const char16_t* text;
    const char16_t* pattern;
    int result;
    int consumed;
  };
  const std::vector<Case> cases = {
      {0, u"/* x", u"/*", 0, 2},
      {0, u"a\tb", u"a b", 0, 3},
      {0, u"a \t b", u"a b", 0, 5},   // extra blanks after a matched blank
      {0, u"ab", u"a b", -1, 1},       // the pattern blank is not optional
      {0, u"REM x", u"rem", -1, 1},
      {4, u"REM x", u"rem", 0, 3},
      {0, u"x", u"", 0, 1},            // an empty pattern matches
      {0, u"", u"a", -1, 1},
      {0, u"ab", u"abc", -1, 2},
  };
  for (const Case& c : cases) {
    int consumed = -1;
    EXPECT_EQ(utf_match_loose_full(c.flags, c.text, c.pattern, &consumed), c.result);
    EXPECT_EQ(consumed, c.consumed);
  }
}

TEST(Utf16Text, ModnameGet) {
  struct Case {
    int mode;
    const char16_t* line;
    const char* keyword;
    std::u16string name;
  };
  const std::vector<Case> cases = {
      {0, u"aab x", "ab", u"x"},
      {1, u"  sub  Main(x) y", "Sub", u"Main(x)"},
      {0, u"  sub  Main(x)", "Sub", u""},
      {0, u"name \"My Name\" rest", "name", u"MyName"},
      {0, u"name \u65E5\u672C\r\nnext", "name", u"\u65E5\u672C"},
      {0, u"no keyword here", "name", u""},
      {0, u"name", "name", u""},
      {0, u"name x", "", u""},
      // The keyword is a CP932 definition text, widened before the search.
      {0, u"\u95A2\u6570 f1", "\x8A\xD6\x90\x94", u"f1"},
  };
  for (const Case& c : cases) {
    g_utf_pending_name[0] = u'?';
    EXPECT_EQ(utf_modname_get(c.mode, c.line, c.keyword), 0);
    EXPECT_EQ(std::u16string(g_utf_pending_name), c.name) << c.keyword;
  }
  // At most 255 units are taken.
  std::u16string long_line = u"k " + std::u16string(300, u'x');
  utf_modname_get(0, long_line.c_str(), "k");
  EXPECT_EQ(std::u16string(g_utf_pending_name), std::u16string(255, u'x'));
}

}  // namespace
