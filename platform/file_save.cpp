// Temporary-file-and-rename saves, in-place saves behind a kept copy, and
// their journal in the user's private folder.
//
// Journal entries live in <private>/mirtolumo-saves and are named after the
// saving process: "<pid>-<n>" holds the path of a temporary file;
// "<pid>-<n>.keep" holds "<dev> <ino> <birth>\n<target>" for a file being
// written in place, whose old contents are in "<pid>-<n>.old" and whose new
// contents are gathered in "<pid>-<n>.new" before the file itself is cut and
// written. An entry exists only while its save runs (or, for a .keep, until
// the next start has settled it).
//
// A file written in place is still as a killed save left it while its
// contents are a part of the new contents from their beginning (the save
// writes nothing else into it). Only then is the old copy put back; a file
// changed since (repaired by hand, replaced, moved away) keeps what it holds,
// and the copy is kept in <private>/mirtolumo-kept for the user.
//
// Each temporary file beside a target is locked (flock) while its save
// runs, so that a temporary file that no journal entry names (the journal
// could not be written) is known to be abandoned when nothing holds it.
#include "platform/file_save.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

// Whether the file at path holds a beginning of the file whole (both
// compared byte for byte): 1 the same bytes, 2 a shorter beginning, 0 other
// bytes, -1 when either cannot be read.
int part_of(const std::string& path, const std::string& whole) {
  const int a = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  const int b = ::open(whole.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  int result = a >= 0 && b >= 0 ? 1 : -1;
  char x[65536], y[65536];
  while (result == 1) {
    const ssize_t n = ::read(a, x, sizeof x);
    if (n < 0) {
      result = -1;
      break;
    }
    if (n == 0) {
      // The end of the file: the same when whole ends here too.
      const ssize_t m = ::read(b, y, 1);
      result = m < 0 ? -1 : m == 0 ? 1 : 2;
      break;
    }
    ssize_t got = 0;
    while (got < n) {
      const ssize_t m = ::read(b, y + got, static_cast<std::size_t>(n - got));
      if (m <= 0) break;
      got += m;
    }
    if (got != n || std::memcmp(x, y, static_cast<std::size_t>(n)) != 0) result = 0;
  }
  if (a >= 0) ::close(a);
  if (b >= 0) ::close(b);
  return result;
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

std::string keep_for_user(const std::string& copy, const std::string& target, const std::string& journal);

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

bool FileSave::start(const char* target) {
  discard();
  ignore_file_size_signal();
  reason_.clear();
  if (target == nullptr || *target == '\0') {
    reason_ = "no file name";
    return false;
  }
  target_ = cp932_to_utf8(target);
  in_place_ = false;
  return true;
}

std::FILE* FileSave::open(const char* target) {
  if (!start(target)) return nullptr;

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
      // Held until the rename, so that no start takes the file for the
      // remains of a killed save.
      lock_fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
      if (lock_fd_ >= 0) (void)::flock(lock_fd_, LOCK_EX | LOCK_NB);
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
  bool gathering = false;
  if (in_place_) {
    if (exists) {
      // The old contents are kept before anything else, and the new ones
      // are gathered beside them: the file is cut only when they are all
      // there (commit).
      if (!keep_old_contents(journal_folder())) {
        discard();
        return refuse("the folder takes no new file and no copy of the old file could be kept");
      }
      fd = ::open(new_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      gathering = true;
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
  file_ = gathering ? ::fdopen(fd, "wb") : g_stream_opener(fd);
  if (file_ == nullptr) {
    const int error = errno;
    ::close(fd);
    discard();
    return refuse(system_reason(error));
  }
  return file_;
}

std::FILE* FileSave::open_new(const char* target) {
  // The name itself, never what a link there points at: a link holds the
  // name as much as a file does.
  if (!start(target)) return nullptr;
  new_only_ = true;
  std::string temp = folder_part(target_) + "/" + kTempPattern;
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return refuse(system_reason(errno));
  temp_ = temp;
  lock_fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (lock_fd_ >= 0) (void)::flock(lock_fd_, LOCK_EX | LOCK_NB);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  journal_ = journal_note(temp_);
  file_ = g_stream_opener(fd);
  if (file_ == nullptr) {
    const int error = errno;
    ::close(fd);
    discard();
    return refuse(system_reason(error));
  }
  return file_;
}

namespace {

// Gives the file at from the name to, never replacing what holds it:
// 0 done, 1 the name is in use, -1 failed (errno says why).
int rename_without_replacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno == EEXIST) return 1;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return -1;
  // A file system without that rename: a second link takes the name, then
  // the temporary name goes.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return 0;
  }
  if (errno == EEXIST) return 1;
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return -1;
  // Without hard links either: the name is claimed by creating it, and the
  // finished file replaces that claim at once.
  const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno == EEXIST ? 1 : -1;
  ::close(fd);
  if (::rename(from.c_str(), to.c_str()) == 0) return 0;
  const int error = errno;
  ::unlink(to.c_str());
  errno = error;
  return -1;
}

}  // namespace

bool FileSave::close_written(bool writes_ok, int* error) {
  // A failed write left its reason in errno; flushing what is still
  // buffered gives it afresh.
  *error = errno;
  errno = 0;
  const bool flushed = std::fflush(file_) == 0;
  if (errno != 0) *error = errno;
  bool ok = writes_ok && flushed && std::ferror(file_) == 0;
  // The data reaches the disk before a rename gives it its name, or before
  // the kept copy of an in-place save is let go.
  if (ok && ::fsync(::fileno(file_)) != 0 && errno != EINVAL) {
    ok = false;
    *error = errno;
  }
  if (std::fclose(file_) != 0 && ok) {
    ok = false;
    *error = errno;
  }
  file_ = nullptr;
  return ok;
}

int FileSave::commit_new(bool writes_ok) {
  if (file_ == nullptr || !new_only_) return -1;
  int error = 0;
  const bool ok = close_written(writes_ok, &error);
  if (!ok) {
    reason_ = error != 0 ? system_reason(error) : "a write failed";
    discard();
    return -1;
  }
  finished_ = true;
  return place();
}

int FileSave::place_new(const char* target) {
  if (!finished_ || target == nullptr || *target == '\0') return -1;
  target_ = cp932_to_utf8(target);
  return place();
}

int FileSave::place() {
  const int r = rename_without_replacing(temp_, target_);
  if (r == 1) {
    reason_ = "the name is in use";
    return 1;
  }
  if (r < 0) {
    reason_ = system_reason(errno);
    discard();
    return -1;
  }
  reason_.clear();
  temp_.clear();
  discard();
  return 0;
}

int FileSave::commit(bool writes_ok) {
  if (file_ == nullptr) return -1;
  int error = 0;
  bool ok = close_written(writes_ok, &error);
  if (ok && !copy_.empty()) {
    errno = 0;
    if (!write_in_place()) {
      ok = false;
      error = errno;
    }
  }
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
      ::unlink(new_.c_str());
      journal_.clear();
      copy_.clear();
      new_.clear();
    }
  }
  discard();
  return ok ? 0 : -1;
}

