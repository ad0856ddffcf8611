#include "setup/installer/InstallEngine.h"

#include <limits.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "library/KrFiles.h"
#include "platform/core/CodePage1250.h"
#include "platform/core/DiskSync.h"
#include "platform/core/Exception.h"
#include "platform/core/FileStream.h"
#include "platform/core/Paths.h"
#include "platform/system/FileOps.h"
#include "setup/installer/FileRecordWriter.h"
#include "setup/installer/SysDirs.h"
#include "setup/installer/clnk.h"
#include "setup/installlog/InstallLog.h"
#include "setup/installlog/SetupNames.h"
#include "setup/installlog/strfn.h"
#include "setup/payload/Payload.h"

namespace {

// Whether a folder between root and path (root itself and path's last step excluded) is a
// symbolic link: a link planted there would carry the write elsewhere.
bool LinkOnTheWay(const std::string& root, const std::string& path) {
  for (size_t slash = path.find('/', root.size() + 1); slash != std::string::npos;
       slash = path.find('/', slash + 1))
    if (IsSymbolicLink(path.substr(0, slash))) return true;
  return false;
}

// How many files, or bytes, are committed at a time.
constexpr size_t kBatchFiles = 128;
constexpr int64_t kBatchBytes = 64 << 20;

struct LinkRow {
  std::string target;
  std::string arguments;
  std::string caption;
};

// Split at the first '='; a double quote at the key's second character or later starts the
// arguments, which lose every quote.
bool SplitLinkRow(const std::string& row, LinkRow& link) {
  size_t equals = row.find('=');
  if (equals == std::string::npos) return false;
  std::string key = row.substr(0, equals);
  link.caption = row.substr(equals + 1);
  size_t quote = key.find('"', 1);
  link.target = key.substr(0, quote);
  link.arguments.clear();
  if (quote != std::string::npos)
    for (char c : key.substr(quote + 1))
      if (c != '"') link.arguments += c;
  return true;
}

}  // namespace

std::string DestinationProblem(const std::string& destination) {
  std::string problem = InstallFolderProblem(destination);
  if (!problem.empty()) return problem;
  if (IsSymbolicLink(destination)) return "the folder is a symbolic link";
  problem = FolderWriteProblem(destination);
  if (!problem.empty()) return problem;
  // The log must be saved, or the uninstallers could remove nothing: its folder, as the
  // installation will find it, must be one it can make and write.
  const std::string logFolder = FindPathIgnoringCase(destination + "/" + kConfigFolder);
  // Room for the log's name and the temporary name it is written under.
  if (logFolder.size() + 64 >= PATH_MAX) return logFolder + ": " + SystemReason(ENAMETOOLONG);
  if (LinkOnTheWay(destination, logFolder + "/" + kLogName))
    return "a folder in it on the way to " + logFolder + " is a symbolic link";
  return FolderWriteProblem(logFolder);
}

std::string FormatMegabytes(int64_t bytes) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f MB", static_cast<double>(bytes) / 1000000.0);
  return text;
}

TInstallEngine::TInstallEngine(const TPayload& payload, const TSystemDirs& dirs, TInstallProgress& progress)
    : payload_(payload), dirs_(dirs), progress_(progress) {}

TInstallEngine::~TInstallEngine() = default;

void TInstallEngine::AddLog(const std::string& line) {
  log_.Add(line);
  progress_.ShowLogLine(line);
}

std::string TInstallEngine::TargetOf(const std::string& destination, const std::string& recordName) const {
  std::string name = Cp1250ToUtf8(recordName);
  if (!IsPayloadFileName(name)) return "";
  std::string target = FindPathIgnoringCase(UpdatePath(destination + name, ""));
  // The target as written must still lie below the destination, whatever the cleaning did.
  if (!IsPlainAbsolutePath(target) || target.compare(0, destination.size() + 1, destination + "/") != 0 ||
      LinkOnTheWay(destination, target))
    return "";
  return target;
}

