// Large blocks of zero-filled memory that the system supplies page by page
// on first touch, so that a block reserved for a million records costs only
// the pages a run actually writes. Clearing hands the pages back, so that
// they read as zero again without being written. The same clearing serves
// large static tables without initialiser (which the system also supplies
// zero-filled on first touch).
#pragma once

#include <cstddef>

namespace platform {

// A zero-filled block of the given size, or nullptr when the system refuses
// it (or bytes is 0).
void* zeroed_block_alloc(std::size_t bytes);
// Makes every byte of the block read as zero again; pages never touched cost
// nothing. bytes is the size given at allocation.
void zeroed_block_clear(void* block, std::size_t bytes);
// Makes every byte of [start, start + bytes) read as zero, writing none of
// the pages that already do: whole pages inside the range are handed back,
// the partial pages at its two ends are zeroed only when they hold a
// non-zero byte. The range must lie in a zeroed block or in static storage
// without initialiser; the bytes around it are left as they are.
void zeroed_range_clear(void* start, std::size_t bytes);
// Releases a block of zeroed_block_alloc (nullptr does nothing).
void zeroed_block_free(void* block, std::size_t bytes);

}  // namespace platform
