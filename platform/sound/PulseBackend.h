#pragma once
#include "platform/sound/AudioBackend.h"
#include "platform/sound/SoundingOrigin.h"

#include <pulse/channelmap.h>
#include <pulse/volume.h>

#include <mutex>
#include <optional>
#include <string>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

// The sound server through libpulse: one playback stream carries the mix, one record stream,
// open only while something captures, follows the selected input.
class PulseBackend : public AudioBackend {
public:
  static constexpr uint32_t kRate = 48000;
  // How long after the mix stream connects the sink it plays into has settled.
  static constexpr double kSettleSeconds = 3.0;

  // Connects to the server PULSE_SERVER names, or the user's; never starts one. Raises
  // ESoundError "PulseAudio cannot be initialized: <reason>" when there is none. The server
  // shows the program's name for the connection and its streams ("Sampla mix").
  explicit PulseBackend(std::string program = "Sonavox");
  ~PulseBackend() override;

  std::string Name() const override { return "pulse"; }
  uint32_t OutputRate() const override { return kRate; }
  void Attach(std::shared_ptr<Mixer> mixer, std::shared_ptr<CaptureHub> hub) override;
  void Detach() override;
  // From the playback stream's latency as the server reported it at the last write.
  double OutputDelay(uint64_t frame) const override;
  double OutputLatency() const override;
  void SetCaptureDemand(uint32_t rate) override;
  std::vector<RecordingInput> Inputs() override;
  int SelectedInput() const override { return selected_; }
  void SelectInput(int index) override;
  InputLevel Level(int index) override;
  void SetLevel(int index, InputLevel level) override;
  // The monitor source of the sink the mix stream plays into.
  int StudioMonitor() override;

private:
  struct Source {
    RecordingInput input;
    pa_channel_map map;
    pa_cvolume volume;
  };
  class Lock;

  static void OnContextState(pa_context* context, void* self);
  static void OnStreamState(pa_stream* stream, void* self);
  static void OnWrite(pa_stream* stream, size_t bytes, void* self);
  static void OnRead(pa_stream* stream, size_t bytes, void* self);

  [[noreturn]] void Fail(const std::string& what);
  void WaitUntilReady(pa_stream* stream, const char* what);
  void ReadSources();
  std::string MonitorOfSink(const char* sink);
  const Source& SourceAt(int index) const;
  void OpenRecord(uint32_t rate);
  void CloseStream(pa_stream*& stream);

  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* playback_ = nullptr;
  pa_stream* record_ = nullptr;
  std::shared_ptr<Mixer> mixer_;
  std::shared_ptr<CaptureHub> hub_;
  std::vector<Source> sources_;  // as last read, sorted by name
  std::vector<Source> reading_;  // filled by the source list's callback
  int selected_ = -1;
  std::string selectedName_;
  uint32_t recordRate_ = 0;
  SoundingOrigin recordOrigin_;   // of the record stream; the server's thread only
  uint64_t recordBytesRead_ = 0;  // since the record stream opened, holes included
  double mixConnectedAt_ = 0;     // on the steady clock
  std::string program_;
  // When the frame after the last write sounds, on the steady clock; set on the server's
  // thread, read by whoever plays against what is heard.
  struct Sounding {
    uint64_t frame;
    double at;
  };
  SoundingOrigin origin_;  // of the playback stream; the server's thread only
  mutable std::mutex soundingMutex_;
  std::optional<Sounding> sounding_;
  std::optional<double> latency_;  // OutputLatency, under soundingMutex_
};
