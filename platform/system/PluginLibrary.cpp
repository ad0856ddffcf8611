/*
 * Loads plug-in shared objects with dlopen by absolute path and resolves their exports by ordinal,
 * through a fixed table of symbol names. SafeToLoad checks a file and its folder with
 * WriteTrustProblem; the constructor does not call it. Export accepts a symbol only when dladdr
 * places it in the object whose link map belongs to this handle.
 */
#include "platform/system/PluginLibrary.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <array>
#include <string>
#include <utility>

#include "platform/system/FileOps.h"

namespace {

// The ordinals of the plug-in protocol and their symbol names; the protocol header declares the
// plug-ins' exports under the same names.
constexpr std::array<std::pair<int, const char*>, 8> kOrdinals{{{1, "svplg_1_Image"},
                                                                {2, "svplg_2_Caption"},
                                                                {3, "svplg_3_About"},
                                                                {4, "svplg_4_Hint"},
                                                                {5, "svplg_5_TypeOfPlugin"},
                                                                {6, "svplg_6_InitPlugin"},
                                                                {7, "svplg_7_DoPlugin"},
                                                                {9, "svplg_9_RunCommand"}}};

bool SafeNode(const std::string& path, std::string& why) {
  struct stat info {};
  // stat follows a link, so a link here is judged by what it points at.
  if (stat(path.c_str(), &info) != 0) {
    why = path + ": cannot be examined";
    return false;
  }
  why = WriteTrustProblem(path, info);
  return why.empty();
}

}  // namespace

PluginLibrary::PluginLibrary(const std::string& path) {
  // A name without '/' would be searched for along the library path.
  if (path.empty() || path.front() != '/') return;
  // RTLD_NOW makes the load fail at once when any symbol cannot be bound, and RTLD_LOCAL keeps the
  // library's symbols out of later lookups. On failure handle_ stays null.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

PluginLibrary::~PluginLibrary() { Unload(); }

void PluginLibrary::Unload() {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
}

void* PluginLibrary::Export(int ordinal) const {
  std::string name = SymbolName(ordinal);
  if (!handle_ || name.empty()) return nullptr;
  void* symbol = dlsym(handle_, name.c_str());
  // dlsym also searches the library's dependencies; only the library's own export counts.
  Dl_info where{};
  struct link_map* self = nullptr;
  if (!symbol || dladdr(symbol, &where) == 0 || dlinfo(handle_, RTLD_DI_LINKMAP, &self) != 0 || !self)
    return nullptr;
  // The symbol counts only when the base of the object dladdr found equals the address recorded in
  // this handle's link map.
  return reinterpret_cast<void*>(self->l_addr) == where.dli_fbase ? symbol : nullptr;
}

std::string PluginLibrary::SymbolName(int ordinal) {
  for (const auto& [number, name] : kOrdinals)
    if (number == ordinal) return name;
  return {};
}

bool PluginLibrary::IsLoaded(const std::string& path) {
  // RTLD_NOLOAD never loads; it returns a handle only for a library that is already loaded, and
  // dlclose gives back the reference that this call added.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return false;
  dlclose(handle);
  return true;
}

bool SafeToLoad(const std::string& path, std::string& why) {
  std::string::size_type slash = path.find_last_of('/');
  // A path with no slash, or one directly under "/", is checked in the folder "/".
  std::string folder = slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
  // The folder is checked first, and why holds the first failure found.
  return SafeNode(folder, why) && SafeNode(path, why);
}
