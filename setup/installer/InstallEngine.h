#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/StringList.h"

class TFileRecordWriter;
class TPayload;
class TSystemDirs;

// What the wizard's progress page shows while files are written; all of it optional.
class TInstallProgress {
public:
  virtual ~TInstallProgress() = default;
  // The status line: the last log line.
  virtual void ShowLogLine(const std::string& line) {}
  virtual void ShowGauge(int position, int maximum) {}
  // The megabyte counter.
  virtual void ShowMegabytes(const std::string& text) {}
  // Lets pending window messages through.
  virtual void ProcessMessages() {}
};

// The install button's work: writes the payload's files under the destination, builds the
// install log, makes the shortcuts and saves the log and the uninstall text. Every entry that
// is not installed (an unreadable block, a refused name, a folder that cannot be made, a write
// that fails) counts as a failure; the log's lines stay as they are.
class TInstallEngine {
public:
  TInstallEngine(const TPayload& payload, const TSystemDirs& dirs, TInstallProgress& progress);
  ~TInstallEngine();

  // Runs the whole installation. destination is the destination field's text, installFolder
  // the folder the summary page recorded. A destination DestinationProblem refuses is refused
  // whole: nothing is written and the reason is answered. Otherwise answers "" or the message
  // of the first failure (a write, or a folder that cannot be made); every entry is tried all
  // the same, and the log is saved with the lines written and the REGISTER line, so the
  // uninstallers can remove what was written. Launchers are made only when no write failed, a
  // file was put in place (or there were none to put) and the log's folder is ready, and they
  // are removed again when the log that lists them cannot be saved. What was written, and the
  // folders that name it, are on the disk when the call returns.
  std::string Install(const std::string& destination, const std::string& installFolder, bool toStartMenu,
                      bool toDesktop);

  void AddLog(const std::string& line);
  // Writes every file entry and the log's first lines; an entry that cannot be written counts
  // as a failure and the next is tried. Every entry fails when the installer file is gone.
  void ExtractFiles(const std::string& destination);
  // Makes sure target's folder exists; logs a created or failed folder, and remembers why a
  // folder failed.
  bool EnsureFolder(const std::string& target);
  void CreateShortcuts(bool toStartMenu, bool toDesktop);
  void CreateLinkFolder(const std::string& folder);
  // Makes the configuration folder for the log: "" when it is ready, else why not.
  std::string PrepareLogFolder();
  // Saves Install.log and UInst.lgm into the configuration folder, creating it.
  void SaveLog();

  const TStringList& Log() const { return log_; }
  int Failures() const { return failures_; }
  const std::string& ManualPath() const { return manualPath_; }

private:
  // The target of an entry, or "" when its name would leave the destination.
  std::string TargetOf(const std::string& destination, const std::string& recordName) const;
  // ForceDirectories, remembering the folders whose entries it changed.
  bool MakeFolders(const std::string& folder);
  // The folder of a file renamed into place, to be synced.
  void Touched(const std::string& fileName);
  // Commits the files read so far, a batch at a time: one sync of their file system puts the
  // whole batch's data on the disk before the renames, where a sync of each file would wait
  // for the disk (and flush its cache) once a file. A file that cannot be committed loses its
  // COPYFILE line and counts as a failure.
  void CommitPending();
  void RemoveLaunchers();
  // Each folder that gained an entry, once.
  void SyncFolders();

  const TPayload& payload_;
  const TSystemDirs& dirs_;
  TInstallProgress& progress_;
  TStringList log_;
  int failures_ = 0;
  int installed_ = 0;
  bool logSaved_ = false;
  std::string writeError_;
  std::string folderError_;
  std::string manualPath_;
  // The files read and not yet renamed into place, with the index of their COPYFILE line.
  std::vector<std::pair<std::unique_ptr<TFileRecordWriter>, int>> pending_;
  int64_t pendingBytes_ = 0;
  std::vector<std::string> launchers_;
  std::set<std::string> touchedFolders_;
};

// Why the installation cannot go into destination as it stands, "" when it can: the path rules
// would change its name (InstallFolderProblem), it is a symbolic link, the user cannot make or
// write it (the system's reason), or the configuration folder in it, where the log goes,
// cannot be made there (a link or a file in its way, a name too long).
std::string DestinationProblem(const std::string& destination);

// "1.50 MB": decimal megabytes with two decimals and the locale's decimal separator.
std::string FormatMegabytes(int64_t bytes);
