// Process-level facts: where the executable lives, the TEMP variable, file
// times as Windows FILETIME words, temporary file names and the local clock.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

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

// The value of the environment variable TEMP in CP932 into out (size bytes
// with the NUL). Returns 0; 1 when TEMP is unset or empty; -1 when CP932
// cannot hold it or it does not fit (out is then empty).
int temp_variable(char* out, std::size_t size);

// The last-write time of an existing file (the path may be relative to the
// current folder). Returns 0, or -1 when the file cannot be examined (out is
// then left untouched).
int last_write_time(const char* path, file_time* out);

// Creates a new empty file named folder + "/" + prefix + six random
// characters, readable and writable by the user alone (0600), writes its
// name into out and returns it open for writing ("wb"), so that what is
// written reaches the file that was created and nobody else reads it.
// Returns nullptr when the file cannot be created or the name does not fit.
std::FILE* create_temp_file(const char* folder, const char* prefix, char* out, std::size_t size);

// Hand-off files: files of the TEMP folder that another program reads while
// this one runs (the static-analysis tool's data file and the file that
// takes its standard error). create_handoff_file makes one as
// create_temp_file does and holds a lock (flock) on it until
// release_handoff_file removes it; the lock ends with the process, so that
// the files of a killed run are known by it: remove_abandoned_handoff_files
// removes them.
std::FILE* create_handoff_file(const char* folder, const char* prefix, char* out, std::size_t size);
// Removes a file that create_handoff_file made and lets go of its lock.
// Returns 0, or -1 when the file could not be removed.
int release_handoff_file(const char* path);
// A kind of hand-off file: its name's prefix and, when not null, the bytes
// that its contents begin with (a file cut short holds a beginning of them).
struct handoff_kind {
  const char* prefix;
  const char* magic;
  std::size_t magic_size;
};
// Removes the hand-off files in folder (CP932) that a run which was killed
// left: named as create_handoff_file names them (a prefix of the kinds and
// six more characters), the user's own, private (mode 0600), beginning as
// their kind does, and held by no running program. Their names (CP932) are
// added to *removed when given. Returns how many were removed.
int remove_abandoned_handoff_files(const char* folder, const handoff_kind* kinds, std::size_t count,
                                   std::vector<std::string>* removed);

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
