// The result arrays of a run: allocation from [MDCUTMAX] with the fallback
// to 10000 records, release, clears, and the global state around them.
#include "results/result_store.h"

#include "config/settings_block.h"
#include "platform/zeroed_memory.h"

module_rec* g_after_records = nullptr;
module_rec* g_before_records = nullptr;
pair_rec* g_compare_pairs_tbl = nullptr;
std::int32_t g_after_count = 0;
std::int32_t g_before_count = 0;
std::int32_t g_pair_count = 0;
std::int32_t g_record_capacity = 0;
std::int32_t g_pair_capacity = 0;
std::int32_t g_current_side = 0;
std::int32_t g_marked_rows = 0;
module_rec* g_cur_after_rec = nullptr;
module_rec* g_cur_before_rec = nullptr;
pair_rec* g_cur_pair_rec = nullptr;

namespace {

class PlatformResultMemory final : public ResultMemory {
 public:
  void* allocate(std::size_t bytes) override { return platform::zeroed_block_alloc(bytes); }
  void clear(void* block, std::size_t bytes) override { platform::zeroed_block_clear(block, bytes); }
  void release(void* block, std::size_t bytes) override { platform::zeroed_block_free(block, bytes); }
};

// Null means the platform source is used, as memory() shows.
ResultMemory* g_memory = nullptr;

// The sizes the held arrays were allocated with (the capacities may not say:
// they are 0 while an allocation is in progress).
std::size_t g_after_bytes = 0;
std::size_t g_before_bytes = 0;
std::size_t g_pair_bytes = 0;

ResultMemory& memory() { return g_memory ? *g_memory : platform_result_memory(); }

template <typename T>
void release_array(T*& array, std::size_t& bytes) {
  // The release is given the recorded byte size. Setting the pointer and size to null and 0 makes
  // a second release do nothing.
  if (array != nullptr) memory().release(array, bytes);
  array = nullptr;
  bytes = 0;
}

void release_all() {
  release_array(g_after_records, g_after_bytes);
  release_array(g_before_records, g_before_bytes);
  release_array(g_compare_pairs_tbl, g_pair_bytes);
}

template <typename T>
bool obtain(T*& array, std::size_t& bytes, std::int64_t count) {
  // The size is computed in size_t after widening the count.
  const std::size_t want = static_cast<std::size_t>(count) * sizeof(T);
  array = static_cast<T*>(memory().allocate(want));
  // On failure the array is null and bytes keeps its earlier value.
  if (array == nullptr) return false;
  bytes = want;
  return true;
}

// All three arrays for n records per side and 2n rows, or none of them.
bool obtain_all(std::int32_t n) {
  // The && stops at the first failure, so later arrays are not requested. release_all then frees
  // whichever arrays were obtained.
  if (obtain(g_after_records, g_after_bytes, n) && obtain(g_before_records, g_before_bytes, n) &&
      obtain(g_compare_pairs_tbl, g_pair_bytes, 2 * static_cast<std::int64_t>(n)))
    return true;
  release_all();
  return false;
}

template <typename T>
void clear_array(T* array, std::size_t bytes, std::int32_t& count) {
  // The count is reset even when no array is held.
  count = 0;
  if (array != nullptr) memory().clear(array, bytes);
}

}  // namespace

ResultMemory& platform_result_memory() {
  // The function-local instance is built on the first call.
  static PlatformResultMemory instance;
  return instance;
}

ResultMemory* set_result_memory(ResultMemory* memory) {
  ResultMemory* old = g_memory;
  g_memory = memory;
  return old;
}

pair_state pair_state_of(const pair_rec& row) {
  // Because the before record is checked first, a row with neither record also reads as new.
  if (row.before_rec == nullptr) return pair_state_new;
  if (row.after_rec == nullptr) return pair_state_deleted;
  // Original 0, changed 0 and re-used 12 give Re-used, and all three at 0 do too. Original 0,
  // changed 0 and re-used -1 give Modified.
  if (row.original_steps == 0 && row.changed_steps == 0 && row.reused_steps >= 0)
    return pair_state_reused;
  return pair_state_modified;
}

std::int32_t result_alloc() {
  // Freeing first also resets the counts and the current records, so a failed allocation leaves
  // capacities at 0.
  result_free();
  const std::int32_t n = g_sys_settings.mdcutmax;
  std::int32_t code = 1;
  // An [MDCUTMAX] below 1 skips straight to the fallback, leaving code 1.
  if (n >= 1) {
    if (obtain_all(n)) {
      g_record_capacity = n;
      g_pair_capacity = 2 * n;
      return 0;
    }
    code = 2;
  }
  // obtain_all has already released everything it got, so a 3 holds no arrays.
  if (!obtain_all(kFallbackRecords)) return 3;
  g_record_capacity = kFallbackRecords;
  g_pair_capacity = 2 * kFallbackRecords;
  return code;
}

void result_free() {
  release_all();
  g_after_count = g_before_count = g_pair_count = 0;
  g_record_capacity = g_pair_capacity = 0;
  g_cur_after_rec = g_cur_before_rec = nullptr;
  g_cur_pair_rec = nullptr;
}

std::int32_t after_list_clear() {
  clear_array(g_after_records, g_after_bytes, g_after_count);
  return 0;
}

std::int32_t before_list_clear() {
  clear_array(g_before_records, g_before_bytes, g_before_count);
  return 0;
}

std::int32_t compare_table_clear() {
  clear_array(g_compare_pairs_tbl, g_pair_bytes, g_pair_count);
  return 0;
}
