// Source-file size, whole-file read and extension.
#include "engine/count/source_file.h"

#include <cstdio>
#include <cstring>

#include "platform/file_io.h"

long long file_size(const char* path) { return platform::file_size_of(path); }

int read_file(const char* path, long long size, char* buffer) {
  std::FILE* f = platform::open_file(path, "rb");
  if (f == nullptr) return -2;
  // A size of 0 or below reads nothing, and want and got both stay 0, so the call succeeds.
  std::size_t want = size > 0 ? static_cast<std::size_t>(size) : 0;
  std::size_t got = want > 0 ? std::fread(buffer, 1, want, f) : 0;
  platform::close_file(f);
  return got == want ? 0 : -3;
}

const char* file_ext(const char* path) {
  if (path == nullptr) return nullptr;
  // Only '/' separates folders, so a dot in a folder name is never taken: "src.v1/readme" gives
  // null.
  const char* name = std::strrchr(path, '/');
  name = name ? name + 1 : path;
  const char* dot = std::strrchr(name, '.');
  if (dot == nullptr || dot[1] == '\0') return nullptr;
  return dot + 1;
}
