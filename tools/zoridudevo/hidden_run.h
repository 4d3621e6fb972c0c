// The hidden run of the static-analysis tool ("/s"): reads the data file,
// analyses the row's record, writes the row's page into the output folder
// of the carried settings (made when missing) and appends its findings to
// the findings file there. A data file or record that cannot be analysed
// still gets a page that says why, as long as the data file's settings name
// the output folder: a page goes nowhere else. Whenever the run ends other
// than with kExitAnalysed it names its reason on standard error.
#pragma once

#include "tools/zoridudevo/data_reader.h"

// Exit codes of the tool.
constexpr int kExitAnalysed = 0;
constexpr int kExitNothingAnalysed = 1;  // refused arguments, an unreadable data file or record
constexpr int kExitPageNotWritten = 2;   // the page, the output folder or the findings could not be written
constexpr int kExitNoDisplay = 3;        // a window was asked for where no display shows one

// Runs the hidden run of the arguments. Returns one of the exit codes.
int hidden_run(const tool_arguments& args);
