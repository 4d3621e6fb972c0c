// Name comparisons: finding a loaded language definition by its name, the
// [NOADDFILE] test of a file name, and text comparisons under the case
// settings. Case folding is ASCII only ("a".."z" to "A".."Z").
#include <cstring>

#include "config/byte_class.h"
#include "config/lang_def.h"
#include "config/settings_block.h"
#include "config/text_utils.h"

namespace {

// Clamps EXTFILE_COUNT to 0..kMaxLangDefs, so a stray stored value cannot make the loops index
// past g_lang_defs.
int loaded_count() {
  const int n = g_sys_settings.extfile_count;
  return n < 0 ? 0 : (n > kMaxLangDefs ? kMaxLangDefs : n);
}

// Equal ignoring ASCII case, where the record field holds at most size bytes
// (NUL-terminated when shorter).
bool field_equals_nocase(const char* field, std::size_t size, const char* name) {
  const auto* f = reinterpret_cast<const unsigned char*>(field);
  const auto* n = reinterpret_cast<const unsigned char*>(name);
  std::size_t i = 0;
  for (; i < size && f[i] != 0; ++i)
    if (bytes::fold(f[i]) != bytes::fold(n[i])) return false;
  // The name must end where the field ends. Field "ab" against name "abc" stops at i = 2 and fails
  // on 'c'. Field "abc" against "ab" fails inside the loop on 'c' against NUL.
  return n[i] == 0;
}

int compare_bytes(const char* a, const char* b, bool ignore_case) {
  const auto* x = reinterpret_cast<const unsigned char*>(a ? a : "");
  const auto* y = reinterpret_cast<const unsigned char*>(b ? b : "");
  for (;; ++x, ++y) {
    const int cx = ignore_case ? bytes::fold(*x) : *x;
    const int cy = ignore_case ? bytes::fold(*y) : *y;
    // Null reads as the empty string. Returns the difference of the first unequal (folded) bytes,
    // and 0 only when both texts end together.
    if (cx != cy || cx == 0) return cx - cy;
  }
}

}  // namespace

int edt_find_by_name(const char* name) {
  if (name == nullptr) name = "";
  const int count = loaded_count();
  for (int i = 0; i < count; ++i)
    if (field_equals_nocase(g_lang_defs[i].name, sizeof g_lang_defs[i].name, name)) return i;
  return -1;
}

int edt_match_noaddfile(const char* path, int slot) {
  if (path == nullptr || slot < 0 || slot >= loaded_count()) return -1;
  const char* sep = std::strrchr(path, platform::kPathSeparator);
  const char* file_name = sep ? sep + 1 : path;
  const lang_def& def = g_lang_defs[slot];
  const int count = def.noaddfile_count < 0 ? 0 : (def.noaddfile_count > 8 ? 8 : def.noaddfile_count);
  for (int i = 0; i < count; ++i) {
    // A list entry may fill its field with no NUL, so it is copied into a buffer one byte longer
    // and terminated.
    char entry[sizeof def.noaddfiles[0] + 1];
    std::memcpy(entry, def.noaddfiles[i], sizeof def.noaddfiles[i]);
    entry[sizeof def.noaddfiles[i]] = '\0';
    // Mode 0 lets the entry occur anywhere in the file name, case ignored, and the folder part is
    // never tested. Returns the first matching entry's index.
    if (find_nocase(0, file_name, entry) != nullptr) return i;
  }
  return -1;
}

int str_compare_striflg(const char* a, const char* b) {
  return compare_bytes(a, b, g_sys_settings.striflg == 1);
}

int str_compare_mode(const char* a, const char* b, int mode) { return compare_bytes(a, b, mode == 1); }

int wstr_compare(const char16_t* a, const char16_t* b) {
  if (a == nullptr) a = u"";
  if (b == nullptr) b = u"";
  std::size_t la = 0, lb = 0;
  while (a[la] != 0) ++la;
  while (b[lb] != 0) ++lb;
  // Texts of different length return 1 whichever is longer; only equal lengths give an ordered,
  // ASCII-folded difference.
  if (la != lb) return 1;
  for (std::size_t i = 0; i < la; ++i) {
    const int x = (a[i] >= u'a' && a[i] <= u'z') ? a[i] - u'a' + u'A' : a[i];
    const int y = (b[i] >= u'a' && b[i] <= u'z') ? b[i] - u'a' + u'A' : b[i];
    if (x != y) return x - y;
  }
  return 0;
}
