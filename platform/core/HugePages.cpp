#include "platform/core/HugePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace {
constexpr uintptr_t kPage = 4096;
// Below this, a block's faults cost too little to matter.
constexpr size_t kHugeBlock = size_t{8} << 20;
}  // namespace

void AskForHugePages(void* block, size_t size) {
  if (!block || size < kHugeBlock) return;
  const uintptr_t first = (reinterpret_cast<uintptr_t>(block) + kPage - 1) / kPage * kPage;
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + size) / kPage * kPage;
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}
