#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/StringList.h"
#include "platform/system/XdgFolders.h"
#include "setup/installlog/InstallLog.h"
class TRegistryStore;

// What the uninstaller's window shows; all of it optional.
class TUninstallerView {
public:
  virtual ~TUninstallerView() = default;
  // Bars 1 to 3 (0 to 100) and their check boxes.
  virtual void SetBar(int bar, int value) {}
  virtual void Tick(int box) {}
  virtual void SetLabel1(const std::string& text) {}
  virtual void ProcessMessages() {}
  // The deliberate pauses between deletions.
  virtual void Wait(int milliseconds);
};

// The uninstaller's work: the install log's COPYFILE and CREATELNK lines delete files and
// launchers, MAKEDIR lines remove folders once empty, REGISTER deletes the product's key, and
// a sweep removes the emptied folders. Keywords match in exact case. Only paths inside the
// program's own install folder or the product's shortcut folders are touched (TLogScope), and
// a REGISTER key is deleted only when it is at least two levels deep and ends in the log's
// product name; a refused log touches nothing.
class TUninstaller {
public:
  // folders: the user's folders, which give the shortcut folders and the home folder.
  TUninstaller(TRegistryStore& store, TUninstallerView& view, TXdgFolders folders);

  // Loads programFolder + "config/install.log" (any case) and settles where deleting is
  // allowed. False without a log.
  bool LoadLog(const std::string& programFolder);
  // "" when the loaded log may be acted on, else why nothing will be deleted.
  const std::string& Refusal() const;
  void ProcessLogLine(const std::string& line, int pass);
  // Both passes and the sweep. False when there was nothing to do (no lines, or no folders
  // to sweep).
  bool Uninstall();

  const std::string& Program() const { return program_; }
  // The install folder the scope settled on.
  const std::string& InstallRoot() const { return installRoot_; }
  const std::vector<std::string>& Dirs() const { return dirs_; }

private:
  void AddDir(const std::string& folder);
  void DeleteProductKey(const std::string& argument);
  void SweepUpToRoots();

  TRegistryStore& store_;
  TUninstallerView& view_;
  TXdgFolders folders_;
  std::unique_ptr<TLogScope> scope_;
  TStringList memo_;
  std::string program_;
  std::string installRoot_;
  std::vector<std::string> dirs_;  // sorted without case
  std::vector<std::string> madeFolders_;
};

// Round(i x 100 / count), the bars' rule.
int ProgressPercent(int i, int count);
