#pragma once
#include "platform/sound/CaptureHub.h"
#include "platform/sound/Mixer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A sound input the recording can come from.
struct RecordingInput {
  std::string name;         // what the back end knows it by
  std::string description;  // what the user sees, at most 64 characters
  bool monitor = false;     // the mix of an output rather than a real input
};

// Input levels on the sound server's scale: 65536 is the input's own level, 0 silence.
struct InputLevel {
  static constexpr uint32_t kNormal = 65536;
  uint32_t left = kNormal;
  uint32_t right = kNormal;
  bool operator==(const InputLevel&) const = default;
};

// Where the mix goes and the capture comes from: a sound server or the virtual device.
class AudioBackend {
public:
  virtual ~AudioBackend() = default;

  virtual std::string Name() const = 0;
  // The rate the mixer renders at.
  virtual uint32_t OutputRate() const = 0;
  // Starts pulling the mix from mixer and pushing captured frames into hub; called once.
  virtual void Attach(std::shared_ptr<Mixer> mixer, std::shared_ptr<CaptureHub> hub) = 0;
  // Stops both directions before the system goes.
  virtual void Detach() = 0;
  // Seconds from now until the mixer's frame `frame` is heard, as the device last told; 0 on
  // a device that tells nothing, or where what the mixer renders is what is heard.
  virtual double OutputDelay(uint64_t frame) const = 0;
  // Seconds from when the mixer renders a frame until it is heard, smoothed over the last
  // periods (the server's timing swings by a period from one write to the next); 0 where
  // OutputDelay is.
  virtual double OutputLatency() const = 0;
  // The capture rate wanted by the newest capturing buffer, 0 when none captures.
  virtual void SetCaptureDemand(uint32_t rate) = 0;

  // The recording inputs in a stable order.
  virtual std::vector<RecordingInput> Inputs() = 0;
  // The input recorded from: an index into Inputs(), -1 for the server's default.
  virtual int SelectedInput() const = 0;
  virtual void SelectInput(int index) = 0;
  virtual InputLevel Level(int index) = 0;
  virtual void SetLevel(int index, InputLevel level) = 0;
  // The input that hears what the studio plays (the monitor of the output its mix goes to), as
  // an index into Inputs(); -1 when there is none.
  virtual int StudioMonitor() = 0;
};

// Cuts a description to 64 characters (not bytes: descriptions are UTF-8).
std::string CutDescription(const std::string& text);
