// Large blocks of zero-filled memory that the system supplies page by page
// on first touch, so that a block reserved for a million records costs only
// the pages a run actually writes. Clearing hands the pages back, so that
// they read as zero again without being written.
#pragma once

#include <cstddef>

namespace platform {

// A zero-filled block of the given size, or nullptr when the system refuses
// it (or bytes is 0).
void* zeroed_block_alloc(std::size_t bytes);
// Makes every byte of the block read as zero again; pages never touched cost
// nothing. bytes is the size given at allocation.
void zeroed_block_clear(void* block, std::size_t bytes);
// Releases a block of zeroed_block_alloc (nullptr does nothing).
void zeroed_block_free(void* block, std::size_t bytes);

}  // namespace platform
