#include "setup/installer/UninstallMode.h"

#include "library/KrFiles.h"
#include "platform/core/AsciiCase.h"
#include "platform/core/Contents.h"
#include "platform/core/Paths.h"
#include "platform/system/FileOps.h"
#include "setup/installer/Fmxinst.h"
#include "setup/installlog/InstallLog.h"
#include "setup/installlog/strfn.h"
#include "setup/installlog/stringfn.h"

namespace {

// The text after keyword when the line starts with it (after blanks, any case).
bool TakeKeyword(const std::string& line, const std::string& keyword, std::string& rest) {
  std::string text = TrimBlanksLeft(line);
  if (text.size() < keyword.size() ||
      !SameTextAscii(std::string_view(text).substr(0, keyword.size()), keyword))
    return false;
  rest = TrimLeadingBlanks(text.substr(keyword.size()));
  return true;
}

}  // namespace

bool TUninstallMode::StartUninstall(const std::string& programFolder) {
  view_.SetTitle("Brambleet Uninstall");
  logPath_ = InstallLogBeside(programFolder);
  if (!FileExists(logPath_)) return false;
  log_.LoadFromFile(logPath_);
  installFolder_ = UpdatePath(TrimBlanks(LogValue(log_, kInstallRootKey)), "");
  if (installFolder_.empty() || installFolder_ == " ")
    installFolder_ = UpdatePath(HomeDirOf(programFolder), "");
  SetHomeDir(installFolder_);
  uninstallText_.clear();
  try {
    ReadFileContents(FindPathIgnoringCase(ConfigPath(kUninstallTextName)), uninstallText_);
  } catch (const std::exception&) {
    uninstallText_.clear();
  }
  return true;
}

int TUninstallMode::Uninstall(const std::string& home) {
  int errors = 0;
  TLogScope scope(log_, home);
  view_.SetPhase("Probíhá odinstalování programu bramblet");
  SetRemoveReport([&](const std::string& text, int code, int) {
    if (code != 0) {
      ++errors;
      view_.AddTextLine("Err:[" + std::to_string(code) + "] " + text);
    }
    view_.ShowUninstallProgress("Remove dir", 100);
  });
  view_.SetPhase("Probíhá odstranění souborů");
  for (int i = 0; i < log_.Count(); ++i) {
    std::string path;
    if (!TakeKeyword(log_[i], kCopyFile, path) && !TakeKeyword(log_[i], kCreateLink, path)) continue;
    view_.ShowUninstallProgress("Delete file " + path, i);
    view_.ProcessMessages();
    if (path.size() <= 10) continue;
    if (!scope.MayDelete(path) || DeleteFileOnly(path) != 0) {
      ++errors;
      view_.SetStatus("error:" + path);
      view_.AddTextLine("Error: " + path);
    }
  }
  for (int i = 0; i < log_.Count(); ++i) {
    std::string folder;
    if (TakeKeyword(log_[i], kMakeDir, folder) && scope.MayRemoveFolder(folder))
      RemoveEmptyFolder(UpdatePath(folder, ""));
  }
  view_.SetPhase("Probíhá odstranění adresářů");
  if (scope.MayRemoveFolder(installFolder_)) RemoveTree(installFolder_);
  SetRemoveReport(nullptr);
  view_.SetPhase("Odinstalace je dokončena");
  return errors;
}
