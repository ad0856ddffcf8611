#pragma once
#include <memory>
#include <string>

#include "platform/core/IniFile.h"

// Free helpers shared by the component library and the studio.

// The program's settings file (SettingsFilePath of the running executable), read and written
// key by key. A write that fails raises, and callers for whom the setting is not vital catch
// it.
std::unique_ptr<TIniFile> appini();
// The settings file's name for a given executable path: beside it, with the extension ".ini".
std::string SettingsFileName(const std::string& exePath);
// Where the settings are read and written: beside the program, unless the user's
// configuration folder holds a file of that name, or the program's folder cannot be written
// (an installed program): then that file in the user's folder, made as a copy of the one
// beside the program when there is one.
std::string SettingsFilePath(const std::string& exePath, const std::string& userFolder);
// $XDG_CONFIG_HOME, else $HOME/.config.
std::string UserConfigFolder();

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
