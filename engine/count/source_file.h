// Reading a listed source file for module cutting: its size, its whole
// contents in one read, and the extension that selects its language
// definition. Paths are CP932 texts; the platform layer opens them.
#pragma once

// The size of the file in bytes (read without text translation), or -1
// when it cannot be opened.
long long file_size(const char* path);

// Reads the first size bytes of the file into buffer in one read ("rb").
// Returns 0; -2 when the file cannot be opened; -3 when fewer than size
// bytes could be read (a size of 0 reads nothing and succeeds).
int read_file(const char* path, long long size, char* buffer);

// The text after the last dot of the path's file-name part (a pointer into
// path), or null when there is none or the extension with its dot is
// shorter than two characters ("a." has none).
const char* file_ext(const char* path);
