// The conversions of DEdEvar. Shift_JIS double-byte characters are found by
// CP932's lead-byte test; JIS X 0208 pairs map to Shift_JIS pairs by the
// usual arithmetic (two JIS rows per Shift_JIS lead byte).
#include "engine/count/code_conversion.h"

#include <cstddef>

#include "platform/codepage.h"

namespace {

using byte = unsigned char;

// Reads a byte as unsigned, so tests against values from 0x80 hold whether char is signed or not.
byte at(std::string_view s, std::size_t i) { return static_cast<byte>(s[i]); }

void put2(std::string& out, int a, int b) {
  out.push_back(static_cast<char>(a));
  out.push_back(static_cast<char>(b));
}

// Full-width Shift_JIS form of the half-width katakana 0xA1-0xDF (JIS X 0201
// to JIS X 0208), as lead and trail byte.
constexpr unsigned short kZenKana[63] = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342,  // A1-A8
    0x8344, 0x8346, 0x8348, 0x8383, 0x8385, 0x8387, 0x8362, 0x815B,  // A9-B0
    0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A, 0x834C, 0x834E,  // B1-B8
    0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E,  // B9-C0
    0x8360, 0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B, 0x836C,  // C1-C8
    0x836D, 0x836E, 0x8371, 0x8374, 0x8377, 0x837A, 0x837D, 0x837E,  // C9-D0
    0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389, 0x838A,  // D1-D8
    0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x814B,          // D9-DF
};

// HanToZen merges these into the letter before them; HanToZen2 converts them through kZenKana like
// any other half-width kana.
constexpr byte kVoicedMark = 0xDE;
constexpr byte kSemiVoicedMark = 0xDF;

// The byte must lie in 0xA1-0xDF, giving an index 0-62 into the 63 entries; 0xDF, for example,
// reads the last one.
void put_zen(std::string& out, byte kana) {
  const unsigned short z = kZenKana[kana - 0xA1];
  put2(out, z >> 8, z & 0xFF);
}

void put_escape(std::string& out, TJisByteCodeType type) {
  out += type == btRoman ? "\x1B(J" : "\x1B(B";
}

constexpr char kB64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Only ASCII letters are folded to upper case, on both sides; false when the word would run past
// the text's end.
bool starts_with_nocase(std::string_view text, std::size_t pos, std::string_view word) {
  if (pos + word.size() > text.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k) {
    char a = text[pos + k], b = word[k];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 0x20);
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 0x20);
    if (a != b) return false;
  }
  return true;
}

}  // namespace

// ---- byte classes and pair mappings ----

bool DEdEvar::IsHanKana(unsigned char b) { return b >= 0xA1 && b <= 0xDF; }
bool DEdEvar::IsEuc(unsigned char b) { return b >= 0xA1 && b <= 0xFE; }
bool DEdEvar::IsDakuten(unsigned char b) {
  return (b >= 0xB6 && b <= 0xC4) || (b >= 0xCA && b <= 0xCE) || b == 0xB3;
}
bool DEdEvar::IsHanDakuten(unsigned char b) { return b >= 0xCA && b <= 0xCE; }

// Two JIS rows share one Shift_JIS lead byte: an odd first byte takes trails 0x40-0x9E skipping
// 0x7F, an even one trails 0x9F-0xFC. Example: 0x30 0x21 gives lead (0x0F >> 1) + 0x81 = 0x88 and,
// being even, trail 0x21 + 0x7E = 0x9F.
std::string DEdEvar::Jis_SJis(unsigned char c1, unsigned char c2) {
  if (c1 < 0x21 || c1 > 0x7E) return {};
  int s1 = ((c1 - 0x21) >> 1) + 0x81;
  // Leads past 0x9F jump over 0xA0-0xDF, the half-width kana bytes: first byte 0x5F gives 0xA0,
  // moved to 0xE0.
  if (s1 > 0x9F) s1 += 0x40;
  int s2;
  if (c1 & 1) {
    s2 = c2 + 0x1F;
    if (s2 >= 0x7F) ++s2;
  } else {
    s2 = c2 + 0x7E;
  }
  std::string out;
  put2(out, s1 & 0xFF, s2 & 0xFF);
  return out;
}

// Undoes Jis_SJis, leads from 0xE0 first closing the 0x40 gap: 0x88 0x9F gives row (0x88 - 0x81) *
// 2 + 0x21 = 0x2F, raised to 0x30 as the trail is at least 0x9F, and cell 0x9F - 0x7E = 0x21.
std::string DEdEvar::SJis_Jis(unsigned char s1, unsigned char s2) {
  int lead = s1 >= 0xE0 ? s1 - 0x40 : s1;
  int c1 = (lead - 0x81) * 2 + 0x21;
  int c2;
  if (s2 >= 0x9F) {
    ++c1;
    c2 = s2 - 0x7E;
  } else {
    c2 = s2 - 0x1F;
    // Trails from 0x80 sit one higher because 0x7F is never a trail, so one more is taken off.
    if (s2 >= 0x80) --c2;
  }
  std::string out;
  put2(out, c1 & 0xFF, c2 & 0xFF);
  return out;
}

