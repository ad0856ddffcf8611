#pragma once
#include <functional>
#include <string>

// Called once for every folder RemoveTree tries to remove: "folder > OK" or "folder >ERROR",
// the errno of the removal (0 for success) and a reserved 0.
using TRemoveReport = std::function<void(const std::string& text, int code, int reserved)>;

// The routine RemoveTree reports to; the default does nothing.
void SetRemoveReport(TRemoveReport report);

// Removes folder's tree of empty folders, deepest first, and folder itself when it is then
// empty. Files and hidden entries stay, and so do the folders that hold them. A symbolic link
// is never entered. A path (blanks and one trailing '/' removed) shorter than 8 characters, or
// one that is no real folder, gives false without a report.
bool RemoveTree(const std::string& folder);
