// Files through stdio, with paths converted from CP932 to UTF-8 and the
// Windows text-mode translation done by hand.
#include "platform/file_io.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/codepage.h"

namespace platform {

namespace {

bool os_path(const char* path, std::string& out) {
  if (path == nullptr || *path == '\0') return false;
  out = cp932_to_utf8(path);
  return true;
}

// A file read by name must be a regular file: a device such as /dev/zero
// never ends and a FIFO blocks. The open itself does not block (O_NONBLOCK),
// and the check is made on what was opened, not on the name.
std::FILE* open_regular_for_reading(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* f = ::fdopen(fd, "rb");
  if (f == nullptr) ::close(fd);
  return f;
}

}  // namespace

std::FILE* open_file(const char* path, const char* mode) {
  std::string p;
  if (!os_path(path, p)) return nullptr;
  std::string m(mode);
  if (m.find('b') == std::string::npos) m += 'b';
  if (m[0] == 'r' && m.find('+') == std::string::npos) return open_regular_for_reading(p);
  struct stat st;
  // fopen succeeds on folders for reading; a folder is never a file here.
  if (::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return nullptr;
  return std::fopen(p.c_str(), m.c_str());
}

char* text_gets(char* buf, int size, std::FILE* f, int* length) {
  if (length != nullptr) *length = 0;
  if (size <= 0) return nullptr;
  int n = 0;
  while (n < size - 1) {
    int c = getc_unlocked(f);
    if (c == EOF) break;
    if (c == '\r') {
      int d = getc_unlocked(f);
      if (d == '\n') {
        c = '\n';
      } else if (d != EOF) {
        ungetc(d, f);
      }
    }
    buf[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buf[n] = '\0';
  if (length != nullptr) *length = n;
  if (n == 0) return nullptr;
  return buf;
}

int text_write(std::FILE* f, const char* data, std::size_t len) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < len; ++i) {
    if (data[i] != '\n') continue;
    if (i > start && std::fwrite(data + start, 1, i - start, f) != i - start) return -1;
    if (std::fwrite("\r\n", 1, 2, f) != 2) return -1;
    start = i + 1;
  }
  if (len > start && std::fwrite(data + start, 1, len - start, f) != len - start) return -1;
  if (std::ferror(f)) return -1;
  return static_cast<int>(len);
}

int text_puts(std::FILE* f, const char* s) { return text_write(f, s, std::strlen(s)); }

int text_printf(std::FILE* f, const char* fmt, ...) {
  char small[1024];
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(small, sizeof small, fmt, ap);
  va_end(ap);
  if (n < 0) return -1;
  if (static_cast<std::size_t>(n) < sizeof small) return text_write(f, small, static_cast<std::size_t>(n));
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  va_start(ap, fmt);
  std::vsnprintf(big.data(), big.size(), fmt, ap);
  va_end(ap);
  return text_write(f, big.data(), static_cast<std::size_t>(n));
}

int close_file(std::FILE* f) {
  if (f == nullptr) return -1;
  return std::fclose(f) == 0 ? 0 : -1;
}

int remove_file(const char* path) {
  std::string p;
  if (!os_path(path, p)) return -1;
  return std::remove(p.c_str()) == 0 ? 0 : -1;
}

int rename_file(const char* from, const char* to) {
  std::string a, b;
  if (!os_path(from, a) || !os_path(to, b)) return -1;
  return std::rename(a.c_str(), b.c_str()) == 0 ? 0 : -1;
}

int file_exists(const char* path) {
  std::string p;
  struct stat st;
  if (!os_path(path, p) || ::stat(p.c_str(), &st) != 0) return 0;
  return S_ISREG(st.st_mode) ? 1 : 0;
}

int path_exists(const char* path) {
  std::string p;
  struct stat st;
  return os_path(path, p) && ::lstat(p.c_str(), &st) == 0 ? 1 : 0;
}

int folder_exists(const char* path) {
  std::string p;
  struct stat st;
  if (!os_path(path, p) || ::stat(p.c_str(), &st) != 0) return 0;
  return S_ISDIR(st.st_mode) ? 1 : 0;
}

int folder_writable(const char* path) {
  std::string p;
  struct stat st;
  if (!os_path(path, p) || ::stat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
  return ::access(p.c_str(), W_OK | X_OK) == 0 ? 1 : 0;
}

int make_folders(const char* path) {
  std::string p;
  if (!os_path(path, p)) return -1;
  for (std::size_t i = 1; i <= p.size(); ++i) {
    if (i != p.size() && p[i] != '/') continue;
    std::string part = p.substr(0, i);
    if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return -1;
  }
  struct stat st;
  return (::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ? 0 : -1;
}

long long file_size_of(const char* path) {
  std::string p;
  struct stat st;
  if (!os_path(path, p) || ::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long long>(st.st_size);
}

namespace {

// The line end that a last line left without one gets: the one the file's
// lines end with (LF alone, or CR LF), or only the LF when the line already
// ends in the CR of a CR LF pair. Empty when the file ends with its line end.
// Returns false when the file cannot be read.
bool missing_line_end(int fd, off_t size, const char** end) {
  *end = "";
  if (size == 0) return true;
  char last[2];
  const off_t from = size >= 2 ? size - 2 : 0;
  const auto want = static_cast<std::size_t>(size - from);
  if (::pread(fd, last, want, from) != static_cast<ssize_t>(want)) return false;
  const char final_byte = last[want - 1];
  if (final_byte == '\n') return true;
  if (final_byte == '\r') {
    *end = "\n";
    return true;
  }
  // The ends of the earlier lines decide: the last LF found and the byte
  // before it.
  char chunk[4096];
  for (off_t stop = size; stop > 0;) {
    const off_t start = stop > static_cast<off_t>(sizeof chunk) ? stop - static_cast<off_t>(sizeof chunk) : 0;
    const auto n = static_cast<std::size_t>(stop - start);
    if (::pread(fd, chunk, n, start) != static_cast<ssize_t>(n)) return false;
    for (std::size_t i = n; i > 0; --i) {
      if (chunk[i - 1] != '\n') continue;
      char before = '\0';
      if (i >= 2) {
        before = chunk[i - 2];
      } else if (start > 0 && ::pread(fd, &before, 1, start - 1) != 1) {
        return false;
      }
      *end = before == '\r' ? "\r\n" : "\n";
      return true;
    }
    stop = start;
  }
  *end = "\r\n";
  return true;
}

bool write_all(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

int append_lines_whole(const char* path, const std::string& head, const std::string& lines) {
  std::string p;
  if (!os_path(path, p)) {
    errno = ENOENT;
    return -1;
  }
  const int fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return -1;
  struct stat st;
  int error = 0;
  if (::fstat(fd, &st) != 0) {
    error = errno;
  } else if (!S_ISREG(st.st_mode)) {
    error = EINVAL;
  }
  // A last line without its line end (the user's, or an append cut short)
  // is ended, never cut: no new line continues it, and nothing the file
  // held is lost.
  const off_t kept = error == 0 ? st.st_size : 0;
  const char* end = "";
  if (error == 0 && !missing_line_end(fd, kept, &end)) error = EIO;
  if (error == 0) {
    const std::string bytes = kept == 0 ? head + lines : std::string(end) + lines;
    if (::lseek(fd, kept, SEEK_SET) < 0 || !write_all(fd, bytes) || ::fdatasync(fd) != 0) {
      error = errno;
      // Whatever part of the lines reached the file goes again.
      if (::ftruncate(fd, kept) == 0) ::fdatasync(fd);
    }
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) return 0;
  errno = error;
  return -1;
}

}  // namespace platform
