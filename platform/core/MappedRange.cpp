#include "platform/core/MappedRange.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

TMappedRange::TMappedRange(int handle, int64_t offset, int64_t length) {
  struct stat status {};
  if (offset < 0 || length <= 0 || fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) return;
  // Pages past the file's end cannot be read through a mapping.
  length = std::min<int64_t>(length, status.st_size - offset);
  if (length <= 0) return;
  const int64_t page = sysconf(_SC_PAGESIZE);
  const int64_t start = offset / page * page;
  mapped_ = static_cast<size_t>(offset - start + length);
  // Populated at once: one call fills the page tables a page fault at a time would.
  void* base = mmap(nullptr, mapped_, PROT_READ, MAP_SHARED | MAP_POPULATE, handle, start);
  if (base == MAP_FAILED) {
    mapped_ = 0;
    return;
  }
  base_ = base;
  data_ = static_cast<const uint8_t*>(base) + (offset - start);
  length_ = length;
}

TMappedRange::~TMappedRange() {
  if (base_) munmap(base_, mapped_);
}
