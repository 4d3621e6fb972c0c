// POSIX implementation of the piped child process: pipe2, posix_spawnp with
// file actions for the standard handles, setpriority, poll, ioctl(FIONREAD), waitpid and kill.
#include "platform/pipe_process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/codepage.h"

extern char** environ;

namespace platform {

std::vector<std::string> split_command_line(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (i < n) {
    char c = line[i];
    if (c == ' ' || c == '\t') {
      if (in_word) words.push_back(std::move(word));
      word.clear();
      in_word = false;
      ++i;
      continue;
    }
    in_word = true;
    if (c == '\'') {
      for (++i; i < n && line[i] != '\''; ++i) word += line[i];
      ++i;  // the closing quote, or past the end
    } else if (c == '"') {
      for (++i; i < n && line[i] != '"'; ++i) {
        char d = line[i];
        if (d == '\\' && i + 1 < n &&
            (line[i + 1] == '"' || line[i + 1] == '\\' || line[i + 1] == '$' || line[i + 1] == '`'))
          d = line[++i];
        word += d;
      }
      ++i;
    } else if (c == '\\') {
      if (i + 1 < n) word += line[i + 1];
      i += 2;
    } else {
      word += c;
      ++i;
    }
  }
  if (in_word) words.push_back(std::move(word));
  return words;
}

namespace {

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Moves a descriptor above the three standard ones (keeping close-on-exec),
// so that the child's dup2 onto 1 and 2 always makes a fresh, inherited copy.
int above_standard(int fd) {
  if (fd > 2) return fd;
  int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  ::close(fd);
  return moved;
}

std::uint32_t code_of_status(int status) {
  if (WIFEXITED(status)) return static_cast<std::uint32_t>(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return 128u + static_cast<std::uint32_t>(WTERMSIG(status));
  return 0;
}

}  // namespace

PipeProcess::~PipeProcess() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (pid_ > 0 && !ended_) {
      ::kill(-pid_, SIGKILL);
      ::kill(pid_, SIGKILL);
      reap_locked(true);
    }
  }
  close_fd(read_fd_);
}

int PipeProcess::start(const char* command_line, const char* folder, int nice_value, bool detached,
                       std::size_t pipe_size) {
  std::lock_guard<std::mutex> lock(mu_);
  if (pid_ != 0 || read_fd_ >= 0) return -1;
  std::vector<std::string> words = split_command_line(cp932_to_utf8(command_line ? command_line : ""));
  if (words.empty()) return -1;
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::string dir = (folder && *folder) ? cp932_to_utf8(folder) : std::string();

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
  int read_end = above_standard(fds[0]);
  int write_end = above_standard(fds[1]);
  if (read_end < 0 || write_end < 0) {
    close_fd(read_end);
    close_fd(write_end);
    return -1;
  }
  if (pipe_size > 0) ::fcntl(write_end, F_SETPIPE_SZ, static_cast<int>(pipe_size));

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, write_end, 1);
  posix_spawn_file_actions_adddup2(&actions, write_end, 2);
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());

  // The child starts with no blocked signals and default actions, whatever
  // the calling thread blocks or this process ignores.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (detached) {
    flags |= POSIX_SPAWN_SETSID;
  } else {
    flags |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setpgroup(&attr, 0);
  }
  posix_spawnattr_setflags(&attr, flags);

  pid_t pid = 0;
  int rc = ::posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close_fd(write_end);
  if (rc != 0) {
    close_fd(read_end);
    return -1;
  }
  // The child leads its group, so this reaches it and anything it has
  // started so far; later children inherit the niceness.
  ::setpriority(PRIO_PGRP, static_cast<id_t>(pid), nice_value);
  pid_ = pid;
  ended_ = false;
  exit_code_ = 0;
  read_fd_ = read_end;
  return 0;
}

int PipeProcess::wait_readable(int timeout_ms) {
  if (read_fd_ < 0) return -1;
  struct pollfd p = {read_fd_, POLLIN, 0};
  int r = ::poll(&p, 1, timeout_ms);
  if (r > 0) return 1;
  if (r == 0 || errno == EINTR) return 0;
  return -1;
}

long PipeProcess::available() {
  if (read_fd_ < 0) return -1;
  int count = 0;
  if (::ioctl(read_fd_, FIONREAD, &count) != 0) return -1;
  return count;
}

long PipeProcess::read(char* buf, std::size_t size) {
  if (read_fd_ < 0) return -1;
  for (;;) {
    ssize_t n = ::read(read_fd_, buf, size);
    if (n >= 0) return static_cast<long>(n);
    if (errno != EINTR) return -1;
  }
}

bool PipeProcess::reap_locked(bool wait) {
  if (pid_ <= 0) return false;
  if (ended_) return true;
  for (;;) {
    int status = 0;
    pid_t r = ::waitpid(pid_, &status, wait ? 0 : WNOHANG);
    if (r == pid_) {
      ended_ = true;
      exit_code_ = code_of_status(status);
      return true;
    }
    if (r == 0) return false;
    if (errno == EINTR) continue;
    // ECHILD: the child was reaped elsewhere (SIGCHLD ignored); its code is lost.
    ended_ = true;
    exit_code_ = 0;
    return true;
  }
}

int PipeProcess::poll_ended() {
  std::lock_guard<std::mutex> lock(mu_);
  return reap_locked(false) ? 1 : 0;
}

void PipeProcess::terminate(std::uint32_t exit_code) {
  std::lock_guard<std::mutex> lock(mu_);
  if (pid_ <= 0 || ended_) return;
  // The child is not reaped yet, so neither its id nor its group id can have
  // been taken by another process.
  ::kill(-pid_, SIGKILL);
  ::kill(pid_, SIGKILL);
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid_, &status, 0);
  } while (r < 0 && errno == EINTR);
  ended_ = true;
  // A child that ended on its own just before the kill keeps its own code.
  if (r == pid_ && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
    exit_code_ = code_of_status(status);
  else
    exit_code_ = exit_code;
}

std::uint32_t PipeProcess::exit_code() const {
  std::lock_guard<std::mutex> lock(mu_);
  return ended_ ? exit_code_ : 0;
}

pid_t PipeProcess::pid() const {
  std::lock_guard<std::mutex> lock(mu_);
  return pid_;
}

}  // namespace platform
