// The user's private folder.
#include "platform/private_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/codepage.h"

namespace platform {

namespace {

// A folder that only the user can enter and change, and that is no symlink.
bool private_folder(const std::string& path) {
  // lstat keeps a symlink from passing as the folder it points to; mode & 077 zero means no group
  // or other permission bits at all.
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 077) == 0;
}

// A folder the user owns that others cannot write (the runtime folder may
// be readable by others).
bool sound_runtime_folder(const std::string& path) {
  struct stat st;
  // Only the group and other write bits must be clear.
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 022) == 0;
}

}  // namespace

std::string make_private_folder(const std::string& path) {
  // An existing path is accepted by mkdir's EEXIST and then judged by private_folder, which
  // rejects a symlink, a non-folder or a folder of another user found there.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
  return private_folder(path) ? path : std::string();
}

std::string private_user_folder(std::string* problem) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime != '\0' && sound_runtime_folder(runtime)) return runtime;
  const std::string fallback = "/tmp/mirtolumo-" + std::to_string(::getuid());
  const std::string folder = make_private_folder(fallback);
  if (folder.empty() && problem != nullptr) {
    struct stat st;
    // The reasons follow the order of the checks in private_folder; an lstat failure here means
    // mkdir could not create it either.
    if (::lstat(fallback.c_str(), &st) != 0)
      *problem = "the folder " + fallback + " cannot be created";
    else if (!S_ISDIR(st.st_mode))
      *problem = fallback + " is a symbolic link or no folder";
    else if (st.st_uid != ::getuid())
      *problem = "the folder " + fallback + " belongs to another user";
    else
      *problem = "the folder " + fallback + " is open to other users";
  }
  return folder;
}

int private_user_folder_cp932(char* out, std::size_t size) {
  if (size == 0) return -1;
  out[0] = '\0';
  const std::string folder = private_user_folder();
  bool lossless = true;
  const std::string converted = folder.empty() ? std::string() : utf8_to_cp932(folder, &lossless);
  // The text needs room for its terminating zero: with size 10, a 10-byte name returns -1.
  if (converted.empty() || !lossless || converted.size() >= size) return -1;
  std::memcpy(out, converted.c_str(), converted.size() + 1);
  return 0;
}

}  // namespace platform
