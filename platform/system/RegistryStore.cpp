/*
 * Keeps registry-like keys in an ini file with one section per normalized key path. Every call
 * reads the file afresh into a TMemIniFile, and calls that change something write it back with
 * UpdateFile. Each method normalizes its key with NormalKey first. KeyExists and DeleteKey match
 * sections through IsWithin, which compares the prefix without case by SameTextAscii, while
 * ReadString and WriteString pass the normalized key straight to the ini file.
 */
#include "platform/system/RegistryStore.h"

#include "platform/core/AsciiCase.h"
#include "platform/core/IniFile.h"
#include "platform/core/Paths.h"
#include "platform/core/StringList.h"
#include "platform/system/FileOps.h"
#include "platform/system/XdgFolders.h"

namespace {

// The key itself or one of its subkeys.
bool IsWithin(const std::string& section, const std::string& key) {
  if (section.size() < key.size() || !SameTextAscii(std::string_view(section).substr(0, key.size()), key))
    return false;
  // The next character must be a separator: the key "a\b" matches "A\B" and "a\b\c" but not
  // "a\bc".
  return section.size() == key.size() || section[key.size()] == '\\';
}

}  // namespace

std::string TRegistryStore::UserStoreFile() { return UserXdgFolders().configHome + "/sonavox/registry.ini"; }

std::string TRegistryStore::NormalKey(const std::string& key) {
  std::string text;
  for (char c : key) {
    // Leading and doubled backslashes are dropped here, trailing ones below: "\\a\\\\b\\" becomes
    // "a\b".
    if (c == '\\' && (text.empty() || text.back() == '\\')) continue;
    text += c;
  }
  while (!text.empty() && text.back() == '\\') text.pop_back();
  return text;
}

bool TRegistryStore::KeyExists(const std::string& key) const {
  std::string wanted = NormalKey(key);
  // A key made only of backslashes normalizes to "" and matches nothing.
  if (wanted.empty()) return false;
  TMemIniFile ini(fileName_);
  TStringList sections;
  ini.ReadSections(sections);
  for (int i = 0; i < sections.Count(); ++i)
    if (IsWithin(sections[i], wanted)) return true;
  return false;
}

std::string TRegistryStore::ReadString(const std::string& key, const std::string& name,
                                       const std::string& fallback) const {
  TMemIniFile ini(fileName_);
  return ini.ReadString(NormalKey(key), name, fallback);
}

void TRegistryStore::WriteString(const std::string& key, const std::string& name, const std::string& value) {
  // The folder is made before the ini file is opened. The result of ForceDirectories is not
  // checked here.
  ForceDirectories(ExtractFilePath(fileName_));
  TMemIniFile ini(fileName_);
  ini.WriteString(NormalKey(key), name, value);
  ini.UpdateFile();
}

bool TRegistryStore::DeleteKey(const std::string& key) {
  std::string doomed = NormalKey(key);
  // An empty key returns false before the loop, because IsWithin with "" would match every
  // section.
  if (doomed.empty()) return false;
  TMemIniFile ini(fileName_);
  TStringList sections;
  ini.ReadSections(sections);
  bool found = false;
  for (int i = 0; i < sections.Count(); ++i) {
    if (!IsWithin(sections[i], doomed)) continue;
    ini.EraseSection(sections[i]);
    found = true;
  }
  // The file is rewritten only when a section was erased.
  if (found) ini.UpdateFile();
  return found;
}