// ---- half-width kana ----

std::string DEdEvar::HanToZen(std::string_view text) const {
  std::string out;
  out.reserve(text.size() * 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const byte b = at(text, i);
    // A lead byte and its trail are copied as one pair, so the trail is never read as kana; a lead
    // byte as the last byte is judged alone.
    if (platform::is_cp932_lead(b) && i + 1 < text.size()) {
      out.push_back(text[i]);
      out.push_back(text[++i]);
      continue;
    }
    if (!IsHanKana(b)) {
      out.push_back(text[i]);
      continue;
    }
    const unsigned short z = kZenKana[b - 0xA1];
    const int lead = z >> 8;
    const int trail = z & 0xFF;
    const byte next = i + 1 < text.size() ? at(text, i + 1) : 0;
    if (next == kVoicedMark && IsDakuten(b)) {
      // Merging writes the voiced form as trail + 1 (semi-voiced as trail + 2) and consumes the
      // mark; a letter IsDakuten admits whose entry lies outside these ranges, other than U, takes
      // the plain put2, and its mark is converted next round as its own character.
      if ((trail >= 0x4A && trail <= 0x67) || (trail >= 0x6E && trail <= 0x7A)) {
        put2(out, lead, trail + 1);
        ++i;
        continue;
      }
      if (lead == 0x83 && trail == 0x45) {  // U with a voiced mark: VU
        put2(out, 0x83, 0x94);
        ++i;
        continue;
      }
    } else if (next == kSemiVoicedMark && IsHanDakuten(b) && trail >= 0x6E && trail <= 0x7A) {
      put2(out, lead, trail + 2);
      ++i;
      continue;
    }
    put2(out, lead, trail);
  }
  return out;
}

