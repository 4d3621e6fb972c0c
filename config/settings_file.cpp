// Loading and saving the system settings file.
//
// The loader applies the pre-load defaults, then runs the handler of every
// key line it meets; the handler reads the value line that follows, even when
// that line is itself a key line. The writer writes each key under its own
// condition through a save that replaces the target only when every write
// succeeded, so a full disk never costs the user the settings file they had.
#include "config/settings_file.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "config/fixed_text.h"
#include "config/lang_def_file.h"
#include "config/settings_block.h"
#include "config/startup.h"
#include "platform/file_io.h"
#include "platform/file_save.h"
#include "platform/system.h"
#include "platform/user_message.h"

namespace {

sys_settings& S = g_sys_settings;

// Bytes of a registry path line that a load keeps.
constexpr int kRegistryLineMax = 520;

// Settings files that exist but failed to load in this run, or whose
// definitions list disagrees with its count, until they load whole or the
// user saves over them: the program never writes over them by itself.
std::set<std::string> g_failed_sysfiles;

// What the definitions list of the last load held beside its count, for
// the message that tells it (empty: the count and the list agree).
std::string g_registry_notice;

// The line that ended a definitions list: the loader takes it next.
bool g_line_pending = false;
char g_pending_line[kKeyFileLineMax + 1];

}  // namespace

const key_rec duzizavi_key_tbl[kDuzizaviKeyCount] = {
    {"[DELIMIT]", prm_read_int},    {"[LCNTKND]", prm_read_int},    {"[NONEFLG]", prm_read_int},
    {"[MULTFLG]", prm_read_int},    {"[SUBFFLG]", prm_read_int},    {"[EXTFILE]", prm_read_extfile},
    {"[FOLDCLR]", prm_read_int},    {"[EDITOR]", prm_read_str},     {"[WEBFLG]", prm_read_int},
    {"[DELCFLG]", prm_read_int},    {"[EXTEDIT]", prm_read_str},    {"[USECFLG]", prm_read_int},
    {"[CMTMLFLG]", prm_read_int},   {"[DLNONFLG]", prm_read_int},   {"[EOFFLG]", prm_read_int},
    {"[EDITOPT]", prm_read_str},    {"[DBGPATH]", prm_read_str},    {"[MDCNTFLG]", prm_read_int},
    {"[CMPNOFLG]", prm_read_int},   {"[FLDSVFLG]", prm_read_int},   {"[AFTFLDNM]", prm_read_str},
    {"[BFRFLDNM]", prm_read_str},   {"[MENUICON]", prm_read_int},   {"[MDCUTMAX]", prm_read_int},
    {"[NEXTLCHK]", prm_read_int},   {"[AUTOEXEC]", prm_read_str},   {"[MDCUTFLG]", prm_read_int},
    {"[MDCMPFLG]", prm_read_int},   {"[PATHCNT]", prm_read_int},    {"[SCHMODE]", prm_read_int},
    {"[PREPROCT]", prm_read_int},   {"[VIEWCLS]", prm_read_int},    {"[CMTCOUNT]", prm_read_int},
    {"[CGSTRFLG]", prm_read_int},   {"[CGSTRPTH]", prm_read_str},   {"[CSVAPATH]", prm_read_str},
    {"[CSVBPATH]", prm_read_str},   {"[CSVHDSTR]", prm_read_str},   {"[CSVPATNO]", prm_read_int},
    {"[CSVLINNO]", prm_read_int},   {"[CSVDATNO]", prm_read_int},   {"[CSVDSCNO]", prm_read_int},
    {"[BDELCFLG]", prm_read_int},   {"[OUTMODE]", prm_read_int},    {"[FCMPMODE]", prm_read_int},
    {"[LOGMODE]", prm_read_int},    {"[STRIFLG]", prm_read_int},    {"[EXTPATH]", prm_read_str},
    {"[DELCMPMD]", prm_read_int},   {"[FCMPOUTM]", prm_read_int},   {"[FCMPTIME]", prm_read_int},
    {"[ALLCOUNT]", prm_read_int},   {"[OUTCMTMD]", prm_read_int},   {"[ANDSCH]", prm_read_int},
    {"[ZEROFILE]", prm_read_int},   {"[FILECHK]", prm_read_int},    {"[MOUTUSEC]", prm_read_int},
    {"[OUTPATH]", prm_read_str},    {"[MKPAVLDIR]", prm_read_int},  {"[AUTOFLDSV]", prm_read_int},
    {"[AUTOSTOP]", prm_read_int},   {"[CMTSPCCNT]", prm_read_int},  {"[CMTSPCOUT]", prm_read_int},
    {"[STPSVMODE]", prm_read_int},  {"[CMPSVMODE]", prm_read_int},  {"[CMTPERMODE]", prm_read_int},
    {"[CSVEXT1NO]", prm_read_int},  {"[CSVEXT2NO]", prm_read_int},  {"[CSVEXT1NAM]", prm_read_str},
    {"[CSVEXT2NAM]", prm_read_str},
};

