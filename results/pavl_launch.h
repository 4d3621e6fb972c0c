// Starting and ending the static-analysis tool: its command lines, the
// visible launch on one result, the hidden launch of one batch row that is
// waited for, closing a tool still running before the next launch, and
// ending it at the program's exit. The tool is the executable
// kStaticAnalysisTool in the program folder, started with the program folder
// as its working folder; the process started last is kept in g_pavl_process.
//
// Under "/ml" (several instances of the program) a tool still running from
// an earlier launch is ended at once; otherwise it is asked to close and
// given up to 30 s.
#pragma once

#include <string>

#include "platform/process.h"

// The longest a batch row's tool may run before it is ended.
constexpr int kPavlWaitMs = 60000;
// The longest a tool asked to close is waited for.
constexpr int kPavlCloseWaitMs = 30000;
// The pause after a tool asked to close has ended or the time was up.
constexpr int kPavlCloseSettleMs = 200;

// The tool's full path: program folder + "/" + kStaticAnalysisTool.
std::string pavl_tool_path();
// 1 when the tool's executable can be opened for reading, else 0.
int pavl_tool_present();

// The command line of the visible launch on the current data file:
// "/exec /f<data file>", with " /r" before "/f" when shift is not 0, and
// "/ml " in front under "/ml". A data file name holding blanks is quoted.
std::string pavl_command_line(int shift);
// The command line of one batch row: "/exec /s /n%08d /p<subfolder>
// /f<data file>" (no "/p" part for an empty or null subfolder), "/ml " in
// front under "/ml".
std::string pavl_batch_command_line(int row, const char* subfolder);

// Ends an earlier launch, then starts the tool for the current data file
// with pavl_command_line(shift) and keeps its process. Does not wait; a tool
// that does not start is not reported. pump runs while an earlier tool is
// waited for. Returns 0.
int pavl_launch(int shift, const platform::WaitPump& pump = {});

// Ends an earlier launch, starts the tool for batch row number row (1-based
// position in its array) and waits for it up to the batch wait limit, then
// pumps once. A tool still running then is ended. The process is let go of
// in every case. The tool's standard error goes into a file of the TEMP
// folder, removed afterwards. When the row was not analysed (the tool could
// not be started or ended other than with 0), *failure (when given) gets
// why: the first line that the tool wrote on standard error, else its exit
// status; it is emptied otherwise. Returns 0 when it ended or could not be
// started, -1 when it ran past the limit.
int pavl_launch_wait(int row, const char* subfolder, const platform::WaitPump& pump = {},
                     std::string* failure = nullptr);

// When a tool process is kept: asks it to close and waits (pumping) up to
// 30 s for it to end, pauses 0.2 s when it had been running, then lets go of
// it. Returns 0.
int pavl_close(const platform::WaitPump& pump = {});

// Ends a kept tool process at once and forgets it (the program's exit).
// Returns 0.
int pavl_terminate();

// Sets the batch wait limit in ms (kPavlWaitMs unless changed) and returns
// the previous one; tests shorten it.
int pavl_set_wait_limit(int ms);
