/*
 * Runs the uninstall in two calls that must come in order. StartUninstall reads the install log
 * beside the program, builds the TLogScope that decides which paths may be touched, and loads the
 * uninstall page's text. Uninstall then walks the log twice: first it deletes each path named by a
 * kCopyFile or kCreateLink line, then it removes the folders named by kMakeDir lines, and last it
 * sweeps the made folders left empty. Failed deletes, refused paths and nonzero remove reports all
 * add to one error total.
 */
#include "setup/installer/UninstallMode.h"

#include <memory>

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
  // Example: keyword "key" and line "  KEY  /a/b" give rest "/a/b"; a line shorter than the
  // keyword cannot match.
  std::string text = TrimBlanksLeft(line);
  if (text.size() < keyword.size() ||
      !SameTextAscii(std::string_view(text).substr(0, keyword.size()), keyword))
    return false;
  rest = TrimLeadingBlanks(text.substr(keyword.size()));
  return true;
}

}  // namespace

bool TUninstallMode::StartUninstall(const std::string& programFolder, const TXdgFolders& folders) {
  view_.SetTitle("Brambleet Uninstall");
  logPath_ = InstallLogBeside(programFolder);
  // Cleared first, so a missing log leaves Refusal empty, which the form reads as "not installed"
  // rather than "refused".
  refusal_.clear();
  std::string trustProblem;
  if (!ReadInstallLog(logPath_, log_, trustProblem)) return false;
  scope_ = std::make_unique<TLogScope>(programFolder, log_, trustProblem, folders.applications,
                                       folders.desktop, folders.home);
  // A refusal stops here, before the install folder is taken or anything is deleted.
  refusal_ = scope_->Refusal();
  if (!refusal_.empty()) return false;
  installFolder_ = scope_->InstallFolder();
  // Set before the uninstall text is looked up below.
  SetHomeDir(installFolder_);
  uninstallText_.clear();
  // A missing or unreadable text leaves it empty, and the page then keeps its own text.
  try {
    ReadFileContents(FindPathIgnoringCase(ConfigPath(kUninstallTextName)), uninstallText_);
  } catch (const std::exception&) {
    uninstallText_.clear();
  }
  return true;
}

int TUninstallMode::Uninstall() {
  int errors = 0;
  // Without a successful StartUninstall nothing is deleted and 0 errors are answered.
  if (!scope_ || !scope_->Refusal().empty()) return 0;
  const TLogScope& scope = *scope_;
  view_.SetPhase("Probíhá odinstalování programu bramblet");
  // The callback writes into the local errors by reference, so it must be cleared again before
  // this method returns.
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
    // The gauge takes the log line's index, which is why its maximum is the log's line count.
    view_.ShowUninstallProgress("Delete file " + path, i);
    view_.ProcessMessages();
    // Paths of ten characters or fewer are passed over, neither deleted nor counted as errors.
    if (path.size() <= 10) continue;
    // A path outside the scope counts as an error just like a delete that fails.
    if (!scope.MayDelete(path) || DeleteFileOnly(path) != 0) {
      ++errors;
      view_.SetStatus("error:" + path);
      view_.AddTextLine("Error: " + path);
    }
  }
  std::vector<std::string> made;
  for (int i = 0; i < log_.Count(); ++i) {
    std::string folder;
    if (!TakeKeyword(log_[i], kMakeDir, folder) || !scope.MayRemoveFolder(folder)) continue;
    // Each made folder is tried at once and also kept, so the sweep below can retry it once its
    // subfolders are gone.
    RemoveEmptyFolder(UpdatePath(folder, ""));
    made.push_back(UpdatePath(folder, ""));
  }
  view_.SetPhase("Probíhá odstranění adresářů");
  // Only what the installation made: the install folder may be one the user already had, with
  // empty folders of other programs in it.
  RemoveMadeFolders(made, installFolder_);
  SetRemoveReport(nullptr);
  view_.SetPhase("Odinstalace je dokončena");
  return errors;
}
