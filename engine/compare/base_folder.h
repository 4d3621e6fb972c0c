// The common base folder of each side: the deepest folder that every folder
// registered on that side lies in. The main window and file registration
// narrow it as folders are registered and empty it with the list; the
// comparison table cuts it off the front of both sides' paths, so that the
// folder levels below the two bases line up when folder distances are
// measured.
#pragma once

#include <cstdint>

#include "config/settings_block.h"

struct base_folder_slot {
  char text[kPathSize];  // at most 521 bytes, never with the separator it was cut at
  std::int32_t length;   // bytes of text
  std::int32_t set;      // 1 once a folder was added; set and empty: the folders share no folder
};

// Slot 0 after change, slot 1 before change.
extern base_folder_slot g_base_folders[2];

// Narrows the side's base folder to the folder prefix it shares with folder
// (the first folder added is taken whole). Returns 0, or -1 for a side other
// than 0 and 1.
int basefolder_add(int side, const char* folder);
// The side's base folder text, or nullptr for a side other than 0 and 1.
const char* basefolder_get(int side);
// Empties the side's slot (text, length and flag). Returns 0, or -1 for a
// side other than 0 and 1.
int basefolder_clear(int side);