bool TInstallEngine::MakeFolders(const std::string& folder) {
  // The nearest folder that exists gains the first new entry, each new folder the next one.
  std::string existing = folder;
  while (!existing.empty() && existing != "/" && !PathExists(existing))
    existing = UpdatePath(ExtractFilePath(existing), "");
  if (!ForceDirectories(folder)) return false;
  for (std::string step = folder; step.size() > existing.size(); step = UpdatePath(ExtractFilePath(step), ""))
    touchedFolders_.insert(UpdatePath(ExtractFilePath(step), ""));
  return true;
}

void TInstallEngine::Touched(const std::string& fileName) {
  touchedFolders_.insert(UpdatePath(ExtractFilePath(fileName), ""));
}

bool TInstallEngine::EnsureFolder(const std::string& target) {
  std::string folder = ExtractFilePath(target);
  if (DirectoryExists(folder)) return true;
  if (MakeFolders(UpdatePath(folder, ""))) {
    AddLog(kMakeDir + folder);
    return true;
  }
  if (folderError_.empty()) folderError_ = "Cannot create the folder " + folder + ": " + SystemReason(errno);
  AddLog(kMakeDirError + folder);
  return false;
}

void TInstallEngine::ExtractFiles(const std::string& destination) {
  if (!FileExists(payload_.fileName)) {
    failures_ += payload_.files.Count();
    return;
  }
  TFileStream file(payload_.fileName, fmOpenRead | fmShareDenyWrite);
  file.SetPosition(payload_.fileBlocksStart);
  log_.Clear();
  AddLog(kLogHeader);
  AddLog(kProgramKey + payload_.product);
  AddLog(kInstallRootKey + destination);
  AddLog(kFileListLine);
  int count = payload_.files.Count();
  int64_t total = 0;
  for (int entry = 1; entry <= count; ++entry) {
    progress_.ShowGauge(entry, count);
    // The target is known from the record's name, before its data: each file goes straight
    // from the installer to its place, a piece at a time.
    auto record = std::make_unique<TFileRecordWriter>([&](const std::string& name) {
      std::string target = TargetOf(destination, name);
      progress_.ProcessMessages();
      return target.empty() || !EnsureFolder(target) ? "" : target;
    });
    bool written = ReadFileRecord(file, *record);
    try {
      if (written) record->Finish();
    } catch (const EStreamError& e) {
      written = false;
      if (writeError_.empty()) writeError_ = e.what();
    }
    // One file that cannot be written must not cost the ones after it.
    if (written) {
      total += record->Size();
      pendingBytes_ += record->Size();
      AddLog(kCopyFile + record->Target());
      pending_.emplace_back(std::move(record), log_.Count() - 1);
      if (pending_.size() >= kBatchFiles || pendingBytes_ >= kBatchBytes) CommitPending();
    } else {
      ++failures_;
      if (writeError_.empty()) writeError_ = record->WriteError();
    }
    progress_.ShowMegabytes(FormatMegabytes(total));
    progress_.ProcessMessages();
  }
  CommitPending();
}

void TInstallEngine::CommitPending() {
  std::vector<int> lost;
  std::set<dev_t> synced;
  for (auto& [record, line] : pending_) {
    // The first file of each file system syncs them all, the batch's data with them.
    const dev_t device = record->Device();
    const bool dataSynced =
        synced.contains(device) || (record->SyncFileSystem() && synced.insert(device).second);
    try {
      record->Commit(dataSynced);
      ++installed_;
      Touched(record->Target());
    } catch (const EStreamError& e) {
      ++failures_;
      lost.push_back(line);
      if (writeError_.empty()) writeError_ = e.what();
    }
  }
  for (auto line = lost.rbegin(); line != lost.rend(); ++line) log_.Delete(*line);
  pending_.clear();
  pendingBytes_ = 0;
}

void TInstallEngine::CreateShortcuts(bool toStartMenu, bool toDesktop) {
  if (toStartMenu) CreateLinkFolder(UpdatePath(dirs_.StartMenuProgramsDir() + "/" + payload_.product, ""));
  if (toDesktop) CreateLinkFolder(UpdatePath(dirs_.DeskTopDir() + "/" + payload_.product, ""));
}

