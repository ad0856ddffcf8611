#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plugins/common/wavplgIntf.h"

class ITrack;
class TImageList;
class Tmurvane;
class TWaveScale;

// One entry of the plug-in folder as the main window's menus show it.
struct PluginEntry {
  std::string path;
  char kind = 0;  // the file name's last character, upper-cased
  std::string caption;
  std::string hint;
  int imageIndex = -1;
  int tag = 0;  // the file's index in the folder's list
};

// The main window's side of the plug-ins without the window: reading the plug-in folder into
// menu entries, running a plug-in on the current track's selection through the edit clip, and
// the host commands the plug-in sends back.
class PluginHost {
public:
  // The edit clip (its buffer is the edit buffer) and the clip the tracks hold outside a run.
  PluginHost(Tmurvane& editclip, Tmurvane& murvane);
  ~PluginHost();
  PluginHost(const PluginHost&) = delete;
  PluginHost& operator=(const PluginHost&) = delete;

  // The "*.sv?" files of folder, by name without regard to case; each is loaded for its caption,
  // icon (added to images, which is cleared first when the folder holds a file) and hint and
  // unloaded again. A file that does not load still has its entry, with no text and no image.
  // Files or folders that other users could write, and plug-ins whose icon does not fit its
  // block, are left out, each with a note.
  std::vector<PluginEntry> ReadFolder(const std::string& folder, TImageList& images,
                                      std::vector<std::string>& notes);

  // Runs the plug-in of entry tag on the track's part under the timeline's selection; the
  // selection is written back only when the plug-in says so, over the selection as it was when
  // the run started. stopSelection stops a playing selection first. False when nothing was
  // written. A plug-in that does not load, lacks an export or throws is reported through
  // OnFailure with its file name. A plug-in's dialog lets events through: a run asked for
  // while one runs returns false at once, and OnRunning (true at the start, false at the end)
  // lets the window refuse input meanwhile.
  bool Run(int tag, ITrack* track, TWaveScale& timeline, const std::function<void()>& stopSelection);
  std::function<void(const std::string& message)> OnFailure;
  std::function<void(bool running)> OnRunning;
  bool Running() const { return running_; }

  // The host command of the protocol.
  intptr_t Command(int32_t cmd, intptr_t p1, intptr_t p2);
  // The host's name for the plug-ins.
  static void getstr(char* text, int64_t size, int32_t which);

  const std::vector<std::string>& Files() const { return files_; }

private:
  Tmurvane& editclip_;
  Tmurvane& murvane_;
  std::vector<std::string> files_;
  bool running_ = false;
};
