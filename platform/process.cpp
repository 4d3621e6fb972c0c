// POSIX processes: posix_spawn of the program with its split arguments,
// waitpid polling with short sleeps for the waits, SIGTERM to ask a process
// to end and SIGKILL to end it at once. A started child keeps no descriptor
// of this program beyond the standard three (the single-instance lock must
// die with the program, not with a tool it started), and gets the default
// action of every signal that this program may ignore. A started program
// leads a process group of its own, and close and terminate signal that
// group, so that nothing it started outlives it.
#include "platform/process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/codepage.h"
#include "platform/system.h"

extern char** environ;

namespace platform {

namespace {

// Poll interval of the waits.
constexpr int kPollMs = 10;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// waitpid without blocking: 1 when the process ended (and is reaped now;
// *exit_code, when given, gets its exit status or 128 plus the signal), 0
// while it runs, -1 when it is not a child of ours.
int poll_child(process_id process, int* exit_code = nullptr) {
  if (process <= 0) return -1;
  for (;;) {
    int status = 0;
    const pid_t r = ::waitpid(static_cast<pid_t>(process), &status, WNOHANG);
    if (r == static_cast<pid_t>(process)) {
      if (exit_code != nullptr) *exit_code = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
      return 1;
    }
    if (r == 0) return 0;
    if (errno != EINTR) return -1;
  }
}

// 1 when the process is a child of ours not yet reaped (running or ended),
// without reaping it.
bool is_our_child(process_id process) {
  if (process <= 0) return false;
  siginfo_t info{};
  for (;;) {
    if (::waitid(P_PID, static_cast<id_t>(process), &info, WEXITED | WNOHANG | WNOWAIT) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// Sends sig to the process group that the child leads, and to the child
// itself in case it left the group.
void signal_group(process_id process, int sig) {
  ::kill(-static_cast<pid_t>(process), sig);
  ::kill(static_cast<pid_t>(process), sig);
}

// The UTF-8 argument vector of a CP932 program and command line. The UTF-8
// form is split: a CP932 trail byte may be a backslash, which the splitting
// rules would take for an escape.
std::vector<std::string> program_and_arguments(const char* program, const char* command_line);

PosixProcesses g_real_processes;
Processes* g_processes = nullptr;

}  // namespace

std::vector<std::string> split_command_line(const char* command_line) {
  std::vector<std::string> args;
  if (command_line == nullptr) return args;
  const char* p = command_line;
  for (;;) {
    while (is_blank(*p)) ++p;
    if (*p == '\0') break;
    std::string arg;
    bool quoted = false;
    while (*p != '\0' && (quoted || !is_blank(*p))) {
      if (*p == '\\') {
        std::size_t n = 0;
        while (*p == '\\') {
          ++n;
          ++p;
        }
        if (*p == '"') {
          arg.append(n / 2, '\\');
          if (n % 2 == 1) {
            arg += '"';
            ++p;
          }
        } else {
          arg.append(n, '\\');
        }
      } else if (*p == '"') {
        if (quoted && p[1] == '"') {
          arg += '"';
          p += 2;
        } else {
          quoted = !quoted;
          ++p;
        }
      } else {
        arg += *p++;
      }
    }
    args.push_back(arg);
  }
  return args;
}

namespace {

std::vector<std::string> program_and_arguments(const char* program, const char* command_line) {
  std::vector<std::string> argv{cp932_to_utf8(program)};
  const std::string line = cp932_to_utf8(command_line != nullptr ? command_line : "");
  for (std::string& a : split_command_line(line.c_str())) argv.push_back(std::move(a));
  return argv;
}

}  // namespace

std::string quote_argument(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (std::size_t i = 0; i < arg.size(); ++i) {
    const char c = arg[i];
    if (is_cp932_lead(static_cast<unsigned char>(c)) && i + 1 < arg.size()) {
      // A double-byte character: its trail byte may be 0x5C, which is no
      // backslash here.
      out += c;
      out += arg[++i];
      backslashes = 0;
      continue;
    }
    if (c == '\\') {
      ++backslashes;
    } else {
      if (c == '"') out.append(backslashes + 1, '\\');
      backslashes = 0;
    }
    out += c;
  }
  out.append(backslashes, '\\');
  out += '"';
  return out;
}

Processes* set_processes(Processes* processes) {
  Processes* previous = g_processes;
  g_processes = processes;
  return previous;
}

Processes& processes() { return g_processes != nullptr ? *g_processes : g_real_processes; }

PosixProcesses::PosixProcesses(std::string opener) : opener_(std::move(opener)) {}

process_id PosixProcesses::spawn(const std::vector<std::string>& argv, const char* working_folder,
                                 const char* error_file) {
  reap_released();
  if (argv.empty() || argv[0].empty()) return kNoProcess;

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  if (::posix_spawn_file_actions_init(&actions) != 0) return kNoProcess;
  if (::posix_spawnattr_init(&attr) != 0) {
    ::posix_spawn_file_actions_destroy(&actions);
    return kNoProcess;
  }
  std::string folder;
  bool ok = true;
  if (working_folder != nullptr && *working_folder != '\0') {
    folder = cp932_to_utf8(working_folder);
    ok = ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str()) == 0;
  }
  if (error_file != nullptr) {
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW;
    ok = ok && ::posix_spawn_file_actions_addopen(&actions, 2, error_file, flags, 0600) == 0;
  }
  ok = ok && ::posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;

  sigset_t defaults, mask;
  sigfillset(&defaults);
  sigdelset(&defaults, SIGKILL);
  sigdelset(&defaults, SIGSTOP);
  sigemptyset(&mask);
  ok = ok && ::posix_spawnattr_setsigdefault(&attr, &defaults) == 0 &&
       ::posix_spawnattr_setsigmask(&attr, &mask) == 0 &&
       ::posix_spawnattr_setpgroup(&attr, 0) == 0 &&
       ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP) == 0;

  pid_t pid = 0;
  if (ok && ::posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ) != 0) pid = 0;
  ::posix_spawnattr_destroy(&attr);
  ::posix_spawn_file_actions_destroy(&actions);
  return ok && pid > 0 ? static_cast<process_id>(pid) : kNoProcess;
}

process_id PosixProcesses::launch(const char* program, const char* command_line, const char* working_folder) {
  if (program == nullptr || *program == '\0') return kNoProcess;
  return spawn(program_and_arguments(program, command_line), working_folder);
}

process_id PosixProcesses::launch_args(const char* program, const std::vector<std::string>& args,
                                       const char* working_folder) {
  if (program == nullptr || *program == '\0') return kNoProcess;
  std::vector<std::string> argv{cp932_to_utf8(program)};
  for (const std::string& a : args) argv.push_back(cp932_to_utf8(a));
  return spawn(argv, working_folder);
}

process_id PosixProcesses::launch_logging_errors(const char* program, const char* command_line,
                                                 const char* working_folder, const char* error_file) {
  if (program == nullptr || *program == '\0' || error_file == nullptr || *error_file == '\0') return kNoProcess;
  const std::string errors = cp932_to_utf8(error_file);
  return spawn(program_and_arguments(program, command_line), working_folder, errors.c_str());
}

int PosixProcesses::open_document(const char* target) {
  if (target == nullptr || *target == '\0') return -1;
  const process_id opener = spawn({opener_, cp932_to_utf8(target)}, nullptr);
  if (opener == kNoProcess) return -1;
  release(opener);
  return 0;
}

int PosixProcesses::wait(process_id process, int timeout_ms, const WaitPump& pump) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const int state = poll_child(process);
    if (state != 0) return state == 1 ? 0 : -1;
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    if (elapsed >= timeout_ms) return 1;
    if (pump) pump();
    sleep_ms(kPollMs);
  }
}

