#pragma once
#include <string>

#include "platform/system/XdgFolders.h"

// The system folders the installer needs, read once when made. On the desktop they are the
// freedesktop folders: the application menu stands for the Start menu and its programs,
// autostart for StartUp; there is no system root. Missing values are empty.
class TSystemDirs {
public:
  TSystemDirs();
  TSystemDirs(const TEnvironmentLookup& lookup, bool root);

  const std::string& TempDir() const { return tempDir_; }
  const std::string& DeskTopDir() const { return folders_.desktop; }
  const std::string& FontsDir() const { return folders_.fonts; }
  const std::string& StartMenuDir() const { return folders_.applications; }
  const std::string& StartMenuProgramsDir() const { return folders_.applications; }
  const std::string& RecentDir() const { return recentDir_; }
  const std::string& StartMenuStartUp() const { return folders_.autostart; }
  const std::string& WindowsDir() const { return windowsDir_; }
  const std::string& ProgramFilesDir() const { return folders_.programs; }
  const TXdgFolders& Folders() const { return folders_; }

private:
  TXdgFolders folders_;
  std::string tempDir_;
  std::string recentDir_;
  std::string windowsDir_;
};