// Integer rows: default, minimum, maximum. Text rows: default 0, minimum 0,
// buffer size.
const prm_rec duzizavi_prm_tbl[kDuzizaviKeyCount] = {
    {0, 0, 3, &g_sys_settings.delimit},
    {0, 0, 1, &g_sys_settings.lcntknd},
    {0, 0, 1, &g_sys_settings.noneflg},
    {0, 0, 1, &g_sys_settings.multflg},
    {0, 0, 1, &g_sys_settings.subfflg},
    {0, 0, kMaxEdtFiles, &g_sys_settings.extfile_count},
    {1, 0, 1, &g_sys_settings.foldclr},
    {0, 0, sizeof g_sys_settings.editor, g_sys_settings.editor},
    {0, 0, 1, &g_sys_settings.webflg},
    {0, 0, 1, &g_sys_settings.delcflg},
    {0, 0, sizeof g_sys_settings.extedit, g_sys_settings.extedit},
    {0, 0, 1, &g_sys_settings.usecflg},
    {0, 0, 1, &g_sys_settings.cmtmlflg},
    {0, 0, 1, &g_sys_settings.dlnonflg},
    {0, 0, 1, &g_sys_settings.eofflg},
    {0, 0, sizeof g_sys_settings.editopt, g_sys_settings.editopt},
    {0, 0, sizeof g_sys_settings.dbgpath, g_sys_settings.dbgpath},
    {0, 0, 1, &g_sys_settings.mdcntflg},
    {0, 0, 1, &g_sys_settings.cmpnoflg},
    {0, 0, 1, &g_sys_settings.fldsvflg},
    {0, 0, sizeof g_sys_settings.aftfldnm, g_sys_settings.aftfldnm},
    {0, 0, sizeof g_sys_settings.bfrfldnm, g_sys_settings.bfrfldnm},
    {0, 0, 1, &g_sys_settings.menuicon},
    {0, 0, 1000000, &g_sys_settings.mdcutmax},
    {0, 0, 12, &g_sys_settings.nextlchk},
    {0, 0, sizeof g_sys_settings.autoexec, g_sys_settings.autoexec},
    {1, 0, 1, &g_sys_settings.mdcutflg},
    {0, 0, 1, &g_sys_settings.mdcmpflg},
    {0, 0, 255, &g_sys_settings.pathcnt},
    {0, 0, 5, &g_sys_settings.schmode},
    {0, 0, 1, &g_sys_settings.preproct},
    {0, 0, 1, &g_sys_settings.viewcls},
    {0, 0, 1, &g_sys_settings.cmtcount},
    {0, 0, 1, &g_sys_settings.cgstrflg},
    {0, 0, sizeof g_sys_settings.cgstrpth, g_sys_settings.cgstrpth},
    {0, 0, sizeof g_sys_settings.csvapath, g_sys_settings.csvapath},
    {0, 0, sizeof g_sys_settings.csvbpath, g_sys_settings.csvbpath},
    {0, 0, sizeof g_sys_settings.csvhdstr, g_sys_settings.csvhdstr},
    {0, 0, 10, &g_sys_settings.csvpatno},
    {0, 0, 10, &g_sys_settings.csvlinno},
    {0, 0, 10, &g_sys_settings.csvdatno},
    {0, 0, 10, &g_sys_settings.csvdscno},
    {0, 0, 1, &g_sys_settings.bdelcflg},
    {0, 0, 1, &g_sys_settings.outmode},
    {0, 0, 1, &g_sys_settings.fcmpmode},
    {0, 0, 2, &g_sys_settings.logmode},
    {0, 0, 1, &g_sys_settings.striflg},
    {0, 0, sizeof g_sys_settings.extpath, g_sys_settings.extpath},
    {0, 0, 1, &g_sys_settings.delcmpmd},
    {0, 0, 1, &g_sys_settings.fcmpoutm},
    {0, 0, 1, &g_sys_settings.fcmptime},
    {0, 0, 1, &g_sys_settings.allcount},
    {0, 0, 1, &g_sys_settings.outcmtmd},
    {0, 0, 1, &g_sys_settings.andsch},
    {0, 0, 1, &g_sys_settings.zerofile},
    {0, 0, 1, &g_sys_settings.filechk},
    {0, 0, 1, &g_sys_settings.moutusec},
    {0, 0, sizeof g_sys_settings.outpath, g_sys_settings.outpath},
    {0, 0, 1, &g_sys_settings.mkpavldir},
    {0, 0, 1, &g_sys_settings.autofldsv},
    {0, 0, 1, &g_sys_settings.autostop},
    {0, 0, 1, &g_sys_settings.cmtspccnt},
    {0, 0, 1, &g_sys_settings.cmtspcout},
    {0, 0, 9, &g_sys_settings.stpsvmode},
    {0, 0, 8, &g_sys_settings.cmpsvmode},
    {0, 0, 1, &g_sys_settings.cmtpermode},
    {0, 0, 10, &g_sys_settings.csvext1no},
    {0, 0, 10, &g_sys_settings.csvext2no},
    {0, 0, sizeof g_sys_settings.csvext1nam, g_sys_settings.csvext1nam},
    {0, 0, sizeof g_sys_settings.csvext2nam, g_sys_settings.csvext2nam},
};