int PosixProcesses::wait_exit(process_id process, int timeout_ms, int* exit_code) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const int state = poll_child(process, exit_code);
    if (state != 0) return state == 1 ? 0 : -1;
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    if (elapsed >= timeout_ms) return 1;
    sleep_ms(kPollMs);
  }
}

int PosixProcesses::close(process_id process, int timeout_ms, const WaitPump& pump) {
  if (poll_child(process) != 0) return -1;
  signal_group(process, SIGTERM);
  return wait(process, timeout_ms, pump);
}

int PosixProcesses::terminate(process_id process) {
  // A child not yet reaped keeps its process id, so the signal cannot reach
  // another program; an id that is no child of ours is never signalled.
  if (!is_our_child(process)) return -1;
  // The group goes first, while the child, ended or not, still holds its id:
  // what it started may run on after it.
  signal_group(process, SIGKILL);
  if (poll_child(process) == 1) return 0;  // it had ended and is reaped now
  for (;;) {
    int status = 0;
    const pid_t r = ::waitpid(static_cast<pid_t>(process), &status, 0);
    if (r == static_cast<pid_t>(process) || errno != EINTR) break;
  }
  return 0;
}

void PosixProcesses::release(process_id process) {
  if (poll_child(process) == 0) released_.push_back(process);
  reap_released();
}

void PosixProcesses::reap_released() {
  std::vector<process_id> running;
  for (process_id p : released_) {
    if (poll_child(p) == 0) running.push_back(p);
  }
  released_.swap(running);
}

}  // namespace platform
