// Measures module cutting against the passes of a whole-file count, over a
// large C text with the shipped C definition (c.edt of the program folder),
// or over a given file with the shipped definition of its extension:
// counting by module cuts every file and then counts each record, so it keeps
// at least half the speed of counting files whole while cutting takes no
// longer than the count passes. Prints MB/s and lines/s of both and the
// ratio.
//
// Usage: modcutbench [file]          (without a file a ~4 MB C text is generated)
//        modcutbench --records file...   prints the records that cutting
//                                        gives each file with the shipped
//                                        definitions (for checking rules)
#include <ctime>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_text.h"
#include "config/factory_defaults.h"
#include "config/lang_def.h"
#include "config/settings_block.h"
#include "config/startup.h"
#include "config/sysext_load.h"
#include "config/text_utils.h"
#include "engine/count/code_conversion.h"
#include "engine/count/line_passes.h"
#include "engine/count/module_cut.h"
#include "engine/count/nocount_scan.h"
#include "engine/count/preprocessor.h"
#include "results/result_store.h"

namespace {

// The passes of counting one text whole, in their order (without the
// per-record reading, which both ways of counting share).
long count_passes(char* text, int length, lang_def* def, int code) {
  long sum = count_lines(text, length, code, 1);
  sum += strip_nocount(text, length, def, code, 0, 0);
  sum += count_lines(text, length, code, 1);
  sum += count_empty_lines(text, length, code, 0, 1);
  blank_line_numbers(text, length, def, code);
  sum += pp_strip(0, text, length, def, code, 0, 0, kPpFillCount);
  sum += measure_comments(text, length, def, code, 0, 0);
  blank_delstr(text, length, def, code, 0);
  blank_fixed_columns(text, length, def, code);
  trim_line_blanks(text, length, def, code, 0, 2);
  sum += remove_blank_lines(text, length, code);
  squeeze_nuls(text, &length);
  sum += count_lines(text, length, code, 1);
  return sum;
}

void print_records() {
  for (int i = 0; i < g_after_count; ++i) {
    const module_rec& r = g_after_records[i];
    std::printf("%s: line %u %u-%u (header line %u %u-%u) %s | %s\n", r.path, r.start_line, r.range_start,
                r.range_end, r.alt_start_line, r.alt_range_start, r.alt_range_end, r.module_name,
                r.class_entry ? r.class_entry : "");
  }
}

}  // namespace

int main(int argc, char** argv) {
  init_folders(0);
  set_default_settings();
  if (load_sysext(nullptr, 1) != 0) {
    std::fprintf(stderr, "the shipped definitions did not load from %s\n", g_program_folder);
    return 1;
  }
  g_sys_settings.lcntknd = 1;
  g_sys_settings.mdcutmax = 1000000;
  if (result_alloc() == 3) return 1;
  after_list_clear();
  DEdEvar conv;

  if (argc > 1 && std::strcmp(argv[1], "--records") == 0) {
    std::vector<std::string> rows(argv + 2, argv + argc);
    platform::NullProgress progress;
    modcut_run(0, rows, progress, conv);
    print_records();
    result_free();
    return 0;
  }

  std::string source = argc > 1 ? bench::read_whole(argv[1]) : bench::generate_c(4u << 20);
  const char* dot = argc > 1 ? std::strrchr(argv[1], '.') : nullptr;
  const int slot = edt_find_by_name(dot ? dot + 1 : "c");
  if (source.empty() || slot < 0) {
    std::fprintf(stderr, "nothing to measure\n");
    return 1;
  }
  lang_def* def = &g_lang_defs[slot];
  const int length = static_cast<int>(source.size());
  const int code = g_sys_settings.delimit == 3 ? 2 : g_sys_settings.delimit;
  const double mb = source.size() / 1e6;
  const int lines = count_lines(source.data(), length, code, 1);
  std::vector<char> buf(source.size() + 5);

  // Processor time of this process, so that other work on the machine
  // counts less.
  auto now = [] { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; };
  const int rounds = 5;
  double cut_seconds = 0, count_seconds = 0;
  long checksum = 0;
  for (int r = 0; r < rounds; ++r) {
    std::memcpy(buf.data(), source.data(), source.size());
    std::memset(buf.data() + source.size(), 0, 5);
    g_after_count = 0;
    int added = 0;
    double t0 = now();
    modcut_file(0, buf.data(), length, def, g_sys_settings, g_after_records, &g_after_count, &added, 0, conv, 0);
    cut_seconds += now() - t0;
    checksum += added;

    std::memcpy(buf.data(), source.data(), source.size());
    t0 = now();
    checksum += count_passes(buf.data(), length, def, code);
    count_seconds += now() - t0;
  }
  cut_seconds /= rounds;
  count_seconds /= rounds;
  std::printf("text: %.2f MB, %d lines, %d records, %d rounds\n", mb, lines, g_after_count, rounds);
  std::printf("  %-26s %8.1f MB/s %7.2f M lines/s\n", "module cutting", mb / cut_seconds, lines / cut_seconds / 1e6);
  std::printf("  %-26s %8.1f MB/s %7.2f M lines/s\n", "count passes (whole file)", mb / count_seconds,
              lines / count_seconds / 1e6);
  std::printf("  by module / whole: %.2f\n", count_seconds / (count_seconds + cut_seconds));
  std::printf("(checksum %ld)\n", checksum);
  result_free();
  return 0;
}
