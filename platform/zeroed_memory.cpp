// Anonymous private mappings: the kernel maps a shared zero page until a page
// is written, and MADV_DONTNEED drops written pages so they read as zero.
// Without MAP_NORESERVE the kernel's overcommit check still refuses a block
// that the machine plainly cannot hold.
#include "platform/zeroed_memory.h"

#include <cstring>
#include <sys/mman.h>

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

void zeroed_block_free(void* block, std::size_t bytes) {
  if (block != nullptr) munmap(block, bytes);
}

}  // namespace platform
