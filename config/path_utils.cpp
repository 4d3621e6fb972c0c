// Splitting paths into folder and file parts, trimming trailing separators
// and reading a file's last-write time. The separator is '/'; scans step over
// double-byte characters, so the second byte of one is never taken for a
// separator.
#include <cstring>

#include "config/byte_class.h"
#include "config/text_utils.h"

namespace {

constexpr char kSep = platform::kPathSeparator;

// The last separator of the path outside double-byte characters, or null.
const char* last_separator(const char* path) {
  const auto* s = reinterpret_cast<const unsigned char*>(path);
  const char* found = nullptr;
  for (std::size_t i = 0; s[i] != 0; ++i) {
    if (bytes::is_lead(s[i]) && s[i + 1] != 0)
      ++i;
    else if (s[i] == kSep)
      found = path + i;
  }
  return found;
}

// Copies n bytes and a NUL; out may be the path itself.
char* put(char* out, const char* from, std::size_t n) {
  std::memmove(out, from, n);
  out[n] = '\0';
  return out;
}

}  // namespace

char* path_file_part(const char* path, char* out) {
  if (path == nullptr) return put(out, "", 0);
  const char* sep = last_separator(path);
  const char* name = sep ? sep + 1 : path;
  return put(out, name, std::strlen(name));
}

char* path_folder_part(const char* path, char* out) {
  const char* sep = path ? last_separator(path) : nullptr;
  if (sep == nullptr) return put(out, "", 0);
  std::size_t n = static_cast<std::size_t>(sep - path) + 1;
  // The root's separator, and one that ends a run of separators, stay.
  if (sep != path && sep[-1] != kSep) --n;
  return put(out, path, n);
}

char* strip_trailing_backslash(char* path) {
  if (path == nullptr) return path;
  const auto* s = reinterpret_cast<const unsigned char*>(path);
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t run = kNone;  // start of the separators that end the text
  for (std::size_t i = 0; s[i] != 0; ++i) {
    if (bytes::is_lead(s[i]) && s[i + 1] != 0) {
      ++i;
      run = kNone;
    } else if (s[i] == kSep) {
      if (run == kNone) run = i;
    } else {
      run = kNone;
    }
  }
  if (run != kNone) path[run == 0 ? 1 : run] = '\0';  // a lone root stays
  return path;
}

int get_file_time(const char* path, platform::file_time* out) {
  return platform::last_write_time(path, out);
}
