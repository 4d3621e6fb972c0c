// Loading a settings file together with every language definition that it
// registers, and reporting what failed: in the log always, in a message box
// unless quiet.
#pragma once

// Loads the settings file (null or empty: the default file); when that
// fails, logs and shows "System file is invalid." with the file's path on a
// line of its own, and loads no definition.
// Otherwise loads every registered definition; when one fails, logs and shows
// "A part of extension information file is invalid.". Returns -1 for the
// settings file, the definitions' non-zero load result, or 0.
int load_sysext(const char* path, int quiet);
