// Reading and writing auto-execution files, report file names and the run's
// keyword file.
#include "config/autoexec_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "config/fixed_text.h"
#include "config/keyword_state.h"
#include "config/path_join.h"
#include "config/startup.h"
#include "config/text_utils.h"
#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/file_save.h"
#include "platform/system.h"
#include "platform/user_message.h"

autoexec_rec g_autoexec;
char g_auto_stamp[16];

namespace {

std::FILE* g_autoexec_fp = nullptr;
std::FILE* g_keyword_fp = nullptr;

constexpr const char* kDefaultRslname = "lumo_rslt";
constexpr const char* kMsgNotSaved = "Unable to save the file.";

// The value line of the last path key read, whole (up to the reader's line
// length), so that a path too long for the record is still delivered.
char g_path_line[kKeyFileLineMax + 1];
// The path values that are empty or too long for the record, named with
// their key.
std::vector<std::string> g_value_problems;

int read_path_value(std::FILE* file, const prm_rec* prm);

// Why the file's [RSLNAME] was refused, naming it; empty when it was not.
std::string g_rslname_refusal;

// The name with CR and LF written as \r and \n, so that it stays on one line.
std::string one_line(const std::string& name) {
  std::string out;
  for (char c : name) out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
  return out;
}

// The longest file name the system takes, in bytes.
constexpr std::size_t kFileNameMax = 255;

// The separator, the 15-byte stamp, the dot and the NUL beside the folder
// and the type: what the report's full name needs besides RSLNAME.
std::size_t name_room_taken() {
  return 18 + std::strlen(g_autoexec.rslpath) + std::strlen(output_type_tbl[g_autoexec.rslmode]);
}

// The [RSLNAME] handler: a stem that would put the report anywhere but
// directly in the result folder (a '/'), that a NUL byte would cut, or that
// would make a file name no script can handle (a line end in it), or that
// cannot be held (over 255 bytes), is refused with a reason that names it,
// and reads as empty.
int prm_read_rslname(std::FILE* file, const prm_rec* prm) {
  char* target = static_cast<char*>(prm->target);
  target[0] = '\0';
  g_rslname_refusal.clear();
  char line[kKeyFileLineMax + 1];
  if (read_key_file_line(file, line, kKeyFileLineMax) != 0) return 0;
  const std::string name = line;
  // The stamp follows the name, so that even ".." names a file in the result
  // folder.
  if (key_file_line_held_nul())
    g_rslname_refusal = "[RSLNAME] holds a NUL byte: ";
  else if (name.size() >= static_cast<std::size_t>(prm->max))
    g_rslname_refusal = "[RSLNAME] is longer than " + std::to_string(prm->max - 1) + " bytes: ";
  else if (name.find('/') != std::string::npos)
    g_rslname_refusal = "[RSLNAME] would put the report outside the result folder: ";
  else if (name.find_first_of("\r\n") != std::string::npos)
    g_rslname_refusal = "[RSLNAME] holds a line end: ";
  if (!g_rslname_refusal.empty()) {
    g_rslname_refusal += one_line(name);
    return 0;
  }
  copy_if_fits(target, static_cast<std::size_t>(prm->max), line);
  return 0;
}

}  // namespace

const key_rec autoexec_key_tbl[kAutoexecKeyCount] = {
    {"[AFTPATH]", read_path_value}, {"[BFRPATH]", read_path_value}, {"[RSLPATH]", read_path_value},
    {"[RSLMODE]", prm_read_int},    {"[EXEMODE]", prm_read_int},    {"[RSLNAME]", prm_read_rslname},
    {"[MSGMODE]", prm_read_int},    {"[SCHMODE]", prm_read_int},    {"[SCHPATH]", read_path_value},
    {"[SCHSLCT]", prm_read_int},    {"[RSLSLCT]", prm_read_int},    {"[PAVLPATH]", read_path_value},
    {"[PAVLAUTO]", prm_read_int},   {"[PAVLSLCT]", prm_read_int},   {"[SYSPATH]", read_path_value},
};

