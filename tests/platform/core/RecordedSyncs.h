#pragma once
#include <string>
#include <vector>

// The paths of what this test program synced (fsync, fdatasync) since the last ForgetSyncs, in
// order: shows what a write puts on the disk and in which order. The syncs still happen.
std::vector<std::string> SyncedPaths();
// Also lifts the failure that FailSyncsOf set.
void ForgetSyncs();
// The syncs of that path fail with that error (a disk that lost the writes) until ForgetSyncs.
void FailSyncsOf(const std::string& path, int error);
