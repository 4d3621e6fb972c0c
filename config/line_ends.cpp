// Line ends by the line separation code (0 CR LF, 1 CR, 2 LF, 3 AUTO, where
// AUTO reads LF after a lone CR was turned into LF), masking a text while its
// lines stay, and the UTF-8 byte-order mark. All work in place. Cutting line
// ends also has a twin over UTF-16 units.
#include "config/text_utils.h"

#include <cstring>

#include "config/unit_find.h"

int is_line_end(const char* p, int code) {
  switch (code) {
    case 0:
      return (p[0] == '\r' && p[1] == '\n') ? 1 : 0;
    case 1:
      return p[0] == '\r' ? 1 : 0;
    case 2:
    case 3:
      return p[0] == '\n' ? 1 : 0;
    default:
      return -1;
  }
}

namespace {

// cut_line_end over bytes or 16-bit units.
template <class U>
void cut_line_ends(U* buffer, int length, int code) {
  if (code < 0 || code > 3 || length <= 0) return;
  const U end = code == 1 ? U('\r') : U('\n');
  const U first = code == 0 ? U('\r') : end;
  U* const stop = buffer + length;
  for (U* p = buffer; p < stop && (p = find_unit(p, static_cast<std::size_t>(stop - p), first)); ++p) {
    if (code != 0) {
      *p = U(0);
    } else if (p + 1 < stop && p[1] == U('\n')) {
      // Both units of the pair must lie inside the range.
      p[0] = U(0);
      p[1] = U(0);
      ++p;
    }
  }
}

}  // namespace

int cut_line_end(char* buffer, int length, int code) {
  cut_line_ends(buffer, length, code);
  return 0;
}

int utf_cut_line_end(char16_t* buffer, int length, int code) {
  cut_line_ends(buffer, length, code);
  return 0;
}

int normalize_cr_to_lf(char* buffer, int length, int code) {
  if (code != 3 || length <= 0) return 0;
  char* const end = buffer + length;
  for (char* p = buffer; (p = static_cast<char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p))));) {
    if (p + 1 < end && p[1] == '\n')
      p += 2;  // a CR LF pair stays whole
    else
      *p++ = '\n';
    if (p >= end) break;
  }
  return 0;
}

int mask_except_line_ends(char* buffer, char ch, int length) {
  for (int i = 0; i < length; ++i)
    if (buffer[i] != '\r' && buffer[i] != '\n') buffer[i] = ch;
  return 0;
}

int strip_utf8_bom(char* buffer) {
  auto* b = reinterpret_cast<unsigned char*>(buffer);
  // Tested byte by byte so that a shorter text is never read past its NUL.
  if (b[0] != 0xEF || b[1] != 0xBB || b[2] != 0xBF) return 0;
  b[0] = b[1] = b[2] = 0;
  return 1;
}
