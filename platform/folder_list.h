// Folder contents for file registration: the entries of one folder in the
// order the file system yields them (with what each names, whether it is a
// symbolic link and whether the user may read it), the entries that match a
// wildcard name, what a path names, and the current folder. Names and paths
// are CP932 texts; a name that CP932 cannot hold is delivered with '?' in
// place of what did not convert and marked, so that callers never take it
// for a real name.
#pragma once

#include <string>
#include <vector>

namespace platform {

enum class entry_kind {
  file,    // a regular file (also through a symbolic link)
  folder,  // a folder (also through a symbolic link)
  other,   // a device, pipe, socket or broken link: nothing to count
  missing, // nothing at all (path_kind only)
};

struct folder_entry {
  std::string name;   // CP932, without folder
  bool lossless;      // false when the name did not convert to CP932 exactly
  // When not lossless: the name as the system spells it (UTF-8), so that
  // what cannot be listed can still be named as the user knows it.
  std::string system_name;
  entry_kind kind;    // what the entry names, through a symbolic link
  bool link;          // the entry itself is a symbolic link
  bool readable;      // a file: the user may read it (always true otherwise)
  // For a folder: what identifies it on its device, so that a walk can tell
  // a folder it has already entered (through a link) from a new one.
  unsigned long long device;
  unsigned long long inode;
};

// The entries of folder except "." and "..". Returns 0, or -1 when the
// folder cannot be opened (out is then empty).
int read_folder(const char* folder, std::vector<folder_entry>& out);

// The entries of folder whose names match pattern: '*' matches any run of
// characters (none included), '?' any one character (a double-byte
// character counts as one), every other character itself with ASCII case
// ignored, as the Windows file functions match. Folders are delivered too.
// Returns 0, or -1 when the folder cannot be opened.
int match_files(const char* folder, const char* pattern, std::vector<folder_entry>& out);

// 1 when the CP932 name matches the pattern as match_files matches.
bool wildcard_match(const char* name, const char* pattern);

// What a path names; missing when nothing is there.
entry_kind path_kind(const char* path);

// The identity of a folder (as in folder_entry); false when it is none.
bool folder_identity(const char* path, unsigned long long* device, unsigned long long* inode);

// Whether the user may read the file at path (CP932).
bool path_readable(const char* path);

// Whether the symbolic link at link (CP932) resolves to a path inside
// folder (CP932), both taken with every link of theirs resolved. False when
// either cannot be resolved.
bool link_within(const char* link, const char* folder);

// The current folder of the process in CP932, empty when unknown.
std::string current_folder();

}  // namespace platform
