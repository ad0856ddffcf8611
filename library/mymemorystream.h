#pragma once
#include <mutex>

#include "platform/core/MemoryStream.h"

// A memory stream that readers and writers on several threads can hold while they work on it.
// The lock is re-entrant, so a thread that holds it may pass the stream to the block reader,
// which takes it again.
class TMymemoryStream : public TMemoryStream {
public:
  // Both answer 0.
  int Lock();
  int UnLock();
  // Whether the lock was free; it is then held and must be released with UnLock.
  bool TryLock();

private:
  std::recursive_mutex lock_;
};
