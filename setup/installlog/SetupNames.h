#pragma once
#include <string>

// The rules for names that come from an installer file or an install log: both are outside
// input, and every name ends up in a path below the user's folders and in a line of the log.

// A byte below 32 or 127: a line break in a name would plant extra lines in the install log.
bool HasControlCharacter(const std::string& text);

// A product name names the install folder's last step, the shortcut folders and the last part
// of the product key: one plain folder name, not blank and without blanks around it, with no
// separator, no bracket (the path cleaning drops them), no ".." and no control character.
bool IsProductName(const std::string& name);

// A file name of the payload: one leading separator ('\\' or '/'), then steps that are neither
// empty, "." nor ".."; this holds for the name as given and again after the path cleaning
// (which drops brackets), and the name holds no control character.
bool IsPayloadFileName(const std::string& name);

// The path is absolute and has no empty, "." or ".." step: it names the place it spells.
bool IsPlainAbsolutePath(const std::string& path);

// Why a folder the user chose cannot be installed into as it stands, or "" when it can. The
// suite's path cleaning would change a folder with a bracket, a backslash, a doubled or
// trailing separator or trailing blanks, so such a folder is refused rather than installed
// somewhere else.
std::string InstallFolderProblem(const std::string& folder);
