#include "studio/core/PluginHost.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "audio/WaveScale.h"
#include "audio/clip/murvane.h"
#include "audio/pack/AudioStream.h"
#include "library/KrFiles.h"
#include "platform/core/AsciiCase.h"
#include "platform/core/MemoryStream.h"
#include "platform/core/ScopeGuard.h"
#include "platform/system/PluginLibrary.h"
#include "platform/ui/ImageList.h"
#include "studio/core/StudioPorts.h"
#include "studio/core/wavplg.h"

namespace {

// The host whose run is in progress: the plug-ins' callbacks are plain C functions.
PluginHost* activeHost = nullptr;

// No exception may reach the plug-in's C code: a command that fails answers 0.
intptr_t CommandCallback(int32_t cmd, intptr_t p1, intptr_t p2) {
  try {
    return activeHost ? activeHost->Command(cmd, p1, p2) : 0;
  } catch (...) {
    return 0;
  }
}

bool IsPluginName(const std::string& name) {
  return name.size() >= 4 && SameTextAscii(std::string_view(name).substr(name.size() - 4, 3), ".sv");
}

bool ByNameIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return LowerAscii(x) < LowerAscii(y); });
}

// The plug-in files of folder, sorted by name; unsafe ones are left out with a note.
std::vector<std::string> ListPlugins(const std::string& folder, std::vector<std::string>& notes) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::string name = entry.path().filename().string();
    if (IsPluginName(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end(), ByNameIgnoringCase);
  std::vector<std::string> paths;
  for (const std::string& name : names) {
    std::string path = folder + "/" + name, why;
    if (SafeToLoad(path, why))
      paths.push_back(path);
    else
      notes.push_back("Plug-in skipped: " + why);
  }
  return paths;
}

// The edit buffer's frame at index, or null when the index lies outside it.
unsigned char* FrameAt(intptr_t index) {
  if (!EditStream || index < 0 || index >= EditStream->GetSize() / 4) return nullptr;
  return static_cast<unsigned char*>(EditStream->Memory()) + 4 * index;
}

}  // namespace

PluginHost::PluginHost(Tmurvane& editclip, Tmurvane& murvane) : editclip_(editclip), murvane_(murvane) {
  // An effect reaches every frame of the selection: the round trip through the edit buffer
  // loses none.
  editclip_.whole = true;
}

PluginHost::~PluginHost() {
  if (activeHost == this) activeHost = nullptr;
}

std::vector<PluginEntry> PluginHost::ReadFolder(const std::string& folder, TImageList& images,
                                                std::vector<std::string>& notes) {
  std::vector<std::string> paths = ListPlugins(UpdatePath(folder, ""), notes);
  files_.clear();
  std::vector<PluginEntry> entries;
  if (paths.empty()) return entries;
  images.Clear();
  for (const std::string& path : paths) {
    PluginEntry entry;
    entry.path = path;
    entry.kind = static_cast<char>(std::toupper(static_cast<unsigned char>(entry.path.back())));
    PluginHandle handle = OpenPlugin(entry.path);
    entry.caption = GetPlgCaption(handle.get());
    std::string iconFault;
    std::unique_ptr<TBitmap> icon = GetPlgBitmap(handle.get(), iconFault);
    if (!iconFault.empty()) {
      notes.push_back("Plug-in skipped: " + path + ": " + iconFault);
      continue;
    }
    if (icon) entry.imageIndex = images.AddMasked(*icon, icon->TransparentColor());
    entry.hint = GetPlgHint(handle.get());
    ClosePlugin(handle);
    entry.tag = static_cast<int>(files_.size());
    files_.push_back(path);
    entries.push_back(std::move(entry));
  }
  return entries;
}

