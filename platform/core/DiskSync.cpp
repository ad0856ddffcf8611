/*
 * Syncs the folder holding a file, so its new or renamed name reaches the disk.
 */
#include "platform/core/DiskSync.h"

#include <filesystem>

void SyncFolderOf(const std::string& fileName) {
  const std::filesystem::path parent = std::filesystem::path(fileName).parent_path();
  // A bare file name has an empty parent path, so the working folder "." is synced instead.
  SyncFolder(parent.empty() ? std::string(".") : parent.string());
}
