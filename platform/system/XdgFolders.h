#pragma once
#include <functional>
#include <optional>
#include <string>

// The user's folders as the freedesktop base-directory and user-dirs rules name them.
// Variables come from lookup, so tests can give their own; an unset or empty variable takes
// the rule's default. Folders are returned without a trailing '/'.
using TEnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The process's own environment.
TEnvironmentLookup ProcessEnvironment();

struct TXdgFolders {
  std::string home;          // $HOME
  std::string dataHome;      // $XDG_DATA_HOME, else ~/.local/share
  std::string configHome;    // $XDG_CONFIG_HOME, else ~/.config
  std::string desktop;       // XDG_DESKTOP_DIR of user-dirs.dirs, else ~/Desktop
  std::string applications;  // dataHome/applications: the application menu
  std::string autostart;     // configHome/autostart
  std::string fonts;         // dataHome/fonts
  std::string programs;      // /opt for root, else ~/.local/opt: where programs are installed
};

TXdgFolders ReadXdgFolders(const TEnvironmentLookup& lookup, bool root);
// The folders of the running user.
TXdgFolders UserXdgFolders();
