// Process-level facts: where the executable lives, the TEMP variable, file
// times as Windows FILETIME words, temporary file names and the local clock.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// The folder separator of paths inside the program.
constexpr char kPathSeparator = '/';

// Windows FILETIME: 100-ns intervals since 1601-01-01 UTC, as two words.
struct file_time {
  std::uint32_t low;
  std::uint32_t high;
};
inline bool operator==(const file_time& a, const file_time& b) {
  return a.low == b.low && a.high == b.high;
}

// Full path of the running executable in CP932 into out (size bytes with
// the NUL). Returns 0, or -1 when it cannot be found or does not fit.
int executable_path(char* out, std::size_t size);

// The value of the environment variable TEMP, or nullptr when it is unset.
const char* temp_variable();

// The last-write time of an existing file (the path may be relative to the
// current folder). Returns 0, or -1 when the file cannot be examined (out is
// then left untouched).
int last_write_time(const char* path, file_time* out);

// Creates a new empty file named folder + "/" + prefix + six random
// characters and writes its name into out. Returns 0, or -1 when the file
// cannot be created or the name does not fit.
int create_temp_file(const char* folder, const char* prefix, char* out, std::size_t size);

struct local_time {
  int year, month, day, hour, minute, second;
};
// The current local time.
local_time now_local();
// The wall clock in milliseconds since 1970-01-01 UTC.
long long wall_clock_ms();
// The local time of a wall-clock reading.
local_time local_time_at(long long ms);

// Sleeps for the given number of milliseconds.
void sleep_ms(int ms);

// The most memory the process has held in RAM so far (its peak resident
// set), in kilobytes; 0 when the system does not tell.
long long peak_memory_kb();

}  // namespace platform