const prm_rec autoexec_prm_tbl[kAutoexecKeyCount] = {
    {0, 0, kPathSize, g_autoexec.path},
    {0, 0, kPathSize, g_autoexec.path},
    {0, 0, kAutoexecRslpathSize, g_autoexec.rslpath},
    {-1, 0, 10, &g_autoexec.rslmode},
    {0, 0, 3, &g_autoexec.exemode},
    {0, 0, kAutoexecRslnameSize, g_autoexec.rslname},
    {0, 0, 1, &g_autoexec.msgmode},
    {0, 0, 5, &g_autoexec.schmode},
    {0, 0, kPathSize, g_autoexec.schpath},
    {0, 0, 1, &g_autoexec.schslct},
    {0, 0, 6, &g_autoexec.rslslct},
    {0, 0, kPathSize, g_autoexec.pavlpath},
    {0, 0, 2, &g_autoexec.pavlauto},
    {0, 0, 6, &g_autoexec.pavlslct},
    {0, 0, kPathSize, g_autoexec.syspath},
};

const char* const output_type_tbl[11] = {"csv", "html", "txt", "tag", "csv", "html",
                                         "txt", "csv", "html", "txt", "csv"};

namespace {

std::int32_t g_pavl_without_folder = 0;

// Whether the path line just read (by read_key_file_line) can name a path
// as it stands: a NUL byte would cut it where the file does not, and bytes
// that are no Shift_JIS text would reach the system as other characters.
// Such a value is noted with its key, and nothing runs.
bool path_text_holds(const std::string& key, const char* line) {
  const char* why = nullptr;
  bool lossless = true;
  if (key_file_line_held_nul()) {
    why = " holds a NUL byte: ";
  } else {
    platform::cp932_to_utf8(line, &lossless);
    if (!lossless) why = " holds bytes that are no Shift_JIS text: ";
  }
  if (why == nullptr) return true;
  g_value_problems.push_back(key + why + one_line(line));
  return false;
}

// Reads a path value as prm_read_str does and keeps the whole line. A key
// that names one path (all but [AFTPATH] and [BFRPATH], whose empty lines
// name nothing and whose long ones autoexec_run names) asks for a value that
// the record can hold: an empty or too long one is noted.
int read_path_value(std::FILE* file, const prm_rec* prm) {
  char* target = static_cast<char*>(prm->target);
  target[0] = '\0';
  g_path_line[0] = '\0';
  if (read_key_file_line(file, g_path_line, kKeyFileLineMax) == 0)
    copy_if_fits(target, static_cast<std::size_t>(prm->max), g_path_line);
  const auto key = prm - autoexec_prm_tbl;
  const std::string name = autoexec_key_tbl[key].name;
  if (!path_text_holds(name, g_path_line)) {
    // Refused: it names nothing, so nothing is registered, loaded or
    // written under a part of it.
    target[0] = '\0';
    g_path_line[0] = '\0';
    return 0;
  }
  if (key == kAutoAftpath - 1 || key == kAutoBfrpath - 1) return 0;
  const std::size_t length = std::strlen(g_path_line);
  if (length == 0)
    g_value_problems.push_back(name + " is empty");
  else if (length >= static_cast<std::size_t>(prm->max))
    g_value_problems.push_back(name + " is longer than " + std::to_string(prm->max - 1) + " bytes");
  return 0;
}

// A file named without a folder lives in the program folder.
std::string in_program_folder(const char* path) {
  char folder[kPathSize];
  if (std::strlen(path) >= kPathSize) return path;
  path_folder_part(path, folder);
  if (folder[0] != '\0') return path;
  return std::string(g_program_folder) + "/" + path;
}

// The text of a UTF-8 auto-execution file, converted to the program's code
// page, while it is read.
std::string g_utf8_text;

bool holds_beyond_ascii(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) != 0; });
}

