#include "library/Unit2l.h"

#include <cmath>
#include <numbers>

#include "platform/core/Paths.h"

namespace {

// b is the vector's x component; exactly 0 is replaced by a tiny value so that the arctangent
// gives +-90 degrees (or 0 for a zero vector) instead of dividing by zero.
double Direction(double a, double b, double zeroStandIn) {
  double y = -a;
  double x = b == 0 ? zeroStandIn : b;
  double theta = grad(std::atan(y / x));
  if (b < 0)
    theta += 180;
  else if (y < 0)
    theta += 360;
  return theta;
}

}  // namespace

std::string SettingsFileName(const std::string& exePath) { return ChangeFileExt(exePath, ".ini"); }

std::unique_ptr<TIniFile> appini() {
  return std::make_unique<TIniFile>(SettingsFileName(GetExePath()));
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
