// Anonymous private mappings: the kernel maps a shared zero page until a page
// is written, and MADV_DONTNEED drops written pages so they read as zero.
// Without MAP_NORESERVE the kernel's overcommit check still refuses a block
// that the machine plainly cannot hold.
#include "platform/zeroed_memory.h"

#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

void* zeroed_block_alloc(std::size_t bytes) {
  if (bytes == 0) return nullptr;
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

void zeroed_block_clear(void* block, std::size_t bytes) {
  if (block == nullptr || bytes == 0) return;
  if (madvise(block, bytes, MADV_DONTNEED) != 0) std::memset(block, 0, bytes);
}

namespace {

// Zeroes a stretch unless it reads as zero already, so that a page never
// written stays unwritten.
void clear_if_set(unsigned char* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] != 0) {
      std::memset(p + i, 0, n - i);
      return;
    }
  }
}

}  // namespace

void zeroed_range_clear(void* start, std::size_t bytes) {
  if (start == nullptr || bytes == 0) return;
  static const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  auto* first = static_cast<unsigned char*>(start);
  const auto begin = reinterpret_cast<std::uintptr_t>(first);
  const std::uintptr_t end = begin + bytes;
  const std::uintptr_t inner_begin = (begin + page - 1) / page * page;
  const std::uintptr_t inner_end = end / page * page;
  if (inner_begin >= inner_end) {
    clear_if_set(first, bytes);
    return;
  }
  clear_if_set(first, inner_begin - begin);
  clear_if_set(first + (inner_end - begin), end - inner_end);
  auto* inner = first + (inner_begin - begin);
  if (madvise(inner, inner_end - inner_begin, MADV_DONTNEED) != 0) std::memset(inner, 0, inner_end - inner_begin);
}

void zeroed_block_free(void* block, std::size_t bytes) {
  if (block != nullptr) munmap(block, bytes);
}

}  // namespace platform