void TInstallEngine::CreateLinkFolder(const std::string& folder) {
  // A link in the shortcut folder's place would take the launchers, and later the deletions,
  // elsewhere.
  if (IsSymbolicLink(folder)) {
    failures_ += payload_.links.Count();
    return;
  }
  MakeFolders(folder);
  AddLog(kMakeDir + folder);
  for (int i = 0; i < payload_.links.Count(); ++i) {
    LinkRow row;
    if (!SplitLinkRow(payload_.links[i], row)) {
      ++failures_;
      continue;
    }
    std::string target = UpdatePath(homedir() + "/" + row.target, "");
    if (target.find("MANUAL") != std::string::npos) manualPath_ = FindPathIgnoringCase(target);
    std::string linkPath;
    bool made = false;
    try {
      made = CreateLink(FindPathIgnoringCase(target), row.caption, folder, linkPath, row.arguments);
    } catch (const std::exception&) {
      made = false;
    }
    // A launcher that could not be saved is logged all the same; the uninstallers skip
    // missing files. A refused caption names no file at all.
    if (!made) ++failures_;
    if (!linkPath.empty()) AddLog(kCreateLink + linkPath);
    if (made) {
      launchers_.push_back(linkPath);
      Touched(linkPath);
    }
  }
}

// A launcher that no saved log lists could never be removed by the uninstallers.
void TInstallEngine::RemoveLaunchers() {
  for (const std::string& launcher : launchers_) DeleteFileOnly(launcher);
  launchers_.clear();
}

std::string TInstallEngine::PrepareLogFolder() {
  std::string logPath = FindPathIgnoringCase(ConfigPath(kLogName));
  std::string folder = UpdatePath(ExtractFilePath(logPath), "");
  if (LinkOnTheWay(homedir(), logPath))
    return "Cannot save " + logPath + ": a folder on its way is a symbolic link";
  if (!MakeFolders(folder)) return "Cannot create the folder " + folder + ": " + SystemReason(errno);
  // The uninstallers trust a log only when no one else can write it or its folder, whatever
  // the umask.
  RemoveWriteForOthers(folder);
  return "";
}

void TInstallEngine::SaveLog() {
  std::string problem = PrepareLogFolder();
  if (!problem.empty()) throw EFCreateError(problem);
  std::string logPath = FindPathIgnoringCase(ConfigPath(kLogName));
  std::string text = log_.Text();
  ReplaceFile(logPath, text.data(), static_cast<int64_t>(text.size()), false);
  RemoveWriteForOthers(logPath);
  Touched(logPath);
  logSaved_ = true;
  const std::string& uninstallText = payload_.texts[sbUninstall].rtf;
  std::string textPath = FindPathIgnoringCase(ConfigPath(kUninstallTextName));
  ReplaceFile(textPath, uninstallText.data(), static_cast<int64_t>(uninstallText.size()), false);
  Touched(textPath);
}

// The files were synced one by one before their renames; their names are on the disk once the
// folders that hold them are, one sync a folder.
void TInstallEngine::SyncFolders() {
  for (const std::string& folder : touchedFolders_) SyncFolder(folder);
  touchedFolders_.clear();
}

std::string TInstallEngine::Install(const std::string& destination, const std::string& installFolder,
                                    bool toStartMenu, bool toDesktop) {
  std::string problem = DestinationProblem(destination);
  if (!problem.empty()) {
    failures_ += payload_.files.Count();
    return "Cannot install into " + destination + ": " + problem;
  }
  std::string error;
  try {
    ExtractFiles(destination);
    error = writeError_;
  } catch (const std::exception& e) {
    // The files read before the failure are still put in place, as their lines say.
    CommitPending();
    error = e.what();
    ++failures_;
  }
  const bool filesInPlace = error.empty() && (installed_ > 0 || payload_.files.Count() == 0);
  if (error.empty()) error = folderError_;
  AddLog(RegisterLine(payload_.keyPath, payload_.product));
  SetHomeDir(installFolder);
  std::string logProblem = PrepareLogFolder();
  if (filesInPlace && logProblem.empty()) CreateShortcuts(toStartMenu, toDesktop);
  try {
    SaveLog();
  } catch (const std::exception& e) {
    if (!logSaved_) RemoveLaunchers();
    if (error.empty()) error = e.what();
  }
  SyncFolders();
  return error;
}
