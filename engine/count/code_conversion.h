// The code-conversion component: converts Japanese texts between
// ISO-2022-JP (JIS), Shift_JIS and EUC-JP by the arithmetic mapping of JIS X
// 0208 row/cell pairs, with the half-width kana rules that apply before a
// Shift_JIS text is converted to JIS or EUC-JP. The program's own texts are
// Shift_JIS (CP932): module names and compared lines of EUC-JP and
// ISO-2022-JP files are converted to it, and keywords are converted from it
// to a file's encoding before they are searched. UTF-8 is not handled here
// (see platform/codepage.h).
//
// One instance sits on the main window and one on the count result window;
// the engines receive it as an argument. Every conversion takes a text and
// gives a new one; none fails. The component also offers %-encoding, Base64
// and MIME encoded words, which the program itself does not use.
#pragma once

#include <string>
#include <string_view>

// The escape that ends a double-byte run in JIS output.
enum TJisByteCodeType { btAscii = 0, btRoman = 1 };  // ESC ( B, ESC ( J

// What happens to half-width kana before Shift_JIS becomes JIS or EUC-JP.
enum TJisKanaConvType {
  ktNone = 0,        // kept as they are
  ktZenWithDaku = 1,  // full-width, a following voiced mark merged (HanToZen)
  ktZenSepaDaku = 2,  // full-width, marks as separate characters (HanToZen2)
};

class DEdEvar {
 public:
  DEdEvar() = default;
  virtual ~DEdEvar() = default;

  TJisByteCodeType JisByteCodeType = btAscii;
  TJisKanaConvType JisKanaConvType = ktZenWithDaku;

  // ISO-2022-JP to Shift_JIS. ESC $ B (and the older ESC $ @) start a
  // double-byte run, ESC ( B and ESC ( J end it; the escapes are dropped. A
  // lone last byte of a run is dropped; other escapes are copied as bytes.
  std::string JisToSJis(std::string_view text) const;
  // EUC-JP to Shift_JIS: a byte 0xA1-0xFE and the one after it become a pair;
  // 0x8E and a half-width kana byte become that byte; others are copied.
  std::string EucToSJis(std::string_view text) const;
  // Shift_JIS to ISO-2022-JP, after the half-width kana rule; every
  // double-byte run is enclosed in ESC $ B and the escape of JisByteCodeType.
  std::string SJisToJis(std::string_view text) const;
  // Shift_JIS to EUC-JP, after the half-width kana rule; a half-width kana
  // byte left becomes 0x8E and the byte.
  std::string SJisToEuc(std::string_view text) const;

  // The Shift_JIS pair of a JIS X 0208 pair; empty when the first byte lies
  // outside 0x21-0x7E.
  static std::string Jis_SJis(unsigned char c1, unsigned char c2);
  // The JIS X 0208 pair of a Shift_JIS pair.
  static std::string SJis_Jis(unsigned char s1, unsigned char s2);

  static bool IsHanKana(unsigned char b);     // 0xA1-0xDF
  static bool IsEuc(unsigned char b);         // 0xA1-0xFE
  static bool IsDakuten(unsigned char b);     // kana taking a voiced mark
  static bool IsHanDakuten(unsigned char b);  // kana taking a semi-voiced mark

  // Half-width katakana to full-width; a voiced or semi-voiced mark after a
  // letter that takes it is merged into the letter.
  std::string HanToZen(std::string_view text) const;
  // Half-width katakana to full-width, each byte by itself.
  std::string HanToZen2(std::string_view text) const;

  // %-encoding: every byte but letters, digits and - . _ ~ becomes %XX.
  std::string WebEncode(std::string_view text) const;
  // Decodes %XX; a % not followed by two hex digits stays.
  std::string WebDecode(std::string_view text) const;
  // Base64 with '=' padding.
  std::string B64Encode(std::string_view text) const;
  // Base64 decoding; characters outside the alphabet are skipped and '='
  // ends the data.
  std::string B64Decode(std::string_view text) const;
  // "=?ISO-2022-JP?B?" + Base64 of the JIS form of a Shift_JIS text + "?=".
  std::string MIMEHeaderEncode(std::string_view text) const;
  // Decodes every ISO-2022-JP B encoded word to Shift_JIS (blanks between
  // two encoded words are dropped); other text is copied.
  std::string MIMEHeaderDecode(std::string_view text) const;

  // The value of a hex digit (either case), -1 for another character.
  static int Hex2Int(char c);
  // The upper-case hex digit of 0-15.
  static char Int2Hex(int value);
  // The value of a Base64 digit, -1 for another character.
  static int B642Int(char c);
  // The Base64 digit of 0-63.
  static char Int2B64(int value);

 private:
  // The kana rule of JisKanaConvType applied to a Shift_JIS text.
  std::string apply_kana_rule(std::string_view text) const;
};
