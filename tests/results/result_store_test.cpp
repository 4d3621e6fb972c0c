/*
 * Tests the allocation of the after, before and pair arrays from the [MDCUTMAX] setting, the
 * fallback to 10000 records, the release of partial allocations, and freeing and clearing, along
 * with the state a pair row reports. FailingMemory replaces the global result memory for its
 * lifetime. It forwards to the platform memory but refuses blocks by size or from a given call on,
 * and its held map checks that each release returns the size that was allocated. The fixture frees
 * the store and restores the setting after each test. result_alloc returns 0 for the setting
 * taken, 1 for a zero setting, 2 for the fallback and 3 for failure.
 */
#include "results/result_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "config/settings_block.h"

namespace {

// Delegates to the real memory but refuses blocks above a size, or every
// block from the n-th allocation on, and keeps count of what is held.
class FailingMemory : public ResultMemory {
 public:
  FailingMemory() { previous_ = set_result_memory(this); }
  ~FailingMemory() override { set_result_memory(previous_); }
  void* allocate(std::size_t bytes) override {
    ++calls;
    // The call is counted before any refusal, so refused calls count too;
    // AFailedLaterArrayReleasesTheEarlierOnes relies on this when it expects 4 calls.
    if (bytes > max_bytes || (fail_from_call > 0 && calls >= fail_from_call)) return nullptr;
    void* p = platform_result_memory().allocate(bytes);
    if (p) held[p] = bytes;
    return p;
  }
  void clear(void* block, std::size_t bytes) override {
    ++clears;
    platform_result_memory().clear(block, bytes);
  }
  void release(void* block, std::size_t bytes) override {
    // at throws for a block that was never handed out, which fails the test, and a size mismatch
    // fails the expectation.
    EXPECT_EQ(held.at(block), bytes);
    held.erase(block);
    platform_result_memory().release(block, bytes);
  }
  // SIZE_MAX sets no size limit, and a fail_from_call of 0 turns refusal by call count off.
  std::size_t max_bytes = SIZE_MAX;
  int fail_from_call = 0;
  int calls = 0;
  int clears = 0;
  std::map<void*, std::size_t> held;

 private:
  ResultMemory* previous_;
};

class ResultStore : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = g_sys_settings.mdcutmax; }
  void TearDown() override {
    result_free();
    g_sys_settings.mdcutmax = saved_;
  }

 private:
  std::int32_t saved_ = 0;
};

bool all_zero(const void* p, std::size_t bytes) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (std::size_t i = 0; i < bytes; ++i)
    if (b[i] != 0) return false;
  return true;
}

TEST_F(ResultStore, CapacityFromTheSetting) {
  g_sys_settings.mdcutmax = 500;
  EXPECT_EQ(result_alloc(), 0);
  EXPECT_EQ(g_record_capacity, 500);
  // The pair table gets twice the record capacity: 500 records give 1000 rows.
  EXPECT_EQ(g_pair_capacity, 1000);
  ASSERT_NE(g_after_records, nullptr);
  ASSERT_NE(g_before_records, nullptr);
  ASSERT_NE(g_compare_pairs_tbl, nullptr);
  // The last record and row exist and read as zero.
  EXPECT_TRUE(all_zero(&g_after_records[499], sizeof(module_rec)));
  // Index 999 is the last pair row, so the whole table was cleared, not just a prefix.
  EXPECT_TRUE(all_zero(&g_compare_pairs_tbl[999], sizeof(pair_rec)));
}

TEST_F(ResultStore, ZeroSettingTakes10000Silently) {
  g_sys_settings.mdcutmax = 0;
  EXPECT_EQ(result_alloc(), 1);
  EXPECT_EQ(g_record_capacity, 10000);
  EXPECT_EQ(g_pair_capacity, 20000);
}

TEST_F(ResultStore, FallsBackTo10000WhenTheSettingCannotBeHad) {
  EXPECT_STREQ(kMsgMemoryFallback, "The memory was secured by 10000 modules.");
  FailingMemory memory;
  // The limit is the size of 20000 pair rows plus 10000 records. Each array sized for 1000000
  // records is larger and is refused, while each 10000-record fallback array fits, so three blocks
  // are held.
  memory.max_bytes = 2 * 10000 * sizeof(pair_rec) + sizeof(module_rec) * 10000;
  g_sys_settings.mdcutmax = 1000000;
  EXPECT_EQ(result_alloc(), 2);
  EXPECT_EQ(g_record_capacity, 10000);
  EXPECT_EQ(g_pair_capacity, 20000);
  EXPECT_EQ(memory.held.size(), 3u);
}

TEST_F(ResultStore, AFailedLaterArrayReleasesTheEarlierOnes) {
  FailingMemory memory;
  memory.fail_from_call = 3;  // the pair rows of [MDCUTMAX], and all after
  // With 20000 records the after and before arrays succeed on calls 1 and 2, and the pair rows
  // fail on call 3.
  g_sys_settings.mdcutmax = 20000;
  EXPECT_EQ(result_alloc(), 3);
  EXPECT_STREQ(kMsgMemoryFailed, "It failed in the memory securing.");
  EXPECT_EQ(g_record_capacity, 0);
  EXPECT_EQ(g_pair_capacity, 0);
  // On failure every array pointer and capacity is back to empty, not left half set.
  EXPECT_EQ(g_after_records, nullptr);
  EXPECT_EQ(g_before_records, nullptr);
  EXPECT_EQ(g_compare_pairs_tbl, nullptr);
  EXPECT_TRUE(memory.held.empty());
  EXPECT_EQ(memory.calls, 4);  // after, before, pairs (failed), fallback after (failed)
}

