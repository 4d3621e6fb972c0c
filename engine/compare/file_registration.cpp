// File registration over the platform's folder listing: folder scans,
// sub-folder collection, single files and the two project-file readers.
#include "engine/compare/file_registration.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <unordered_set>
#include <utility>

#include "config/autoexec_file.h"
#include "config/fixed_text.h"
#include "config/key_file.h"
#include "config/lang_def.h"
#include "config/log_file.h"
#include "config/path_join.h"
#include "config/settings_block.h"
#include "config/text_utils.h"
#include "engine/compare/base_folder.h"
#include "engine/count/line_passes.h"
#include "engine/count/stop_flag.h"
#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/folder_list.h"
#include "platform/user_message.h"

namespace {

constexpr const char* kTooManyFiles = "Unable to select some files as there are too many.";
// Bytes of a project-file line that are read; the rest of a longer line is skipped.
constexpr int kProjectLineMax = 1023;

std::string join(const std::string& folder, const std::string& name);

// The state of one registration step: its target, the rows present before
// it, and (built on first use) the set of their paths for the duplicate test.
struct registration_op {
  const registration_target& t;
  int rows_before;
  std::string top;  // the folder being listed: links to files outside it are left out
  bool index_built = false;
  std::unordered_set<std::string> before_paths;
  platform::NullProgress no_progress;

