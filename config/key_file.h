// The key-file convention shared by the settings file and the auto-execution
// files: a key line (the key text with its square brackets, alone on its line,
// compared exactly) followed by its value line. This file owns the line reader
// of both formats, the key and parameter table rows, the key lookup and the
// value handlers for integers and texts.
//
// Files are opened in text mode, so a CR LF pair on disk reaches the reader as
// LF; a lone CR stays in the text.
#pragma once

#include <cstdint>
#include <cstdio>

// Bytes of a line that the readers keep; the rest of a longer line is skipped.
constexpr int kKeyFileLineMax = 1022;

struct prm_rec;

// A value handler: reads the key's value line(s) from the open file and stores
// into the target of its parameter row. Returns 0.
using prm_handler = int (*)(std::FILE* file, const prm_rec* prm);

// One key of a key table.
struct key_rec {
  char name[32];         // the key text with its brackets, such as "[DELIMIT]"
  prm_handler handler;   // reads the key's value
};

// The parameter row of one key, in the same order as its key table.
struct prm_rec {
  std::int32_t def;  // stored when the value is out of range or missing
  std::int32_t min;  // integer minimum; 0 for a text
  std::int32_t max;  // integer maximum, or the buffer size of a text
  void* target;      // std::int32_t* or char[max]
};

// Reads the next line of a text-mode file into out (which holds max_len + 1
// bytes): up to max_len bytes of the line; when the line is longer, the rest
// up to and including its line feed (or to the end of the file) is skipped.
// The line feed is removed. Returns 0, or -1 at the end of the file with
// nothing read (out is then empty).
int read_key_file_line(std::FILE* file, char* out, int max_len);

// Whether the line that read_key_file_line read last held a NUL byte among
// the bytes it kept (so that its text, as a C string, ends early).
bool key_file_line_held_nul();

// The value of a line's leading decimal integer: leading blanks and a sign are
// allowed, a line without digits gives 0, and a value beyond the 32-bit range
// gives the nearest limit.
std::int32_t key_file_atoi(const char* line);

// Index of the row of table whose name equals line byte for byte, or -1.
int key_find(const char* line, const key_rec* table, int count);

// Reads the next line as an integer: stores it when min <= value <= max, else
// (and at the end of the file) the default. Returns 0.
int prm_read_int(std::FILE* file, const prm_rec* prm);

// Reads the next line (up to kKeyFileLineMax bytes) as a text: stores it when
// min <= its length < max (the buffer size), else (and at the end of the file)
// an empty text. Returns 0.
int prm_read_str(std::FILE* file, const prm_rec* prm);
