#include "setup/installer/Fmxinst.h"

#include "platform/system/FileOps.h"
#include "setup/installlog/stringfn.h"

namespace {

TRemoveReport& Report() {
  static TRemoveReport report;
  return report;
}

}  // namespace

void SetRemoveReport(TRemoveReport report) { Report() = std::move(report); }

bool RemoveTree(const std::string& folder) {
  std::string path = TrimBlanks(folder);
  if (!path.empty() && path.back() == '/') path.pop_back();
  if (path.size() < 8 || !IsRealFolder(path)) return false;
  for (const std::string& name : ListFolder(path, false)) RemoveTree(path + "/" + name);
  int code = RemoveEmptyFolder(path);
  bool removed = code == 0;
  if (Report()) Report()(path + (removed ? " > OK" : " >ERROR"), code, 0);
  return removed;
}
