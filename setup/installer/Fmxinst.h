#pragma once
#include <functional>
#include <string>
#include <vector>

// Called once for every folder RemoveMadeFolders tries to remove: "folder > OK" or
// "folder >ERROR", the errno of the removal (0 for success) and a reserved 0.
using TRemoveReport = std::function<void(const std::string& text, int code, int reserved)>;

// The routine RemoveMadeFolders reports to; the default does nothing.
void SetRemoveReport(TRemoveReport report);

// Removes each folder of made once it is empty, deepest first, then each parent that leaves
// empty, up to and including top; every folder of made must lie in top or be top. A folder that
// is no longer there is passed over, one that holds anything (a file, a hidden entry, a link)
// stays and so do its parents, and a symbolic link is never removed or entered. No other folder
// is touched, however empty: it may be another program's. Each folder is tried once.
void RemoveMadeFolders(std::vector<std::string> made, const std::string& top);
