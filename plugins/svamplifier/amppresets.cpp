/*
 * Chooses the presets file. It goes beside the program when that folder accepts a new file.
 * Otherwise it lives in the user's suite folder, seeded from the program's copy.
 */
#include "plugins/svamplifier/amppresets.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/Paths.h"

namespace {

constexpr const char* kPresetsName = "svamplifier.ini";

// Tried, not asked: access() says yes to root on a read-only mount.
bool FolderWritable(const std::string& folder) {
  std::string probe = folder + "/.svamplifier-XXXXXX";
  int fd = mkstemp(probe.data());
  if (fd < 0) return false;
  close(fd);
  unlink(probe.c_str());
  return true;
}

// Not the library's UserConfigFolder, which the programs that load the amplifier have too.
std::string SuiteConfigFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // XDG_CONFIG_HOME counts only when it is an absolute path; with HOME unset the base becomes
  // "/.config".
  std::string base = config && *config == '/'
                         ? config
                         : std::string(std::getenv("HOME") ? std::getenv("HOME") : "") + "/.config";
  return base + "/Sonavox";
}

}  // namespace

std::string AmpPresetsFile(const std::string& programFolder, const std::string& userFolder) {
  std::string beside = programFolder + "/" + kPresetsName;
  if (FolderWritable(programFolder)) return beside;
  std::string own = userFolder + "/" + kPresetsName;
  std::error_code error;
  // Failures land in error rather than throwing, so the user's path is answered even when the
  // folder or the copy could not be made.
  std::filesystem::create_directories(userFolder, error);
  // Copies only while the user has no file yet, so a user's own settings are never overwritten.
  if (!std::filesystem::exists(own, error) && std::filesystem::exists(beside, error))
    std::filesystem::copy_file(beside, own, error);
  return own;
}

std::string ProgramAmpPresetsFile() {
  std::string programFolder = ExtractFilePath(GetExePath());
  // Drops the last character of a path longer than one, so "/opt/app/" becomes "/opt/app" while a
  // lone "/" is kept.
  if (programFolder.size() > 1) programFolder.pop_back();
  return AmpPresetsFile(programFolder, SuiteConfigFolder());
}
