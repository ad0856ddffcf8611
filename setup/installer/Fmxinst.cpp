/*
 * Removes folders the installation made, deepest first. Sorting by length puts children before
 * parents. Each folder then climbs through its parents while removal returns 0, stopping at root.
 * The tried set makes a shared parent be tried once. Report is a function-local static that holds
 * the callback.
 */
#include "setup/installer/Fmxinst.h"

#include <algorithm>
#include <cerrno>
#include <set>

#include "platform/core/Paths.h"
#include "platform/system/FileOps.h"

namespace {

TRemoveReport& Report() {
  static TRemoveReport report;
  return report;
}

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// 0 when the folder went or was not there; a folder that is there is reported.
int RemoveReported(const std::string& folder) {
  if (!IsRealFolder(folder)) return PathExists(folder) ? ENOTDIR : 0;
  int code = RemoveEmptyFolder(folder);
  if (Report()) Report()(folder + (code == 0 ? " > OK" : " >ERROR"), code, 0);
  return code;
}

}  // namespace

void SetRemoveReport(TRemoveReport report) { Report() = std::move(report); }

void RemoveMadeFolders(std::vector<std::string> made, const std::string& top) {
  const std::string root = WithoutTrailingSlash(top);
  for (std::string& folder : made) folder = WithoutTrailingSlash(folder);
  std::sort(made.begin(), made.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  std::set<std::string> tried;
  for (std::string folder : made) {
    if (folder != root && folder.compare(0, root.size() + 1, root + "/") != 0) continue;
    // With made {"/a/b/c"} and top "/a", this tries /a/b/c, then /a/b, then /a, and stops.
    while (tried.insert(folder).second && RemoveReported(folder) == 0 && folder != root)
      folder = WithoutTrailingSlash(ExtractFilePath(folder));
  }
}
