// The single-instance lock as a non-blocking exclusive flock on a file in
// the user's private folder. The file is opened without following a symlink
// and used only when it is a regular file of the user's that others cannot
// write, so another user can neither redirect it nor hold it.
#include "platform/single_instance.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/private_folder.h"

namespace platform {

namespace {

// 0 taken, 1 held elsewhere, -1 the file does not open or is not ours
// (*problem says which).
int try_lock(const char* path, int* fd_out, std::string* problem) {
  const int fd = ::open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int error = errno;
    struct stat st;
    if (::lstat(path, &st) == 0 && S_ISLNK(st.st_mode))
      *problem = std::string("the lock file ") + path + " is a symbolic link";
    else if (::lstat(path, &st) == 0 && st.st_uid != ::getuid())
      *problem = std::string("the lock file ") + path + " belongs to another user";
    else
      *problem = std::string("the lock file ") + path + " cannot be opened: " + std::strerror(error);
    return -1;
  }
  struct stat st;
  const char* fault = nullptr;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    fault = " is no regular file";
  else if (st.st_uid != ::getuid())
    fault = " belongs to another user";
  else if ((st.st_mode & 022) != 0)
    fault = " may be written by other users";
  if (fault != nullptr) {
    *problem = std::string("the lock file ") + path + fault;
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
  problem_.clear();
  if (fd_ >= 0) return 0;
  std::string folder_problem;
  if (private_user_folder(&folder_problem).empty()) {
    problem_ = "no private folder for the lock: " +
               (folder_problem.empty() ? std::string("the runtime folder is not usable") : folder_problem);
    return -1;
  }
  char path[1024];
  if (single_instance_path(name, path, sizeof path)[0] == '\0') return -1;
  return try_lock(path, &fd_, &problem_);
}

void SingleInstanceLock::release() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace platform
