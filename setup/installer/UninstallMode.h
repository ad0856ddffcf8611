#pragma once
#include <memory>
#include <string>

#include "platform/core/StringList.h"
#include "platform/system/XdgFolders.h"
#include "setup/installlog/InstallLog.h"

// What the uninstall page shows; all of it optional.
class TUninstallView {
public:
  virtual ~TUninstallView() = default;
  virtual void SetTitle(const std::string& text) {}
  // The phase line.
  virtual void SetPhase(const std::string& text) {}
  // The gauge and the status line above it (" " + text).
  virtual void ShowUninstallProgress(const std::string& text, int value) {}
  virtual void SetStatus(const std::string& text) {}
  // A line added to the uninstall text.
  virtual void AddTextLine(const std::string& line) {}
  virtual void ProcessMessages() {}
};

// The installer's uninstall mode: deletes the files and shortcuts the install log lists, the
// folders it made and the empty folders left in the install folder. Only paths inside the
// program's own install folder or the product's shortcut folders are touched (TLogScope); the
// registry store is not.
class TUninstallMode {
public:
  explicit TUninstallMode(TUninstallView& view) : view_(view) {}

  // Reads the log beside the program (programFolder + "config/install.log", any case) and
  // settles where deleting is allowed: the install folder above programFolder and the product's
  // folders among the user's folders. False when there is no log, or when the log is refused
  // (Refusal() says why).
  bool StartUninstall(const std::string& programFolder, const TXdgFolders& folders);
  // Runs both passes and the folder sweep. Answers the number of errors reported.
  int Uninstall();

  const std::string& InstallFolder() const { return installFolder_; }
  const std::string& LogPath() const { return logPath_; }
  const std::string& Refusal() const { return refusal_; }
  const TStringList& Log() const { return log_; }
  // The uninstall page's text ("UInst.lgm"); empty when it is missing.
  const std::string& UninstallText() const { return uninstallText_; }

private:
  TUninstallView& view_;
  TStringList log_;
  std::unique_ptr<TLogScope> scope_;
  std::string logPath_;
  std::string refusal_;
  std::string installFolder_;
  std::string uninstallText_;
};
