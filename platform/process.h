// Other programs: starting one with a command line (the static-analysis tool,
// the configured editors), opening a document or link in the program the
// desktop associates with it, waiting for a started program with a time
// limit, asking it to end and ending it at once. Everything goes through one
// installed implementation of Processes, so that tests can put a fake in
// place of real programs; the default one spawns real processes.
//
// A command line is split into arguments the way the Windows runtime splits
// one (blanks separate, double quotes group, backslashes escape only a
// quote), so that the texts the program builds for its tools and editors
// reach them as the same arguments. Texts are CP932 and reach the operating
// system as UTF-8.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// A process this program started; kNoProcess stands for none.
using process_id = long;
constexpr process_id kNoProcess = 0;

// Called now and then while a wait goes on (one pump of the message queue).
using WaitPump = std::function<void()>;

// The arguments that a command line stands for: blanks and tabs separate
// arguments outside double quotes; a double quote opens or closes a quoted
// part and is not copied ("" inside a quoted part is one literal quote); 2n
// backslashes before a quote give n backslashes and the quote acts, 2n+1 give
// n backslashes and a literal quote; other backslashes are copied as they
// are. A null or blank line gives no argument.
std::vector<std::string> split_command_line(const char* command_line);

// The text that split_command_line reads back (once the launch has turned
// it into UTF-8) as the one argument arg, a CP932 text: arg
// itself when it holds no blank, tab or double quote and is not empty, else
// arg in double quotes with its quotes (and the backslashes before them or
// before the closing quote) escaped.
std::string quote_argument(const std::string& arg);

class Processes {
 public:
  virtual ~Processes() = default;

  // Starts program with the arguments that command_line splits into, in
  // working_folder (null or empty: the current folder), and returns at once.
  // A program name without '/' is looked up in PATH. The program leads a
  // process group of its own. Returns the process, or kNoProcess when it
  // could not be started.
  virtual process_id launch(const char* program, const char* command_line, const char* working_folder) = 0;

  // Starts program as launch does, with its standard error written into the
  // file error_file (CP932; opened for writing and emptied, created when
  // missing) instead of this program's. Returns the process, or kNoProcess
  // when it could not be started or the file could not be opened. The
  // default implementation is launch, which leaves standard error alone.
  virtual process_id launch_logging_errors(const char* program, const char* command_line,
                                           const char* working_folder, const char* error_file) {
    (void)error_file;
    return launch(program, command_line, working_folder);
  }

  // Starts program with args as its arguments, each one argument as it is
  // (CP932 texts, never split or re-quoted), in working_folder as launch
  // does, and returns at once. Returns the process, or kNoProcess.
  virtual process_id launch_args(const char* program, const std::vector<std::string>& args,
                                 const char* working_folder) = 0;

  // Opens a document, folder or link (one argument, not split) in the program
  // associated with it and returns at once. Returns 0, or -1 when the opener
  // could not be started.
  virtual int open_document(const char* target) = 0;

  // Waits until the process has ended or timeout_ms have passed, calling pump
  // (when set) between polls. An ended process is reaped. Returns 0 when it
  // ended, 1 when it still runs at the time limit, -1 when it is no running
  // or ended process of ours (kNoProcess, or already reaped).
  virtual int wait(process_id process, int timeout_ms, const WaitPump& pump) = 0;

  // Waits as wait does; when the process ended, *exit_code (when given) gets
  // its exit status, or 128 plus the signal's number when a signal ended it.
  // The default implementation waits and reports 0.
  virtual int wait_exit(process_id process, int timeout_ms, int* exit_code) {
    if (exit_code != nullptr) *exit_code = 0;
    return wait(process, timeout_ms, {});
  }

  // Asks a running process and its process group to end (SIGTERM) and waits
  // for the process as wait does.
  // Returns 0 when it ended, 1 when it still runs at the time limit, -1 when
  // there was nothing to ask: no process of ours, or one that had already
  // ended (it is reaped).
  virtual int close(process_id process, int timeout_ms, const WaitPump& pump) = 0;

  // Ends the process and everything of its process group at once (the exit
  // code 127 of the Windows program: SIGKILL), also when the process itself
  // had already ended, and reaps it. Returns 0, or -1 when it is no process
  // of ours.
  virtual int terminate(process_id process) = 0;

  // Lets go of a process without waiting for it: one that has ended is
  // reaped now, one still running is reaped at a later call once it ends.
  virtual void release(process_id process) = 0;
};

// Installs the implementation to use (nullptr restores the real one) and
// returns the previous one.
Processes* set_processes(Processes* processes);
// The installed implementation.
Processes& processes();

// The real implementation, for tests of real processes. opener is the
// program that open_document starts with the target as its one argument.
class PosixProcesses final : public Processes {
 public:
  explicit PosixProcesses(std::string opener = "xdg-open");
  process_id launch(const char* program, const char* command_line, const char* working_folder) override;
  process_id launch_args(const char* program, const std::vector<std::string>& args,
                         const char* working_folder) override;
  process_id launch_logging_errors(const char* program, const char* command_line, const char* working_folder,
                                   const char* error_file) override;
  int open_document(const char* target) override;
  int wait(process_id process, int timeout_ms, const WaitPump& pump) override;
  int wait_exit(process_id process, int timeout_ms, int* exit_code) override;
  int close(process_id process, int timeout_ms, const WaitPump& pump) override;
  int terminate(process_id process) override;
  void release(process_id process) override;

 private:
  // error_file (UTF-8, may be null): where the child's standard error goes.
  process_id spawn(const std::vector<std::string>& argv, const char* working_folder,
                   const char* error_file = nullptr);
  void reap_released();

  std::string opener_;
  std::vector<process_id> released_;  // let go of while still running
};

}  // namespace platform
