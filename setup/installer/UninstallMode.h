#pragma once
#include <string>

#include "platform/core/StringList.h"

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
// install folder or the log's shortcut folders are touched; the registry store is not.
class TUninstallMode {
public:
  explicit TUninstallMode(TUninstallView& view) : view_(view) {}

  // Reads the log beside the program (programFolder + "config/install.log", any case) and
  // takes its INSTALLROOT as the install folder and home folder; falls back to the home folder
  // of programFolder. False when there is no log.
  bool StartUninstall(const std::string& programFolder);
  // Runs both passes and the folder sweep. Answers the number of errors reported.
  int Uninstall(const std::string& home);

  const std::string& InstallFolder() const { return installFolder_; }
  const std::string& LogPath() const { return logPath_; }
  const TStringList& Log() const { return log_; }
  // The uninstall page's text ("UInst.lgm"); empty when it is missing.
  const std::string& UninstallText() const { return uninstallText_; }

private:
  TUninstallView& view_;
  TStringList log_;
  std::string logPath_;
  std::string installFolder_;
  std::string uninstallText_;
};
