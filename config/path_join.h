// The root folders of the two file lists and the joining of a list row's
// text to its root: a module record's path is the row text of its file list,
// which is relative to the side's root folder when the list has one.
#pragma once

#include "config/settings_block.h"

// Root folders of the after-change (side 0) and before-change (side 1) file
// lists; empty when the list holds absolute paths. Set by file registration.
extern char g_after_root[kPathSize];
extern char g_before_root[kPathSize];

// Side 0 joins to g_after_root, any other side to g_before_root: out = root +
// "/" + name when the root is not empty and absolute is 0, else out = name.
// out holds kPathSize bytes. Returns 0, or -1 when the result does not fit
// (out is then empty, so that opening it fails instead of opening another file).
int path_join(int side, const char* name, char* out, int absolute);
