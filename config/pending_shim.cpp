// TEMPORARY: stands in for definitions of branches not merged yet.
#include <cstring>

#include "config/pending_shim.h"
#include "config/text_utils.h"

char g_program_folder[kPathSize];

char* path_file_part(const char* path, char* out) {
  // Everything after the last '/', or the whole path when there is none; out must hold it.
  const char* s = std::strrchr(path, '/');
  std::strcpy(out, s ? s + 1 : path);
  return out;
}

int get_file_time(const char* path, platform::file_time* out) { return platform::last_write_time(path, out); }

int trim_copy(const char* source, char* target, int limit) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(source);
  std::size_t n = std::strlen(source);
  std::size_t s = 0;
  while (s < n && b[s] <= limit) ++s;
  while (n > s && b[n - 1] <= limit) --n;
  std::memcpy(target, source + s, n - s);
  target[n - s] = 0;
  return 0;
}
