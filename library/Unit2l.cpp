/*
 * Finds where the program's settings file lives and opens it, and supplies small geometry helpers
 * for distances, degree and radian conversion and bearings. appini chains the others:
 * UserConfigFolder gives the user's folder, SettingsFilePath chooses between a file there and the
 * file beside the executable, and the chosen path is opened as an ini file.
 */
#include "library/Unit2l.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

#include "platform/core/Paths.h"

namespace {

// b is the vector's x component; exactly 0 is replaced by a tiny value so that the arctangent
// gives +-90 degrees (or 0 for a zero vector) instead of dividing by zero.
double Direction(double a, double b, double zeroStandIn) {
  double y = -a;
  double x = b == 0 ? zeroStandIn : b;
  // For a = 1, b = 1: y = -1, x = 1, and atan gives -45 degrees. b is not negative but y is, so
  // 360 is added and the result is 315. A negative b adds 180 instead, which covers the left half.
  double theta = grad(std::atan(y / x));
  if (b < 0)
    theta += 180;
  else if (y < 0)
    theta += 360;
  return theta;
}

}  // namespace

std::string SettingsFileName(const std::string& exePath) { return ChangeFileExt(exePath, ".ini"); }

std::string SettingsFilePath(const std::string& exePath, const std::string& userFolder) {
  const std::string beside = SettingsFileName(exePath);
  const std::string own = userFolder + "/" + ExtractFileName(beside);
  if (FileExists(own)) return own;
  const bool writable = access(ExtractFilePath(beside).c_str(), W_OK) == 0 &&
                        (!FileExists(beside) || access(beside.c_str(), W_OK) == 0);
  // An empty user folder, which UserConfigFolder gives when neither variable is set, always keeps
  // the file beside the program.
  if (writable || userFolder.empty()) return beside;
  std::error_code error;
  std::filesystem::create_directories(userFolder, error);
  if (FileExists(beside)) std::filesystem::copy_file(beside, own, error);
  return own;
}

std::string UserConfigFolder() {
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) return config;
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config";
  return "";
}

std::unique_ptr<TIniFile> appini() {
  return std::make_unique<TIniFile>(SettingsFilePath(GetExePath(), UserConfigFolder()));
}

double Rabsdist(double x1, double y1, double x2, double y2) {
  double dx = x2 - x1, dy = y2 - y1;
  if (dx == 0 && dy == 0) return 0;
  return std::sqrt(dx * dx + dy * dy);
}

double Rad(double degrees) { return degrees * std::numbers::pi / 180; }

double grad(double radians) { return 180 * radians / std::numbers::pi; }

double Angle(double a, double b) { return Direction(a, b, 1e-30); }

double RAngle(double a, double b) { return Direction(a, b, 1e-10); }
