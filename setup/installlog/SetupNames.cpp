/*
 * Checks names that come from an installer file or an install log. HasOnlyNamedSteps splits on
 * either separator. IsPlainAbsolutePath adds that only '/' may be used, and InstallFolderProblem
 * gives the first reason that applies, in a fixed order.
 */
#include "setup/installlog/SetupNames.h"

#include <algorithm>

#include "library/KrFiles.h"
#include "setup/installlog/stringfn.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Steps after one leading separator, each neither empty, "." nor "..".
bool HasOnlyNamedSteps(const std::string& name) {
  // Rejects "" and a bare separator, which have no named step.
  if (name.size() < 2 || !IsSeparator(name[0])) return false;
  size_t start = 1;
  // Letting start reach size makes a trailing separator produce an empty last step: "/a/" fails.
  while (start <= name.size()) {
    auto stop = std::find_if(name.begin() + static_cast<std::ptrdiff_t>(start), name.end(), IsSeparator);
    size_t end = static_cast<size_t>(stop - name.begin());
    std::string_view step = std::string_view(name).substr(start, end - start);
    if (step.empty() || step == "." || step == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

bool HasControlCharacter(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    // This covers tab, CR, LF and DEL.
    return byte < 32 || byte == 127;
  });
}

bool IsProductName(const std::string& name) {
  // Blanks around the name would be cut from the install folder's name by the path cleaning.
  return name.find_first_not_of(" \t") != std::string::npos && TrimBlanks(name) == name && name != "." &&
         name.find("..") == std::string::npos && name.find_first_of("/\\[]") == std::string::npos &&
         !HasControlCharacter(name);
}

bool IsPayloadFileName(const std::string& name) {
  // The name is checked again after cleaning, because dropping brackets can turn a step such as
  // "[..]" into "..".
  return !HasControlCharacter(name) && HasOnlyNamedSteps(name) && HasOnlyNamedSteps(UpdatePath("", name));
}

bool IsPlainAbsolutePath(const std::string& path) {
  return !path.empty() && path[0] == '/' && path.find('\\') == std::string::npos && HasOnlyNamedSteps(path);
}

std::string InstallFolderProblem(const std::string& folder) {
  if (HasControlCharacter(folder))
    return "the folder's name holds a control character (a line break or a tab)";
  if (folder.find_first_of("[]") != std::string::npos)
    return "the folder's name holds a bracket, which the installer's paths cannot keep";
  if (folder.find('\\') != std::string::npos)
    return "the folder's name holds a backslash, which the installer's paths read as a separator";
  // The cleaned path must equal the folder, so the install goes exactly where the user chose.
  if (!IsPlainAbsolutePath(folder) || UpdatePath(folder, "") != folder)
    return "the folder is not a plain absolute path (a doubled or trailing '/', a blank at the end, "
           "or a '.' or '..' step)";
  return "";
}