bool FileSave::write_in_place() {
  const int out = ::open(target_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (out < 0) return false;
  file_id now;
  if (!regular_file_id(out, "", AT_EMPTY_PATH, now) || !(now == id_)) {
    ::close(out);
    return false;
  }
  touched_ = true;
  if (::ftruncate(out, 0) != 0) {
    ::close(out);
    return false;
  }
  std::FILE* f = g_stream_opener(out);
  if (f == nullptr) {
    ::close(out);
    return false;
  }
  const int in = ::open(new_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  bool ok = in >= 0;
  char buf[65536];
  while (ok) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    if (std::fwrite(buf, 1, static_cast<std::size_t>(n), f) != static_cast<std::size_t>(n)) ok = false;
  }
  if (in >= 0) ::close(in);
  if (ok && (std::fflush(f) != 0 || std::ferror(f) != 0)) ok = false;
  if (ok && ::fsync(::fileno(f)) != 0 && errno != EINVAL) ok = false;
  if (std::fclose(f) != 0) ok = false;
  return ok;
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
  new_ = base + ".new";
  id_ = id;
  touched_ = false;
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
  if (lock_fd_ >= 0) ::close(lock_fd_);
  lock_fd_ = -1;
  if (!copy_.empty()) {
    // An unfinished in-place save: a file that was cut gets its old contents
    // back now, or, when that fails too, at the next start (the entry and
    // both copies stay).
    const put_back_result r = touched_ ? put_back(copy_, target_, id_) : put_back_result::restored;
    // A file replaced by another since it was cut is left to whoever did
    // that; its old contents stay with the user.
    if (r == put_back_result::target_changed) keep_for_user(copy_, target_, journal_.substr(0, journal_.size() - 5));
    if (r != put_back_result::failed) {
      ::unlink(journal_.c_str());
      ::unlink(copy_.c_str());
      ::unlink(new_.c_str());
    }
  } else if (!journal_.empty()) {
    ::unlink(journal_.c_str());
  }
  temp_.clear();
  journal_.clear();
  copy_.clear();
  new_.clear();
  touched_ = false;
  new_only_ = false;
  finished_ = false;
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

int recover_in(const std::string& folder, std::vector<std::string>* told);

}  // namespace

int recover_stale_saves(std::vector<std::string>* told) {
  const std::string own = journal_folder();
  std::vector<std::string> folders;
  if (!own.empty()) folders.push_back(own);
  const std::string uid = std::to_string(::getuid());
  for (const std::string& base : {"/run/user/" + uid, "/tmp/mirtolumo-" + uid}) {
    const std::string folder = base + "/mirtolumo-saves";
    if (folder != own && users_folder(base) && users_folder(folder)) folders.push_back(folder);
  }
  int restored = 0;
  for (const std::string& folder : folders) restored += recover_in(folder, told);
  return restored;
}

int remove_abandoned_temporaries(const char* folder) {
  if (folder == nullptr || *folder == '\0') return 0;
  const std::string where = cp932_to_utf8(folder);
  DIR* dir = ::opendir(where.c_str());
  if (dir == nullptr) return 0;
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir))
    if (std::strncmp(e->d_name, kTempPrefix, std::strlen(kTempPrefix)) == 0) names.emplace_back(e->d_name);
  ::closedir(dir);
  int removed = 0;
  for (const std::string& name : names) {
    const std::string path = where + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    // Only the user's own temporary file that no running save holds.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.c_str()) == 0)
      ++removed;
    ::close(fd);
  }
  return removed;
}

