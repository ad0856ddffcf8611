#pragma once
#include <string>
#include <vector>

// The paths of what this test program synced (fsync, fdatasync) since the last ForgetSyncs, in
// order: shows what a write puts on the disk and in which order. The syncs still happen.
std::vector<std::string> SyncedPaths();
void ForgetSyncs();