namespace {

// When a save writes a key.
enum class written {
  always,
  not_empty,             // a text that is not empty
  zero_or_one,           // WEBFLG: -1 (unset) is never written
  fldsv_and_not_empty,   // recorded folders: FLDSVFLG 1 and not empty
  above_zero,            // an integer above 0
  sch_and_not_empty,     // static-analysis CSV texts: SCHMODE above 0 and not empty
  sch_and_above_zero,    // static-analysis CSV columns: SCHMODE and the value above 0
};

struct save_rec {
  const char* key;
  written when;
};

// The order in which a save writes the keys.
constexpr save_rec kSaveOrder[] = {
    {"[DELIMIT]", written::always},    {"[LCNTKND]", written::always},
    {"[NONEFLG]", written::always},    {"[CMPNOFLG]", written::always},
    {"[MULTFLG]", written::always},    {"[DLNONFLG]", written::always},
    {"[SUBFFLG]", written::always},    {"[FOLDCLR]", written::always},
    {"[DELCFLG]", written::always},    {"[USECFLG]", written::always},
    {"[BDELCFLG]", written::always},   {"[CMTMLFLG]", written::always},
    {"[EOFFLG]", written::always},     {"[MDCNTFLG]", written::always},
    {"[MENUICON]", written::always},   {"[MDCUTMAX]", written::always},
    {"[NEXTLCHK]", written::always},   {"[MDCUTFLG]", written::always},
    {"[MDCMPFLG]", written::always},   {"[PREPROCT]", written::always},
    {"[VIEWCLS]", written::always},    {"[CMTCOUNT]", written::always},
    {"[STRIFLG]", written::always},    {"[DELCMPMD]", written::always},
    {"[FCMPOUTM]", written::always},   {"[FCMPTIME]", written::always},
    {"[ALLCOUNT]", written::always},   {"[OUTMODE]", written::always},
    {"[OUTCMTMD]", written::always},   {"[ANDSCH]", written::always},
    {"[ZEROFILE]", written::always},   {"[FILECHK]", written::always},
    {"[MOUTUSEC]", written::always},   {"[MKPAVLDIR]", written::always},
    {"[AUTOFLDSV]", written::always},  {"[AUTOSTOP]", written::always},
    {"[CMTSPCCNT]", written::always},  {"[CMTSPCOUT]", written::always},
    {"[STPSVMODE]", written::always},  {"[CMPSVMODE]", written::always},
    {"[CMTPERMODE]", written::always}, {"[EXTFILE]", written::always},
    {"[EDITOR]", written::not_empty},  {"[WEBFLG]", written::zero_or_one},
    {"[EXTEDIT]", written::not_empty}, {"[EDITOPT]", written::not_empty},
    {"[FLDSVFLG]", written::always},   {"[AFTFLDNM]", written::fldsv_and_not_empty},
    {"[BFRFLDNM]", written::fldsv_and_not_empty},
    {"[AUTOEXEC]", written::not_empty},
    {"[PATHCNT]", written::above_zero},
    {"[SCHMODE]", written::above_zero},
    {"[CGSTRFLG]", written::always},
    {"[CGSTRPTH]", written::not_empty},
    {"[CSVAPATH]", written::sch_and_not_empty},
    {"[CSVBPATH]", written::sch_and_not_empty},
    {"[CSVHDSTR]", written::sch_and_not_empty},
    {"[CSVPATNO]", written::sch_and_above_zero},
    {"[CSVLINNO]", written::sch_and_above_zero},
    {"[CSVDATNO]", written::sch_and_above_zero},
    {"[CSVDSCNO]", written::sch_and_above_zero},
    {"[CSVEXT1NO]", written::sch_and_above_zero},
    {"[CSVEXT2NO]", written::sch_and_above_zero},
    {"[CSVEXT1NAM]", written::sch_and_not_empty},
    {"[CSVEXT2NAM]", written::sch_and_not_empty},
    {"[FCMPMODE]", written::above_zero},
    {"[LOGMODE]", written::above_zero},
    {"[EXTPATH]", written::not_empty},
    {"[OUTPATH]", written::not_empty},
    {"[DBGPATH]", written::not_empty},
};
static_assert(sizeof kSaveOrder / sizeof kSaveOrder[0] == kDuzizaviKeyCount);

constexpr const char* kMsgSettingsNotSaved = "Unable to save the file.";

std::string default_sysfile_path() { return std::string(g_program_folder) + "/duzizavi.dat"; }

// The path of a registered definition file as the operating system should
// see it: a relative path is taken from the program folder, where the save
// made it relative.
std::string registry_file_location(const char* stored) {
  if (stored[0] == '/') return stored;
  return std::string(g_program_folder) + "/" + stored;
}

// Rewrites a registry path inside the program folder as the rest after the
// folder and its '/'.
void make_relative_to_program_folder(char* path) {
  const std::size_t folder_len = std::strlen(g_program_folder);
  if (std::strncmp(path, g_program_folder, folder_len) != 0 || path[folder_len] != '/') return;
  const char* rest = path + folder_len + 1;
  std::memmove(path, rest, std::strlen(rest) + 1);
}

// A line in square brackets: a key line, known or not.
bool looks_like_key_line(const char* line) {
  const std::size_t n = std::strlen(line);
  return n >= 2 && line[0] == '[' && line[n - 1] == ']';
}

// A line that names a definition file (ends in ".edt", in any case).
bool names_definition_file(const char* line) {
  const std::size_t n = std::strlen(line);
  if (n < 4 || line[n - 4] != '.') return false;
  const char* ext = line + n - 3;
  return (ext[0] | 0x20) == 'e' && (ext[1] | 0x20) == 'd' && (ext[2] | 0x20) == 't';
}

bool should_write(written when, std::int32_t value, const char* text) {
  switch (when) {
    case written::always:
      return true;
    case written::not_empty:
      return text[0] != '\0';
    case written::zero_or_one:
      return value == 0 || value == 1;
    case written::fldsv_and_not_empty:
      return S.fldsvflg == 1 && text[0] != '\0';
    case written::above_zero:
      return value > 0;
    case written::sch_and_not_empty:
      return S.schmode > 0 && text[0] != '\0';
    case written::sch_and_above_zero:
      return S.schmode > 0 && value > 0;
  }
  return false;
}

// Writes every key under its condition. Returns false when a write failed.
bool write_settings(std::FILE* f) {
  bool ok = true;
  for (const save_rec& entry : kSaveOrder) {
    const int index = key_find(entry.key, duzizavi_key_tbl, kDuzizaviKeyCount);
    if (index < 0) continue;
    const key_rec& key = duzizavi_key_tbl[index];
    const prm_rec& prm = duzizavi_prm_tbl[index];

    if (key.handler == prm_read_extfile) {
      // The files that failed to load stay registered, in their places.
      const std::vector<edt_file_rec*> registry = edt_registry_in_order();
      ok &= platform::text_printf(f, "%s\n%d\n", key.name, static_cast<int>(registry.size())) >= 0;
      for (edt_file_rec* entry : registry) {
        make_relative_to_program_folder(entry->path);
        ok &= platform::text_printf(f, "%s\n", entry->path) >= 0;
      }
    } else if (key.handler == prm_read_str) {
      const char* text = static_cast<const char*>(prm.target);
      if (should_write(entry.when, 0, text)) ok &= platform::text_printf(f, "%s\n%s\n", key.name, text) >= 0;
    } else {
      const std::int32_t value = *static_cast<const std::int32_t*>(prm.target);
      if (should_write(entry.when, value, "")) ok &= platform::text_printf(f, "%s\n%d\n", key.name, value) >= 0;
    }
  }
  return ok;
}

}  // namespace

