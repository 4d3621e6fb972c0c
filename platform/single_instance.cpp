// The single-instance lock as a non-blocking exclusive flock on a file in
// the user's private folder. The file is opened without following a symlink
// and used only when it is a regular file of the user's that others cannot
// write, so another user can neither redirect it nor hold it.
#include "platform/single_instance.h"

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/private_folder.h"

namespace platform {

namespace {

// 0 taken, 1 held elsewhere, -1 the file does not open or is not ours.
int try_lock(const char* path, int* fd_out) {
  const int fd = ::open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 022) != 0) {
    ::close(fd);
    return -1;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return 1;
  }
  *fd_out = fd;
  return 0;
}

}  // namespace

const char* single_instance_path(const char* name, char* out, int size) {
  const std::string folder = private_user_folder();
  if (folder.empty()) {
    if (size > 0) out[0] = '\0';
    return out;
  }
  std::snprintf(out, static_cast<std::size_t>(size), "%s/%s.lock", folder.c_str(), name);
  return out;
}

SingleInstanceLock::~SingleInstanceLock() { release(); }

int SingleInstanceLock::acquire(const char* name) {
  if (fd_ >= 0) return 0;
  char path[1024];
  if (single_instance_path(name, path, sizeof path)[0] == '\0') return -1;
  return try_lock(path, &fd_);
}

void SingleInstanceLock::release() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace platform
