// The program's single-instance guard: one exclusive lock per user on the
// file mirtolumo.lock in the user's private folder (XDG_RUNTIME_DIR, else
// /tmp/mirtolumo-<uid>, see private_folder.h). The lock belongs to the open
// file and so dies with the process, however it ends.
#pragma once

#include <string>

namespace platform {

class SingleInstanceLock {
 public:
  SingleInstanceLock() = default;
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  // Takes the lock named name ("mirtolumo" gives mirtolumo.lock). Returns 0
  // when it is now held here, 1 when another holder has it, -1 when there is
  // no private folder, or the lock file cannot be opened, is a symlink or
  // another non-regular file, belongs to another user or may be written by
  // others (the program then runs unguarded, and problem() says why).
  int acquire(const char* name);
  // Why the last acquire returned -1, as a line for standard error and the
  // log; empty after any other result.
  const std::string& problem() const { return problem_; }
  // Lets go of the lock when it is held. Safe to call more than once.
  void release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  std::string problem_;
};

// The lock file that acquire(name) uses: private folder + "/" + name +
// ".lock"; empty without a private folder.
const char* single_instance_path(const char* name, char* out, int size);

}  // namespace platform
