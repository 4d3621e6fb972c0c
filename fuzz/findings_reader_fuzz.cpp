// The static-analysis findings CSV over any bytes: header check, column
// splitting and the tally into a few records of two files.
#include <cstdint>

#include "engine/count/findings_tally.h"
#include "fuzz_support.h"
#include "platform/progress.h"
#include "results/result_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::scratch();
  fuzz::fresh_settings();
  if (size < 1) return 0;
  // The first byte picks the columns and whether a header is expected.
  g_sys_settings.csvpatno = data[0] & 3;
  g_sys_settings.csvlinno = (data[0] >> 2) & 3;
  g_sys_settings.csvdatno = (data[0] >> 4) & 3;
  copy_cut(g_sys_settings.csvhdstr, (data[0] & 0x40) != 0 ? "File,Line,Code" : "");
  const std::string path = fuzz::put_file("findings.csv", {reinterpret_cast<const char*>(data + 1), size - 1});
  module_rec records[3] = {};
  records[0].path = "a.c";
  records[0].start_line = 1;
  records[0].total_steps = 10;
  records[1].path = "a.c";
  records[1].start_line = 11;
  records[1].total_steps = 30;
  records[2].path = "/src/b.c";
  records[2].start_line = 1;
  records[2].total_steps = 5;
  int lines = 0;
  platform::NullProgress progress;
  if (csvtally_open(records, 3, path.c_str(), &lines) == 0) csvtally_read(0, records, 3, path.c_str(), progress);
  return 0;
}