int prm_read_extfile(std::FILE* file, const prm_rec* prm) {
  auto* count = static_cast<std::int32_t*>(prm->target);
  edt_forget_unloaded();  // this list is the whole registry
  g_registry_notice.clear();
  char line[kKeyFileLineMax + 1];
  if (read_key_file_line(file, line, kKeyFileLineMax) != 0) {
    *count = 0;
    return 0;
  }
  // A key line in place of the count: the count reads as 0 and the key's
  // value line is not taken for a path.
  if (looks_like_key_line(line)) {
    *count = 0;
    return 0;
  }
  const std::int32_t stated = key_file_atoi(line);

  // The list runs to the next key line or the end of the file, whatever its
  // count says: every path the user listed stays registered. Empty lines
  // name nothing.
  int n = 0;
  int beyond = 0;  // paths past the registry's room
  char path[kKeyFileLineMax + 1];
  while (read_key_file_line(file, path, kRegistryLineMax) == 0) {
    if (looks_like_key_line(path)) {
      std::strcpy(g_pending_line, path);
      g_line_pending = true;
      break;
    }
    if (path[0] == '\0') continue;
    if (n == prm->max) {
      ++beyond;
      continue;
    }
    edt_file_rec& entry = S.edt_registry[n++];
    copy_cut(entry.path, path);
    // A file that cannot be examined keeps the time the entry had.
    platform::last_write_time(registry_file_location(entry.path).c_str(), &entry.time);
  }
  *count = n;
  const int held = n + beyond;
  const std::string paths = std::to_string(held) + (held == 1 ? " path" : " paths");
  if (beyond > 0) {
    g_registry_notice = "the definitions list [EXTFILE] holds " + paths + ", more than the " +
                        std::to_string(n) + " that can be registered: the first " + std::to_string(n) +
                        " are registered, the rest are not";
  } else if (held != stated) {
    g_registry_notice = "the definitions list [EXTFILE] gives the count " + std::to_string(stated) + " but holds " +
                        paths + ": all of them are registered";
  }
  return 0;
}