// How many of the paths that the CP932 text of an auto-execution file names
// exist, counting only the paths that hold bytes beyond ASCII (the ones that
// read differently in UTF-8 and in Shift_JIS). The lines are taken as the
// reader takes them: a key's value line, and the further lines of [AFTPATH],
// [BFRPATH] and [RSLPATH].
int existing_paths(const std::string& text) {
  int found = 0;
  int kind = 0;
  bool value_next = false;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    bool is_path = false;
    if (value_next) {
      value_next = false;
      is_path = kind == kAutoAftpath || kind == kAutoBfrpath || kind == kAutoRslpath || kind == kAutoSchpath ||
                kind == kAutoPavlpath || kind == kAutoSyspath;
    } else {
      const int key = key_find(line.c_str(), autoexec_key_tbl, kAutoexecKeyCount);
      if (key >= 0) {
        kind = key + 1;
        value_next = true;
        continue;
      }
      is_path = kind == kAutoAftpath || kind == kAutoBfrpath || kind == kAutoRslpath;
    }
    if (is_path && holds_beyond_ascii(line) && line.size() < kPathSize &&
        platform::path_exists(in_program_folder(line.c_str()).c_str()))
      ++found;
  }
  return found;
}

// Opens an auto-execution file for reading. The program writes them in
// Shift_JIS; an editor on Linux saves UTF-8. A file that is not valid UTF-8,
// or holds nothing beyond ASCII, reads as Shift_JIS. A file with a UTF-8
// byte-order mark, or that is not valid Shift_JIS, reads as UTF-8, through
// its CP932 form, so that its paths and names arrive as the program holds
// them. A file valid both ways (half-width katakana pairs are valid UTF-8)
// takes the reading under which more of the paths it names exist; when that
// does not decide, UTF-8, unless the UTF-8 reading holds characters that
// CP932 has no form for: they would become '?', while a file the program
// wrote (in CP932 alone) reads back whole as Shift_JIS.
std::FILE* open_autoexec_text(const std::string& full) {
  std::FILE* file = platform::open_file(full.c_str(), "r");
  if (file == nullptr) return nullptr;
  std::string bytes;
  char block[4096];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;) bytes.append(block, n);
  if (std::ferror(file) != 0 || !holds_beyond_ascii(bytes) || !platform::is_utf8(bytes)) {
    std::rewind(file);
    return file;
  }
  const std::size_t bom = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  bool lossless = true;
  std::string utf8_reading = platform::utf8_to_cp932(std::string_view(bytes).substr(bom), &lossless);
  if (bom == 0 && platform::is_cp932(bytes)) {
    const int as_utf8 = existing_paths(utf8_reading);
    const int as_sjis = existing_paths(bytes);
    if (as_sjis > as_utf8 || (as_sjis == as_utf8 && !lossless)) {
      std::rewind(file);
      return file;
    }
  }
  platform::close_file(file);
  // A stream of nothing cannot be opened: a last line without its line end
  // gets one, which reads the same.
  g_utf8_text = std::move(utf8_reading);
  if (g_utf8_text.empty() || g_utf8_text.back() != '\n') g_utf8_text.push_back('\n');
  return ::fmemopen(g_utf8_text.data(), g_utf8_text.size(), "r");
}

}  // namespace

int autoexec_reset() {
  std::memset(&g_autoexec, 0, sizeof g_autoexec);
  g_pavl_without_folder = 0;
  copy_cut(g_autoexec.rslname, kDefaultRslname);
  g_rslname_refusal.clear();
  return 0;
}

const char* autoexec_rslname_refusal() {
  // A name that the stamp and the type would make longer than a file name
  // may be: known once the file has given the result folder and the type.
  const autoexec_rec& a = g_autoexec;
  if (g_rslname_refusal.empty() && a.rslmode >= 0 && a.rslmode <= 10) {
    const std::size_t fixed = name_room_taken();
    if (fixed < kPathSize) {
      // RSLNAME as make_result_file_name leaves it within the path's room.
      const std::string name(a.rslname, std::min(std::strlen(a.rslname), kPathSize - 1 - fixed));
      const std::string file = name + "20240101_000000." + output_type_tbl[a.rslmode];
      const std::size_t bytes = platform::cp932_to_utf8(file).size();
      if (bytes > kFileNameMax)
        g_rslname_refusal = "[RSLNAME] makes a report name of " + std::to_string(bytes) + " bytes, more than " +
                            std::to_string(kFileNameMax) + ": " + one_line(a.rslname);
    }
  }
  return g_rslname_refusal.c_str();
}

