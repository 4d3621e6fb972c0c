// Factory values of the settings block and the built-in project-file types.
#include "config/factory_defaults.h"

#include <cstring>

#include "config/fixed_text.h"
#include "config/keyword_state.h"
#include "config/settings_block.h"
#include "config/startup.h"

namespace {

// One key text of a project type with its separator text, copied unchanged into the key and sep
// slots of the settings block.
struct project_key {
  const char* key;
  const char* sep;
};

// Only the first nkeys entries of keys are read; the rest of the eight stay null in the table.
struct project_type {
  const char* ext;
  int mode;
  int nkeys;
  project_key keys[8];
};

// The project files that file registration reads as file lists.
constexpr project_type kBuiltinProjectTypes[] = {
    {"dsw", 0, 1, {{"Project:", ""}}},
    {"dsp", 1, 1, {{"SOURCE=", ""}}},
    {"vbp", 1, 6,
     {{"Form=", ""}, {"Module=", ";"}, {"Class=", ";"}, {"UserDocument=", ""}, {"PropertyPage=", ""},
      {"UserControl=", ""}}},
    {"lms", 1, 1, {{"SETFILE", ""}}},
    {"vbproj", 1, 2, {{"RelPath", ""}, {"<CompileInclude", ""}}},
    {"vcproj", 1, 1, {{"RelativePath", ""}}},
    {"csproj", 1, 2, {{"RelPath", ""}, {"<CompileInclude", ""}}},
};
constexpr int kBuiltinProjectTypeCount = sizeof kBuiltinProjectTypes / sizeof kBuiltinProjectTypes[0];
// Fails the build if the built-in table outgrows the project_types slots of the settings block.
static_assert(kBuiltinProjectTypeCount <= kMaxProjectTypes);

void set_builtin_project_types(sys_settings& s) {
  // Zeroing first leaves the slots past the seven built-in types, and the key slots past each
  // nkeys, empty.
  std::memset(s.project_types, 0, sizeof s.project_types);
  s.project_type_count = kBuiltinProjectTypeCount;
  for (int i = 0; i < kBuiltinProjectTypeCount; ++i) {
    const project_type& from = kBuiltinProjectTypes[i];
    project_type_rec& to = s.project_types[i];
    copy_cut(to.ext, from.ext);
    to.mode = static_cast<std::uint16_t>(from.mode);
    to.nkeys = static_cast<std::uint16_t>(from.nkeys);
    for (int k = 0; k < from.nkeys; ++k) {
      copy_cut(to.key[k], from.keys[k].key);
      copy_cut(to.sep[k], from.keys[k].sep);
    }
  }
}

}  // namespace

// Always returns 0.
int set_default_settings() {
  sys_settings& s = g_sys_settings;

  // The 31 integers at the head of the block, up to and including BDELCFLG.
  std::memset(&s, 0, offsetof(sys_settings, extfile_count));
  // The head was just zeroed, so only its non-zero factory values are set here; webflg starts at
  // -1.
  s.foldclr = 1;
  s.nextlchk = 1;
  s.mdcutflg = 1;
  s.webflg = -1;
  // extfile_count lies just past the zeroed range, since offsetof stops before it, so it needs its
  // own assignment.
  s.extfile_count = 0;

  s.outmode = 0;
  s.fcmpmode = 0;
  s.logmode = 0;
  s.striflg = 0;
  s.delcmpmd = 0;
  s.fcmpoutm = 0;
  s.fcmptime = 0;
  s.allcount = 0;
  s.outcmtmd = 0;
  s.andsch = 0;
  s.zerofile = 0;
  s.filechk = 0;
  s.moutusec = 0;
  s.mkpavldir = 0;
  s.autofldsv = 0;

  std::memset(s.edt_registry, 0, sizeof s.edt_registry);

  s.editor[0] = '\0';
  s.extedit[0] = '\0';
  s.editopt[0] = '\0';
  s.aftfldnm[0] = '\0';
  s.bfrfldnm[0] = '\0';
  s.outpath[0] = '\0';
  s.dbgpath[0] = '\0';
  s.autoexec[0] = '\0';
  s.cgstrpth[0] = '\0';
  s.csvhdstr[0] = '\0';
  s.csvapath[0] = '\0';
  s.csvbpath[0] = '\0';
  // Reads g_program_folder, so the program folder must be known before the defaults are set.
  copy_cut(s.extpath, g_program_folder);

  set_builtin_project_types(s);

  // Resetting the settings also empties every keyword slot and the slot count.
  g_keyword_slot_count = 0;
  for (auto& slot : g_keyword_slots) slot[0] = '\0';
  return 0;
}
