// SIGTERM through a self-pipe.
#include "platform/term_signal.h"

#include <csignal>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// Read end [0] and write end [1]. Both stay -1 until a call succeeds, and that is also how a later
// call knows the handler is already installed.
int g_pipe[2] = {-1, -1};

void on_term(int) {
  // errno is restored because the write may change it under whatever code the signal interrupted.
  const int saved = errno;
  const char byte = 1;
  // The pipe is non-blocking, so when it is full the byte is dropped rather than blocking the
  // handler; the read end is already readable in that case.
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

int termination_descriptor() {
  if (g_pipe[0] >= 0) return g_pipe[0];
  if (::pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) != 0) return -1;
  struct sigaction action {};
  action.sa_handler = on_term;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (::sigaction(SIGTERM, &action, nullptr) != 0) {
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    // Reset so that a later call tries again from scratch.
    g_pipe[0] = g_pipe[1] = -1;
    return -1;
  }
  return g_pipe[0];
}

int drain_termination(int descriptor) {
  int total = 0;
  char buf[64];
  for (;;) {
    const ssize_t n = ::read(descriptor, buf, sizeof buf);
    if (n > 0) {
      total += static_cast<int>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return total;
  }
}

}  // namespace platform
