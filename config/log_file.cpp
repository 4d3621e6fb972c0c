// Appending lines to the program's log file (see log_file.h).
#include "config/log_file.h"

#include <cstdio>
#include <initializer_list>

#include "config/settings_block.h"
#include "config/startup.h"
#include "platform/file_io.h"
#include "platform/system.h"

int log_write(const char* message, const char* label, const char* extra) {
  if (g_sys_settings.logmode == 0) return 0;
  char path[kPathSize + 16];
  const int n = std::snprintf(path, sizeof path, "%s/mirtolumo.log", g_program_folder);
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof path) return -1;
  std::FILE* f = platform::open_file(path, "ab");
  if (f == nullptr) return -1;
  const platform::local_time t = platform::now_local();
  bool failed = platform::text_printf(f, "%04d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                                      t.minute, t.second) < 0;
  for (const char* part : {message, label, extra})
    if (part != nullptr) failed |= platform::text_printf(f, ",%s", part) < 0;
  failed |= platform::text_puts(f, "\n") < 0;
  failed |= platform::close_file(f) != 0;
  return failed ? -1 : 0;
}
