#pragma once
#include <string>

// The desktop has no registry: the product's key under the current user lives in an ini file,
// one section per key path ("software\x\p"), with key paths compared without case as the
// registry does. Leading, trailing and doubled '\\' in a key path are ignored.
class TRegistryStore {
public:
  explicit TRegistryStore(std::string fileName) : fileName_(std::move(fileName)) {}
  // The store of the running user, in the configuration folder.
  static std::string UserStoreFile();

  const std::string& FileName() const { return fileName_; }
  // A key exists while it or one of its subkeys holds a value.
  bool KeyExists(const std::string& key) const;
  std::string ReadString(const std::string& key, const std::string& name, const std::string& fallback) const;
  // Creates the store's folder when needed; failures raise naming the file.
  void WriteString(const std::string& key, const std::string& name, const std::string& value);
  // Deletes the key with all its subkeys; false when it did not exist.
  bool DeleteKey(const std::string& key);

  // The key path in the store's canonical form.
  static std::string NormalKey(const std::string& key);

private:
  std::string fileName_;
};
