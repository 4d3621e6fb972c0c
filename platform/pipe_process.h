// A child process whose standard output and standard error share one pipe
// that this process reads: everything the console-command component asks of
// the operating system. The command line is split into words and started with
// posix_spawnp (no shell is involved: a caller that wants one names it, as in
// "/bin/sh -c 'printf a'"); the child reads an empty standard input and leads
// a process group of its own, so that terminating it takes whatever it started
// along.
//
// Threads: wait_readable and read belong to one reading thread; poll_ended,
// terminate, exit_code and pid may be called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform {

// Splits a command line into words the way a POSIX shell splits a simple
// command, without any expansion: blanks (space, tab) separate words; inside
// single quotes every byte is literal; inside double quotes a backslash
// escapes '"', '\\', '$' and '`' and is literal before anything else; outside
// quotes a backslash makes the next byte literal. Adjacent quoted and plain
// parts form one word, so "" alone is an empty word. An unclosed quote runs
// to the end of the line.
std::vector<std::string> split_command_line(std::string_view line);

class PipeProcess {
 public:
  PipeProcess() = default;
  // Kills a child that still runs (with its process group), reaps it and
  // closes the pipe.
  ~PipeProcess();
  PipeProcess(const PipeProcess&) = delete;
  PipeProcess& operator=(const PipeProcess&) = delete;

  // Starts the CP932 command line in folder (CP932; the current folder when
  // null or empty), with standard output and standard error on the write end
  // of a new pipe (asked for a buffer of pipe_size bytes; the system rounds it
  // up to its page) and standard input from the null device. detached puts
  // the child in a new session without a controlling terminal; otherwise it
  // gets a new process group in this session. The niceness nice_value (-20
  // highest .. 19 lowest) is applied to the child's group right after the
  // start; where the system does not permit it the child keeps this
  // process's niceness. Returns 0; -1 when the pipe cannot be made, the line
  // holds no word or the program cannot be started (nothing stays open then);
  // -1 also when a child was already started on this object.
  int start(const char* command_line, const char* folder, int nice_value, bool detached,
            std::size_t pipe_size);

  // Waits up to timeout_ms (0: just looks) for output to read. Returns 1 when
  // a read will not block (bytes, or the end of all output), 0 when the time
  // passed first, -1 on an error or when nothing was started.
  int wait_readable(int timeout_ms);
  // The number of bytes that can be read now without blocking; -1 on an
  // error or when nothing was started.
  long available();
  // Reads up to size bytes of output. Returns the count read, 0 at the end of
  // all output (every copy of the write end is closed), -1 on an error.
  long read(char* buf, std::size_t size);

  // Returns 1 when the child has ended (it is reaped then, and exit_code holds
  // its code), 0 while it runs or when nothing was started.
  int poll_ended();
  // Kills the child and every process of its group (SIGKILL), reaps it and
  // records exit_code as its exit code. Does nothing once the child has
  // ended or when nothing was started.
  void terminate(std::uint32_t exit_code);
  // The ended child's code: its exit status; 128 plus the signal number when
  // a signal ended it; the code given to terminate when terminate ended it.
  // 0 until the child has ended.
  std::uint32_t exit_code() const;
  // The child's process id, or 0 when nothing was started.
  pid_t pid() const;

 private:
  // Reaps the child when it has ended (blocking when wait is true). Holds mu_.
  bool reap_locked(bool wait);

  mutable std::mutex mu_;
  pid_t pid_ = 0;
  bool ended_ = false;
  std::uint32_t exit_code_ = 0;
  int read_fd_ = -1;
};

}  // namespace platform
