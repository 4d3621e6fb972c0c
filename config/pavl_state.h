// The two facts of the static-analysis hand-off that live for the whole
// program: the name of the current data file handed to the tool and the
// tool process last started. Start-up clears them; the hand-off keeps them;
// every count or compare run deletes the data file when it ends, and the
// program's exit ends a tool still running.
#pragma once

#include "config/settings_block.h"
#include "platform/process.h"

// Prefixes of the hand-off files in the TEMP folder: the data file, and the
// file that takes the tool's standard error in a batch. Each is locked while
// in use; a start removes the ones that a killed run left.
constexpr const char* kPavlDataFilePrefix = "Pa_";
constexpr const char* kPavlErrorsFilePrefix = "Pe_";
// What a data file begins with (no NUL).
inline constexpr char kPavlDataFileMagic[12] = {'P', 'a', 'v', 'l', 'D', 'a', 't', '1', '6', '8', 'r', '1'};

// Full name of the current data file, empty when there is none.
extern char g_pavl_data_name[kPathSize];
// The tool process last started and not yet let go of, or kNoProcess.
extern platform::process_id g_pavl_process;
