#pragma once
#include <string>

// File names as the suite handles them: '/' separates folders, and the extension is the
// part of the last component from its last '.', where a leading '.' (a hidden file) starts
// no extension.

// The running executable's full path, links resolved. Raises Exception when the system
// does not tell it.
std::string GetExePath();

// The folder part with its trailing '/' ("/opt/app/x.ini" -> "/opt/app/"); "" without one.
std::string ExtractFilePath(const std::string& fileName);
// The last component ("/opt/app/x.ini" -> "x.ini").
std::string ExtractFileName(const std::string& fileName);
// The extension with its '.' ("x.tar.gz" -> ".gz"); "" without one.
std::string ExtractFileExt(const std::string& fileName);
// Replaces the extension of the last component only ("/opt/app.v2/sonavox" ->
// "/opt/app.v2/sonavox.ini"); an empty extension removes it.
std::string ChangeFileExt(const std::string& fileName, const std::string& extension);

// Whether both names are the same file on disk (links followed), or the same name.
bool SameFile(const std::string& a, const std::string& b);
// True for an existing regular file (links followed).
bool FileExists(const std::string& fileName);
// True for an existing folder (links followed).
bool DirectoryExists(const std::string& name);

// The path as it exists on disk when its components are matched without regard to the case
// of ASCII letters: each component is taken as given when it exists, else the first entry of
// its folder, in byte order, that equals it without case. From the first component with no
// match on, the rest stays as given, so the result also names files still to be made. A
// trailing '/' is kept.
std::string FindPathIgnoringCase(const std::string& path);
// True for an existing file (or folder) that the user may not write: no write permission, or no write bit
// for its owner (the read-only mark, honoured even where the superuser could write).
bool IsReadOnlyFile(const std::string& fileName);
