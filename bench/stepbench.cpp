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
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config/fixed_text.h"
#include "config/lang_def.h"
#include "config/path_join.h"
#include "config/settings_block.h"
#include "config/startup.h"
#include "config/sysext_load.h"
#include "config/text_utils.h"
#include "engine/count/step_count.h"
#include "engine/count/stop_flag.h"
#include "engine/count/text_encoding.h"
#include "platform/file_io.h"
#include "platform/progress.h"
#include "results/factory_reset.h"
#include "results/result_store.h"

namespace {

// The text after the last dot of the path's file name, or null when that
// extension with its dot is shorter than two characters.
const char* extension_of(const char* path) {
  const char* name = std::strrchr(path, '/');
  name = name ? name + 1 : path;
  const char* dot = std::strrchr(name, '.');
  if (dot == nullptr || dot[1] == '\0') return nullptr;
  return dot + 1;
}

// Whole-file records of the listed files, as module cutting makes them when
// files are counted whole: the file is read, its encoding recognised, and a
// file of more than one byte gets one record over all its bytes.
int cut_whole_files(const std::vector<std::string>& rows, const char* module_name) {
  g_current_side = 0;
  g_after_count = 0;
  const sys_settings& s = g_sys_settings;
  for (const std::string& row : rows) {
    if (g_after_count >= g_record_capacity) break;
    char path[kPathSize];
    path_join(0, row.c_str(), path, 0);
    const long long size = platform::file_size_of(path);
    if (size < 1 && s.zerofile != 1) continue;
    char* text = static_cast<char*>(std::malloc(static_cast<std::size_t>(size) + 5));
    if (text == nullptr) continue;
    std::FILE* f = platform::open_file(path, "rb");
    const bool read = f != nullptr && std::fread(text, 1, static_cast<std::size_t>(size), f) ==
                                          static_cast<std::size_t>(size);
    if (f) platform::close_file(f);
    const int lang = read ? edt_find_by_name(extension_of(row.c_str())) : -1;
    if (lang < 0) {
      std::free(text);
      continue;
    }
    std::memset(text + size, 0, 5);
    int is_utf16 = 0, code = 0;
    detect_text_encoding(text, static_cast<std::size_t>(size), &is_utf16, &code);
    if (is_utf16 == 0) {
      strip_utf8_bom(text);
      normalize_cr_to_lf(text, static_cast<int>(size), s.delimit);
    }
    module_rec& r = g_after_records[g_after_count];
    r.path = row.c_str();
    copy_cut(r.module_name, module_name);
    r.lang_index = lang;
    r.start_line = r.alt_start_line = 1;
    r.is_utf16 = static_cast<std::uint8_t>(is_utf16);
    r.text_encoding = static_cast<std::uint8_t>(code);
    if (size == 0) {
      r.range_end = r.alt_range_end = 0xFFFFFFFFu;
      ++g_after_count;
    } else if (size > 1) {
      r.range_end = r.alt_range_end = static_cast<std::uint32_t>(size - 1);
      r.range_length = static_cast<std::uint32_t>(size);
      ++g_after_count;
    }
    std::free(text);
  }
  return 0;
}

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
    const char* ext = extension_of(p.c_str());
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
  cut_whole_files(rows, by_module ? "Out of module" : "");
  const auto t1 = std::chrono::steady_clock::now();
  const int stopped = count_after(progress);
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
