// POSIX implementations of the process-level facts.
#include "platform/system.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/codepage.h"

namespace platform {

namespace {

bool copy_out(const std::string& s, char* out, std::size_t size) {
  if (size == 0 || s.size() >= size) return false;
  std::memcpy(out, s.c_str(), s.size() + 1);
  return true;
}

}  // namespace

int executable_path(char* out, std::size_t size) {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return -1;
  buf[n] = '\0';
  return copy_out(utf8_to_cp932(buf), out, size) ? 0 : -1;
}

int temp_variable(char* out, std::size_t size) {
  if (size > 0) out[0] = '\0';
  const char* temp = std::getenv("TEMP");
  if (temp == nullptr || *temp == '\0') return 1;
  bool lossless = true;
  const std::string converted = utf8_to_cp932(temp, &lossless);
  if (!lossless || !copy_out(converted, out, size)) {
    if (size > 0) out[0] = '\0';
    return -1;
  }
  return 0;
}

int last_write_time(const char* path, file_time* out) {
  if (path == nullptr || *path == '\0') return -1;
  struct stat st;
  if (::stat(cp932_to_utf8(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  // Seconds between 1601-01-01 and 1970-01-01.
  constexpr std::uint64_t kEpochDelta = 11644473600ULL;
  std::uint64_t t = (static_cast<std::uint64_t>(st.st_mtim.tv_sec) + kEpochDelta) * 10000000ULL +
                    static_cast<std::uint64_t>(st.st_mtim.tv_nsec) / 100;
  out->low = static_cast<std::uint32_t>(t & 0xFFFFFFFFu);
  out->high = static_cast<std::uint32_t>(t >> 32);
  return 0;
}

std::FILE* create_temp_file(const char* folder, const char* prefix, char* out, std::size_t size) {
  std::string name = std::string(folder ? folder : "") + "/" + (prefix ? prefix : "") + "XXXXXX";
  std::string os = cp932_to_utf8(name);
  // mkstemp creates the file with mode 0600, which it keeps.
  const int fd = ::mkostemp(os.data(), O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::FILE* f = copy_out(utf8_to_cp932(os), out, size) ? ::fdopen(fd, "wb") : nullptr;
  if (f == nullptr) {
    ::close(fd);
    ::unlink(os.c_str());
    if (size > 0) out[0] = '\0';
  }
  return f;
}

namespace {

// The lock of each hand-off file this process made, by its name (UTF-8).
std::map<std::string, int>& handoff_locks() {
  static std::map<std::string, int> locks;
  return locks;
}

}  // namespace

std::FILE* create_handoff_file(const char* folder, const char* prefix, char* out, std::size_t size) {
  // A start that clears abandoned files may take a new file for one between
  // its creation and its lock: such a file is made again.
  for (int tries = 0; tries < 8; ++tries) {
    std::FILE* f = create_temp_file(folder, prefix, out, size);
    if (f == nullptr) return nullptr;
    const std::string path = cp932_to_utf8(out);
    const int lock = ::fcntl(::fileno(f), F_DUPFD_CLOEXEC, 0);
    struct stat st;
    if (lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) == 0 && ::fstat(lock, &st) == 0 && st.st_nlink > 0) {
      handoff_locks()[path] = lock;
      return f;
    }
    if (lock >= 0) ::close(lock);
    std::fclose(f);
    ::unlink(path.c_str());
    if (lock < 0) break;
  }
  if (size > 0) out[0] = '\0';
  return nullptr;
}

int release_handoff_file(const char* path) {
  const std::string p = cp932_to_utf8(path);
  const int removed = ::unlink(p.c_str()) == 0 ? 0 : -1;
  auto& locks = handoff_locks();
  if (auto it = locks.find(p); it != locks.end()) {
    ::close(it->second);
    locks.erase(it);
  }
  return removed;
}

namespace {

// Whether the name is the prefix and the six characters that mkstemp puts
// after it.
bool handoff_name(const char* name, const char* prefix) {
  const std::size_t n = std::strlen(prefix);
  if (std::strncmp(name, prefix, n) != 0 || std::strlen(name) != n + 6) return false;
  for (const char* p = name + n; *p != '\0'; ++p)
    if (!((*p >= '0' && *p <= '9') || (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z'))) return false;
  return true;
}

// Whether the open file begins as its kind does (or is empty, or holds a
// beginning of the magic).
bool begins_as(int fd, const handoff_kind& kind) {
  if (kind.magic == nullptr) return true;
  std::string head(kind.magic_size, '\0');
  const ssize_t n = ::pread(fd, head.data(), head.size(), 0);
  return n >= 0 && std::memcmp(head.data(), kind.magic, static_cast<std::size_t>(n)) == 0;
}

}  // namespace

int remove_abandoned_handoff_files(const char* folder, const handoff_kind* kinds, std::size_t count,
                                   std::vector<std::string>* removed) {
  if (folder == nullptr || *folder == '\0') return 0;
  const std::string where = cp932_to_utf8(folder);
  DIR* dir = ::opendir(where.c_str());
  if (dir == nullptr) return 0;
  std::vector<std::pair<std::string, std::size_t>> names;
  while (const dirent* e = ::readdir(dir)) {
    for (std::size_t i = 0; i < count; ++i)
      if (handoff_name(e->d_name, kinds[i].prefix)) names.emplace_back(e->d_name, i);
  }
  ::closedir(dir);
  int done = 0;
  for (const auto& [name, kind] : names) {
    const std::string path = where + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st, now;
    // Only the user's own file, as this program makes them, that no running
    // program holds, and still the file that was opened.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0600 &&
        begins_as(fd, kinds[kind]) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &now) == 0 &&
        now.st_ino == st.st_ino && now.st_dev == st.st_dev && ::unlink(path.c_str()) == 0) {
      ++done;
      if (removed != nullptr) removed->push_back(utf8_to_cp932(path));
    }
    ::close(fd);
  }
  return done;
}

local_time now_local() { return local_time_at(wall_clock_ms()); }

long long wall_clock_ms() {
  struct timespec ts;
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

local_time local_time_at(long long ms) {
  std::time_t t = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  ::localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void sleep_ms(int ms) {
  if (ms > 0) ::usleep(static_cast<useconds_t>(ms) * 1000);
}

long long peak_memory_kb() {
  struct rusage usage {};
  if (::getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return usage.ru_maxrss;  // kilobytes on Linux
}

}  // namespace platform
