// The static-analysis batch: the static-analysis tool run hidden over the
// marked records of the current side (mode 0) or the marked comparison rows
// (mode 1), one launch after the other, each waited for; the tool writes one
// result page per row, named by the row's number, into the output folder of
// the settings block ([OUTPATH]), or into a dated subfolder of it. The batch
// stops before its next row when the progress window's Cancel calls
// pavl_batch_stop(1) or the engines' stop flag is set; both take effect
// through the pumps of the loop.
//
// It lives beside the engines because it answers their stop flag; the data
// file and the launches it uses belong to results/.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/progress.h"

// Texts the callers show for the batch's results -3, -2 and -1 (-4 has its
// own text, pavl_batch_message).
constexpr const char* kMsgPavlFolderFailed = "Can't create destination folder result of Pavlen-lumo!.";
constexpr const char* kMsgPavlAborted = "Executed process was aborted.";
constexpr const char* kMsgPavlFailed = "Unable to execute Pavlen-lumo!.";
// An unattended run's [PAVLAUTO] that has no [PAVLPATH] to write into.
constexpr const char* kMsgPavlNoFolder =
    "[PAVLAUTO] asks for Pavlen-lumo!, but [PAVLPATH] names no result folder for it (none, or one longer than 521 "
    "bytes).";

// 0 count (records of the current side), 1 compare (comparison rows).
extern std::int32_t g_pavl_batch_mode;
// Rows of the batch: the number of marked rows, the progress bar's maximum.
extern std::int32_t g_pavl_total;
// 0 running, 1 stop requested, 2 a loop stopped on the request.
extern std::int32_t g_pavl_stop;
// The rows of the last batch that were not analysed, each as "row N: " and
// why (the data file could not be written, the tool could not be started or
// ended other than with 0), in the order they ran.
extern std::vector<std::string> g_pavl_rows_failed;

// Prepares a batch of the mode over rows marked rows.
void pavl_batch_set(int mode, int rows);
// Sets g_pavl_stop (the progress window's Cancel passes 1).
void pavl_batch_stop(int value);

// Runs the prepared batch. auto_flag 1 (an auto-execution run) hands the
// tool [PAVLPATH] as its output folder for the duration and makes the dated
// subfolder when the effective [PAVLAUTO] is 2; auto_flag 0 makes it when
// [MKPAVLDIR] is 1. The subfolder is named by the run's report time stamp in
// an auto-execution run when one is set, else by the current time
// "yyyymmdd_hhnnss". Returns 0 when every row ran and was analysed, or the
// batch was cancelled with every row so far analysed; -4 when a row was not
// analysed (g_pavl_rows_failed names them) and nothing worse happened; -1
// when a row's tool ran past the wait limit; -2 when the engines' stop flag
// is set (auto_flag 0 clears it first, so that only a stop asked for while
// the batch runs ends it); -3 when the subfolder cannot be made (the output
// folder has 493 characters or more, or the subfolder exists or cannot be
// created), before any row runs.
int pavl_batch_run(platform::Progress& progress, int auto_flag);

// The batch loops over the records of the current side and over the
// comparison rows: for each marked row, in array order, the progress shows
// its place among the marked rows, the row becomes the current record(s),
// the data file is written and the tool is run for the row's 1-based number
// in its array; a row whose data file cannot be written is not handed to
// the tool. A row not analysed is added to g_pavl_rows_failed. Return 0 at
// the end or on a stop request, -1 when a row's tool ran past the wait
// limit.
int pavl_count_run(platform::Progress& progress, const char* subfolder, int auto_flag);
int pavl_compare_run(platform::Progress& progress, const char* subfolder, int auto_flag);

// The text for a batch result: -3, -2, -1, and for -4 "n of m rows could not
// be analysed." with the first row's reason on the next line; empty for any
// other.
std::string pavl_batch_message(int result);
