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

// Reads the log at logPath once, through a descriptor that is also what is checked for who may
// have written it (ReadTrustedFile): a log swapped in between a check and a read is never the
// one acted on. False when there is no log; trustProblem receives why it may not be acted on.
bool ReadInstallLog(const std::string& logPath, TStringList& log, std::string& trustProblem);

// Where an uninstaller may delete, settled before anything is deleted. The install folder is
// the uninstaller's own (the folder above the "bin" it runs from), never one a log names; the
// log's INSTALLROOT must be that same folder, and both must end in the log's product name. The
// only other places are the product's folders in the application menu and on the desktop. The
// log and its folder must be the running user's or the superuser's and writable by no one
// else, and every file or folder the log lists must lie in one of the places; otherwise the
// whole log is refused, with the reason.
class TLogScope {
public:
  // programFolder: the uninstaller's own folder; log: the log read from beside it, and
  // trustProblem why ReadInstallLog did not trust it ("" when it did); menuFolder,
  // desktopFolder: the user's application menu and desktop folders; home: the user's home
  // folder, which is never an install folder.
  TLogScope(const std::string& programFolder, const TStringList& log, const std::string& trustProblem,
            const std::string& menuFolder, const std::string& desktopFolder, const std::string& home);

  // "" when the log may be acted on, else why nothing may be deleted.
  const std::string& Refusal() const { return refusal_; }
  // The install folder as the log spells it (the program's own when the log names none).
  const std::string& InstallFolder() const { return installFolder_; }
  // path is strictly inside a place, holds no "." or ".." step, and neither the place nor a
  // folder between it and path is a symbolic link. Always false for a refused log.
  bool MayDelete(const std::string& path) const;
  // A folder that may go when empty: inside a place, or a place itself, and no link.
  bool MayRemoveFolder(const std::string& folder) const;
  const std::vector<std::string>& Roots() const { return roots_; }

private:
  std::string CheckInstallFolder(const std::string& programFolder, const TStringList& log,
                                 const std::string& home);
  std::string CheckListedPaths(const TStringList& log) const;
  bool Lexically(const std::string& path, bool rootItself) const;
  bool Inside(const std::string& path, bool rootItself) const;

  std::string refusal_;
  std::string product_;
  std::string installFolder_;
  std::vector<std::string> roots_;
};

// The value of the first line that begins with key (case-insensitive), or "".
std::string LogValue(const TStringList& log, const std::string& key);
