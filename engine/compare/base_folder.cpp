// The common base folders of the two sides. A slot is narrowed only at folder
// separators, so it always names a whole folder. The separator '/' is never
// the second byte of a double-byte character, so the byte walk below cuts
// the texts exactly where a walk over characters would.
#include "engine/compare/base_folder.h"

#include <cstring>

#include "config/fixed_text.h"
#include "platform/system.h"

base_folder_slot g_base_folders[2];

namespace {

bool valid_side(int side) { return side == 0 || side == 1; }

}  // namespace

int basefolder_add(int side, const char* folder) {
  if (!valid_side(side)) return -1;
  base_folder_slot& slot = g_base_folders[side];
  if (folder == nullptr) folder = "";
  constexpr char sep = platform::kPathSeparator;

  if (slot.text[0] == '\0') {
    if (slot.set == 0) {
      slot.length = static_cast<std::int32_t>(copy_cut(slot.text, folder));
      slot.set = 1;
    }
    return 0;
  }

  // Walk both texts while they agree, remembering the last separator that
  // both have: the slot is cut there unless a better boundary is found.
  const char* s = slot.text;
  int i = 0;
  int cut = -1;
  while (s[i] != '\0' && folder[i] != '\0' && s[i] == folder[i]) {
    if (s[i] == sep) cut = i;
    ++i;
  }
  if (folder[i] == '\0' && s[i] == sep) {
    cut = i;  // the folder is a parent of the slot
  } else if (s[i] == '\0' && (folder[i] == '\0' || folder[i] == sep)) {
    cut = i;  // the slot already is the folder or one of its parents
  }
  if (cut < 0) return 0;
  slot.text[cut] = '\0';
  slot.length = cut;
  return 0;
}

const char* basefolder_get(int side) {
  if (!valid_side(side)) return nullptr;
  return g_base_folders[side].text;
}

int basefolder_clear(int side) {
  if (!valid_side(side)) return -1;
  std::memset(&g_base_folders[side], 0, sizeof g_base_folders[side]);
  return 0;
}
