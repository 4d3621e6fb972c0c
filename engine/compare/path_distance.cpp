// Folder distances between the two sides' paths. Paths are CP932 texts;
// they are widened so that names are compared as characters (a double-byte
// character is one unit) and folded so that ASCII case does not count.
#include "engine/compare/path_distance.h"

#include <cstring>
#include <string_view>

#include "config/path_join.h"
#include "engine/compare/base_folder.h"
#include "platform/codepage.h"
#include "platform/system.h"

namespace {

std::u16string widen(std::string_view text) {
  bool ascii = true;
  for (unsigned char c : text)
    if (c >= 0x80) {
      ascii = false;
      break;
    }
  std::u16string wide;
  if (ascii) {
    wide.assign(text.begin(), text.end());
  } else {
    wide = platform::cp932_to_utf16(text);
  }
  for (char16_t& c : wide)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return wide;
}

}  // namespace

path_parts split_record_path(int side, const char* path) {
  path_parts parts;
  char joined[kPathSize];
  path_join(side, path, joined, 0);
  const std::size_t length = std::strlen(joined);
  const int base = g_base_folders[side == 0 ? 0 : 1].length;
  // A path shorter than its base folder lies outside it: nothing is left.
  if (base < 0 || static_cast<std::size_t>(base) >= length) return parts;
  parts.empty = false;

  const std::u16string wide = widen(std::string_view(joined + base, length - static_cast<std::size_t>(base)));
  constexpr char16_t sep = static_cast<char16_t>(platform::kPathSeparator);
  const std::size_t last = wide.rfind(sep);
  if (last == std::u16string::npos) {
    parts.file = wide;
    return parts;
  }
  parts.file = wide.substr(last + 1);
  std::size_t pos = 0;
  while (pos < last && wide[pos] == sep) ++pos;
  if (pos >= last) return parts;
  for (;;) {
    const std::size_t next = wide.find(sep, pos);
    if (next == std::u16string::npos || next >= last) {
      parts.folders.push_back(wide.substr(pos, last - pos));
      break;
    }
    parts.folders.push_back(wide.substr(pos, next - pos));
    pos = next + 1;
  }
  return parts;
}

int path_distance(const char* path_a, const char* path_b, int* names_differ, int* depth) {
  const path_parts a = split_record_path(0, path_a);
  const path_parts b = split_record_path(1, path_b);
  return parts_distance(a.empty, a.file, a.folders, b.empty, b.file, b.folders,
                        [](const std::u16string& x, const std::u16string& y) { return x == y; }, names_differ,
                        depth);
}