bool PluginHost::Run(int tag, ITrack* track, TWaveScale& timeline,
                     const std::function<void()>& stopSelection) {
  if (running_ || !track || tag < 0 || tag >= static_cast<int>(files_.size())) return false;
  // A nested run would free the buffer the running plug-in writes into and take the track's
  // clip from it.
  const ScopedValue<bool> running(running_, true);
  if (OnRunning) OnRunning(true);
  const ScopeGuard unblock([this] {
    if (OnRunning) OnRunning(false);
  });
  if (stopSelection) stopSelection();
  const std::string path = files_[static_cast<size_t>(tag)];
  const int selectionStart = timeline.SelStart(), selectionStop = timeline.SelStop();

  // The plug-in never sees audio of an earlier run, even when the copy takes nothing.
  editclip_.Empty();
  track->SetClip(&editclip_);
  // Whatever happens from here on, the track gets its clip back and the timeline shows it.
  const ScopeGuard restore([this, track, &timeline] {
    activeHost = nullptr;
    track->SetClip(&murvane_);
    timeline.SetWScale(track->Scale());
  });
  track->setMMPos(timeline.getMMPos());
  track->Copy(&timeline);

  PluginFuncs.Command = CommandCallback;
  PluginFuncs.GetHostName = getstr;
  EditStream = &editclip_.Buffer();
  activeHost = this;

  bool success = false;
  std::string failure;
  PluginHandle handle = OpenPlugin(path);
  try {
    if (!handle)
      failure = "does not load";
    else if (!handle->Export(6) || !handle->Export(7))
      failure = "lacks InitPlugin or DoPlugin";
    else
      success = ExecutePlugin(handle.get());
  } catch (...) {
    failure = "failed";
    success = false;
  }
  // A plug-in that failed may have left its audition running.
  if (!failure.empty()) editclip_.stop();
  // Timers went on during the run; the paste goes where the copy came from.
  timeline.SetSelStart(selectionStart);
  timeline.SetSelStop(selectionStop);
  track->setMMPos(static_cast<double>(selectionStart) / timeline.resolution());
  ClosePlugin(handle);
  timeline.SetPos(selectionStart);
  if (success) track->Paste(&timeline);
  if (!failure.empty() && OnFailure)
    OnFailure("Plug-in " + std::filesystem::path(path).filename().string() + " " + failure);
  return success;
}

intptr_t PluginHost::Command(int32_t cmd, intptr_t p1, intptr_t p2) {
  switch (cmd) {
    case SV_CMD_PLAY: editclip_.Play(); return 0;
    case SV_CMD_STOP: editclip_.stop(); return 0;
    case SV_CMD_SET_POSITION:
      // Positions within the buffer's reach are clamped to it; others are a plug-in's fault.
      if (p1 < 0 || p1 > INT32_MAX) return -1;
      if (TAudioStream* audition = editclip_.Audition()) audition->SetPosition(p1);
      return 0;
    case SV_CMD_GET_FRAME: {
      const unsigned char* frame = FrameAt(p1);
      if (!frame) return 0;
      int32_t value;
      std::memcpy(&value, frame, 4);
      return value;
    }
    case SV_CMD_GET_FRAME_COUNT: return EditStream ? static_cast<intptr_t>(EditStream->GetSize() / 4) : 0;
    case SV_CMD_GET_DATA: return EditStream ? reinterpret_cast<intptr_t>(EditStream->Memory()) : 0;
    case SV_CMD_GET_SAMPLE_RATE: return 44100;
    case SV_CMD_SET_FRAME: {
      unsigned char* frame = FrameAt(p1);
      if (!frame) return 0;
      auto value = static_cast<uint32_t>(p2);
      std::memcpy(frame, &value, 4);
      return p2;
    }
    case SV_CMD_GET_BYTE_SIZE: return EditStream ? static_cast<intptr_t>(EditStream->GetSize()) : 0;
    default: return 0;
  }
}

void PluginHost::getstr(char* text, int64_t size, int32_t which) {
  if (which != 1 || !text || size <= 0) return;
  std::snprintf(text, static_cast<size_t>(size), "%s", "Bramblet ver.1.0.0.1");
}
