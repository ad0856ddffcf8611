/*
 * Uninstalls from an install log. LoadLog reads the log and the product name and builds the
 * TLogScope that every deletion asks; ProcessLogLine uses that scope, so it needs a successful
 * LoadLog first. Uninstall walks all lines twice: pass 1 deletes copied files and launchers and
 * gathers their folders, pass 2 removes MAKEDIR folders once empty, and REGISTER lines act in both
 * passes. Sweep rounds over the gathered folders, then a climb from each toward its root, remove
 * what became empty.
 */
#include "setup/uninstaller/Uninstaller.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "library/KrFiles.h"
#include "platform/core/AsciiCase.h"
#include "platform/core/Numbers.h"
#include "platform/core/Paths.h"
#include "platform/system/FileOps.h"
#include "platform/system/RegistryStore.h"
#include "setup/installlog/InstallLog.h"
#include "setup/installlog/stringfn.h"

namespace {

// dirs_ is sorted, so a parent comes before its child and is still full when first tried; later
// rounds remove it once the child is gone.
constexpr int kSweepRounds = 8;

struct LogLine {
  std::string keyword;
  std::string argument;
};

// Leading blanks go; the keyword is the text before the first blank; the argument loses its
// leading blanks and every '[' and ']'.
bool SplitLogLine(const std::string& line, LogLine& split) {
  size_t start = line.find_first_not_of(' ');
  if (start == std::string::npos) return false;
  size_t blank = line.find(' ', start);
  // A line with no blank after its keyword, such as "COPYFILE" alone, is skipped.
  if (blank == std::string::npos) return false;
  split.keyword = line.substr(start, blank - start);
  size_t argument = line.find_first_not_of(' ', blank);
  split.argument = argument == std::string::npos ? "" : line.substr(argument);
  // "  COPYFILE [/opt/a]" gives keyword COPYFILE and argument /opt/a.
  std::erase_if(split.argument, [](char c) { return c == '[' || c == ']'; });
  return true;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return LowerAscii(x) < LowerAscii(y); });
}

std::string LastKeyStep(const std::string& key) {
  size_t slash = key.find_last_of('\\');
  return slash == std::string::npos ? key : key.substr(slash + 1);
}

int KeyDepth(const std::string& key) {
  // "Software\Prod" has depth 2; "" has depth 0.
  return key.empty() ? 0 : 1 + static_cast<int>(std::count(key.begin(), key.end(), '\\'));
}

}  // namespace

void TUninstallerView::Wait(int milliseconds) { ::usleep(static_cast<useconds_t>(milliseconds) * 1000); }

int ProgressPercent(int i, int count) {
  // Row 1 of 3 gives Round(33.3) = 33; a count of 0 gives 0 rather than dividing by zero.
  return count == 0 ? 0 : static_cast<int>(Round(static_cast<double>(i) * 100.0 / count));
}

TUninstaller::TUninstaller(TRegistryStore& store, TUninstallerView& view, TXdgFolders folders)
    : store_(store), view_(view), folders_(std::move(folders)) {}

bool TUninstaller::LoadLog(const std::string& programFolder) {
  std::string logPath = InstallLogBeside(programFolder);
  std::string trustProblem;
  if (!ReadInstallLog(logPath, memo_, trustProblem)) return false;
  program_ = LogValue(memo_, "PROGRAM=");
  scope_ = std::make_unique<TLogScope>(programFolder, memo_, trustProblem, folders_.applications,
                                       folders_.desktop, folders_.home);
  installRoot_ = scope_->InstallFolder();
  return true;
}

const std::string& TUninstaller::Refusal() const {
  static const std::string kNoLog = "no install log was loaded";
  return scope_ ? scope_->Refusal() : kNoLog;
}

void TUninstaller::AddDir(const std::string& folder) {
  if (std::find(dirs_.begin(), dirs_.end(), folder) != dirs_.end()) return;
  // Duplicates are found in exact case; upper_bound keeps the order without case.
  dirs_.insert(std::upper_bound(dirs_.begin(), dirs_.end(), folder, LessIgnoringCase), folder);
}

