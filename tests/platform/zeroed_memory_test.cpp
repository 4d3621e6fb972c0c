#include "platform/zeroed_memory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ZeroedMemory, ReadsZeroUntilWrittenAndAgainAfterClear) {
  const std::size_t bytes = 3 * 4096 + 100;
  auto* p = static_cast<unsigned char*>(platform::zeroed_block_alloc(bytes));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[bytes - 1], 0);
  std::memset(p, 0xA5, bytes);
  platform::zeroed_block_clear(p, bytes);
  for (std::size_t i = 0; i < bytes; ++i) ASSERT_EQ(p[i], 0) << i;
  platform::zeroed_block_free(p, bytes);
}

TEST(ZeroedMemory, RefusesWhatCannotBeHad) {
  EXPECT_EQ(platform::zeroed_block_alloc(0), nullptr);
  EXPECT_EQ(platform::zeroed_block_alloc(std::size_t{1} << 62), nullptr);
  platform::zeroed_block_free(nullptr, 0);
}

}  // namespace
