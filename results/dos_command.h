// The console-command component: runs a command line as a child process
// with its standard output and standard error on one pipe, and reports what
// the child writes byte by byte and line by line through events. A reader
// thread (TPipeReader) reads the pipe; its events are queued and delivered in
// the component's own thread, the one that calls Execute, whenever that
// thread calls CheckSynchronize or WaitForTermination (in the program's
// message loop, a timer would call CheckSynchronize). No window of the
// program places the component; it is kept as a reusable part.
//
// The component belongs to the thread that creates it: every method but the
// reader's own runs there, and so do all events.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform {
class PipeProcess;
}

// Priority class of the child: niceness -20, -10, 0 and 19. Raising a child
// above the normal class needs the system's permission; without it the child
// runs at this process's niceness.
enum TDosCommandPriorityType { dcpRealTime, dcpHigh, dcpNormal, dcpIdle };

class TDosCommand;

// Reads the pipe of one child on a thread of its own and hands each byte,
// each line and its own end to the owning component's queue.
class TPipeReader {
 public:
  TPipeReader(platform::PipeProcess* process, TDosCommand* owner);
  // Joins the thread: the reader must have ended, or have been told to stop
  // by its owner.
  ~TPipeReader();
  TPipeReader(const TPipeReader&) = delete;
  TPipeReader& operator=(const TPipeReader&) = delete;

  // Starts the thread that runs Execute. Throws std::system_error when no
  // thread can be made.
  void Start();

 private:
  // The read loop: waits for output or the child's end, reads what is
  // there, reports it, and ends when the child has ended or it is told to
  // stop (then it still reads the bytes that were in the pipe at that
  // moment); a last line without a line end is reported at the end, and
  // last of all the reader's own end.
  void Execute();
  // Reports the bytes of one read and the lines they complete.
  void Report(const char* bytes, std::size_t count);

  platform::PipeProcess* process_;
  TDosCommand* owner_;
  std::thread thread_;
  char last_char_ = '\0';
  std::string line_;
};

class TDosCommand {
 public:
  TDosCommand();
  // Terminates a running command, stops the reader without delivering any
  // more events, and releases the pipe and the child.
  ~TDosCommand();
  TDosCommand(const TDosCommand&) = delete;
  TDosCommand& operator=(const TDosCommand&) = delete;

  // Each byte the child writes.
  std::function<void(TDosCommand* sender, char c)> OnOutputChar;
  // Each line the child writes, without its LF and one CR before it.
  std::function<void(TDosCommand* sender, const std::string& text)> OnOutputLine;
  // The child has ended and its output has been reported.
  std::function<void(TDosCommand* sender, std::uint32_t exit_code)> OnTerminate;

  // True from a successful Execute until the end of the command has been
  // delivered (OnTerminate still sees true).
  bool IsOnExecution() const { return on_execution_; }
  // The exit code of the last command that ended (0 before any).
  std::uint32_t ExitCode() const { return exit_code_; }
  TDosCommandPriorityType Priority() const { return priority_; }
  void SetPriority(TDosCommandPriorityType priority) { priority_ = priority; }
  // false: the child gets a process group of its own in this session;
  // true: it is started detached, in a new session without a terminal.
  bool DispMode() const { return disp_mode_; }
  void SetDispMode(bool disp_mode) { disp_mode_ = disp_mode; }

  // Starts the CP932 command line (split into words like a shell without
  // expansions; name a shell to get one) in current_folder (this process's
  // folder when null or empty), with the priority and mode set, and starts
  // the reader. Returns true when started; false while a command runs
  // (nothing is started then) or when the process cannot be started.
  bool Execute(const char* command_line, const char* current_folder = nullptr);
  // Waits without limit until the command has ended, delivering its events
  // meanwhile (so the child never stalls on a full pipe) up to and including
  // OnTerminate; ExitCode then holds its exit code. Returns at once when no
  // command runs.
  void WaitForTermination();
  // Kills the running child and whatever it started (its exit code becomes
  // 0) and tells the reader to stop after the bytes already in the pipe.
  // The end is delivered as usual, by CheckSynchronize or WaitForTermination.
  void Terminate();
  // Delivers the queued events in order, waiting up to timeout_ms for the
  // first one when none is queued. Returns true when any was delivered.
  bool CheckSynchronize(int timeout_ms = 0);

 private:
  friend class TPipeReader;

  struct PendingEvent {
    enum Kind { kChar, kLine, kEnd } kind;
    char c;
    std::string text;
  };

  // Reader side: queues events, waiting while the queue is full unless the
  // reader is stopping. Returns false when the reader was abandoned (the
  // events are dropped).
  bool Synchronize(std::deque<PendingEvent>& events);
  bool StopRequested();
  bool Abandoned();
  // Tells the reader to stop; abandon also drops whatever it would still
  // report and frees it from waiting for room in the queue.
  void RequestStop(bool abandon);
  // Runs when the reader's end is delivered: stores the exit code, releases
  // the reader, the pipe and the child, fires OnTerminate, clears
  // IsOnExecution.
  void ProcessTerminate();
  void Deliver(PendingEvent& event);

  bool on_execution_ = false;
  std::uint32_t exit_code_ = 0;
  TDosCommandPriorityType priority_ = dcpNormal;
  bool disp_mode_ = false;
  std::unique_ptr<platform::PipeProcess> process_;
  std::unique_ptr<TPipeReader> reader_;

  // Shared with the reader thread.
  std::mutex queue_mu_;
  std::condition_variable queued_;  // an event was queued
  std::condition_variable room_;    // the queue has room, or the reader must stop
  std::deque<PendingEvent> queue_;
  bool stop_ = false;
  bool abandon_ = false;
};

namespace Tdoscmd {
// Would place the component on a form designer's "Samples" palette page.
// This program has no form designer, so registering does nothing.
void Register();
}  // namespace Tdoscmd