void TUninstaller::DeleteProductKey(const std::string& argument) {
  // The key starts at the second backslash of the first doubled pair; a line without such a pair
  // deletes nothing.
  size_t doubled = argument.find("\\\\");
  if (doubled == std::string::npos) return;
  std::string key = TRegistryStore::NormalKey(argument.substr(doubled + 1));
  // An edited line must not wipe a whole tree of keys.
  if (KeyDepth(key) < 2 || program_.empty() || !SameTextAscii(LastKeyStep(key), program_)) return;
  store_.DeleteKey(key);
}

void TUninstaller::ProcessLogLine(const std::string& line, int pass) {
  view_.ProcessMessages();
  LogLine split;
  if (!SplitLogLine(line, split)) return;
  const TLogScope& scope = *scope_;
  const std::string& path = split.argument;
  if (split.keyword == "COPYFILE" && pass == 1) {
    if (FileExists(path) && scope.MayDelete(path)) {
      DeleteFileOnly(path);
      view_.Wait(10);
    }
    std::string folder = ExtractFilePath(path);
    // The folder is queued even when the file was already gone.
    if (DirectoryExists(folder) && scope.MayRemoveFolder(folder)) AddDir(folder);
  } else if (split.keyword == "CREATELNK" && pass == 1) {
    // A launcher's folder is queued only when its deletion succeeded.
    if (PathExists(path) && scope.MayDelete(path) && DeleteFileOnly(path) == 0) AddDir(ExtractFilePath(path));
  } else if (split.keyword == "MAKEDIR" && pass == 2) {
    if (scope.MayRemoveFolder(path)) RemoveEmptyFolder(UpdatePath(path, ""));
    // Recorded even when the folder cannot be removed now; SweepUpToRoots asks the scope again.
    madeFolders_.push_back(UpdatePath(path, ""));
  } else if (split.keyword == "REGISTER") {
    DeleteProductKey(path);
  }
}

bool TUninstaller::Uninstall() {
  int count = memo_.Count();
  // A refused log deletes nothing at all, the product key included.
  if (count == 0 || !Refusal().empty()) return false;
  for (int pass = 1; pass <= 2; ++pass) {
    for (int i = 0; i < count; ++i) {
      ProcessLogLine(TrimBlanksLeft(memo_[i]), pass);
      // The bar shows the lines before this one, so its last value is Round((count - 1) x 100 /
      // count), e.g. 99 for 100 lines.
      view_.SetBar(pass, ProgressPercent(i, count));
    }
    view_.Tick(pass);
  }
  // With no folders gathered, both the sweep and the climb are skipped.
  if (dirs_.empty()) return false;
  const TLogScope& scope = *scope_;
  for (int round = 0; round < kSweepRounds; ++round) {
    for (size_t j = 0; j < dirs_.size(); ++j) {
      if (scope.MayRemoveFolder(dirs_[j])) RemoveEmptyFolder(UpdatePath(dirs_[j], ""));
      view_.Wait(10);
      view_.SetLabel1(std::to_string(j) + ">" + std::to_string(round));
      view_.ProcessMessages();
      // Round 7 of 7 brings bar 3 to 100.
      view_.SetBar(3, ProgressPercent(round, kSweepRounds - 1));
    }
  }
  SweepUpToRoots();
  return true;
}

// The rounds try only the folders of deleted files; a parent the install made along with
// them (DOC above DOC/MANUAL) goes here once it is empty, up to the root it lies in.
void TUninstaller::SweepUpToRoots() {
  const TLogScope& scope = *scope_;
  std::vector<std::string> starts = dirs_;
  starts.insert(starts.end(), madeFolders_.begin(), madeFolders_.end());
  for (const std::string& start : starts) {
    std::string folder = UpdatePath(start, "");
    while (scope.MayRemoveFolder(folder)) {
      int code = RemoveEmptyFolder(folder);
      // ENOENT counts as already removed, so the climb goes on; any other failure stops the climb
      // from this start.
      if (code != 0 && code != ENOENT) break;
      std::string parent = UpdatePath(ExtractFilePath(folder), "");
      // A parent equal to the folder ends the climb, so it cannot loop.
      if (parent == folder) break;
      folder = parent;
    }
  }
}
