// Appending time-stamped lines to the log file.
#include "config/log_file.h"

#include <string>

#include "config/settings_block.h"
#include "config/startup.h"
#include "platform/file_io.h"
#include "platform/system.h"

int log_write(const char* message, const char* label, const char* extra) {
  // With LOGMODE 0 the call returns 0 at once and never opens the file.
  if (g_sys_settings.logmode == 0) return 0;
  const std::string path = std::string(g_program_folder) + "/mirtolumo.log";
  std::FILE* f = platform::open_file(path.c_str(), "a");
  if (f == nullptr) return -1;
  const platform::local_time t = platform::now_local();
  // Results are combined with |, so one negative return from any write leaves result negative and
  // the call returns -1; for example, 19 | -1 is -1.
  int result = platform::text_printf(f, "%04d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                                     t.minute, t.second);
  for (const char* part : {message, label, extra})
    if (part != nullptr) result |= platform::text_printf(f, ",%s", part);
  result |= platform::text_puts(f, "\n");
  // A failed close also gives -1, even after every write succeeded.
  if (platform::close_file(f) != 0) result = -1;
  return result < 0 ? -1 : 0;
}
