// The hidden run of the static-analysis tool ("/s"): reads the data file,
// analyses the row's record, writes the row's page into the output folder
// (made when missing) and appends its findings to the findings file there.
// A data file that cannot be read, or a record that cannot be analysed,
// still gets a page that says why, so that the program's batch always finds
// one page per row.
#pragma once

#include "tools/zoridudevo/data_reader.h"

// Exit codes of the tool.
constexpr int kExitAnalysed = 0;
constexpr int kExitNothingAnalysed = 1;  // the page says why (no page for refused arguments)
constexpr int kExitPageNotWritten = 2;

// Runs the hidden run of the arguments. Returns one of the exit codes.
int hidden_run(const tool_arguments& args);
