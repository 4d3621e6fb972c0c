// Measures what the result arrays cost: resident memory after allocating the
// largest capacity ([MDCUTMAX] 1000000), after a run fills a few thousand
// records and rows, and after the clears. Run by hand:
//   build/stage/result_store_memory [records per side]
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/settings_block.h"
#include "results/result_store.h"

namespace {

long resident_kib() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return -1;
  long pages = 0, resident = 0;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = -1;
  std::fclose(f);
  return resident * 4;
}

}  // namespace

int main(int argc, char** argv) {
  const int filled = argc > 1 ? std::atoi(argv[1]) : 5000;
  g_sys_settings.mdcutmax = 1000000;
  const long base = resident_kib();
  const int code = result_alloc();
  std::printf("result_alloc code %d, capacity %d records per side\n", code, g_record_capacity);
  std::printf("after allocation: +%ld KiB\n", resident_kib() - base);
  after_list_clear();
  before_list_clear();
  compare_table_clear();
  std::printf("after the clears: +%ld KiB\n", resident_kib() - base);
  for (int i = 0; i < filled && i < g_record_capacity; ++i) {
    std::memset(g_after_records[i].module_name, 'a', 32);
    g_before_records[i].total_steps = i;
    g_compare_pairs_tbl[i].after_rec = &g_after_records[i];
  }
  std::printf("after filling %d records per side: +%ld KiB (records are %zu bytes)\n", filled,
              resident_kib() - base, sizeof(module_rec));
  after_list_clear();
  before_list_clear();
  compare_table_clear();
  std::printf("after clearing again: +%ld KiB\n", resident_kib() - base);
  result_free();
  return 0;
}
