// Temporary-file-and-rename saves, their journal, and the user's private
// folder.
#include "platform/file_save.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/codepage.h"
#include "platform/private_folder.h"

namespace platform {

namespace {

// The temporary files' names: hidden, and short enough for any folder.
constexpr const char* kTempPattern = ".mlsave-XXXXXX";
constexpr const char* kTempPrefix = ".mlsave-";

std::FILE* open_stream(int fd) { return ::fdopen(fd, "wb"); }
save_stream_opener g_stream_opener = open_stream;

std::atomic<unsigned> g_journal_serial{0};

std::string folder_part(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string journal_folder() {
  const std::string base = private_user_folder();
  if (base.empty()) return base;
  return make_private_folder(base + "/mirtolumo-saves");
}

// Notes temp in the journal; returns the entry's path, empty when the
// journal cannot be written (the save goes on without it).
std::string journal_note(const std::string& temp) {
  const std::string folder = journal_folder();
  if (folder.empty()) return std::string();
  const std::string entry = folder + "/" + std::to_string(::getpid()) + "-" + std::to_string(g_journal_serial++);
  const int fd = ::open(entry.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return std::string();
  const bool ok = ::write(fd, temp.data(), temp.size()) == static_cast<ssize_t>(temp.size());
  ::close(fd);
  if (!ok) {
    ::unlink(entry.c_str());
    return std::string();
  }
  return entry;
}

// Reads a journal entry: the temporary file's path, at most PATH_MAX bytes.
std::string journal_read(const std::string& entry) {
  const int fd = ::open(entry.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::string();
  char buf[4096];
  const ssize_t n = ::read(fd, buf, sizeof buf);
  ::close(fd);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

bool process_alive(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

}  // namespace

void ignore_file_size_signal() { std::signal(SIGXFSZ, SIG_IGN); }

save_stream_opener set_save_stream_opener(save_stream_opener opener) {
  const save_stream_opener previous = g_stream_opener;
  g_stream_opener = opener != nullptr ? opener : open_stream;
  return previous;
}

FileSave::~FileSave() { discard(); }

std::FILE* FileSave::open(const char* target) {
  discard();
  ignore_file_size_signal();
  if (target == nullptr || *target == '\0') return nullptr;
  target_ = cp932_to_utf8(target);
  in_place_ = false;

  struct stat st;
  if (::lstat(target_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // Replace what the link points at, not the link; a dangling link is
    // written through in place, which creates its target.
    if (char* resolved = ::realpath(target_.c_str(), nullptr)) {
      target_ = resolved;
      std::free(resolved);
    } else {
      in_place_ = true;
    }
  }
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return nullptr;
  // A file that may not be written is left alone, as if it could not be
  // created.
  if (exists && ::access(target_.c_str(), W_OK) != 0) return nullptr;

  int fd = -1;
  if (!in_place_) {
    std::string temp = folder_part(target_) + "/" + kTempPattern;
    fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd >= 0) {
      temp_ = temp;
      mode_t mode = 0;
      if (exists) {
        mode = st.st_mode & 07777;
        // A save by another user (root) keeps the owner of the file.
        if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) (void)::fchown(fd, st.st_uid, st.st_gid);
      } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
      }
      ::fchmod(fd, mode);
      journal_ = journal_note(temp_);
    } else {
      in_place_ = true;
    }
  }
  if (in_place_) fd = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    discard();
    return nullptr;
  }
  file_ = g_stream_opener(fd);
  if (file_ == nullptr) {
    ::close(fd);
    discard();
    return nullptr;
  }
  return file_;
}

int FileSave::commit(bool writes_ok) {
  if (file_ == nullptr) return -1;
  bool ok = writes_ok && std::fflush(file_) == 0 && std::ferror(file_) == 0;
  // The data reaches the disk before the rename makes it the file.
  if (ok && !in_place_ && ::fsync(::fileno(file_)) != 0 && errno != EINVAL) ok = false;
  if (std::fclose(file_) != 0) ok = false;
  file_ = nullptr;
  if (ok && !in_place_ && ::rename(temp_.c_str(), target_.c_str()) != 0) ok = false;
  if (ok) {
    temp_.clear();
  } else if (in_place_) {
    ::unlink(target_.c_str());
  }
  discard();
  return ok ? 0 : -1;
}

void FileSave::discard() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
    if (in_place_) ::unlink(target_.c_str());
  }
  if (!temp_.empty()) ::unlink(temp_.c_str());
  if (!journal_.empty()) ::unlink(journal_.c_str());
  temp_.clear();
  journal_.clear();
}

int remove_stale_save_temps() {
  const std::string folder = journal_folder();
  if (folder.empty()) return 0;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  int removed = 0;
  while (const dirent* e = ::readdir(dir)) {
    char* end = nullptr;
    const long pid = std::strtol(e->d_name, &end, 10);
    if (end == e->d_name || *end != '-' || process_alive(pid)) continue;
    const std::string entry = folder + "/" + e->d_name;
    const std::string temp = journal_read(entry);
    const std::size_t slash = temp.rfind('/');
    // Only a temporary file of a save is ever removed, whatever the entry says.
    struct stat st;
    if (slash != std::string::npos && temp.compare(slash + 1, std::strlen(kTempPrefix), kTempPrefix) == 0 &&
        ::lstat(temp.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(temp.c_str()) == 0)
      ++removed;
    ::unlink(entry.c_str());
  }
  ::closedir(dir);
  return removed;
}

}  // namespace platform
