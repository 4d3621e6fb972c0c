// Conversions through glibc iconv. Every conversion goes through UTF-32 so
// that an invalid source sequence (replaced by U+FFFD, one byte skipped) and a
// character the target lacks (replaced by '?') are told apart and handled as
// the Windows conversions handle them. The descriptors are opened once per
// thread and reused.
#include "platform/codepage.h"

#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <stdexcept>

namespace platform {

namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

constexpr char32_t kReplacement = 0xFFFD;

// Decodes bytes of the named encoding into UTF-32; invalid or truncated
// sequences become U+FFFD with one byte skipped.
// A sequence that does not convert is replaced and stepped over by one
// `step` bytes: 1 for byte encodings, 2 for UTF-16, so that a lone surrogate
// never shifts the rest of the text into the other byte order.
std::u32string decode(const Converter& cv, const char* src, std::size_t len, bool* lossless,
                      std::size_t step = 1) {
  std::u32string out;
  out.reserve(len);
  iconv(cv.get(), nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(src);
  std::size_t in_left = len;
  char32_t chunk[512];
  while (in_left > 0) {
    char* o = reinterpret_cast<char*>(chunk);
    std::size_t o_left = sizeof chunk;
    std::size_t r = iconv(cv.get(), &in, &in_left, &o, &o_left);
    out.append(chunk, (sizeof chunk - o_left) / sizeof(char32_t));
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // EILSEQ or EINVAL: replace one byte (one UTF-16 unit) and go on.
      out.push_back(kReplacement);
      if (lossless) *lossless = false;
      const std::size_t skip = std::min(step, in_left);
      in += skip;
      in_left -= skip;
      iconv(cv.get(), nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

// Encodes UTF-32 into the named encoding; unmappable characters become '?'
// (in the target's width).
std::string encode(const Converter& cv, const std::u32string& text, std::string_view question,
                   bool* lossless) {
  std::string out;
  out.reserve(text.size() * 2);
  iconv(cv.get(), nullptr, nullptr, nullptr, nullptr);
  char* in = reinterpret_cast<char*>(const_cast<char32_t*>(text.data()));
  std::size_t in_left = text.size() * sizeof(char32_t);
  char chunk[2048];
  while (in_left > 0) {
    char* o = chunk;
    std::size_t o_left = sizeof chunk;
    std::size_t r = iconv(cv.get(), &in, &in_left, &o, &o_left);
    out.append(chunk, sizeof chunk - o_left);
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      if (reinterpret_cast<const char32_t*>(in)[0] != kReplacement && lossless) *lossless = false;
      out.append(question);
      in += sizeof(char32_t);
      in_left -= sizeof(char32_t);
      iconv(cv.get(), nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

const Converter& conv(int which) {
  thread_local Converter from_utf8("UTF-32LE", "UTF-8");
  thread_local Converter from_cp932("UTF-32LE", "CP932");
  thread_local Converter from_utf16le("UTF-32LE", "UTF-16LE");
  thread_local Converter from_utf16be("UTF-32LE", "UTF-16BE");
  thread_local Converter to_cp932("CP932", "UTF-32LE");
  thread_local Converter to_utf8("UTF-8", "UTF-32LE");
  thread_local Converter to_utf16("UTF-16LE", "UTF-32LE");
  switch (which) {
    case 0: return from_utf8;
    case 1: return from_cp932;
    case 2: return from_utf16le;
    case 3: return from_utf16be;
    case 4: return to_cp932;
    case 5: return to_utf8;
    default: return to_utf16;
  }
}

bool is_ascii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

bool is_utf8(std::string_view text) {
  if (is_ascii(text)) return true;
  bool valid = true;
  decode(conv(0), text.data(), text.size(), &valid);
  return valid;
}

bool is_cp932(std::string_view text) {
  if (is_ascii(text)) return true;
  bool valid = true;
  decode(conv(1), text.data(), text.size(), &valid);
  return valid;
}

std::string utf8_to_cp932(std::string_view text, bool* lossless) {
  if (lossless) *lossless = true;
  if (is_ascii(text)) return std::string(text);
  std::u32string u = decode(conv(0), text.data(), text.size(), lossless);
  return encode(conv(4), u, "?", lossless);
}

std::string cp932_to_utf8(std::string_view text, bool* lossless) {
  if (lossless) *lossless = true;
  if (is_ascii(text)) return std::string(text);
  std::u32string u = decode(conv(1), text.data(), text.size(), lossless);
  return encode(conv(5), u, "?", nullptr);
}

std::string utf16_to_cp932(const unsigned char* bytes, std::size_t units, bool big_endian,
                           bool* lossless) {
  if (lossless) *lossless = true;
  std::u32string u =
      decode(conv(big_endian ? 3 : 2), reinterpret_cast<const char*>(bytes), units * 2, lossless, 2);
  return encode(conv(4), u, "?", lossless);
}

namespace {

std::u16string to_utf16(const std::u32string& u) {
  std::string bytes = encode(conv(6), u, std::string_view("?\0", 2), nullptr);
  std::u16string out(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                   (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  return out;
}

// For every BMP unit the unit that its CP932 form converts back to, or the
// unit itself when CP932 lacks the character.
std::u16string cp932_form_table() {
  std::u16string table(0x10000, u'\0');
  for (std::size_t u = 0; u < table.size(); ++u) table[u] = static_cast<char16_t>(u);
  const Converter& to = conv(4);
  std::string bytes;                // the CP932 forms of the characters CP932 holds, in order
  std::u16string held;              // those characters
  for (char32_t c = 1; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    char32_t in_char = c;
    char* in = reinterpret_cast<char*>(&in_char);
    std::size_t in_left = sizeof in_char;
    char form[8];
    char* o = form;
    std::size_t o_left = sizeof form;
    iconv(to.get(), nullptr, nullptr, nullptr, nullptr);
    if (iconv(to.get(), &in, &in_left, &o, &o_left) == static_cast<std::size_t>(-1)) continue;
    bytes.append(form, sizeof form - o_left);
    held.push_back(static_cast<char16_t>(c));
  }
  const std::u32string back = decode(conv(1), bytes.data(), bytes.size(), nullptr);
  // Every CP932 character converts back to one character; anything else
  // would misalign the two lists, so the table then stays as it is.
  if (back.size() != held.size()) return table;
  for (std::size_t i = 0; i < held.size(); ++i)
    if (back[i] < 0x10000) table[held[i]] = static_cast<char16_t>(back[i]);
  return table;
}

}  // namespace

std::u16string cp932_to_utf16(std::string_view text) {
  return to_utf16(decode(conv(1), text.data(), text.size(), nullptr));
}

std::u16string utf8_to_utf16(std::string_view text) {
  return to_utf16(decode(conv(0), text.data(), text.size(), nullptr));
}

void fold_utf16_to_cp932_form(char16_t* units, std::size_t count) {
  static const std::u16string table = cp932_form_table();
  for (std::size_t i = 0; i < count; ++i) units[i] = table[units[i]];
}

}  // namespace platform
