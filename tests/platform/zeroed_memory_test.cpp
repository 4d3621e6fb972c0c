/*
 * Checks the zeroed-memory helpers: a block from zeroed_block_alloc reads zero, zeroed_block_clear
 * returns a written block to zero, zeroed_range_clear zeroes exactly the given range in both
 * static storage and an allocated block, and allocation refuses zero and impossible sizes. Each
 * allocated block is freed with the same byte count it was allocated with.
 */
#include "platform/zeroed_memory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ZeroedMemory, ReadsZeroUntilWrittenAndAgainAfterClear) {
  // Three 4096-byte pages plus 100 bytes, so the block ends part-way into a fourth page and the
  // last byte is not page-aligned.
  const std::size_t bytes = 3 * 4096 + 100;
  auto* p = static_cast<unsigned char*>(platform::zeroed_block_alloc(bytes));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[bytes - 1], 0);
  std::memset(p, 0xA5, bytes);
  platform::zeroed_block_clear(p, bytes);
  // ASSERT stops at the first nonzero byte and reports its index, instead of failing once per
  // byte.
  for (std::size_t i = 0; i < bytes; ++i) ASSERT_EQ(p[i], 0) << i;
  platform::zeroed_block_free(p, bytes);
}

// Static storage without initialiser, as the definition slots use it.
unsigned char g_static_table[5 * 4096 + 300];

TEST(ZeroedMemory, RangeClearZeroesExactlyTheRange) {
  struct range_case {
    const char* name;
    std::size_t offset;
    std::size_t bytes;
  };
  // Range ends traced: 4000 + 300 = 4300 crosses 4096; 123 + 12365 = 12488 covers three whole
  // pages with partial pages on both sides; 300 + 20480 = 20780 reaches the last byte of the
  // table.
  const range_case cases[] = {
      {"inside one page", 10, 100},
      {"across one page boundary", 4000, 300},
      {"whole pages with ragged ends", 123, 3 * 4096 + 77},
      {"to the end of the table", 300, sizeof g_static_table - 300},
  };
  const std::size_t bytes = sizeof g_static_table;
  auto* block = static_cast<unsigned char*>(platform::zeroed_block_alloc(bytes));
  ASSERT_NE(block, nullptr);
  // Every case runs against the uninitialised static table and against a block from the allocator.
  for (unsigned char* memory : {g_static_table, block}) {
    for (const range_case& c : cases) {
      // Refilling with 0x5A before each case makes bytes cleared outside the range show as
      // failures.
      std::memset(memory, 0x5A, bytes);
      platform::zeroed_range_clear(memory + c.offset, c.bytes);
      for (std::size_t i = 0; i < bytes; ++i) {
        const bool inside = i >= c.offset && i < c.offset + c.bytes;
        ASSERT_EQ(memory[i], inside ? 0 : 0x5A) << c.name << " at " << i;
      }
    }
  }
  platform::zeroed_block_free(block, bytes);
}

TEST(ZeroedMemory, RefusesWhatCannotBeHad) {
  EXPECT_EQ(platform::zeroed_block_alloc(0), nullptr);
  // A size of 2^62 bytes is expected to come back as nullptr rather than abort.
  EXPECT_EQ(platform::zeroed_block_alloc(std::size_t{1} << 62), nullptr);
  platform::zeroed_block_free(nullptr, 0);
}

}  // namespace
