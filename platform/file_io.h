// File access for the whole program. Paths inside the program are CP932
// texts; these functions convert them to the operating system's UTF-8 before
// calling it. Text-mode helpers keep the Windows runtime's convention so that
// files stay byte-identical with the Windows program's: CR LF on disk, LF in
// memory (a lone CR stays a CR).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace platform {

// Opens a file with an fopen mode ("rb", "wb", "ab", ...; every file is opened
// as binary, text translation is done by the text_* helpers). A file opened
// for reading only must be a regular file (a device or FIFO is not opened,
// and the open never blocks). Returns nullptr when the file cannot be opened
// or the path cannot be converted.
std::FILE* open_file(const char* path, const char* mode);

// Reads a text-mode line the way fgets does: at most size-1 bytes, up to and
// including the first LF, NUL-terminated; a CR LF pair on disk reads as one LF.
// Returns buf, or nullptr at end of file with nothing read. When length is
// given it takes the number of bytes read (a NUL byte in the line counts).
char* text_gets(char* buf, int size, std::FILE* f, int* length = nullptr);

// Writes len bytes in text mode (each LF becomes CR LF). Returns len, or -1
// when the write failed.
int text_write(std::FILE* f, const char* data, std::size_t len);
// Writes a NUL-terminated text in text mode; returns its length or -1.
int text_puts(std::FILE* f, const char* s);
// fprintf in text mode: returns the number of bytes formatted, or -1 when
// formatting or writing failed.
int text_printf(std::FILE* f, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Closes a file; 0, or -1 when the final flush failed.
int close_file(std::FILE* f);

// 0 when the file was removed, -1 otherwise.
int remove_file(const char* path);
// Renames over an existing target; 0 or -1.
int rename_file(const char* from, const char* to);
// 1 when the path names an existing regular file, else 0.
int file_exists(const char* path);
// 1 when anything (file, folder, link, device) has the name, else 0.
int path_exists(const char* path);
// 1 when the path names an existing folder, else 0.
int folder_exists(const char* path);
// 1 when the path names a folder in which the user may create files, else 0.
int folder_writable(const char* path);
// Creates the folder and any missing parents; 0, or -1 when one cannot be made.
int make_folders(const char* path);
// The size of a regular file in bytes, or -1 when it cannot be read.
long long file_size_of(const char* path);

// Appends the lines (each ending in LF or CR LF) to the regular file at
// path, created when missing, whole or not at all: when a write or the flush
// to disk fails, the file is cut back to the length it had. A last line left
// without its line end gets one first (the kind the file's lines end with),
// so that no new line continues it; nothing the file holds is removed. head
// goes in front of the lines when the file is new or empty. Returns 0, or -1
// with errno saying why.
int append_lines_whole(const char* path, const std::string& head, const std::string& lines);

}  // namespace platform
