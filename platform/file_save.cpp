// Temporary-file-and-rename saves, in-place saves behind a kept copy, and
// their journal in the user's private folder.
//
// Journal entries live in <private>/mirtolumo-saves and are named after the
// saving process: "<pid>-<n>" holds the path of a temporary file;
// "<pid>-<n>.keep" holds "<dev> <ino> <birth>\n<target>" for a file being
// written in place, whose old contents are in "<pid>-<n>.old". An entry exists only
// while its save runs (or, for a .keep, until its copy is written back).
#include "platform/file_save.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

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

// A new journal name in folder for this process, without suffix.
std::string journal_name(const std::string& folder) {
  return folder + "/" + std::to_string(::getpid()) + "-" + std::to_string(g_journal_serial++);
}

// Writes all of data to fd; false when a write failed.
bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Creates the journal file entry holding text, on disk before it returns
// true; a failed entry is removed.
bool journal_write(const std::string& entry, const std::string& text) {
  const int fd = ::open(entry.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = write_all(fd, text.data(), text.size()) && ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (!ok) ::unlink(entry.c_str());
  return ok;
}

// Notes temp in the journal; returns the entry's path, empty when the
// journal cannot be written (the save goes on without it).
std::string journal_note(const std::string& temp) {
  const std::string folder = journal_folder();
  if (folder.empty()) return std::string();
  const std::string entry = journal_name(folder);
  return journal_write(entry, temp) ? entry : std::string();
}

// Reads a journal entry, at most PATH_MAX bytes and a little.
std::string journal_read(const std::string& entry) {
  const int fd = ::open(entry.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::string();
  char buf[4200];
  const ssize_t n = ::read(fd, buf, sizeof buf);
  ::close(fd);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

void sync_folder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Copies what is left of in to out, from out's position. Returns the bytes
// written, or -1 when a read or a write failed.
off_t copy_rest(int in, int out) {
  off_t total = 0;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) return total;
    if (!write_all(out, buf, static_cast<std::size_t>(n))) return -1;
    total += n;
  }
}

// Copies the regular file from into the new file to (mode 0600), on disk
// before it returns true; a failed copy is removed.
bool copy_file(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st;
  const int out = ::fstat(in, &st) == 0 && S_ISREG(st.st_mode)
                      ? ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)
                      : -1;
  bool ok = out >= 0 && copy_rest(in, out) >= 0;
  ::close(in);
  if (out >= 0) {
    if (ok && ::fsync(out) != 0) ok = false;
    if (::close(out) != 0) ok = false;
    if (!ok) ::unlink(to.c_str());
  }
  return ok;
}

