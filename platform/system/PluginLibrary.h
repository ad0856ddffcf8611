#pragma once
#include <string>

// Plug-in libraries, loaded by absolute path with every symbol bound at once and none of them
// shared with other libraries. Their exports are numbered (ordinals); each ordinal has one
// fixed symbol name, and an export counts only when its address lies inside the library itself,
// so a plug-in that lacks one never binds a like-named symbol of a library it depends on.
class PluginLibrary {
public:
  // Loads the library at path, which must be absolute; an unloaded object when that fails.
  explicit PluginLibrary(const std::string& path);
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  bool Loaded() const { return handle_ != nullptr; }
  // The export with that ordinal; null when the library is not loaded, the ordinal has no
  // symbol name or the library does not define it.
  void* Export(int ordinal) const;
  // Unloads the library; Loaded is false afterwards.
  void Unload();

  // The symbol name of an ordinal; "" for an ordinal without one.
  static std::string SymbolName(int ordinal);
  // True while a library of that path is loaded in this process.
  static bool IsLoaded(const std::string& path);

private:
  void* handle_ = nullptr;
};

// Whether a file and the folder holding it may be loaded as code: neither may be written by
// anyone but the user running the program or the superuser, by WriteTrustProblem's rule (else
// anyone who can write there could run code in the program). On false, why says what is wrong
// and with which path.
bool SafeToLoad(const std::string& path, std::string& why);
