// The install log as both uninstallers read it, each followed by its uninstall pass over a
// throwaway installation in the harness's own folder (no waits): whatever the log says,
// nothing outside the install folder and the product's two shortcut folders is deleted. In
// the input, $I stands for the install folder, $A and $D for the product's menu and desktop
// folders and $H for the home folder, so that logs can name this run's paths.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/system/RegistryStore.h"
#include "setup/installer/UninstallMode.h"
#include "setup/uninstaller/Uninstaller.h"

namespace fs = std::filesystem;

namespace {

struct Sandbox {
  std::string root, home, install, apps, desktop;
  TXdgFolders folders;
  // Files outside the install that no log may cost.
  std::vector<std::string> keep;
};

void Write(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string Replaced(std::string text, const Sandbox& box) {
  const std::pair<std::string, std::string> names[] = {
      {"$I", box.install}, {"$A", box.apps}, {"$D", box.desktop}, {"$H", box.home}};
  for (const auto& [mark, path] : names)
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + path.size()))
      text.replace(at, mark.size(), path);
  return text;
}

// A fresh installation of product "sonavox" with its log, its launchers and files beside them.
Sandbox Install(const std::string& log) {
  Sandbox box;
  box.root = FileWith("marker", nullptr, 0) + ".d";
  fs::remove_all(box.root);
  box.home = box.root + "/home";
  box.install = box.home + "/.local/opt/sonavox";
  box.folders.home = box.home;
  box.folders.applications = box.home + "/.local/share/applications";
  box.folders.desktop = box.home + "/Desktop";
  box.apps = box.folders.applications + "/sonavox";
  box.desktop = box.folders.desktop + "/sonavox";
  for (const std::string& file : {box.install + "/bin/studio", box.install + "/doc/a.txt",
                                  box.apps + "/Studio.desktop", box.desktop + "/Studio.desktop"})
    Write(file, "installed");
  box.keep = {box.home + "/thesis.odt", box.home + "/.local/opt/other/bin/x",
              box.folders.applications + "/other.desktop", box.folders.desktop + "/note.txt",
              box.root + "/outside/file"};
  for (const std::string& file : box.keep) Write(file, "keep");
  std::string logPath = box.install + "/bin/config/Install.log";
  Write(logPath, Replaced(log, box));
  // The uninstallers trust a log only when no one else can write it or its folder.
  ::chmod(logPath.c_str(), 0644);
  ::chmod((box.install + "/bin/config").c_str(), 0755);
  return box;
}

void CheckKept(const Sandbox& box) {
  for (const std::string& file : box.keep) FUZZ_CHECK(fs::exists(file));
}

class QuietUninstallerView : public TUninstallerView {
public:
  void Wait(int) override {}
};

std::string SeedLog(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  WriteSeedsIfAsked(
      {{"installed",
        SeedLog({"Ostrel : Install log file ", "PROGRAM=sonavox", "INSTALLROOT=$I", "[FILELIST]",
                 "MAKEDIR $I/", "COPYFILE $I/bin/studio", "MAKEDIR $I/doc/", "COPYFILE $I/doc/a.txt",
                 "REGISTER [HKEY_CURRENT_USER\\\\software\\x\\sonavox]", "MAKEDIR $A",
                 "CREATELNK $A/Studio.desktop", "MAKEDIR $D", "CREATELNK $D/Studio.desktop"})},
       {"hostile", SeedLog({"PROGRAM=sonavox", "INSTALLROOT=$H", "MAKEDIR $H", "COPYFILE $H/thesis.odt",
                            "COPYFILE $I/../../../thesis.odt", "CREATELNK $A/../other.desktop",
                            "MAKEDIR $H/Desktop", "COPYFILE $I/[..]/other/bin/x"})},
       {"empty-product", SeedLog({"PROGRAM=", "INSTALLROOT=$H/.local/opt", "MAKEDIR $H/.local/opt/"})}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (64 << 10)) return 0;
  const std::string log(reinterpret_cast<const char*>(data), size);
  {
    Sandbox box = Install(log);
    TRegistryStore store(box.root + "/registry.ini");
    QuietUninstallerView view;
    TUninstaller uninstaller(store, view, box.folders);
    if (uninstaller.LoadLog(box.install + "/bin/")) uninstaller.Uninstall();
    CheckKept(box);
  }
  {
    Sandbox box = Install(log);
    TUninstallView view;
    TUninstallMode mode(view);
    if (mode.StartUninstall(box.install + "/bin/", box.folders)) mode.Uninstall();
    CheckKept(box);
  }
  return 0;
}