TEST_F(ResultStore, FallbackRowsFailing) {
  FailingMemory memory;
  memory.fail_from_call = 3;  // both sides of 10000 records fit, the rows do not
  // A zero setting goes straight to 10000 records, so call 3 is the pair table and the result is
  // again 3.
  g_sys_settings.mdcutmax = 0;
  EXPECT_EQ(result_alloc(), 3);
  EXPECT_TRUE(memory.held.empty());
}

TEST_F(ResultStore, FreeReleasesEverythingAndForgetsTheRun) {
  FailingMemory memory;
  g_sys_settings.mdcutmax = 100;
  ASSERT_EQ(result_alloc(), 0);
  g_after_count = 3;
  g_pair_count = 2;
  // These pointers point into the arrays, so freeing must reset them; otherwise they would still
  // refer to released blocks.
  g_cur_after_rec = &g_after_records[1];
  g_cur_before_rec = &g_before_records[0];
  g_cur_pair_rec = &g_compare_pairs_tbl[0];
  result_free();
  EXPECT_TRUE(memory.held.empty());
  EXPECT_EQ(g_after_records, nullptr);
  EXPECT_EQ(g_after_count, 0);
  EXPECT_EQ(g_pair_count, 0);
  EXPECT_EQ(g_record_capacity, 0);
  EXPECT_EQ(g_cur_after_rec, nullptr);
  EXPECT_EQ(g_cur_before_rec, nullptr);
  EXPECT_EQ(g_cur_pair_rec, nullptr);
  result_free();  // nothing held: harmless

  // A second allocation without a free in between does not leak the first.
  ASSERT_EQ(result_alloc(), 0);
  ASSERT_EQ(result_alloc(), 0);
  // Still three blocks: the second allocation released the first set, as the held map shows.
  EXPECT_EQ(memory.held.size(), 3u);
}

TEST_F(ResultStore, ClearsZeroEveryWrittenRecordAndResetTheCount) {
  g_sys_settings.mdcutmax = 0;
  ASSERT_EQ(result_alloc(), 1);
  for (int i : {0, 1, 5000, 9999}) {
    // The pattern is placed at the first, second, middle and last records, so a clear that left
    // out any region would leave nonzero bytes.
    std::memset(&g_after_records[i], 0x5A, sizeof(module_rec));
    std::memset(&g_before_records[i], 0x5A, sizeof(module_rec));
  }
  std::memset(&g_compare_pairs_tbl[19999], 0x5A, sizeof(pair_rec));
  g_after_count = 2;
  g_before_count = 7;
  // 20000 is the full pair table for the zero setting.
  g_pair_count = 20000;

  EXPECT_EQ(after_list_clear(), 0);
  EXPECT_EQ(g_after_count, 0);
  EXPECT_TRUE(all_zero(g_after_records, 10000 * sizeof(module_rec)));
  EXPECT_EQ(g_before_count, 7);  // the other side is untouched
  EXPECT_FALSE(all_zero(&g_before_records[9999], sizeof(module_rec)));

  EXPECT_EQ(before_list_clear(), 0);
  EXPECT_EQ(g_before_count, 0);
  EXPECT_TRUE(all_zero(g_before_records, 10000 * sizeof(module_rec)));

  EXPECT_EQ(compare_table_clear(), 0);
  EXPECT_EQ(g_pair_count, 0);
  EXPECT_TRUE(all_zero(g_compare_pairs_tbl, 20000 * sizeof(pair_rec)));

  // The cleared memory can be written again.
  g_after_records[9999].total_steps = 4;
  EXPECT_EQ(g_after_records[9999].total_steps, 4);
}

// No allocation in this test, so with the arrays freed the clears only reset the counts and still
// return 0.
TEST_F(ResultStore, ClearsWithoutArraysOnlyResetTheCounts) {
  g_after_count = 4;
  g_before_count = 5;
  g_pair_count = 6;
  EXPECT_EQ(after_list_clear(), 0);
  EXPECT_EQ(before_list_clear(), 0);
  EXPECT_EQ(compare_table_clear(), 0);
  EXPECT_EQ(g_after_count + g_before_count + g_pair_count, 0);
}

TEST(PairState, ByRecordsAndCounts) {
  module_rec a{}, b{};
  struct Case {
    module_rec* after;
    module_rec* before;
    int original, changed, reused;
    pair_state want;
  };
  // Only an after record gives new and only a before record gives deleted. With both records, no
  // original or changed steps gives reused, whether the reused count is 10 or 0. A negative reused
  // count, or any original or changed step, gives modified.
  const Case cases[] = {
      {&a, nullptr, 0, 0, 0, pair_state_new},
      {nullptr, &b, 5, 0, 0, pair_state_deleted},
      {&a, &b, 0, 0, 10, pair_state_reused},
      {&a, &b, 0, 0, 0, pair_state_reused},
      {&a, &b, 0, 0, -1, pair_state_modified},
      {&a, &b, 1, 0, 10, pair_state_modified},
      {&a, &b, 0, 2, 10, pair_state_modified},
  };
  for (const Case& c : cases) {
    pair_rec row{};
    row.after_rec = c.after;
    row.before_rec = c.before;
    row.original_steps = c.original;
    row.changed_steps = c.changed;
    row.reused_steps = c.reused;
    EXPECT_EQ(pair_state_of(row), c.want);
  }
}

}  // namespace