  registration_op(const registration_target& target, int before) : t(target), rows_before(before) {}
  platform::Progress& progress() { return t.progress != nullptr ? *t.progress : no_progress; }
  void leave_out(const std::string& path) {
    if (t.unregistered != nullptr) t.unregistered->push_back(path);
  }
  // A path the walk could not or would not take: listed as left out, and
  // named with the reason for whoever reports it.
  void omit(const std::string& path, omission why, const std::string& system_path = {}) {
    const std::string shown = one_line_path(path);
    leave_out(shown);
    if (t.omitted != nullptr) t.omitted->push_back({shown, why, one_line_path(system_path)});
  }
  // An entry of folder whose name CP932 cannot hold (or that makes no
  // listable path): named with the name the system gives it where it has one.
  void omit_unholdable(const std::string& folder, const std::string& path, const platform::folder_entry& e) {
    omit(path, omission::unholdable_name, e.lossless ? std::string() : join(platform::cp932_to_utf8(folder), e.system_name));
  }
};

// 0 when the path equals (byte for byte) the path of one of the rows present
// before the operation, else 1.
int flist_is_duplicate(const char* path, registration_op& op) {
  if (!op.index_built) {
    const int n = std::min(op.rows_before, op.t.list->row_count());
    for (int i = 0; i < n; ++i) op.before_paths.insert(op.t.list->row_path(i));
    op.index_built = true;
  }
  return op.before_paths.count(path) != 0 ? 0 : 1;
}

void report_too_many(const char* label) {
  log_write(kTooManyFiles, label, nullptr);
  if (autoexec_msgmode() != 1) platform::show_warning(kTooManyFiles);
}

bool equals_nocase(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// Folders that Windows keeps for deleted and restored files are never listed.
bool is_skipped_name(const std::string& name) {
  return equals_nocase(name, "RECYCLED") || equals_nocase(name, "_Restore");
}

// The text after the last dot of the path's file-name part; empty when there
// is none.
std::string file_ext(const char* path) {
  const char* name = std::strrchr(path, '/');
  name = name != nullptr ? name + 1 : path;
  const char* dot = std::strrchr(name, '.');
  return dot != nullptr ? std::string(dot + 1) : std::string();
}

std::string folder_part(const std::string& path) {
  std::string out(path.size() + 1, '\0');
  path_folder_part(path.c_str(), out.data());
  out.resize(std::strlen(out.c_str()));
  return out;
}

std::string join(const std::string& folder, const std::string& name) {
  return (!folder.empty() && folder.back() == '/') ? folder + name : folder + "/" + name;
}

// A path that a list row can hold: within the program's path buffers and
// without a line end, which would split the row in every text the program
// writes it into (lists, reports, auto-execution files).
bool listable_path(const std::string& path) {
  return path.size() < kPathSize && path.find_first_of("\r\n") == std::string::npos;
}

std::string number_text(int n) { return std::to_string(n); }

// The definition slot that lists path, or -1 when none serves its extension
// or the definition excludes the file.
int serving_slot(const char* path, bool* excluded) {
  *excluded = false;
  const std::string ext = file_ext(path);
  const int slot = edt_find_by_name(ext.c_str());
  if (slot >= 0 && edt_match_noaddfile(path, slot) >= 0) *excluded = true;
  return slot;
}

// Whether the entry at path (no folder) is a regular file with a name the
// list can hold; else it is left out and named. A name that CP932 cannot
// hold, a path too long for the program's path buffers or one with a line
// end could only be listed mangled, cut or split.
bool regular_file_entry(const std::string& folder, const std::string& path, const platform::folder_entry& e,
                        registration_op& op) {
  if (!e.lossless || !listable_path(path)) {
    op.omit_unholdable(folder, path, e);
    return false;
  }
  if (e.kind != platform::entry_kind::file) {
    op.omit(path, e.readable ? omission::not_regular : omission::unreadable);
    return false;
  }
  return true;
}

// Scans one folder (not its sub-folders). Returns the rows added, or -1 when
// the list was full.
int scan_folder(const std::string& folder, int* running, bool cleared, std::size_t prefix, registration_op& op) {
  std::vector<platform::folder_entry> entries;
  if (platform::read_folder(folder.c_str(), entries) != 0) {
    op.omit(folder, omission::unreadable);
    return 0;
  }
  FileListRows& list = *op.t.list;
  int added = 0;
  for (const platform::folder_entry& e : entries) {
    op.progress().pump();
    if (g_stop_flag != 0) break;
    // Sub-folders are collected (or left out) separately.
    if (is_skipped_name(e.name) || e.kind == platform::entry_kind::folder) continue;
    const std::string path = join(folder, e.name);
    if (!regular_file_entry(folder, path, e, op)) continue;
    bool excluded = false;
    const int slot = serving_slot(path.c_str(), &excluded);
    if (slot < 0 || excluded) {
      op.leave_out(path);
      continue;
    }
    if (e.link && !platform::link_within(path.c_str(), op.top.c_str())) {
      op.omit(path, omission::link_outside);
      continue;
    }
    if (!e.readable) {
      op.omit(path, omission::unreadable);
      continue;
    }
    if (!cleared && flist_is_duplicate(path.c_str(), op) == 0) continue;
    if (list.row_count() >= kMaxListRows) return -1;
    list.add_row(number_text(*running + 1).c_str(), path.c_str() + std::min(prefix, path.size()),
                 g_lang_defs[slot].name);
    ++*running;
    ++added;
  }
  return added;
}

struct folder_id {
  unsigned long long device, inode;
  bool operator<(const folder_id& o) const { return device != o.device ? device < o.device : inode < o.inode; }
};

// Appends every sub-folder of folder to work, depth first. A symbolic link
// to a folder is left out, never entered, so that a walk stays inside the
// tree and ends; a folder met twice all the same (a bind mount) is entered
// once.
void collect_subfolders(const std::string& folder, std::vector<std::string>& work, int* spinner,
                        std::set<folder_id>& seen, registration_op& op) {
  std::vector<platform::folder_entry> entries;
  if (platform::read_folder(folder.c_str(), entries) != 0) return;
  for (const platform::folder_entry& e : entries) {
    *spinner = *spinner >= 20000 ? 1 : *spinner + 1;
    op.progress().set_position(*spinner);
    op.progress().pump();
    if (g_stop_flag != 0) return;
    if (is_skipped_name(e.name) || e.kind != platform::entry_kind::folder) continue;
    const std::string path = join(folder, e.name);
    if (!e.lossless || !listable_path(path)) {
      op.omit_unholdable(folder, path, e);
      continue;
    }
    if (e.link) {
      op.omit(path, omission::folder_link);
      continue;
    }
    if (!seen.insert({e.device, e.inode}).second) continue;
    if (static_cast<int>(work.size()) >= kMaxSubfolders) continue;
    work.push_back(path);
    collect_subfolders(path, work, spinner, seen, op);
    if (g_stop_flag != 0) return;
  }
}

// Rows of a list that hangs on a root folder hold paths relative to it; once
// the side loses its root they would name other files, so they become full
// paths first.
void release_root(const registration_target& t) {
  const char* root = t.side == 0 ? g_after_root : g_before_root;
  if (root[0] != '\0') {
    for (int i = 0; i < t.list->row_count(); ++i) {
      char full[kPathSize];
      if (path_join(t.side, t.list->row_path(i).c_str(), full, 0) == 0) t.list->set_row_path(i, full);
    }
  }
  set_root_folder(t.side, "");
}

int flistget_op(int mode, const std::string& folder, registration_op& op) {
  const registration_target& t = op.t;
  std::size_t prefix = 0;
  bool cleared = false;
  if (g_sys_settings.foldclr == 1) {
    prefix = (!folder.empty() && folder.back() == '/') ? folder.size() : folder.size() + 1;
    cleared = true;
  }
  if (mode == -2) {
    prefix = 0;
    cleared = false;
  }
  op.top = folder;
  if (cleared) {
    basefolder_clear(t.side);
    t.list->clear();
  }
  int running = t.list->row_count();
  int result = scan_folder(folder, &running, cleared, prefix, op);
  if (g_sys_settings.subfflg == 0 && result != -1 && g_stop_flag == 0) {
    std::vector<std::string> work;
    std::set<folder_id> seen;
    folder_id top{};
    if (platform::folder_identity(folder.c_str(), &top.device, &top.inode)) seen.insert(top);
    op.progress().set_range(0, 20000);
    int spinner = 0;
    collect_subfolders(folder, work, &spinner, seen, op);
    op.progress().set_range(0, static_cast<int>(work.size()));
    for (std::size_t i = 0; i < work.size() && g_stop_flag == 0; ++i) {
      op.progress().set_position(static_cast<int>(i));
      result = scan_folder(work[i], &running, cleared, prefix, op);
      if (result == -1) break;
    }
  }
  if (result == -1) report_too_many("flistget");
  return 0;
}

// The value that a project line gives for the first of the type's keys that
// stands at the line's start (or after a blank); empty when none or when that
// key yields nothing.
std::string member_value(char* line, const project_type_rec& type) {
  for (int k = 0; k < type.nkeys && k < 8; ++k) {
    const char* key = type.key[k];
    const char* at = find_nocase(1, line, key);
    if (at == nullptr) continue;
    const char* value = at + std::strlen(key);
    if (type.sep[k][0] != '\0') {
      const char* sep = find_nocase(0, value, type.sep[k]);
      if (sep == nullptr) return std::string();
      value = sep + std::strlen(type.sep[k]);
    }
    std::string buf(value);
    trim_copy(buf.data(), buf.data(), 0x20);
    buf.resize(std::strlen(buf.c_str()));
    return std::string(strip_quotes(buf.data()));
  }
  return std::string();
}

int lumoscrfileset_op(int type, const char* project_file, registration_op& op) {
  std::FILE* f = platform::open_file(project_file, "r");
  if (f == nullptr) return -1;
  const project_type_rec& rec = g_sys_settings.project_types[type];
  FileListRows& list = *op.t.list;
  const std::string project_folder = folder_part(project_member_path("", project_file));
  int added = 0;
  bool overflow = false;
  char line[kProjectLineMax + 1];
  while (read_key_file_line(f, line, kProjectLineMax) == 0) {
    const int n = static_cast<int>(std::strlen(line));
    if (n == 0 || strip_blanks_unquoted(line, line + n - 1, 0, 0) == 0) continue;
    const std::string value = member_value(line, rec);
    if (value.empty()) continue;
    const std::string member = project_member_path(project_folder.c_str(), value.c_str());
    const std::string member_folder = folder_part(member);
    char name[kPathSize];
    if (member.size() >= kPathSize) continue;
    path_file_part(member.c_str(), name);
    std::vector<platform::folder_entry> matches;
    platform::match_files(member_folder.c_str(), name, matches);
    for (const platform::folder_entry& m : matches) {
      op.progress().pump();
      if (g_stop_flag != 0) break;
      if (m.kind == platform::entry_kind::folder) continue;
      const std::string path = join(member_folder, m.name);
      if (!regular_file_entry(member_folder, path, m, op)) continue;
      bool excluded = false;
      const int slot = serving_slot(path.c_str(), &excluded);
      if (slot < 0 || excluded || flist_is_duplicate(path.c_str(), op) == 0) continue;
      if (!m.readable) {
        op.omit(path, omission::unreadable);
        continue;
      }
      if (list.row_count() >= kMaxListRows) {
        overflow = true;
        break;
      }
      list.add_row(number_text(list.row_count() + 1).c_str(), path.c_str(), g_lang_defs[slot].name);
      ++added;
    }
    if (!matches.empty() && added > 0) basefolder_add(op.t.side, member_folder.c_str());
  }
  platform::close_file(f);
  if (overflow) report_too_many("lumoscrfileset");
  return added;
}

int read_project_pkg_op(int type, const char* project_file, registration_op& op) {
  std::FILE* f = platform::open_file(project_file, "r");
  if (f == nullptr) return -1;
  const project_type_rec& rec = g_sys_settings.project_types[type];
  const std::string folder = folder_part(project_member_path("", project_file));
  char line[kProjectLineMax + 1];
  while (op.t.list->row_count() < kMaxListRows && read_key_file_line(f, line, kProjectLineMax) == 0) {
    const int n = static_cast<int>(std::strlen(line));
    if (n == 0 || strip_blanks_unquoted(line, line + n - 1, 0, 1) == 0) continue;
    for (int k = 0; k < rec.nkeys && k < 8; ++k) {
      const char* at = find_nocase(1, line, rec.key[k]);
      if (at == nullptr) continue;
      const char* eq = std::strchr(at + std::strlen(rec.key[k]), '=');
      if (eq == nullptr) break;
      std::string value(eq + 1);
      trim_copy(value.data(), value.data(), 0x20);
      value.resize(std::strlen(value.c_str()));
      if (const char* cut = find_nocase(0, value.c_str(), "-Package")) value.resize(static_cast<std::size_t>(cut - value.c_str()));
      if (value.empty()) break;
      const std::string member = project_member_path(folder.c_str(), value.c_str());
      const int member_type = project_type_find(file_ext(member.c_str()).c_str());
      if (member_type >= 0 && g_sys_settings.project_types[member_type].mode == 1)
        lumoscrfileset_op(member_type, member.c_str(), op);
      break;
    }
  }
  platform::close_file(f);
  return 0;
}

int flistget2_op(const char* path, registration_op& op) {
  FileListRows& list = *op.t.list;
  if (list.row_count() >= kMaxListRows) {
    report_too_many("flistget2");
    return 0;
  }
  if (!listable_path(path)) {
    op.omit(path, omission::unholdable_name);
    return 0;
  }
  bool excluded = false;
  const int slot = serving_slot(path, &excluded);
  if (slot >= 0) {
    if (excluded) {
      op.leave_out(path);
    } else if (!platform::path_readable(path)) {
      op.omit(path, omission::unreadable);
    } else if (flist_is_duplicate(path, op) != 0) {
      list.add_row(number_text(list.row_count() + 1).c_str(), path, g_lang_defs[slot].name);
      basefolder_add(op.t.side, folder_part(path).c_str());
    }
    return 0;
  }
  const int type = project_type_find(file_ext(path).c_str());
  if (type < 0) {
    op.leave_out(path);
    return 0;
  }
  const int read = g_sys_settings.project_types[type].mode == 0 ? read_project_pkg_op(type, path, op)
                                                                : lumoscrfileset_op(type, path, op);
  if (read == -1) op.omit(path, omission::unreadable);
  return 0;
}

}  // namespace

const char* omission_text(omission why) {
  switch (why) {
    case omission::unreadable:
      return "cannot be read";
    case omission::not_regular:
      return "not a regular file (a device, pipe, socket or broken link)";
    case omission::folder_link:
      return "a symbolic link to a folder, not followed";
    case omission::link_outside:
      return "a symbolic link to a file outside the listed folder";
    case omission::unholdable_name:
      return "a name the program cannot hold (a line end, a character without a Shift_JIS form, or too long)";
    case omission::missing:
      return "does not exist";
    case omission::path_too_long:
      return "a path longer than the program can hold (521 bytes)";
    case omission::too_large:
      return "larger than the program can count";
  }
  return "";
}

bool omission_fails_run(omission why) {
  return why == omission::unreadable || why == omission::missing || why == omission::path_too_long ||
         why == omission::too_large;
}

std::string one_line_path(const std::string& path) {
  std::string out;
  out.reserve(path.size());
  for (const char c : path) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

int set_root_folder(int side, const char* text) {
  char* root = side == 0 ? g_after_root : g_before_root;
  const char* value = text != nullptr ? text : "";
  if (std::strlen(value) >= kPathSize) return -1;
  copy_cut(root, kPathSize, value);
  return 0;
}

int project_type_find(const char* ext) {
  if (ext == nullptr || *ext == '\0') return -1;
  const int count = std::min<int>(g_sys_settings.project_type_count, kMaxProjectTypes);
  for (int i = 0; i < count; ++i)
    if (equals_nocase(ext, g_sys_settings.project_types[i].ext)) return i;
  return -1;
}

std::string project_member_path(const char* project_folder, const char* name) {
  std::string text(name != nullptr ? name : "");
  // Backslashes of a Windows project become separators; the second byte of a
  // double-byte character is left alone even when it is 0x5C.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (platform::is_cp932_lead(c) && i + 1 < text.size()) {
      ++i;
    } else if (c == '\\') {
      text[i] = '/';
    }
  }
  if (text.empty() || text[0] != '/') {
    std::string base = project_folder != nullptr && *project_folder != '\0' ? project_folder
                                                                            : platform::current_folder();
    if (!base.empty() && base[0] != '/') base = join(platform::current_folder(), base);
    text = join(base, text);
  }
  std::vector<std::string> parts;
  std::size_t start = 1;
  while (start <= text.size()) {
    std::size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  return out.empty() ? std::string("/") : out;
}

int flistget(int mode, const char* folder, int rows_before, const registration_target& target) {
  registration_op op(target, rows_before);
  return flistget_op(mode, folder, op);
}

int flistget2(const char* path, int rows_before, const registration_target& target) {
  registration_op op(target, rows_before);
  return flistget2_op(path, op);
}

int lumoscrfileset(int type, const char* project_file, int rows_before, const registration_target& target) {
  registration_op op(target, rows_before);
  return lumoscrfileset_op(type, project_file, op);
}

int read_project_pkg(int type, const char* project_file, int rows_before, const registration_target& target) {
  registration_op op(target, rows_before);
  return read_project_pkg_op(type, project_file, op);
}

int register_path(char* path, int rows_before, int paths_given, const registration_target& target) {
  strip_trailing_backslash(path);
  const platform::entry_kind kind = platform::path_kind(path);
  if (kind == platform::entry_kind::missing) return -1;
  // A device or pipe would block the count that reads it: it is no file here.
  if (kind == platform::entry_kind::other) {
    registration_op op(target, rows_before);
    op.omit(path, omission::not_regular);
    return -1;
  }
  if (kind == platform::entry_kind::folder) {
    const int side = target.side;
    if (paths_given == 1 && g_sys_settings.foldclr == 1) {
      if (target.folders != nullptr) target.folders->clear();
      flistget(-1, path, rows_before, target);
      basefolder_add(side, path);
      set_root_folder(side, path);
    } else {
      release_root(target);
      flistget(-2, path, rows_before, target);
      basefolder_add(side, path);
    }
    if (target.folders != nullptr) target.folders->push_back(path);
    return kAttrFolder;
  }
  release_root(target);
  flistget2(path, rows_before, target);
  return kAttrFile;
}
