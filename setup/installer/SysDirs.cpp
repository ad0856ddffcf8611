#include "setup/installer/SysDirs.h"

#include <unistd.h>

namespace {

// The value was read into a 512-byte buffer; one that does not fit is not taken at all.
constexpr size_t kTempBuffer = 512;

}  // namespace

TSystemDirs::TSystemDirs() : TSystemDirs(ProcessEnvironment(), ::geteuid() == 0) {}

TSystemDirs::TSystemDirs(const TEnvironmentLookup& lookup, bool root)
    : folders_(ReadXdgFolders(lookup, root)) {
  std::optional<std::string> temp = lookup("TEMP");
  if (temp && temp->size() < kTempBuffer) tempDir_ = *temp;
}
