// The steps of the main window's runs, apart from the window: the count of
// one side and the compare of both (refusal of empty input, allocation of the
// result arrays, module cutting, counting or the rules, comparison table and
// line compare, the reports of failures and stops, the saved report and the
// static-analysis batch of an unattended run, and the release of the arrays),
// and the auto-execution run that fills the file lists from an
// auto-execution file and starts the run it names.
//
// What needs the window (enabling its actions, the result windows, file
// registration into its lists) is reached through RunHost and AutoRunHost.
// The program-wide switches of the window (batch run, "/na") are handed in
// by reference.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/settings_block.h"
#include "engine/compare/file_registration.h"
#include "engine/compare/name_rules.h"
#include "engine/count/code_conversion.h"
#include "platform/progress.h"

// The runs, numbered as the auto-execution [EXEMODE] names them.
enum run_action : int {
  kRunCompare = 1,
  kRunCountAfter = 2,
  kRunCountBefore = 3,
};

constexpr const char* kMsgNoAfterFiles = "Unable to count number of steps as no file after change.";
constexpr const char* kMsgNoBeforeFiles = "Unable to count number of steps as no file before change.";
constexpr const char* kMsgNoCompareFiles = "Unable to compare steps.";
constexpr const char* kMsgRuleFileBad = "The character string substitution data file is abnormal.";
constexpr const char* kMsgRunAborted = "Executed process was aborted.";
constexpr const char* kMsgAutoConfirm = "Automatically run. All right?";
constexpr const char* kIdleLabel = "Under suspension";

// What a run needs of the window it runs in.
class RunHost {
 public:
  virtual ~RunHost() = default;
  // Disables the actions for the run and enables Abort; after_enabled
  // reverses it.
  virtual void before_enabled() = 0;
  virtual void after_enabled() = 0;
  // An interactive run that succeeded: shows the result window of the action
  // modally over the result arrays (and does what follows its closing).
  virtual void show_results(int action) = 0;
};

struct run_context {
  platform::Progress* progress = nullptr;
  DEdEvar* conv = nullptr;
  namerule_list* rules = nullptr;  // the compare's string-replacement rules
  std::uint8_t* batch_run = nullptr;  // 1: save the report instead of showing it
  RunHost* host = nullptr;
};

// What the last auto-execution run came to, for the exit status of a program
// that ran it unattended. autoexec_run fills it, and run_action_steps records
// the result of every run in it. Texts are CP932.
struct autoexec_outcome {
  int file = 0;          // 0 no file named, -1 the file could not be opened, 1 read
  std::string name;      // the file's name
  int batch = 0;         // 1: the file names a result folder and "/na" was not given
  int lists_only = 0;    // 1: "/na", the lists were filled and nothing ran
  int action = 0;        // the run the file started (kRunCompare, ...), 0 none
  int result = 0;        // that run's result (run_action_steps)
  int reports = 0;       // the reports that its unattended end saved
  std::vector<std::string> report_names;  // and their names, as saved
  std::string failure;   // why the run failed, when it did
  // The values of the file that a path key needs but that are empty or too
  // long, each named with its key; the run was then not started.
  std::string value_failure;
  // Why the [SYSPATH] settings file (or a definition it registers) did not
  // load, when it did not; the defaults were loaded instead.
  std::string settings_failure;
  // Why the file's report was refused, when it was (an [RSLNAME] that
  // cannot name a report in the result folder, or the tag report that only
  // count results have asked of a compare): a batch run is then not
  // started, so that nothing is written.
  std::string report_refusal;
  // The registered definition files that did not load when the run started:
  // their languages were not counted.
  std::vector<std::string> lost_definitions;
  // What the registration of the file's paths and the run left out because
  // it could not be read, is no regular file or has a name the program
  // cannot hold (an unattended run names them on standard error).
  std::vector<left_out_path> left_out;
  // The paths among them that the file listed themselves and that are no
  // regular file (a pipe, a device): named once, they fail the run.
  int listed_uncounted = 0;
  // The rows that its static-analysis batch could not analyse, each with
  // why (an unattended run names them on standard error).
  std::vector<std::string> rows_not_analysed;
};
extern autoexec_outcome g_autoexec_outcome;

// The exit status of a program that ran an auto-execution file at start-up
// and why it is not 0. 0 when the file asked for a batch run (a result
// folder) and that run saved its reports, or when it asked for none and a
// display lets the user go on with the window; kExitRunFailed with *reason
// set when the file could not be opened, the batch run failed or saved no
// report, or, without a display, when nothing could be done unattended. A
// batch run, or any run without a display, also fails when its [SYSPATH]
// settings file did not load, a path value was empty or too long, a path it
// listed did not exist or could not be held, a file or folder it listed
// could not be read or counted, or a registered definition file did not load;
// a batch run also when its [RSLNAME] was refused.
constexpr int kExitRunFailed = 2;
int autoexec_exit_status(const autoexec_outcome& outcome, bool no_display, std::string* reason);

// The log label of each action ("Astepcnt1Execute", ...).
const char* run_action_label(int action);

// Runs one action over the file list rows of both sides (rows as held by the
// lists; they outlive the run's records). Messages follow the auto-execution
// [MSGMODE]: with 1 only a user's stop is shown; every box clears
// *batch_run. Returns 0 when the run finished (results shown, or saved and
// the static-analysis batch run), 1 when stopped by the user, -1 when the
// input was empty, -3 when the result arrays could not be had, -2 when an
// engine, the save or the static-analysis batch failed. The result, the
// reports saved and the reason of a failure go into g_autoexec_outcome.
int run_action_steps(int action, const std::vector<std::string>& after_rows,
                     const std::vector<std::string>& before_rows, run_context& ctx);

// What the auto-execution run needs of the window.
class AutoRunHost {
 public:
  virtual ~AutoRunHost() = default;
  virtual int row_count(int side) = 0;
  // Registers a path on a side as the window's SetAfterFileList /
  // SetBeforeFileList do (path: CP932, kPathSize bytes, changed in place).
  virtual int add_path(int side, char* path, int rows_before, int paths_given) = 0;
  // Refills the target-extension list from the loaded definitions.
  virtual void refill_definitions() = 0;
  // Starts a run action of the window (kRunCompare, ...).
  virtual void run(int action) = 0;
};

// The auto-execution run of file (the [AUTOEXEC] setting is copied into it
// when it is empty). from_menu 1 lets [AUTOSTOP] 1 ask before running.
// *batch_run is set while reading when the file names a result folder and
// *no_auto_run is 0; *no_auto_run (lists only) is cleared at the end.
// When a path key's value is empty or too long, nothing runs: the keys are
// logged and shown (unless [MSGMODE] is 1).
// When the [SYSPATH] settings file does not load, the defaults are loaded
// and a batch run is not started: it would save results of settings nobody
// asked for; nor is it when the file's [RSLNAME] was refused (it is
// logged). Returns 0 when there is no file, -1 when it cannot be opened,
// else the result of the closing log call. What it did goes into
// g_autoexec_outcome.
int autoexec_run(char (&file)[kPathSize], int from_menu, std::uint8_t* batch_run, std::uint8_t* no_auto_run,
                 AutoRunHost& host);
