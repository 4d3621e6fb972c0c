/*
 * These tests check the DEdEvar converter between Shift_JIS, EUC-JP and ISO-2022-JP, along with
 * its half-width kana rules, digit helpers, Base64, percent encoding and MIME header words. glibc
 * iconv serves as the oracle. jis_x0208_rows walks the row and cell grid through EUC-JP to
 * UTF-32LE and on to SHIFT_JIS, collecting each row as three parallel strings. The tests compare
 * every pair and every row against these strings. Shift_JIS expectations are written as readable
 * UTF-8 literals and converted through the platform codepage. Each test builds its own DEdEvar, so
 * kana or escape settings changed in one test do not reach another.
 */
#include "engine/count/code_conversion.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <iconv.h>
#include <optional>
#include <string>
#include <vector>

#include "platform/codepage.h"

namespace {

// glibc iconv as the oracle: the whole text converted, or nothing when any
// part of it does not convert.
std::optional<std::string> glibc_convert(const char* to, const char* from, const std::string& text) {
  // iconv_open signals failure with (iconv_t)-1, and that becomes nullopt just as a failed
  // conversion does.
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // Four bytes per input byte covers UTF-32 output from one-byte text. The extra 16 bytes leave
  // room for escapes.
  std::string out(text.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  char* o = out.data();
  std::size_t o_left = out.size();
  std::size_t r = iconv(cd, &in, &in_left, &o, &o_left);
  // The call with null input writes the closing shift sequence, so ISO-2022-JP output returns to
  // its initial state at the end. It is skipped when the first call already failed.
  if (r != static_cast<std::size_t>(-1)) r = iconv(cd, nullptr, nullptr, &o, &o_left);
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1)) return std::nullopt;
  // o_left counts the unused tail of the buffer, and that tail is trimmed off.
  out.resize(out.size() - o_left);
  return out;
}

std::string sjis(const char* utf8) { return platform::utf8_to_cp932(utf8); }

// Every JIS X 0208 character, row by row, as glibc's EUC-JP and Shift_JIS
// (both built on the same JIS X 0208 table) give it.
struct Row {
  std::string euc, sjis, utf32;
};

// EUC-JP bytes are the row and cell with the high bit set. Cells the first conversion rejects are
// skipped as unassigned. An assigned cell that SHIFT_JIS cannot take fails the test but is left
// out of the row. Rows without any characters are dropped.
std::vector<Row> jis_x0208_rows(int* characters) {
  std::vector<Row> rows;
  *characters = 0;
  for (int r = 0x21; r <= 0x7E; ++r) {
    Row row;
    for (int c = 0x21; c <= 0x7E; ++c) {
      const std::string euc{static_cast<char>(r | 0x80), static_cast<char>(c | 0x80)};
      auto u = glibc_convert("UTF-32LE", "EUC-JP", euc);
      if (!u) continue;  // unassigned
      auto s = glibc_convert("SHIFT_JIS", "UTF-32LE", *u);
      EXPECT_TRUE(s.has_value()) << std::hex << r << c;
      if (!s) continue;
      row.euc += euc;
      row.sjis += *s;
      row.utf32 += *u;
      ++*characters;
    }
    if (!row.euc.empty()) rows.push_back(row);
  }
  return rows;
}

TEST(CodeConversion, EveryJisX0208CharacterMatchesGlibc) {
  int characters = 0;
  const std::vector<Row> rows = jis_x0208_rows(&characters);
  // This lower bound stops an iconv that lacks most of the table from passing with little tested.
  ASSERT_GE(characters, 6879);
  DEdEvar conv;
  for (const Row& row : rows) {
    // Pair by pair, so that a mismatch names its character.
    for (std::size_t i = 0; i < row.euc.size(); i += 2) {
      const std::string euc = row.euc.substr(i, 2);
      const std::string sj = row.sjis.substr(i, 2);
      ASSERT_EQ(conv.EucToSJis(euc), sj);
      ASSERT_EQ(conv.SJisToEuc(sj), euc);
      // Clearing the high bit of each EUC byte gives the seven-bit row and cell that Jis_SJis
      // takes.
      ASSERT_EQ(DEdEvar::Jis_SJis(euc[0] & 0x7F, euc[1] & 0x7F), sj);
    }
    // ISO-2022-JP: each row as one run between ASCII letters.
    std::string utf32 = std::string("a\0\0\0", 4) + row.utf32 + std::string("b\0\0\0", 4);
    auto jis = glibc_convert("ISO-2022-JP", "UTF-32LE", utf32);
    ASSERT_TRUE(jis.has_value());
    const std::string text = "a" + row.sjis + "b";
    EXPECT_EQ(conv.SJisToJis(text), *jis);
    EXPECT_EQ(conv.JisToSJis(*jis), text);
  }
}

