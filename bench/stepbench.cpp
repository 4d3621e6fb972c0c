// Measures a whole step count over a source tree as the count action runs
// it: the shipped default settings and language definitions are loaded from
// the program folder (this executable's folder), every file under the tree
// whose extension a loaded definition serves becomes a row of the
// after-change list, the rows are cut into records (one per file, or by
// module with --module) and every record is counted. The time covers cutting
// and counting, nothing else.
//
// Usage: stepbench count DIR [--module] [--csv]
//   --module  counts by module ([LCNTKND] 1)
//   --csv     first prints one line per record: path, module name, total,
//             actual, comment, empty
// The last line: files=N records=R total=T actual=A comment=C empty=E seconds=S
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config/lang_def.h"
#include "config/settings_block.h"
#include "config/startup.h"
#include "config/sysext_load.h"
#include "config/text_utils.h"
#include "engine/count/module_cut.h"
#include "engine/count/source_file.h"
#include "engine/count/step_count.h"
#include "engine/count/stop_flag.h"
#include "platform/progress.h"
#include "results/factory_reset.h"
#include "results/result_store.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: stepbench count DIR [--module] [--csv]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || std::strcmp(argv[1], "count") != 0) return usage();
  const char* dir = argv[2];
  bool by_module = false, csv = false;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--module") == 0)
      by_module = true;
    else if (std::strcmp(argv[i], "--csv") == 0)
      csv = true;
    else
      return usage();
  }

  init_folders(0);
  reset_all_settings();
  if (load_sysext(nullptr, 1) != 0) {
    std::fprintf(stderr, "the default settings or definitions of %s did not load\n", g_program_folder);
    return 1;
  }
  g_sys_settings.lcntknd = by_module ? 1 : 0;

  // The rows of the file list: full paths, in path order.
  std::vector<std::string> rows;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string p = it->path().string();
    const char* ext = file_ext(p.c_str());
    if (ext != nullptr && edt_find_by_name(ext) >= 0) rows.push_back(std::move(p));
  }
  std::sort(rows.begin(), rows.end());

  if (result_alloc() == 3) {
    std::fprintf(stderr, "the result arrays could not be had\n");
    return 1;
  }
  set_stop(0);
  platform::NullProgress progress;
  const auto t0 = std::chrono::steady_clock::now();
  const DEdEvar conv;
  g_after_count = 0;
  const int cut_stopped = modcut_run(0, rows, progress, conv);
  const auto t1 = std::chrono::steady_clock::now();
  const int stopped = cut_stopped != 0 ? cut_stopped : count_after(progress);
  const auto t2 = std::chrono::steady_clock::now();
  const double seconds = std::chrono::duration<double>(t2 - t0).count();
  std::fprintf(stderr, "cut %.3f s, count %.3f s\n", std::chrono::duration<double>(t1 - t0).count(),
               std::chrono::duration<double>(t2 - t1).count());

  long long total = 0, actual = 0, empty = 0;
  for (int i = 0; i < g_after_count; ++i) {
    const module_rec& r = g_after_records[i];
    total += r.total_steps;
    actual += r.actual_steps;
    empty += r.empty_steps;
    if (csv)
      std::printf("%s,%s,%d,%d,%d,%d\n", r.path, r.module_name, r.total_steps, r.actual_steps,
                  r.total_steps - r.actual_steps - r.empty_steps, r.empty_steps);
  }
  std::printf("files=%zu records=%d total=%lld actual=%lld comment=%lld empty=%lld seconds=%.3f\n", rows.size(),
              g_after_count, total, actual, total - actual - empty, empty, seconds);
  result_free();
  return stopped;
}