// Reads the identity of a regular file (at dirfd/path, or of the
// descriptor with AT_EMPTY_PATH); false when it is none.
bool regular_file_id(int dirfd, const char* path, int flags, file_id& id) {
  struct statx sx;
  if (::statx(dirfd, path, flags | AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_BTIME, &sx) != 0)
    return false;
  if (!S_ISREG(sx.stx_mode)) {
    errno = 0;  // there, but no regular file
    return false;
  }
  id.dev = (static_cast<unsigned long long>(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
  id.ino = sx.stx_ino;
  id.born = (sx.stx_mask & STATX_BTIME) != 0
                ? static_cast<unsigned long long>(sx.stx_btime.tv_sec) * 1000000000ULL + sx.stx_btime.tv_nsec
                : 0;
  return true;
}

enum class put_back_result { restored, target_changed, failed };

// Writes the kept copy over the target, when the target is still the file
// that was written in place (device, inode and, where the file system keeps
// it, birth time: an inode number can be handed to a new file), and cuts it
// to the copy's length.
put_back_result put_back(const std::string& copy, const std::string& target, const file_id& id) {
  file_id now;
  if (!regular_file_id(AT_FDCWD, target.c_str(), 0, now))
    return errno == EACCES || errno == EIO || errno == ENOMEM ? put_back_result::failed
                                                               : put_back_result::target_changed;
  if (!(now == id)) return put_back_result::target_changed;
  const int out = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (out < 0) return put_back_result::failed;
  if (!regular_file_id(out, "", AT_EMPTY_PATH, now) || !(now == id)) {
    ::close(out);
    return put_back_result::target_changed;
  }
  const int in = ::open(copy.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  const off_t size = in >= 0 ? copy_rest(in, out) : -1;
  if (in >= 0) ::close(in);
  bool ok = size >= 0 && ::ftruncate(out, size) == 0 && ::fsync(out) == 0;
  if (::close(out) != 0) ok = false;
  return ok ? put_back_result::restored : put_back_result::failed;
}

// Reads a .keep entry: "<dev> <ino> <birth>\n<target>".
bool parse_keep(const std::string& text, file_id& id, std::string& target) {
  const std::size_t line_end = text.find('\n');
  if (line_end == std::string::npos) return false;
  if (std::sscanf(text.substr(0, line_end).c_str(), "%llu %llu %llu", &id.dev, &id.ino, &id.born) != 3) return false;
  target = text.substr(line_end + 1);
  return !target.empty() && target[0] == '/';
}

bool ends_with(const std::string& s, const char* tail) {
  const std::size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// The target a dangling symlink names, one link at a time (at most 40), so
// that the save creates that file instead of replacing the link.
std::string dangling_link_target(const std::string& link) {
  std::string path = link;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char buf[4096];
    const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buf) return std::string();
    const std::string text(buf, static_cast<std::size_t>(n));
    path = text[0] == '/' ? text : folder_part(path) + "/" + text;
  }
  return std::string();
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

std::FILE* FileSave::refuse(const std::string& why) {
  reason_ = why;
  return nullptr;
}

std::FILE* FileSave::open(const char* target) {
  discard();
  ignore_file_size_signal();
  reason_.clear();
  if (target == nullptr || *target == '\0') return refuse("no file name");
  target_ = cp932_to_utf8(target);
  in_place_ = false;

  struct stat st;
  if (::lstat(target_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // Replace what the link points at, not the link; a dangling link's
    // target is created.
    if (char* resolved = ::realpath(target_.c_str(), nullptr)) {
      target_ = resolved;
      std::free(resolved);
    } else {
      target_ = dangling_link_target(target_);
      if (target_.empty()) return refuse(system_reason(errno));
    }
  }
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return refuse("a folder or no regular file");
  // A file that may not be written is left alone, as if it could not be
  // created.
  if (exists && ::access(target_.c_str(), W_OK) != 0) return refuse(system_reason(errno));

  int fd = -1;
  {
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
  if (in_place_) {
    if (exists) {
      // The old contents are kept before the file is cut.
      if (!keep_old_contents(journal_folder())) {
        discard();
        return refuse("the folder takes no new file and no copy of the old file could be kept");
      }
      fd = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    } else {
      fd = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      created_ = fd >= 0;
    }
  }
  if (fd < 0) {
    const int error = errno;
    discard();
    return refuse(system_reason(error));
  }
  file_ = g_stream_opener(fd);
  if (file_ == nullptr) {
    const int error = errno;
    ::close(fd);
    discard();
    return refuse(system_reason(error));
  }
  return file_;
}

int FileSave::commit(bool writes_ok) {
  if (file_ == nullptr) return -1;
  // A failed write left its reason in errno; flushing what is still
  // buffered gives it afresh.
  int error = errno;
  errno = 0;
  const bool flushed = std::fflush(file_) == 0;
  if (errno != 0) error = errno;
  bool ok = writes_ok && flushed && std::ferror(file_) == 0;
  // The data reaches the disk before the rename makes it the file, or before
  // the kept copy of an in-place save is let go.
  if (ok && ::fsync(::fileno(file_)) != 0 && errno != EINVAL) {
    ok = false;
    error = errno;
  }
  if (std::fclose(file_) != 0 && ok) {
    ok = false;
    error = errno;
  }
  file_ = nullptr;
  if (ok && !in_place_ && ::rename(temp_.c_str(), target_.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  reason_ = ok ? "" : (error != 0 ? system_reason(error) : "a write failed");
  if (ok) {
    temp_.clear();
    created_ = false;
    if (!copy_.empty()) {
      // The entry goes first: a copy without its entry is only removed.
      ::unlink(journal_.c_str());
      ::unlink(copy_.c_str());
      journal_.clear();
      copy_.clear();
    }
  }
  discard();
  return ok ? 0 : -1;
}

bool FileSave::keep_old_contents(const std::string& folder) {
  if (folder.empty()) return false;
  file_id id;
  if (!regular_file_id(AT_FDCWD, target_.c_str(), 0, id)) return false;
  const std::string base = journal_name(folder);
  if (!copy_file(target_, base + ".old")) return false;
  char head[80];
  std::snprintf(head, sizeof head, "%llu %llu %llu\n", id.dev, id.ino, id.born);
  if (!journal_write(base + ".keep", head + target_)) {
    ::unlink((base + ".old").c_str());
    return false;
  }
  sync_folder(folder);
  copy_ = base + ".old";
  journal_ = base + ".keep";
  id_ = id;
  return true;
}

void FileSave::discard() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (created_) ::unlink(target_.c_str());
  created_ = false;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  if (!copy_.empty()) {
    // An unfinished in-place save: the old contents go back now, or, when
    // that fails too, at the next start (entry and copy stay).
    if (put_back(copy_, target_, id_) != put_back_result::failed) {
      ::unlink(journal_.c_str());
      ::unlink(copy_.c_str());
    }
  } else if (!journal_.empty()) {
    ::unlink(journal_.c_str());
  }
  temp_.clear();
  journal_.clear();
  copy_.clear();
}

namespace {

// A journal folder of the user's that a run started another way (from a
// desktop session, or from cron without XDG_RUNTIME_DIR) would have used:
// an existing folder of theirs, no symlink, that others cannot write.
bool users_folder(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 022) == 0;
}

int recover_in(const std::string& folder);

}  // namespace

int recover_stale_saves() {
  const std::string own = journal_folder();
  std::vector<std::string> folders;
  if (!own.empty()) folders.push_back(own);
  const std::string uid = std::to_string(::getuid());
  for (const std::string& base : {"/run/user/" + uid, "/tmp/mirtolumo-" + uid}) {
    const std::string folder = base + "/mirtolumo-saves";
    if (folder != own && users_folder(base) && users_folder(folder)) folders.push_back(folder);
  }
  int restored = 0;
  for (const std::string& folder : folders) restored += recover_in(folder);
  return restored;
}

namespace {

int recover_in(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir)) names.emplace_back(e->d_name);
  ::closedir(dir);
  // Kept copies are written back before the copies without an entry are
  // removed below.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return ends_with(a, ".old") < ends_with(b, ".old") || (ends_with(a, ".old") == ends_with(b, ".old") && a < b);
  });
  int removed = 0;
  for (const std::string& name : names) {
    char* end = nullptr;
    const long pid = std::strtol(name.c_str(), &end, 10);
    if (end == name.c_str() || *end != '-' || process_alive(pid)) continue;
    const std::string entry = folder + "/" + name;
    if (ends_with(name, ".old")) {
      // A copy whose entry is gone: its save finished, or never began.
      struct stat st;
      const std::string keep = entry.substr(0, entry.size() - 4) + ".keep";
      if (::lstat(keep.c_str(), &st) != 0) ::unlink(entry.c_str());
      continue;
    }
    if (ends_with(name, ".keep")) {
      file_id id;
      std::string target;
      const std::string copy = entry.substr(0, entry.size() - 5) + ".old";
      struct stat st;
      const bool copy_there = ::lstat(copy.c_str(), &st) == 0 && S_ISREG(st.st_mode);
      put_back_result r = put_back_result::target_changed;
      if (copy_there && parse_keep(journal_read(entry), id, target)) r = put_back(copy, target, id);
      if (r == put_back_result::failed) continue;
      if (r == put_back_result::restored) ++removed;
      ::unlink(entry.c_str());
      ::unlink(copy.c_str());
      continue;
    }
    const std::string temp = journal_read(entry);
    const std::size_t slash = temp.rfind('/');
    // Only a temporary file of a save is ever removed, whatever the entry says.
    struct stat st;
    if (slash != std::string::npos && temp.compare(slash + 1, std::strlen(kTempPrefix), kTempPrefix) == 0 &&
        ::lstat(temp.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(temp.c_str()) == 0)
      ++removed;
    ::unlink(entry.c_str());
  }
  return removed;
}

}  // namespace

std::string system_reason(int error) {
  // In English whatever the user's locale, as every message of the program.
  static const locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c_locale != static_cast<locale_t>(nullptr) ? ::strerror_l(error, c_locale) : std::strerror(error);
}

std::string failure_text(const char* message, const char* file, const std::string& reason) {
  std::string text = std::string(message) + "\n" + file;
  if (!reason.empty()) text += ": " + reason;
  return text;
}

}  // namespace platform
