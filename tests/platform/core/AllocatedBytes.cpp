/*
 * Counts the bytes requested through the global operator new in one atomic running total; the
 * delete forms shown never lower it.
 */
#include "tests/platform/core/AllocatedBytes.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<size_t> allocated = 0;
}  // namespace

size_t AllocatedBytes() { return allocated.load(); }

void* operator new(std::size_t size) {
  allocated += size;
  // A zero-size request takes one byte, so each call returns a distinct non-null pointer.
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
