// POSIX implementations of the process-level facts.
#include "platform/system.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <fcntl.h>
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