int autoexec_open(const char* path, int* after_count, int* before_count) {
  autoexec_reset();
  autoexec_close();
  *after_count = 0;
  *before_count = 0;
  if (path == nullptr || path[0] == '\0') return -1;
  const std::string full = in_program_folder(path);
  g_value_problems.clear();
  g_autoexec_fp = open_autoexec_text(full);
  if (g_autoexec_fp == nullptr) return -1;
  char entry[kAutoexecEntrySize];
  int kind = 0;
  while (autoexec_next(entry, &kind) == 0) {
    if (kind == kAutoAftpath) ++*after_count;
    if (kind == kAutoBfrpath) ++*before_count;
  }
  g_autoexec.kind = 0;
  // The reading that delivers the entries notes the problems again.
  g_value_problems.clear();
  g_autoexec_fp = open_autoexec_text(full);
  return g_autoexec_fp == nullptr ? -1 : 0;
}

int autoexec_next(char* out, int* kind) {
  if (g_autoexec_fp == nullptr) return -1;
  char line[kKeyFileLineMax + 1];
  if (read_key_file_line(g_autoexec_fp, line, kKeyFileLineMax) != 0) {
    autoexec_close();
    g_autoexec.kind = 0;
    out[0] = '\0';
    *kind = 0;
    return 1;
  }
  const int key = key_find(line, autoexec_key_tbl, kAutoexecKeyCount);
  if (key >= 0) {
    autoexec_key_tbl[key].handler(g_autoexec_fp, &autoexec_prm_tbl[key]);
    g_autoexec.kind = key + 1;
    const char* value = "";
    switch (g_autoexec.kind) {
      case kAutoAftpath:
      case kAutoBfrpath: value = g_path_line; break;
      case kAutoRslpath: value = g_autoexec.rslpath; break;
      case kAutoSyspath: value = g_autoexec.syspath; break;
      default: break;
    }
    copy_cut(out, kAutoexecEntrySize, value);
  } else if (g_autoexec.kind >= kAutoAftpath && g_autoexec.kind <= kAutoRslpath) {
    const bool holds =
        g_autoexec.kind == kAutoRslpath || path_text_holds(autoexec_key_tbl[g_autoexec.kind - 1].name, line);
    copy_cut(out, kAutoexecEntrySize, holds ? line : "");
  } else {
    out[0] = '\0';
  }
  *kind = g_autoexec.kind;
  return 0;
}

const std::vector<std::string>& autoexec_value_problems() { return g_value_problems; }

void autoexec_close() {
  if (g_autoexec_fp != nullptr) platform::close_file(g_autoexec_fp);
  g_autoexec_fp = nullptr;
}

int autoexec_save_tail(std::FILE* f) {
  const autoexec_rec& a = g_autoexec;
  int r = 0;
  if (a.exemode > 0) r |= platform::text_printf(f, "[EXEMODE]\n%d\n", a.exemode);
  r |= platform::text_printf(f, "[RSLMODE]\n%d\n", a.rslmode);
  r |= platform::text_printf(f, "[RSLSLCT]\n%d\n", a.rslslct);
  if (std::strcmp(a.rslname, kDefaultRslname) != 0)
    r |= platform::text_printf(f, "[RSLNAME]\n%s\n", a.rslname);
  if (a.rslpath[0] != '\0') r |= platform::text_printf(f, "[RSLPATH]\n%s\n", a.rslpath);
  if (a.schmode > 0) r |= platform::text_printf(f, "[SCHMODE]\n%d\n", a.schmode);
  if (a.schpath[0] != '\0') {
    r |= platform::text_printf(f, "[SCHPATH]\n%s\n", a.schpath);
    r |= platform::text_printf(f, "[SCHSLCT]\n%d\n", a.schslct);
  }
  if (a.pavlpath[0] != '\0') {
    r |= platform::text_printf(f, "[PAVLAUTO]\n%d\n", a.pavlauto);
    r |= platform::text_printf(f, "[PAVLSLCT]\n%d\n", a.pavlslct);
    r |= platform::text_printf(f, "[PAVLPATH]\n%s\n", a.pavlpath);
  }
  return r;
}

