// Loading and saving the keyword history, and remembering a searched keyword.
#include "config/keyword_file.h"

#include <algorithm>
#include <string>

#include "config/key_file.h"
#include "config/log_file.h"
#include "config/startup.h"
#include "platform/file_io.h"
#include "platform/file_save.h"
#include "platform/user_message.h"

namespace {

constexpr const char* kMsgNotSaved = "Unable to save the file.";

std::string keyword_file_path() { return std::string(g_program_folder) + "/mirto_key.dat"; }

// Tells that the history could not be saved: the message, and on its next
// line the file and the save's reason.
void tell_not_saved(const std::string& file, const platform::FileSave& save) {
  log_write(kMsgNotSaved, "keyfile_save", file.c_str());
  platform::show_warning(platform::failure_text(kMsgNotSaved, file.c_str(), save.reason()).c_str());
}

}  // namespace

int keyfile_load(keyword_list& combo) {
  std::FILE* f = platform::open_file(keyword_file_path().c_str(), "r");
  if (f == nullptr) return -1;
  combo.text.clear();
  combo.items.clear();
  char line[kKeyFileLineMax + 1];
  while (read_key_file_line(f, line, kKeyFileLineMax) == 0)
    if (line[0] != '\0') combo.items.emplace_back(line);
  platform::close_file(f);
  return 0;
}

int keyfile_save(const keyword_list& combo) {
  if (g_ml_mode == 1) return 0;
  // The history is replaced only when every item was written: a failed
  // save keeps the file that was there.
  const std::string file = keyword_file_path();
  platform::FileSave save;
  std::FILE* f = save.open(file.c_str());
  if (f == nullptr) {
    tell_not_saved(file, save);
    return -1;
  }
  bool ok = true;
  for (const std::string& item : combo.items)
    if (platform::text_printf(f, "%s\n", item.c_str()) < 0) {
      ok = false;
      break;
    }
  if (save.commit(ok) != 0) tell_not_saved(file, save);
  return 0;
}

int keyword_remember(keyword_list& combo) {
  if (combo.text.empty()) return 0;
  if (std::find(combo.items.begin(), combo.items.end(), combo.text) == combo.items.end())
    combo.items.push_back(combo.text);
  return 0;
}
