/*
 * Each Lock, and each TryLock that answers true, needs one UnLock.
 */
#include "library/mymemorystream.h"

int TMymemoryStream::Lock() {
  lock_.lock();
  return 0;
}

int TMymemoryStream::UnLock() {
  lock_.unlock();
  return 0;
}

bool TMymemoryStream::TryLock() { return lock_.try_lock(); }