namespace {

// Writes the file through a save that replaces it only when every write
// succeeded; join turns a list entry of a side into the line written and
// returns false when the line cannot be made (the save then fails rather
// than lose the entry).
template <typename Join>
int write_autoexec(const char* path, const std::vector<std::string>& after,
                   const std::vector<std::string>& before, platform::Progress& progress,
                   Join join) {
  const int rows = static_cast<int>(after.size() + before.size());
  progress.set_range(0, rows);
  progress.set_position(0);
  if (rows == 0) return 0;
  platform::FileSave save;
  std::FILE* f = save.open(path);
  if (f == nullptr) {
    platform::show_warning(platform::failure_text(kMsgNotSaved, path, save.reason()).c_str());
    return -1;
  }
  int r = 0;
  if (g_autoexec.msgmode == 1) r |= platform::text_puts(f, "[MSGMODE]\n1\n");
  if (g_autoexec.syspath[0] != '\0') r |= platform::text_printf(f, "[SYSPATH]\n%s\n", g_autoexec.syspath);
  int position = 0;
  const std::vector<std::string>* lists[2] = {&after, &before};
  const char* keys[2] = {"[AFTPATH]\n", "[BFRPATH]\n"};
  for (int side = 0; side < 2 && r >= 0; ++side) {
    if (lists[side]->empty()) continue;
    r |= platform::text_puts(f, keys[side]);
    for (const std::string& entry : *lists[side]) {
      progress.set_position(++position);
      progress.pump();
      std::string line;
      if (!join(side, entry, line)) {
        r = -1;
        errno = ENAMETOOLONG;  // the reason the save gives
        break;
      }
      r |= platform::text_printf(f, "%s\n", line.c_str());
    }
  }
  if (r >= 0) r |= autoexec_save_tail(f);
  if (save.commit(r >= 0) != 0) {
    platform::show_warning(platform::failure_text(kMsgNotSaved, path, save.reason()).c_str());
    return -1;
  }
  return 0;
}

}  // namespace

int autoexec_save2(const char* path, const std::vector<std::string>& after_folders,
                   const std::vector<std::string>& before_folders, platform::Progress& progress) {
  return write_autoexec(path, after_folders, before_folders, progress,
                        [](int, const std::string& s, std::string& line) {
                          line = s;
                          return true;
                        });
}

int autoexec_save(const char* path, const std::vector<std::string>& after_rows,
                  const std::vector<std::string>& before_rows, platform::Progress& progress) {
  return write_autoexec(path, after_rows, before_rows, progress,
                        [](int side, const std::string& row, std::string& line) {
                          char full[kPathSize];
                          if (path_join(side, row.c_str(), full, 0) != 0) return false;
                          line = full;
                          return true;
                        });
}

// Stamps tried after the first when its name is in use: an hour of reports.
constexpr int kStampTries = 3600;

namespace {

// The wall-clock reading whose second gave g_auto_stamp.
long long g_stamp_ms = 0;

// The first name, from the second of the reading from_ms on, that nothing
// holds: a name in use (a report of this run or of another that saved in
// the same second) passes to the next second's stamp, once the clock has
// reached it, so that every stamp is the real time of its report.
int free_name_from(long long from_ms, char* out) {
  const autoexec_rec& a = g_autoexec;
  const char* type = output_type_tbl[a.rslmode];
  auto two = [](int v) { return static_cast<unsigned>(v) % 100u; };
  long long now = from_ms;
  for (int tries = 0; tries < kStampTries; ++tries) {
    if (tries > 0) {
      const long long next_second = (now / 1000 + 1) * 1000;
      for (now = platform::wall_clock_ms(); now < next_second; now = platform::wall_clock_ms())
        platform::sleep_ms(static_cast<int>(next_second - now));
    }
    const platform::local_time t = platform::local_time_at(now);
    std::snprintf(g_auto_stamp, sizeof g_auto_stamp, "%04u%02u%02u_%02u%02u%02u",
                  static_cast<unsigned>(t.year) % 10000u, two(t.month), two(t.day), two(t.hour),
                  two(t.minute), two(t.second));
    g_stamp_ms = now;
    copy_cut(out, kPathSize, (std::string(a.rslpath) + "/" + a.rslname + g_auto_stamp + "." + type).c_str());
    // The pages of the static-analysis tool go into a folder of the stamp
    // ([PAVLAUTO] 2): a stamp whose folder another run made is in use too.
    const bool pages_there = a.pavlauto == 2 && a.pavlpath[0] != '\0' &&
                             platform::path_exists((std::string(a.pavlpath) + "/" + g_auto_stamp).c_str()) == 1;
    if (platform::path_exists(out) == 0 && !pages_there) return a.rslmode;
  }
  out[0] = '\0';
  return -1;
}

}  // namespace

