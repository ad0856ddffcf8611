#pragma once
#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class SoundSystem;

// One media file played through GStreamer: the picture into frames that a window paints, the
// sound into the sound system's mixer beside the tracks, so that picture, sound and tracks run
// on the mixer's clock. All calls come from the user-interface thread; only the frame listener
// is called on a streaming thread.
//
// Each operation does nothing, or answers 0, while no file is rendered. Times are nanoseconds.
class MediaGraph {
public:
  enum class Kind { Video, AudioOnly };

  MediaGraph(SoundSystem& sound, Kind kind);
  ~MediaGraph();
  MediaGraph(const MediaGraph&) = delete;
  MediaGraph& operator=(const MediaGraph&) = delete;

  // Renders the file and cues it paused at its start (the first picture is ready). False when
  // it cannot be played; error then says which file and what is missing.
  bool Render(const std::string& path, std::string& error);
  // Drops the file: no picture, no sound, nothing rendered.
  void Clear();
  bool Rendered() const { return pipeline_ != nullptr; }
  bool HasAudio() const;
  bool HasVideo() const;

  void Run();
  void Pause();
  int64_t Duration() const;
  // While a started seek has not landed, the position it heads for.
  int64_t Position() const;
  // Seeks and waits until the new position is cued. Accurate seeks land on the frame at ns;
  // key-frame seeks on the key frame before it. The rate in force stays. Seeks started before
  // are superseded.
  void Seek(int64_t ns, bool keyFrame);
  // Starts an accurate seek to ns and returns at once. While one is on its way only the newest
  // target is kept, and it is started when the one before has landed; the UI thread's event
  // loop (its posted calls) learns of each landing. Run starts a kept target at once.
  void StartSeek(int64_t ns);
  // A started seek, or a target kept behind it, has not landed yet.
  bool Seeking() const { return seekInFlight_; }
  // Calls then on the UI thread once no started seek is on its way: at once when none is, else
  // from the event loop when the last one lands. A later call replaces one still waiting; Clear
  // drops it.
  void WhenCued(std::function<void()> then);
  // A rate above 0; answers the rate the pipeline took (the one in force when it refused). The
  // rate in force is kept without a seek.
  double SetRate(double rate);
  double Rate() const { return rate_; }
  // Hundredths of a decibel, as the mixer's buffers take them: volume 0 full .. -10000 silent,
  // never louder than the file; pan above 0 lowers the left side, below 0 the right.
  void SetVolume(int millibels);
  void SetPan(int pan);
  int Volume() const { return volume_; }
  int Pan() const { return pan_; }

  // The picture's size with its pixel aspect applied (width scaled); 0 x 0 without a picture.
  int DisplayWidth() const { return displayWidth_; }
  int DisplayHeight() const { return displayHeight_; }
  // The newest frame (RGB32, sharing the decoder's memory); a null image before the first.
  QImage LatestFrame() const;
  // The newest frame's place in the file; -1 before the first.
  int64_t LatestFrameTime() const;
  // Called on a streaming thread whenever a new frame arrived; keep it short.
  void SetFrameListener(std::function<void()> listener);

private:
  struct Shared;
  bool Build();
  void TakeVideoSize();
  bool WaitCued();
  bool Cueing() const;
  bool IssueSeek(int64_t ns, bool keyFrame);
  void SeekLanded();
  // Nothing is on its way any more: a call waiting for that runs.
  void Cued();
  void ForgetStartedSeeks();
  void Moving(bool running);

  SoundSystem& sound_;
  const Kind kind_;
  struct _GstElement* pipeline_ = nullptr;
  struct _GstElement* audioSink_ = nullptr;
  struct _GstElement* videoSink_ = nullptr;
  std::shared_ptr<Shared> shared_;
  int64_t duration_ = 0;
  bool seekInFlight_ = false;
  int64_t seekTarget_ = 0;  // of the seek on its way, or of the one kept behind it
  bool targetKept_ = false;
  std::function<void()> whenCued_;
  bool running_ = false;
  // Where the paused picture stands, once asked; -1 when not known. Only this graph moves a
  // paused pipeline, and each of its moves forgets it.
  mutable int64_t heldPosition_ = -1;
  double rate_ = 1.0;
  int volume_ = 0;
  int pan_ = 0;
  int displayWidth_ = 0;
  int displayHeight_ = 0;
};