namespace {

// The last name of a path.
std::string last_name(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Moves the copy of a file that could not be put back into the kept folder
// beside the journal folder, under the file's name and its journal entry's
// (journal: the entry's path without its suffix).
// Returns its new path, or empty when it could not be moved.
std::string keep_for_user(const std::string& copy, const std::string& target, const std::string& journal) {
  const std::string folder = make_private_folder(folder_part(folder_part(journal)) + "/mirtolumo-kept");
  if (folder.empty()) return std::string();
  const std::string kept = folder + "/" + last_name(target) + "." + last_name(journal);
  return ::rename(copy.c_str(), kept.c_str()) == 0 ? kept : std::string();
}

bool is_copy_name(const std::string& name) { return ends_with(name, ".old") || ends_with(name, ".new"); }

int recover_in(const std::string& folder, std::vector<std::string>* told) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir)) names.emplace_back(e->d_name);
  ::closedir(dir);
  // Kept copies are settled before the copies without an entry are removed
  // below.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return is_copy_name(a) < is_copy_name(b) || (is_copy_name(a) == is_copy_name(b) && a < b);
  });
  auto tell = [&](const std::string& text) {
    if (told != nullptr) told->push_back(utf8_to_cp932(text));
  };
  int removed = 0;
  for (const std::string& name : names) {
    char* end = nullptr;
    const long pid = std::strtol(name.c_str(), &end, 10);
    if (end == name.c_str() || *end != '-' || process_alive(pid)) continue;
    const std::string entry = folder + "/" + name;
    if (is_copy_name(name)) {
      // A copy whose entry is gone: its save finished, or never began.
      struct stat st;
      const std::string keep = entry.substr(0, entry.size() - 4) + ".keep";
      if (::lstat(keep.c_str(), &st) != 0) ::unlink(entry.c_str());
      continue;
    }
    if (ends_with(name, ".keep")) {
      const std::string base = entry.substr(0, entry.size() - 5);
      const std::string copy = base + ".old";
      const std::string fresh = base + ".new";
      auto settled = [&] {
        ::unlink(entry.c_str());
        ::unlink(copy.c_str());
        ::unlink(fresh.c_str());
      };
      file_id id;
      std::string target;
      struct stat st;
      if (::lstat(copy.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !parse_keep(journal_read(entry), id, target)) {
        settled();
        continue;
      }
      file_id now;
      const bool found = regular_file_id(AT_FDCWD, target.c_str(), 0, now);
      if (!found && (errno == EACCES || errno == EIO || errno == ENOMEM)) continue;  // the next start tries again
      const bool same = found && now == id;
      if (same) {
        // Still as the killed save left it: its old contents (the save never
        // began to write), its new contents whole (it ended but for its
        // journal), or a beginning of the new ones (cut off: put back).
        const int as_old = part_of(target, copy);
        if (as_old < 0) continue;
        if (as_old == 1) {
          settled();
          continue;
        }
        const bool fresh_there = ::lstat(fresh.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        const int as_new = fresh_there ? part_of(target, fresh) : 0;
        if (as_new < 0) continue;
        if (as_new == 1) {
          settled();
          continue;
        }
        if (as_new == 2) {
          const put_back_result r = put_back(copy, target, id);
          if (r == put_back_result::failed) continue;
          if (r == put_back_result::restored) {
            ++removed;
            tell(target + " was restored as it was before a save of it that did not end");
            settled();
            continue;
          }
        }
      }
      // Changed since the save was cut off (repaired, replaced) or gone
      // (moved away): what the user has stays, and so does the copy.
      const std::string kept = keep_for_user(copy, target, base);
      if (kept.empty()) continue;
      const bool gone = ::lstat(target.c_str(), &st) != 0;
      tell(target + (gone ? " is gone" : " was changed") +
           " since a save of it did not end; its contents from before that save are kept in " + kept);
      settled();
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
