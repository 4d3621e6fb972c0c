// The program's single-instance guard: one exclusive lock per user on the
// file mirtolumo.lock in the user's runtime folder (XDG_RUNTIME_DIR, else
// /tmp with the user id in the file name). The lock belongs to the open file
// and so dies with the process, however it ends.
#pragma once

namespace platform {

class SingleInstanceLock {
 public:
  SingleInstanceLock() = default;
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  // Takes the lock named name ("mirtolumo" gives mirtolumo.lock). Returns 0
  // when it is now held here, 1 when another holder has it, -1 when no lock
  // file could be opened in either folder (the program then runs unguarded).
  int acquire(const char* name);
  // Lets go of the lock when it is held. Safe to call more than once.
  void release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The lock file that acquire(name) uses first: runtime folder + "/" + name +
// ".lock", or "/tmp/" + name + "-" + uid + ".lock" without a runtime folder.
const char* single_instance_path(const char* name, char* out, int size);

}  // namespace platform
