// Folder listing through opendir/readdir and lstat (stat only behind a
// symbolic link), with names converted between UTF-8 and CP932 at this
// boundary.
#include "platform/folder_list.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/codepage.h"

namespace platform {

namespace {

// Uppercases only ASCII a to z, so CP932 bytes above 0x7F, including lead and trail bytes, compare
// unchanged.
unsigned char fold(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }

// Length in bytes of the character at p (2 for a lead byte with a trail).
int char_len(const unsigned char* p) { return (is_cp932_lead(p[0]) && p[1] != 0) ? 2 : 1; }

// Recursive match: on '*' it tries the rest of the pattern at every character boundary of the
// name, stepping by char_len so a star never splits a double-byte character; e.g. "A*.c" against
// "ab.c" tries "b.c", then ".c", which matches.
bool match_at(const unsigned char* n, const unsigned char* p) {
  while (*p != 0) {
    if (*p == '*') {
      while (*p == '*') ++p;
      if (*p == 0) return true;
      // The try at the terminating zero lets a star match an empty tail before the loop gives up.
      for (const unsigned char* s = n;; s += char_len(s)) {
        if (match_at(s, p)) return true;
        if (*s == 0) return false;
      }
    }
    if (*n == 0) return false;
    if (*p == '?') {
      n += char_len(n);
      ++p;
      continue;
    }
    const int len = char_len(p);
    if (len == 2) {
      if (n[0] != p[0] || n[1] != p[1]) return false;
    } else if (fold(*n) != fold(*p) || char_len(n) != 1) {
      return false;
    }
    n += len;
    p += len;
  }
  // The pattern is used up, so the match holds only when the name ended too.
  return *n == 0;
}

entry_kind kind_of(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return entry_kind::folder;
  if (S_ISREG(st.st_mode)) return entry_kind::file;
  return entry_kind::other;
}

int list(const char* folder, const char* pattern, std::vector<folder_entry>& out) {
  out.clear();
  if (folder == nullptr) return -1;
  // An empty folder text stands for the current folder.
  const std::string os_folder = cp932_to_utf8(*folder != '\0' ? folder : ".");
  DIR* dir = ::opendir(os_folder.c_str());
  if (dir == nullptr) return -1;
  while (const dirent* d = ::readdir(dir)) {
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    folder_entry e{};
    e.name = utf8_to_cp932(d->d_name, &e.lossless);
    if (!e.lossless) e.system_name = d->d_name;
    // The pattern is tested before any stat, so unmatched entries cost no system call.
    if (pattern != nullptr && !wildcard_match(e.name.c_str(), pattern)) continue;
    std::string full = os_folder;
    if (full.empty() || full.back() != '/') full += '/';
    full += d->d_name;
    struct stat st;
    // lstat first so that a link is recorded as a link; stat then describes what it points to, and
    // fails for a broken link, which falls into the else branch.
    int got = ::lstat(full.c_str(), &st);
    if (got == 0 && S_ISLNK(st.st_mode)) {
      e.link = true;
      got = ::stat(full.c_str(), &st);
    }
    if (got == 0) {
      e.kind = kind_of(st);
      e.device = st.st_dev;
      e.inode = st.st_ino;
      // Only regular files are checked for read access; folders and other kinds always count as
      // readable.
      e.readable = e.kind != entry_kind::file || ::access(full.c_str(), R_OK) == 0;
    } else {
      // A folder the user may list but not search hides what its entries are.
      e.kind = entry_kind::other;
      // errno still holds the failure of the lstat or stat just made; only EACCES marks the entry
      // unreadable.
      e.readable = errno != EACCES;
    }
    out.push_back(std::move(e));
  }
  ::closedir(dir);
  return 0;
}

}  // namespace

bool wildcard_match(const char* name, const char* pattern) {
  return match_at(reinterpret_cast<const unsigned char*>(name), reinterpret_cast<const unsigned char*>(pattern));
}

int read_folder(const char* folder, std::vector<folder_entry>& out) { return list(folder, nullptr, out); }

int match_files(const char* folder, const char* pattern, std::vector<folder_entry>& out) {
  // A null pattern becomes "", which matches only an empty name, so no entry is delivered.
  return list(folder, pattern != nullptr ? pattern : "", out);
}

entry_kind path_kind(const char* path) {
  struct stat st;
  // stat follows links, so a broken link reports missing.
  if (path == nullptr || *path == '\0' || ::stat(cp932_to_utf8(path).c_str(), &st) != 0) return entry_kind::missing;
  return kind_of(st);
}

bool folder_identity(const char* path, unsigned long long* device, unsigned long long* inode) {
  struct stat st;
  if (path == nullptr || *path == '\0' || ::stat(cp932_to_utf8(path).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return false;
  *device = st.st_dev;
  *inode = st.st_ino;
  return true;
}

bool path_readable(const char* path) {
  return path != nullptr && *path != '\0' && ::access(cp932_to_utf8(path).c_str(), R_OK) == 0;
}

bool link_within(const char* link, const char* folder) {
  if (link == nullptr || folder == nullptr) return false;
  char target[PATH_MAX];
  char top[PATH_MAX];
  if (::realpath(cp932_to_utf8(link).c_str(), target) == nullptr ||
      ::realpath(cp932_to_utf8(*folder != '\0' ? folder : ".").c_str(), top) == nullptr)
    return false;
  const std::size_t n = std::strlen(top);
  // The prefix test alone would take "/a/bc" for inside "/a/b"; the next line requires a '/' right
  // after the prefix, so the folder itself also counts as not within.
  if (std::strncmp(target, top, n) != 0) return false;
  return n == 1 || target[n] == '/';  // the root folder holds everything
}

std::string current_folder() {
  char buf[4096];
  // getcwd fails when the path is longer than the buffer; the result is then empty.
  if (::getcwd(buf, sizeof buf) == nullptr) return std::string();
  return utf8_to_cp932(buf);
}

}  // namespace platform
