// Joining a file list's row text to the side's root folder.
#include "config/path_join.h"

#include <cstring>

#include "platform/system.h"

char g_after_root[kPathSize];
char g_before_root[kPathSize];

int path_join(int side, const char* name, char* out, int absolute) {
  if (name == nullptr) name = "";
  const char* root = side == 0 ? g_after_root : g_before_root;
  const bool join = root[0] != '\0' && absolute == 0;
  // root_len counts the separator added after the root: root "src" and name "a.c" give 4 + 3 = 7
  // bytes, which fit with the NUL.
  const std::size_t root_len = join ? std::strlen(root) + 1 : 0;
  const std::size_t name_len = std::strlen(name);
  // Using >= keeps one byte for the terminating NUL.
  if (root_len + name_len >= kPathSize) {
    out[0] = '\0';
    return -1;
  }
  if (join) {
    std::memcpy(out, root, root_len - 1);
    out[root_len - 1] = platform::kPathSeparator;
  }
  std::memcpy(out + root_len, name, name_len + 1);
  return 0;
}
