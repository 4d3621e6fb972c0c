// Loading a settings file together with every language definition that it
// registers, and reporting what failed: in the log always, in a message box
// unless quiet.
#pragma once

#include <string>

// Loads the settings file (null or empty: the default file); when that
// fails, logs and shows "System file is invalid." with the file's path on a
// line of its own, and loads no definition.
// A definitions list whose count disagrees with its paths is told in the
// log and on standard error (never in a box: nothing needs an answer).
// Otherwise loads every registered definition; when one fails, logs and shows
// "A part of extension information file is invalid." with, on a line each,
// the files that failed and why (edt_take_failures), and keeps those lines
// in g_definition_failures. Returns -1 for the settings file, -2 for a
// definition, or 0.
int load_sysext(const char* path, int quiet);

constexpr const char* kMsgDefinitionsInvalid = "A part of extension information file is invalid.";

// The files that the last load_sysext that loaded its settings file could not
// load, one line each as edt_take_failures gives them; empty when none.
extern std::string g_definition_failures;
