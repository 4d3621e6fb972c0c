// The settings file and the definitions it registers, loaded in one step.
#include "config/sysext_load.h"

#include <string>

#include "config/lang_def_file.h"
#include "config/log_file.h"
#include "config/settings_file.h"
#include "platform/user_message.h"

int load_sysext(const char* path, int quiet) {
  if (duzizavi_load(path) != 0) {
    // The message names the file, so that the user knows which one to mend.
    const std::string file = duzizavi_path(path);
    log_write("System file is invalid.", "load_sysext", file.c_str());
    if (!quiet) platform::show_warning(("System file is invalid.\n" + file).c_str());
    return -1;
  }
  const int result = edt_load_all();
  if (result != 0) {
    log_write("A part of extension information file is invalid.", "load_sysext", nullptr);
    if (!quiet) platform::show_warning("A part of extension information file is invalid.");
    return result;
  }
  return 0;
}