int duzizavi_load_defaults() {
  S.webflg = -1;
  S.pathcnt = 0;
  S.schmode = 0;
  S.csvpatno = 0;
  S.csvlinno = 0;
  S.csvdatno = 0;
  S.csvdscno = 0;
  S.csvext1no = 0;
  S.csvext2no = 0;
  S.fcmpmode = 0;
  S.logmode = 0;
  S.editor[0] = '\0';
  S.extedit[0] = '\0';
  S.editopt[0] = '\0';
  S.aftfldnm[0] = '\0';
  S.bfrfldnm[0] = '\0';
  S.outpath[0] = '\0';
  S.dbgpath[0] = '\0';
  S.autoexec[0] = '\0';
  S.cgstrpth[0] = '\0';
  S.csvhdstr[0] = '\0';
  S.csvapath[0] = '\0';
  S.csvbpath[0] = '\0';
  S.csvext1nam[0] = '\0';
  S.csvext2nam[0] = '\0';
  copy_cut(S.extpath, g_program_folder);
  return 0;
}

int duzizavi_load(const char* path) {
  const std::string default_path = default_sysfile_path();
  std::string chosen;
  if (path == nullptr || path[0] == '\0') {
    chosen = default_path;
  } else if (default_path == path) {
    chosen = default_path;
    g_default_sysfile = 1;
  } else {
    // Switching away from the default file keeps its settings first.
    duzizavi_save_default();
    g_default_sysfile = 0;
    chosen = path;
  }

  std::FILE* f = platform::open_file(chosen.c_str(), "r");
  if (f == nullptr) {
    // A file that is there but cannot be read is the user's all the same.
    if (platform::path_exists(chosen.c_str())) g_failed_sysfiles.insert(chosen);
    return -1;
  }
  duzizavi_load_defaults();

  // The registry as it was, for a file whose definitions list turns out to
  // be missing: the program keeps what it has loaded instead.
  const std::int32_t kept_count = S.extfile_count;
  const std::vector<edt_file_rec> kept_registry(S.edt_registry, S.edt_registry + kMaxEdtFiles);
  g_registry_notice.clear();
  g_line_pending = false;
  bool recognised = false;
  bool list_read = false;
  bool stray_key_or_name = false;  // an unknown key line, or a definition's name
  char line[kKeyFileLineMax + 1];
  for (;;) {
    if (g_line_pending) {
      std::strcpy(line, g_pending_line);
      g_line_pending = false;
    } else if (read_key_file_line(f, line, kKeyFileLineMax) != 0) {
      break;
    }
    if (line[0] == '\0') continue;
    const int index = key_find(line, duzizavi_key_tbl, kDuzizaviKeyCount);
    if (index < 0) {
      if (looks_like_key_line(line) || names_definition_file(line)) stray_key_or_name = true;
      continue;
    }
    duzizavi_key_tbl[index].handler(f, &duzizavi_prm_tbl[index]);
    list_read = list_read || duzizavi_key_tbl[index].handler == prm_read_extfile;
    recognised = true;
  }
  platform::close_file(f);
  // A definitions list whose key line is damaged would lose every
  // registration in silence: the file counts as invalid, and is never saved
  // over.
  const bool list_missing = !list_read && stray_key_or_name;
  if (list_missing) {
    S.extfile_count = kept_count;
    std::copy(kept_registry.begin(), kept_registry.end(), S.edt_registry);
  }
  if (!recognised || list_missing) {
    g_failed_sysfiles.insert(chosen);
    return -1;
  }
  // A list whose count disagrees with its paths loads every path; the file
  // is told (duzizavi_registry_notice) and left as the user wrote it.
  if (!g_registry_notice.empty())
    g_failed_sysfiles.insert(chosen);
  else
    g_failed_sysfiles.erase(chosen);
  return 0;
}

