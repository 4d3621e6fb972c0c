// File registration: filling the after-change or before-change file list
// from a folder (with or without its sub-folders), a single source file, or a
// project file of a build system whose members are source files. A file is
// listed only when a loaded language definition serves its extension and
// does not exclude it ([NOADDFILE]); what is left out is collected for the
// unregistered-files dialog, and what a walk could not or would not take
// (unreadable, no regular file, a link, a name the program cannot hold) is
// also named with its reason. A walk never enters a symbolic link to a
// folder, so it stays inside the chosen tree and ends; a link to a file
// inside the tree is listed as the file. Registration also keeps each side's
// root folder (against which relative rows are joined) and narrows the
// side's common base folder.
//
// It lives beside the comparison table because it needs the stop request,
// the project-line cleaner of the counting engine and the base folders; the
// list itself is the window's, seen through FileListRows.
#pragma once

#include <string>
#include <vector>

#include "platform/progress.h"

// Rows a file list holds at most; sub-folders collected for one listing.
constexpr int kMaxListRows = 100000;
constexpr int kMaxSubfolders = 100000;

// What register_path returns for an existing path (the Windows attribute
// bits of a folder and of an ordinary file).
constexpr int kAttrFolder = 0x10;
constexpr int kAttrFile = 0x20;

// The shown file list of one side: rows of "No." caption, path text and the
// extension name of the serving definition. Paths are CP932.
class FileListRows {
 public:
  virtual ~FileListRows() = default;
  virtual int row_count() const = 0;
  virtual std::string row_path(int row) const = 0;
  virtual void set_row_path(int row, const char* path) = 0;
  virtual void add_row(const char* number, const char* path, const char* ext) = 0;
  virtual void clear() = 0;
};

// A file list held in memory, for callers and tests without a window.
class MemoryFileList final : public FileListRows {
 public:
  struct row {
    std::string number, path, ext;
  };
  int row_count() const override { return static_cast<int>(rows.size()); }
  std::string row_path(int r) const override { return rows[static_cast<std::size_t>(r)].path; }
  void set_row_path(int r, const char* path) override { rows[static_cast<std::size_t>(r)].path = path; }
  void add_row(const char* number, const char* path, const char* ext) override {
    rows.push_back({number, path, ext});
  }
  void clear() override { rows.clear(); }
  std::vector<row> rows;
};

// Why a folder walk left a path out that it could not or would not take
// (besides files that no definition serves or that one excludes).
enum class omission {
  unreadable,     // a file or folder the user may not read
  not_regular,    // a device, pipe, socket or broken link
  folder_link,    // a symbolic link to a folder: never walked
  link_outside,   // a symbolic link to a file outside the listed folder
  unholdable_name, // CR or LF in it, no CP932 form, or too long a path
  // Named by an auto-execution file or met by a run; each fails an
  // unattended run, as an unreadable path does.
  missing,        // a listed path that does not exist
  path_too_long,  // a listed path longer than the program's path buffer
  too_large       // a file larger than the program can count
};

// Whether leaving the path out fails an unattended run: what it was given
// could not all be counted.
bool omission_fails_run(omission why);

struct left_out_path {
  std::string path;  // CP932, as the unregistered-files list shows it
  omission why;
  // The path as the system spells it (UTF-8, line ends written as in path)
  // where CP932 cannot hold it; else empty.
  std::string system_path = {};
};

// The reason as a short English text, for standard error and the log.
const char* omission_text(omission why);

// The path with CR and LF written as \r and \n, so that it stays on one line
// of a list, of standard error or of the log.
std::string one_line_path(const std::string& path);

// Where one registration writes besides the list.
struct registration_target {
  int side = 0;                                // 0 after change, 1 before change
  FileListRows* list = nullptr;
  std::vector<std::string>* unregistered = nullptr;  // paths left out
  std::vector<left_out_path>* omitted = nullptr;     // those of them a walk could not or would not take
  std::vector<std::string>* folders = nullptr;       // folders listed into this side
  platform::Progress* progress = nullptr;            // bar, label and pump
};

// Registers one path on the target's side: a folder is listed (cleared and
// with rows relative to it when it is the only path of the operation and
// [FOLDCLR] is 1, else appended with full paths), a file or project file is
// added. rows_before is the row count before the operation began (rows added
// by it are not tested for duplicates); paths_given is the number of paths of
// the operation. Trailing separators are removed from path in place. Returns
// kAttrFolder or kAttrFile, or -1 when nothing exists at the path.
int register_path(char* path, int rows_before, int paths_given, const registration_target& target);

// Sets the side's root folder. Returns 0; -1 and no change when the text has
// 522 or more characters.
int set_root_folder(int side, const char* text);

// Index of the first project type whose extension equals ext ignoring ASCII
// case; -1 when none or ext is null or empty.
int project_type_find(const char* ext);

// Lists one folder into the list: mode -1 empties the list first (with
// [FOLDCLR] 1) and keeps rows relative to the folder, mode -2 appends full
// paths. Sub-folders are listed too unless [SUBFFLG] is 1, never through a
// symbolic link. Reaching the row
// limit is logged and shown (unless the auto-execution is quiet). Returns 0.
int flistget(int mode, const char* folder, int rows_before, const registration_target& target);

// Adds a single file, or the members of a project file. Returns 0.
int flistget2(const char* path, int rows_before, const registration_target& target);

// Adds the source files that a member-file project names. Returns the rows
// added, or -1 when the file cannot be opened.
int lumoscrfileset(int type, const char* project_file, int rows_before, const registration_target& target);

// Reads a workspace: each member project of a member-file type is read with
// lumoscrfileset. Returns 0, or -1 when the file cannot be opened.
int read_project_pkg(int type, const char* project_file, int rows_before, const registration_target& target);

// The full path that a project line names, resolved against the project's
// folder: backslashes become separators (the project may come from Windows),
// "." and ".." parts are resolved. Returns the path.
std::string project_member_path(const char* project_folder, const char* name);