TEST(CodeConversion, JisRunsAndEscapes) {
  DEdEvar conv;
  const std::string nihon = sjis("日本");
  EXPECT_EQ(conv.SJisToJis("abc"), "abc");
  // A text that ends inside a run gets the closing escape at its end.
  EXPECT_EQ(conv.SJisToJis(nihon), "\x1B$BF|K\\\x1B(B");
  EXPECT_EQ(conv.SJisToJis("x" + nihon + "y" + nihon), "x\x1B$BF|K\\\x1B(By\x1B$BF|K\\\x1B(B");
  // With btRoman, the closing escape differs from the default btAscii one, as the two expected
  // strings show.
  conv.JisByteCodeType = btRoman;
  EXPECT_EQ(conv.SJisToJis(nihon + "y"), "\x1B$BF|K\\\x1B(Jy");

  // Without an ESC byte, "$B" is ordinary text.
  EXPECT_EQ(conv.JisToSJis("plain text $B"), "plain text $B");
  EXPECT_EQ(conv.JisToSJis("\x1B$BF|K\\\x1B(Jy"), nihon + "y");
  EXPECT_EQ(conv.JisToSJis("\x1B$BF|K"), nihon.substr(0, 2));  // lone last byte dropped
  EXPECT_EQ(conv.JisToSJis("\x1B$@F|\x1B(B"), nihon.substr(0, 2));  // the 1978 set
  EXPECT_EQ(conv.JisToSJis("a\x1B(Ib"), "a\x1B(Ib");  // other escapes stay as bytes
  // Row bytes outside 0x21..0x7E give an empty result.
  EXPECT_EQ(DEdEvar::Jis_SJis(0x20, 0x21), "");
  EXPECT_EQ(DEdEvar::Jis_SJis(0x7F, 0x21), "");
  EXPECT_EQ(DEdEvar::SJis_Jis(0x88, 0x9F), "\x30\x21");
}

TEST(CodeConversion, EucKanaAndLoneBytes) {
  DEdEvar conv;
  // A 0x8E prefix followed by a kana byte collapses to that single byte. A 0x8E at the end of the
  // text is kept as it is.
  EXPECT_EQ(conv.EucToSJis("a\x8E\xB6z"), "a\xB6z");
  EXPECT_EQ(conv.EucToSJis("a\x8E"), "a\x8E");
  EXPECT_EQ(conv.EucToSJis("a\xA4"), "a\xA4");  // a lead byte without its pair
  // ktNone keeps half-width kana half-width. EUC-JP gives the kana its 0x8E prefix, while the JIS
  // output leaves the byte untouched.
  conv.JisKanaConvType = ktNone;
  EXPECT_EQ(conv.SJisToEuc("a\xB6z"), "a\x8E\xB6z");
  EXPECT_EQ(conv.SJisToJis("a\xB6z"), "a\xB6z");
}