const std::string& duzizavi_registry_notice() { return g_registry_notice; }

std::string duzizavi_path(const char* path) {
  return path == nullptr || path[0] == '\0' ? default_sysfile_path() : std::string(path);
}

int duzizavi_save_default() {
  if (g_ml_mode != 0 || g_default_sysfile != 1) return 0;
  if (g_failed_sysfiles.count(default_sysfile_path()) != 0) return 0;
  return duzizavi_save(nullptr);
}

int duzizavi_save(const char* path) {
  const std::string default_path = default_sysfile_path();
  std::string target;
  if (path == nullptr || path[0] == '\0') {
    target = default_path;
  } else {
    target = path;
    if (target == default_path) g_default_sysfile = 1;
  }

  // A save that replaces the file only when every write succeeded; it keeps
  // the file's mode, writes through a symlink, and writes in place when the
  // folder cannot take a temporary file. A folder, another non-regular file
  // or a file that may not be written is not saved over.
  platform::FileSave save;
  std::FILE* f = save.open(target.c_str());
  if (f == nullptr) {
    platform::show_warning(platform::failure_text(kMsgSettingsNotSaved, target.c_str(), save.reason()).c_str());
    return -1;
  }
  const bool written = write_settings(f);
  if (save.commit(written) != 0) {
    platform::show_warning(
        platform::failure_text("Unable to save system data as lack of disk space.", target.c_str(), save.reason())
            .c_str());
  } else {
    g_failed_sysfiles.erase(target);  // written by a save, it is no longer one that failed
  }
  return 0;
}
