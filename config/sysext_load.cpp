// The settings file and the definitions it registers, loaded in one step.
#include "config/sysext_load.h"

#include <string>

#include "config/lang_def_file.h"
#include "config/log_file.h"
#include "config/settings_file.h"
#include "platform/user_message.h"

std::string g_definition_failures;

int load_sysext(const char* path, int quiet) {
  if (duzizavi_load(path) != 0) {
    // The message names the file, so that the user knows which one to mend.
    const std::string file = duzizavi_path(path);
    log_write("System file is invalid.", "load_sysext", file.c_str());
    if (!quiet) platform::show_warning(("System file is invalid.\n" + file).c_str());
    return -1;
  }
  if (!duzizavi_registry_notice().empty()) {
    // Told once per load; every listed path is registered, and the file is
    // left as the user wrote it.
    const std::string file = duzizavi_path(path);
    const std::string notice = "the settings file " + file + ": " + duzizavi_registry_notice() +
                               "; the program does not save over this file";
    log_write(notice.c_str(), "load_sysext", nullptr);
    platform::write_note(notice.c_str());
  }
  if (edt_load_all() != 0) {
    // Each file that failed is named, with the line where it went wrong.
    const std::string failures = edt_take_failures();
    std::size_t at = 0;
    while (at < failures.size()) {
      std::size_t end = failures.find('\n', at);
      if (end == std::string::npos) end = failures.size();
      log_write(kMsgDefinitionsInvalid, "load_sysext", failures.substr(at, end - at).c_str());
      at = end + 1;
    }
    if (!quiet) platform::show_warning((std::string(kMsgDefinitionsInvalid) + "\n" + failures).c_str());
    g_definition_failures = failures;
    return -2;
  }
  g_definition_failures.clear();
  return 0;
}
