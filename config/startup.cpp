// Program folder, TEMP folder, command-line switch and help file path.
#include "config/startup.h"

#include <cstring>
#include <string>
#include <vector>

#include "config/fixed_text.h"
#include "config/pavl_state.h"
#include "platform/file_io.h"
#include "platform/file_save.h"
#include "platform/private_folder.h"
#include "platform/system.h"

char g_program_folder[kPathSize];
const char* g_temp_folder = g_program_folder;
namespace {
char g_temp_variable[kPathSize];
std::vector<std::string> g_save_notes;
std::vector<std::string> g_handoff_notes;
}  // namespace
std::int16_t g_ml_mode = 0;

namespace {

bool equals_ignoring_ascii_case(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return *a == *b;
}

}  // namespace

int parse_command_line(int argc, const char* const* argv) {
  g_ml_mode = 0;
  for (int i = 1; i < argc; ++i) {
    if (argv[i] != nullptr && equals_ignoring_ascii_case(argv[i], "/ml")) g_ml_mode = 1;
  }
  return 0;
}

int set_program_folder_from(const char* exe_path) {
  g_program_folder[0] = '\0';
  if (exe_path == nullptr) return 0;
  const char* last = std::strrchr(exe_path, platform::kPathSeparator);
  if (last == nullptr) return 0;
  const auto len = static_cast<std::size_t>(last - exe_path);
  if (len >= sizeof g_program_folder) return 0;
  std::memcpy(g_program_folder, exe_path, len);
  g_program_folder[len] = '\0';
  return 0;
}

int init_folders(int mode) {
  if (mode != 0) return 0;
  char exe[4096];
  if (platform::executable_path(exe, sizeof exe) == 0) {
    set_program_folder_from(exe);
  } else {
    g_program_folder[0] = '\0';
  }
  // TEMP enters the program as CP932, as every other path does; one that
  // CP932 cannot hold is not used. Without it, the program folder serves
  // when the user may write there; a shared one takes no file of the user's,
  // and the user's private folder serves instead.
  if (platform::temp_variable(g_temp_variable, sizeof g_temp_variable) == 0) {
    g_temp_folder = g_temp_variable;
  } else if (platform::folder_writable(g_program_folder) != 1 &&
             platform::private_user_folder_cp932(g_temp_variable, sizeof g_temp_variable) == 0) {
    g_temp_folder = g_temp_variable;
  } else {
    g_temp_folder = g_program_folder;
  }
  g_pavl_data_name[0] = '\0';
  g_pavl_process = platform::kNoProcess;
  g_default_sysfile = 1;
  platform::ignore_file_size_signal();
  g_save_notes.clear();
  platform::recover_stale_saves(&g_save_notes);
  platform::remove_abandoned_temporaries(g_program_folder);
  // The static-analysis hand-off files of runs that were killed: those that
  // no running program holds.
  g_handoff_notes.clear();
  const platform::handoff_kind kinds[] = {{kPavlDataFilePrefix, kPavlDataFileMagic, sizeof kPavlDataFileMagic},
                                          {kPavlErrorsFilePrefix, nullptr, 0}};
  std::vector<std::string> removed;
  platform::remove_abandoned_handoff_files(g_temp_folder, kinds, 2, &removed);
  for (const std::string& name : removed)
    g_handoff_notes.push_back("removed " + name + ", a static-analysis hand-off file that a run which did not end left");
  return 0;
}

const std::vector<std::string>& startup_save_notes() { return g_save_notes; }

const std::vector<std::string>& startup_handoff_notes() { return g_handoff_notes; }

int help_file_path(char* out, std::size_t size) {
  const std::string path = std::string(g_program_folder) + "/vidazudor.oza";
  copy_if_fits(out, size, path.c_str());
  return 0;
}
