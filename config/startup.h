// Start-up facts that every relative file name hangs on: the program folder,
// the folder of temporary files, the "/ml" switch of the command line and the
// help file path. They are fixed once, before any window exists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config/settings_block.h"

// The static-analysis tool's executable in the program folder.
constexpr const char* kStaticAnalysisTool = "zoridudevo";

// The folder of the running executable without a trailing '/' (empty for an
// executable in the root folder).
extern char g_program_folder[kPathSize];
// The folder of temporary files: the value of TEMP in CP932 when it is set
// and CP932 can hold it; else g_program_folder itself (not a copy) when the
// user may write there, else the user's private folder (private_folder.h),
// and g_program_folder when there is none.
extern const char* g_temp_folder;
// 1 when the command line holds "/ml": the default settings file is not saved
// before another one is loaded, nor the keyword history.
extern std::int16_t g_ml_mode;

// Sets g_ml_mode to 1 when any parameter after the program's own path equals
// "/ml" ignoring ASCII case (the whole parameter), else to 0. Returns 0.
int parse_command_line(int argc, const char* const* argv);

// Sets g_program_folder to everything before the last '/' of exe_path (empty
// when the folder does not fit the buffer or the path has no '/'). Returns 0.
int set_program_folder_from(const char* exe_path);

// Mode 0: sets g_program_folder from the executable's path, g_temp_folder,
// clears the static-analysis data-file name and process, and sets
// g_default_sysfile = 1; a write past the file-size limit fails from now on
// instead of ending the program, and the saves that a killed run left are
// settled: their temporary files are removed (also those in the program
// folder that no journal names), and a file cut by an in-place save gets its
// old contents back (see startup_save_notes); the static-analysis hand-off
// files that killed runs left in the TEMP folder and nothing holds are
// removed (startup_handoff_notes). Any other mode does nothing.
// Returns 0.
int init_folders(int mode);

// What settling the saves of killed runs restored or kept, one CP932 line
// each, for the user to be told (standard error, the log).
const std::vector<std::string>& startup_save_notes();

// The static-analysis hand-off files (data files, error files) that a run
// which was killed left in the TEMP folder and that the start removed, one
// CP932 line each, for the log.
const std::vector<std::string>& startup_handoff_notes();

// out = program folder + "/vidazudor.oza", or empty when that does not fit in
// size bytes. Returns 0.
int help_file_path(char* out, std::size_t size);