std::string DEdEvar::HanToZen2(std::string_view text) const {
  std::string out;
  out.reserve(text.size() * 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const byte b = at(text, i);
    if (platform::is_cp932_lead(b) && i + 1 < text.size()) {
      out.push_back(text[i]);
      out.push_back(text[++i]);
    } else if (IsHanKana(b)) {
      put_zen(out, b);
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string DEdEvar::apply_kana_rule(std::string_view text) const {
  switch (JisKanaConvType) {
    case ktZenWithDaku: return HanToZen(text);
    case ktZenSepaDaku: return HanToZen2(text);
    default: return std::string(text);
  }
}

// ---- the four conversions ----

std::string DEdEvar::JisToSJis(std::string_view text) const {
  std::string out;
  out.reserve(text.size());
  bool kanji = false;
  std::size_t i = 0;
  while (i < text.size()) {
    // An escape is recognised only with all three bytes present; any other ESC sequence is copied
    // byte by byte.
    if (text[i] == '\x1B' && i + 2 < text.size()) {
      const std::string_view esc = text.substr(i, 3);
      if (esc == "\x1B$B" || esc == "\x1B$@") {
        kanji = true;
        i += 3;
        continue;
      }
      if (esc == "\x1B(B" || esc == "\x1B(J") {
        kanji = false;
        i += 3;
        continue;
      }
    }
    if (kanji) {
      // A pair whose first byte lies outside 0x21-0x7E adds nothing, as Jis_SJis returns empty.
      if (i + 1 < text.size()) out += Jis_SJis(at(text, i), at(text, i + 1));
      i += 2;  // a lone last byte is dropped
    } else {
      out.push_back(text[i]);
      ++i;
    }
  }
  return out;
}

std::string DEdEvar::EucToSJis(std::string_view text) const {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const byte b = at(text, i);
    if (IsEuc(b) && i + 1 < text.size()) {
      // Taking 0x80 off both bytes gives the JIS pair: 0xB0 0xA1 becomes 0x30 0x21, then 0x88
      // 0x9F.
      out += Jis_SJis(static_cast<byte>(b - 0x80), static_cast<byte>(at(text, i + 1) - 0x80));
      ++i;
    } else if (b == 0x8E && i + 1 < text.size() && IsHanKana(at(text, i + 1))) {
      // The 0x8E prefix is dropped; the kana byte is already a single Shift_JIS byte.
      out.push_back(text[++i]);
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string DEdEvar::SJisToJis(std::string_view source) const {
  // The kana rule runs first, so with ktNone half-width kana pass through as single bytes inside
  // the single-byte runs.
  const std::string text = apply_kana_rule(source);
  std::string out;
  out.reserve(text.size() + 8);
  bool kanji = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const byte b = static_cast<byte>(text[i]);
    if (platform::is_cp932_lead(b) && i + 1 < text.size()) {
      // ESC $ B is written only on entering a double-byte run: A, a pair, B gives A ESC $ B pair
      // ESC ( B B.
      if (!kanji) out += "\x1B$B";
      kanji = true;
      out += SJis_Jis(b, static_cast<byte>(text[++i]));
    } else {
      if (kanji) put_escape(out, JisByteCodeType);
      kanji = false;
      out.push_back(text[i]);
    }
  }
  if (kanji) put_escape(out, JisByteCodeType);
  return out;
}

std::string DEdEvar::SJisToEuc(std::string_view source) const {
  const std::string text = apply_kana_rule(source);
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const byte b = static_cast<byte>(text[i]);
    if (platform::is_cp932_lead(b) && i + 1 < text.size()) {
      const std::string jis = SJis_Jis(b, static_cast<byte>(text[++i]));
      // EUC-JP sets the high bit of both JIS bytes, the reverse of EucToSJis.
      put2(out, (static_cast<byte>(jis[0]) + 0x80) & 0xFF, (static_cast<byte>(jis[1]) + 0x80) & 0xFF);
    } else if (IsHanKana(b)) {
      out.push_back('\x8E');
      out.push_back(text[i]);
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// ---- digits ----

int DEdEvar::Hex2Int(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

char DEdEvar::Int2Hex(int value) { return "0123456789ABCDEF"[value & 0x0F]; }

int DEdEvar::B642Int(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Masks to six bits, which lets B64Encode pass shifted values unmasked.
char DEdEvar::Int2B64(int value) { return kB64Digits[value & 0x3F]; }

// ---- %-encoding, Base64, MIME ----

std::string DEdEvar::WebEncode(std::string_view text) const {
  std::string out;
  out.reserve(text.size() * 3);
  for (char c : text) {
    const byte b = static_cast<byte>(c);
    // Works byte by byte, so each byte of a double-byte character becomes its own %XX; a blank,
    // 0x20, becomes %20.
    const bool keep = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                      b == '-' || b == '.' || b == '_' || b == '~';
    if (keep) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(Int2Hex(b >> 4));
      out.push_back(Int2Hex(b & 0x0F));
    }
  }
  return out;
}

std::string DEdEvar::WebDecode(std::string_view text) const {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An invalid escape copies the % alone and reads the following characters as ordinary text.
    if (text[i] == '%' && i + 2 < text.size() && Hex2Int(text[i + 1]) >= 0 &&
        Hex2Int(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(Hex2Int(text[i + 1]) * 16 + Hex2Int(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string DEdEvar::B64Encode(std::string_view text) const {
  std::string out;
  out.reserve((text.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < text.size(); i += 3) {
    const unsigned v = (at(text, i) << 16) | (at(text, i + 1) << 8) | at(text, i + 2);
    out.push_back(Int2B64(v >> 18));
    out.push_back(Int2B64(v >> 12));
    out.push_back(Int2B64(v >> 6));
    out.push_back(Int2B64(v));
  }
  const std::size_t rest = text.size() - i;
  if (rest > 0) {
    // One byte left gives two digits and ==, two give three and =: 0x4D alone makes v 0x4D0000,
    // digits 19 and 16, so TQ==.
    const unsigned v = (at(text, i) << 16) | (rest > 1 ? at(text, i + 1) << 8 : 0);
    out.push_back(Int2B64(v >> 18));
    out.push_back(Int2B64(v >> 12));
    out.push_back(rest > 1 ? Int2B64(v >> 6) : '=');
    out.push_back('=');
  }
  return out;
}

std::string DEdEvar::B64Decode(std::string_view text) const {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  unsigned v = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=') break;
    const int d = B642Int(c);
    if (d < 0) continue;
    // Only the low bits of v are read, a byte taken as soon as eight bits wait; bits left at the
    // end are dropped. TQ== gives twelve bits 1232, byte (1232 >> 4) & 0xFF = 0x4D, then = stops.
    v = (v << 6) | static_cast<unsigned>(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((v >> bits) & 0xFF));
    }
  }
  return out;
}

std::string DEdEvar::MIMEHeaderEncode(std::string_view text) const {
  return "=?ISO-2022-JP?B?" + B64Encode(SJisToJis(text)) + "?=";
}

std::string DEdEvar::MIMEHeaderDecode(std::string_view text) const {
  constexpr std::string_view kPrefix = "=?ISO-2022-JP?B?";
  std::string out;
  std::size_t i = 0;
  std::size_t pending_blank = std::string::npos;  // blanks after an encoded word
  bool after_word = false;
  while (i < text.size()) {
    // The prefix is matched in any letter case; one with no ?= after it is copied as plain text.
    if (starts_with_nocase(text, i, kPrefix)) {
      const std::size_t data = i + kPrefix.size();
      const std::size_t close = text.find("?=", data);
      if (close != std::string_view::npos) {
        // pending_blank marks where blanks after the last word began in out; a second word cuts
        // them off, so only blanks between two words vanish.
        if (after_word && pending_blank != std::string::npos) out.resize(pending_blank);
        out += JisToSJis(B64Decode(text.substr(data, close - data)));
        i = close + 2;
        after_word = true;
        pending_blank = std::string::npos;
        continue;
      }
    }
    const char c = text[i];
    if (after_word && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
      if (pending_blank == std::string::npos) pending_blank = out.size();
    } else {
      // Any other character ends the run, so blanks before text are kept.
      after_word = false;
      pending_blank = std::string::npos;
    }
    out.push_back(c);
    ++i;
  }
  return out;
}