TEST(CodeConversion, HalfWidthKanaBecomeFullWidth) {
  std::string half;
  // Bytes 0xA1 to 0xDF are all 63 half-width kana.
  for (int b = 0xA1; b <= 0xDF; ++b) half.push_back(static_cast<char>(b));
  const std::string full = sjis(
      "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
      "ハヒフヘホマミムメモヤユヨラリルレロワン゛゜");
  DEdEvar conv;
  EXPECT_EQ(conv.HanToZen2(half), full);
  EXPECT_EQ(conv.HanToZen(half), full);  // no letter in the row takes a mark

  struct Case {
    const char* half;  // UTF-8 of the half-width text
    const char* with_daku;
    const char* sepa_daku;
  };
  // HanToZen merges a following mark into the voiced or semi-voiced letter when such a letter
  // exists. HanToZen2 always keeps the mark as a separate character. A mark with no letter to
  // merge with, a leading mark and a second mark all stay as separate marks.
  const std::vector<Case> cases = {
      {"ｶﾞ", "ガ", "カ゛"},   {"ﾄﾞ", "ド", "ト゛"},   {"ﾂﾞ", "ヅ", "ツ゛"},
      {"ﾊﾞﾋﾟ", "バピ", "ハ゛ヒ゜"}, {"ﾎﾟ", "ポ", "ホ゜"}, {"ｳﾞ", "ヴ", "ウ゛"},
      {"ｱﾞ", "ア゛", "ア゛"}, {"ﾏﾟ", "マ゜", "マ゜"}, {"ｶﾟ", "カ゜", "カ゜"},
      {"ﾞｶ", "゛カ", "゛カ"}, {"ｶﾞﾞ", "ガ゛", "カ゛゛"},
      // A double-byte character whose trail byte lies in 0xA1-0xDF stays.
      {"いｶ", "いカ", "いカ"}, {"abc", "abc", "abc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(conv.HanToZen(sjis(c.half)), sjis(c.with_daku)) << c.half;
    EXPECT_EQ(conv.HanToZen2(sjis(c.half)), sjis(c.sepa_daku)) << c.half;
  }
}

TEST(CodeConversion, KanaRuleRunsBeforeJisAndEuc) {
  DEdEvar conv;  // the defaults: btAscii, ktZenWithDaku
  EXPECT_EQ(conv.JisByteCodeType, btAscii);
  EXPECT_EQ(conv.JisKanaConvType, ktZenWithDaku);
  const std::string keyword = sjis("ｶﾞｲﾄﾞ");
  // The kana rule is applied before the code conversion. The half-width keyword therefore reaches
  // EUC-JP and ISO-2022-JP as full-width letters with merged marks.
  EXPECT_EQ(conv.SJisToEuc(keyword), *glibc_convert("EUC-JP", "UTF-8", "ガイド"));
  EXPECT_EQ(conv.SJisToJis(keyword), *glibc_convert("ISO-2022-JP", "UTF-8", "ガイド"));
  conv.JisKanaConvType = ktZenSepaDaku;
  EXPECT_EQ(conv.SJisToEuc(keyword), *glibc_convert("EUC-JP", "UTF-8", "カ゛イト゛"));
}

TEST(CodeConversion, DigitFunctions) {
  // Hex2Int accepts both letter cases and returns -1 for a non-digit. Int2Hex produces upper case.
  EXPECT_EQ(DEdEvar::Hex2Int('0'), 0);
  EXPECT_EQ(DEdEvar::Hex2Int('f'), 15);
  EXPECT_EQ(DEdEvar::Hex2Int('F'), 15);
  EXPECT_EQ(DEdEvar::Hex2Int('g'), -1);
  EXPECT_EQ(DEdEvar::Int2Hex(10), 'A');
  EXPECT_EQ(DEdEvar::B642Int('A'), 0);
  EXPECT_EQ(DEdEvar::B642Int('/'), 63);
  EXPECT_EQ(DEdEvar::B642Int('='), -1);
  // Every value from 0 to 63 must survive encoding and decoding as a Base64 digit.
  for (int v = 0; v < 64; ++v) EXPECT_EQ(DEdEvar::B642Int(DEdEvar::Int2B64(v)), v);
}

TEST(CodeConversion, Base64) {
  DEdEvar conv;
  const std::vector<std::pair<std::string, std::string>> vectors = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
  for (const auto& [plain, coded] : vectors) {
    EXPECT_EQ(conv.B64Encode(plain), coded);
    EXPECT_EQ(conv.B64Decode(coded), plain);
  }
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(conv.B64Decode(conv.B64Encode(all)), all);
  // The decoder skips a CR LF inside the coded text.
  EXPECT_EQ(conv.B64Decode("Zm9v\r\nYmFy"), "foobar");
}

TEST(CodeConversion, WebEncoding) {
  DEdEvar conv;
  // Letters and "-._~" stay as they are. A space and '/' become percent escapes with upper-case
  // hex.
  EXPECT_EQ(conv.WebEncode("a b/c-d.e_f~"), "a%20b%2Fc-d.e_f~");
  const std::string text = "x=1&y=" + sjis("日本") + "%";
  EXPECT_EQ(conv.WebEncode(sjis("日")), "%93%FA");
  EXPECT_EQ(conv.WebDecode(conv.WebEncode(text)), text);
  // Lower-case hex is decoded. A bad escape or a cut-off one is left as the original bytes.
  EXPECT_EQ(conv.WebDecode("%4a%zz%4"), "J%zz%4");
}

TEST(CodeConversion, MimeHeader) {
  DEdEvar conv;
  const std::string subject = sjis("日本語の件名");
  const std::string word = conv.MIMEHeaderEncode(subject);
  EXPECT_EQ(word, "=?ISO-2022-JP?B?" + conv.B64Encode(conv.SJisToJis(subject)) + "?=");
  EXPECT_EQ(conv.MIMEHeaderDecode(word), subject);
  // Blanks between two encoded words are dropped; other text is kept.
  const std::string a = conv.MIMEHeaderEncode(sjis("日本"));
  const std::string b = conv.MIMEHeaderEncode(sjis("語"));
  std::string lower = b;
  // The first 16 characters are the word's prefix. Replacing them with lower case checks that the
  // prefix is matched without regard to case.
  lower.replace(0, 16, "=?iso-2022-jp?b?");
  EXPECT_EQ(conv.MIMEHeaderDecode("Subject: " + a + " \r\n " + lower + " end"),
            "Subject: " + sjis("日本語") + " end");
  // A word without its closing "?=" is returned unchanged.
  EXPECT_EQ(conv.MIMEHeaderDecode("=?ISO-2022-JP?B?broken"), "=?ISO-2022-JP?B?broken");
}

}  // namespace
