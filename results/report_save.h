// Saving a report: run the writer that the report kind selects for count or
// compare results into a temporary file beside the target, which replaces
// the target only when every write and the close succeeded, so a failed
// save keeps the report that was there. The rows to write are the ones
// marked before the call. A caller whose save did not succeed runs
// report_save_failed, which tells the user.
#pragma once

#include <string>

class DEdEvar;

// Writes the marked records of the current side as report kind (result_kind
// 0..10; any other kind leaves an empty file). Returns 0; -1 when the file
// cannot be created; -2 when a write (or the final flush) failed, with the
// target as it was before the save.
int save_count_report(int kind, const char* file_name, DEdEvar* conv);
// Writes the marked comparison rows; kind 3 (tag file) and kinds outside
// 0..10 leave an empty file and return 0. auto_flag 1 (auto-execution saves)
// lets the module-level writers add the "Result comparison" column. Returns
// as save_count_report.
int save_compare_report(int kind, const char* file_name, DEdEvar* conv, int auto_flag);

// Saves a new report of an unattended run under name (kPathSize bytes, from
// make_result_file_name) as save_count_report / save_compare_report do, but
// never replacing anything: the finished report takes the name in one step
// while nothing holds it, so that the name never holds less than the whole
// report. Where something took the name meanwhile, the report goes under the
// next free name (next_result_file_name), which replaces name. Returns 0;
// -1 when no temporary file can be created beside it; -2 when a write or
// the placing failed (nothing is left under any name).
int save_new_count_report(int kind, char* name, DEdEvar* conv);
int save_new_compare_report(int kind, char* name, DEdEvar* conv, int auto_flag);

// Why the last report save failed: the system's reason ("No space left on
// device", "File name too long" ...) or what the save refused; empty after
// one that succeeded.
const std::string& report_save_failure();

// What a caller does with a save result other than 0: logs "Unable to save
// the file." with log_label when one is given and shows the message unless
// quiet is 1, with the file and why on its next line (in the log as its
// extra part). The file is left as the save left it: unchanged, as the save
// never replaces it with a failed report. Returns -1.
int report_save_failed(const char* file_name, int result, int quiet, const char* log_label);
