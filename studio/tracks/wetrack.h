#pragma once
#include <functional>
#include <string>

#include "studio/tracks/track.h"

class SoundSystem;
class TCustomWaveStream;
class TDXSound;
class tAudioPlayer;

// What the new-recording dialog answers: the file it created (empty when cancelled) and the
// caption the user left in it.
struct TNewRecording {
  std::string fileName;
  std::string caption;
};
// Shows the new-recording dialog for a proposed file name; it creates that file, empty, in a
// format the user picks.
using TNewRecordingDialog = std::function<TNewRecording(const std::string& proposed)>;

// The editable wave track: a strip that owns one WAV file, plays it through a player of its own
// in step with the main timeline, and is the target of recording. Its file lives in the
// project's audio folder unless a caller names another one.
class Twtrack : public Tbtrack {
public:
  // Each track has its own sound device object on that system.
  explicit Twtrack(TComponent* owner, SoundSystem& system);
  explicit Twtrack(TComponent* owner);
  ~Twtrack() override;

  // The dialog every wave track asks before it records into a new file. Until the program sets
  // it, every request is refused (as a cancel).
  static TNewRecordingDialog NewRecording;

  TrackKind Kind() const override { return TrackKind::Wave; }
  std::optional<TrackAudio> WaveAudio() const override;
  TCustomWaveStream* WaveStream() const override;
  // The fader and the controls panel work only while a file is open.
  bool active() const override;

  void setlooped(bool flag) override;
  bool playing() override;
  // Pads the file with silence up to a second past seconds when seconds lies past its end,
  // then positions there; false without a file.
  bool prepareRec(double seconds) override;
  // Playback speed 0.1 .. 4 of the file's own rate.
  void setrate(double speed) override;
  void setMMPos(double seconds) override;
  // The time heard while playing; otherwise the file's position, where a recording appends.
  double getMMPos() override;
  // An open file without data; a track without a file is not empty.
  bool empty() override;
  bool prepared() override;
  // The selection, and the play range a looped play repeats.
  void setsel(int first, int last) override;
  void playsel(bool loop) override;
  // Opens a file, the project's default track file for an empty name. A file that does not
  // exist or holds no audio is made by the new-recording dialog; an existing recording is
  // opened as it is. Events 21, then 101 and 20 once a file is open.
  void setTrack(const std::string& fileName) override;
  // The track's section: its file, caption, fader, knob and columns. A file that is missing
  // or cannot be opened leaves the track closed with its name kept for the next Store; the
  // speed goes back to 1.
  void Load(TCustomIniFile& project, bool loadScale) override;
  void Store(TCustomIniFile& project) override;
  void StartRecord() override;
  // Commits the recording's header and reopens the file where playback was.
  void StopRecord() override;
  void Start(bool paused, double seconds) override;
  // Leaves the automation write flags as they are: the next Start clears them.
  void Stop() override;
  void pause() override;
  void restore() override;
  void SetRec(bool on) override;
  // Fader 0 (full) .. 100 (silence), clamped: the track never plays louder than its file.
  void SetVol(int position, bool moveFader) override;
  void SetPan(int value, bool moveKnob) override;

  TDXSound* DXSound = nullptr;
  tAudioPlayer* APLayer = nullptr;
  double rate = 1.0;

protected:
  void FormCreate() override;
  // Arms or disarms with the button, then reports mode 3 or 2.
  void btrecClick(TObject* Sender) override;
  // The wave track's creation handler runs inside the window's creation, before placing.
  CreateStep FormCreateStep() const override { return CreateStep::BeforePlacing; }

private:
  std::string DefaultTrackFile();
  TCustomWaveStream& Wave() const;
  // Whether the player holds that file open.
  bool Holds(const std::string& fileName) const;
  void OpenPlayer(const std::string& fileName);
  void DiscardUndo();
  // The player starts every file afresh; the controls go on showing these.
  void ApplySettings();
  void Report(const std::string& message) const;
};
