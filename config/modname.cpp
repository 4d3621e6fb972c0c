// The name that follows a keyword on a script-start line: module cutting
// names its next record with it. A double-quoted name may hold blanks, which
// are left out of it.
#include "config/byte_class.h"
#include "config/text_utils.h"

char g_pending_name[256];

namespace {

inline bool ends_line(unsigned char c) { return c == 0 || c == '\r' || c == '\n'; }

}  // namespace

int modname_get(int mode, const char* line, const char* keyword) {
  constexpr int kMaxName = static_cast<int>(sizeof g_pending_name) - 1;
  int taken = 0;
  g_pending_name[0] = '\0';
  const auto* l = reinterpret_cast<const unsigned char*>(line ? line : "");
  const auto* k = reinterpret_cast<const unsigned char*>(keyword ? keyword : "");
  if (k[0] == 0) return 0;  // no keyword: no name

  // The first occurrence of the keyword within the line; a partial match
  // restarts one byte after where it began.
  const bool ignore_case = mode == 1;
  std::size_t after = 0;
  bool found = false;
  for (std::size_t s = 0; !ends_line(l[s]) && !found; ++s) {
    std::size_t i = 0;
    while (k[i] != 0 && !ends_line(l[s + i]) &&
           (ignore_case ? bytes::fold(l[s + i]) == bytes::fold(k[i]) : l[s + i] == k[i]))
      ++i;
    if (k[i] == 0) {
      found = true;
      after = s + i;
    }
  }
  if (!found) return 0;

  int quotes = 0;
  for (std::size_t i = after; !ends_line(l[i]); ++i) {
    const unsigned char c = l[i];
    if (bytes::is_space_tab(c)) {
      if (taken > 0 && quotes == 0) break;
    } else if (c == '"') {
      if (++quotes == 2) break;
    } else if (taken < kMaxName) {
      g_pending_name[taken++] = static_cast<char>(c);
    }
  }
  g_pending_name[taken] = '\0';
  return 0;
}
