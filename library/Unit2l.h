#pragma once
#include <memory>
#include <string>

#include "platform/core/IniFile.h"

// Free helpers shared by the component library and the studio.

// The program's settings file: the running executable's path with the extension ".ini",
// read and written key by key. Writing fails where the executable's folder is read-only;
// the write then raises, and callers for whom the setting is not vital catch it.
std::unique_ptr<TIniFile> appini();
// The settings file's name for a given executable path.
std::string SettingsFileName(const std::string& exePath);

// The distance between (x1, y1) and (x2, y2).
double Rabsdist(double x1, double y1, double x2, double y2);
// Degrees to radians and back.
double Rad(double degrees);
double grad(double radians);
// The direction of the vector (b, -a) in degrees, 0 to below 360, counter-clockwise from the
// x axis. Given (centre x - point x, centre y - point y) in screen coordinates, this is the
// clockwise bearing of the point round the centre, 0 straight up.
double Angle(double a, double b);
// Angle with a smaller stand-in for b = 0.
double RAngle(double a, double b);
