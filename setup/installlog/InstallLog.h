#pragma once
#include <string>
#include <vector>

class TStringList;

// The install log: the only thing the installer hands to the uninstallers. UTF-8 text with
// CR LF line ends, saved as "Install.log" in the install folder's configuration folder.
inline constexpr const char* kLogName = "Install.log";
inline constexpr const char* kUninstallTextName = "UInst.lgm";
inline constexpr const char* kLogHeader = "Ostrel : Install log file ";
inline constexpr const char* kProgramKey = "PROGRAM=";
inline constexpr const char* kInstallRootKey = "INSTALLROOT=";
inline constexpr const char* kFileListLine = "[FILELIST]";
inline constexpr const char* kMakeDir = "MAKEDIR ";
inline constexpr const char* kMakeDirError = "ERROR MD -";
inline constexpr const char* kCopyFile = "COPYFILE ";
inline constexpr const char* kRegister = "REGISTER ";
inline constexpr const char* kCreateLink = "CREATELNK ";

// "REGISTER [HKEY_CURRENT_USER\" + keyPath + "\" + product + "]".
std::string RegisterLine(const std::string& keyPath, const std::string& product);

// The log beside an uninstaller in programFolder: programFolder + "config/install.log",
// found whatever the case of its components.
std::string InstallLogBeside(const std::string& programFolder);

// The folders an uninstaller may delete in, taken from a log: the install root and the
// shortcut folders (MAKEDIR lines without a trailing '/'). A root that is "/", the user's home
// folder or one of its parents, or not absolute, is left out, so an edited log cannot sweep
// them.
class TLogScope {
public:
  TLogScope(const TStringList& log, const std::string& home);

  // path is strictly inside a root, holds no "." or ".." step, and no folder between the root
  // and path is a symbolic link.
  bool MayDelete(const std::string& path) const;
  // A folder that may go when empty: inside a root, or a root itself.
  bool MayRemoveFolder(const std::string& folder) const;
  const std::vector<std::string>& Roots() const { return roots_; }

private:
  void AddRoot(const std::string& folder, const std::string& home);
  bool Inside(const std::string& path, bool rootItself) const;

  std::vector<std::string> roots_;
};

// The value of the first line that begins with key (case-insensitive), or "".
std::string LogValue(const TStringList& log, const std::string& key);
