// The single-instance lock as a non-blocking exclusive flock.
#include "platform/single_instance.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

void fallback_path(const char* name, char* out, int size) {
  std::snprintf(out, static_cast<std::size_t>(size), "/tmp/%s-%u.lock", name,
                static_cast<unsigned>(::getuid()));
}

// 0 taken, 1 held elsewhere, -1 the file does not open.
int try_lock(const char* path, int* fd_out) {
  const int fd = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return 1;
  }
  *fd_out = fd;
  return 0;
}

}  // namespace

const char* single_instance_path(const char* name, char* out, int size) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime != '\0')
    std::snprintf(out, static_cast<std::size_t>(size), "%s/%s.lock", runtime, name);
  else
    fallback_path(name, out, size);
  return out;
}

SingleInstanceLock::~SingleInstanceLock() { release(); }

int SingleInstanceLock::acquire(const char* name) {
  if (fd_ >= 0) return 0;
  char path[1024];
  int result = try_lock(single_instance_path(name, path, sizeof path), &fd_);
  if (result < 0) {
    // A runtime folder that cannot hold the file: the shared temporary folder
    // still keeps a second instance of the same user out.
    fallback_path(name, path, sizeof path);
    result = try_lock(path, &fd_);
  }
  return result;
}

void SingleInstanceLock::release() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace platform
