// The auto-execution file reader (both passes and every entry), the run's
// keyword file and the keyword history, over any bytes.
#include <cstdint>

#include "config/autoexec_file.h"
#include "config/keyword_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::scratch();
  fuzz::fresh_settings();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = fuzz::put_file("run.lmc", bytes);
  int after = 0, before = 0;
  if (autoexec_open(path.c_str(), &after, &before) == 0) {
    char entry[kAutoexecEntrySize];
    int kind = 0;
    while (autoexec_next(entry, &kind) == 0) {
    }
  }
  autoexec_close();

  fuzz::put_file("keywords.txt", bytes);
  copy_cut(g_autoexec.schpath, "keywords.txt");
  if (keyword_file_open() == 0) {
    while (keyword_file_next() == 0) {
    }
  }
  fuzz::put_file("mirto_key.dat", bytes);
  keyword_list combo;
  keyfile_load(combo);
  keyword_remember(combo);
  return 0;
}