int make_result_file_name(char* out) {
  out[0] = '\0';
  autoexec_rec& a = g_autoexec;
  if (a.rslmode < 0 || a.rslmode > 10) return -1;
  const std::size_t fixed = name_room_taken();
  const std::size_t total = fixed + std::strlen(a.rslname);
  if (total >= kPathSize) {
    if (fixed >= kPathSize) return -1;
    a.rslname[kPathSize - 1 - fixed] = '\0';
  }
  return free_name_from(platform::wall_clock_ms(), out);
}

int next_result_file_name(char* out) {
  out[0] = '\0';
  if (g_autoexec.rslmode < 0 || g_autoexec.rslmode > 10 || g_auto_stamp[0] == '\0') return -1;
  const long long next_second = (g_stamp_ms / 1000 + 1) * 1000;
  long long now = platform::wall_clock_ms();
  for (; now < next_second; now = platform::wall_clock_ms()) platform::sleep_ms(static_cast<int>(next_second - now));
  return free_name_from(now, out);
}

const char* output_type_ext(int window, int index) {
  if (window == 0 && index >= 0 && index <= 9) return output_type_tbl[index];
  if (window == 1 && index >= 0 && index <= 2) return output_type_tbl[index];
  if (window == 1 && index >= 3 && index <= 8) return output_type_tbl[index + 1];
  return "csv";
}

int keyword_file_open() {
  if (g_keyword_fp != nullptr) {
    platform::close_file(g_keyword_fp);
    g_keyword_fp = nullptr;
  }
  if (g_autoexec.schpath[0] == '\0') return -1;
  g_keyword_fp = platform::open_file(in_program_folder(g_autoexec.schpath).c_str(), "r");
  return g_keyword_fp == nullptr ? -1 : 0;
}

int keyword_file_next() {
  if (g_keyword_fp == nullptr) return -1;
  char line[kKeyFileLineMax + 1];
  if (read_key_file_line(g_keyword_fp, line, kKeyFileLineMax) != 0) {
    platform::close_file(g_keyword_fp);
    g_keyword_fp = nullptr;
    return 1;
  }
  set_keyword(0, line);
  set_keyword_slots(line[0] != '\0' ? 1 : 0);
  return 0;
}

int autoexec_exemode() { return g_autoexec.exemode; }
int autoexec_msgmode() { return g_autoexec.msgmode; }
int autoexec_schmode() { return g_autoexec.schmode; }
int autoexec_schslct() { return g_autoexec.schslct; }
int autoexec_rslslct() { return g_autoexec.rslslct; }
int autoexec_pavlslct() { return g_autoexec.pavlslct; }
int autoexec_schpath_len() { return static_cast<int>(std::strlen(g_autoexec.schpath)); }
const char* autoexec_pavlpath() { return g_autoexec.pavlpath; }

int pavlen_auto_enabled() {
  const std::string tool = std::string(g_program_folder) + "/" + kStaticAnalysisTool;
  std::FILE* f = platform::open_file(tool.c_str(), "rb");
  if (f != nullptr) platform::close_file(f);
  if (f != nullptr && g_autoexec.pavlpath[0] != '\0') return g_autoexec.pavlauto;
  if (f != nullptr && g_autoexec.pavlauto != 0) g_pavl_without_folder = 1;
  g_autoexec.pavlauto = 0;
  return 0;
}

int autoexec_pavl_without_folder() { return g_pavl_without_folder; }
