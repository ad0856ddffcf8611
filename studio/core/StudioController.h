#pragma once
#include <functional>
#include <string>
#include <vector>

#include "studio/core/StudioPorts.h"
#include "studio/core/WatchedMeter.h"

// What the studio's later commands do; the controller calls each one when it is set.
struct StudioCommands {
  std::function<void()> stopTransport;  // stops playback or recording and closes the take
  std::function<bool()> saveProject;    // false when the save failed (and was reported)
  // Asked when the project cannot be saved as the window closes: true closes without saving.
  std::function<bool()> closeUnsaved;
  std::function<void(bool on)> playSel;  // selection playback of the selected track
  std::function<void()> updateTools;     // the editing buttons' enabled states
  std::function<void()> prepareRec;      // the REC lamp
  std::function<void(const std::string& message)> reportError;
  std::function<void(const std::string& message)> showStatus;  // on the status line
  std::function<void(bool run)> runLoop;  // starts or rests the timer of the position loop
};

struct TransportState {
  bool playing = false;
  bool recording = false;
  bool paused = false;
};

// How a track-list row looks: the state icon and the colour of its text.
struct TrackRowLook {
  int icon = 0;  // 0 closed, 1 open, 2 playing, 3 armed
  enum class Ink { Gray, Yellow, Red, Font } ink = Ink::Font;
};
TrackRowLook RowLook(const ITrack& track);

// The studio's main window without its window: the track factory and the track list, the
// selected and the armed track, the reactions to track events, the position loop, the status
// timer and shutdown. All of it runs on the user-interface thread.
class StudioController {
public:
  struct Ports {
    ITrackMaker& maker;
    ITimeline& timeline;
    ITrackListView& list;
    IRecorderPanel& panel;
    ISteadyClock& clock;
  };
  StudioController(Ports ports, StudioCommands commands, std::string settingsFile);

  // The later commands plug in here.
  StudioCommands& Commands() { return commands_; }

  // The window's start: the nine tracks and the recording inputs. Inputs that cannot be
  // listed leave the list empty and are told on the status line: the studio starts without.
  void Start(IMixerInputs& inputs);

  // A mixdown track gets no list row; a value outside TrackType makes nothing and answers the
  // track made last.
  ITrack* AddTrack(const std::string& name, TrackType type);
  // Frees a track made without a list row; no reference to it stays behind.
  void FreeTrack(ITrack* track);
  // The track of a list row; nullptr outside the rows.
  ITrack* Track(int index) const;
  int TrackCount() const { return static_cast<int>(rows_.size()); }
  void ForEach(const std::function<void(ITrack&)>& routine) const;
  void setPos(int column) { timeline_.SetPos(column); }

  void selectTrack(ITrack* track);
  void onTrack(ITrack* track, TrackEventCode code);
  ITrack* SelectedTrack() const { return selected_; }
  ITrack* ArmedTrack() const { return armed_; }
  // No track is armed any more and the level meter captures into none.
  void Disarm();
  ITrack* VideoTrack() const { return videoTrack_; }

  // Every row's check and look as its track is now, after the tracks changed behind the list.
  void ShowTrackRows();
  // The track list's reactions to the user.
  void tapeClick();
  void tapeClickCheck();

  // Every 20 ms while the transport holds the tracks (paused too) or the input is metered;
  // the first tick without either rests the loop's timer, and a start or metering wakes it.
  void mmtTimer();
  bool LoopRunning() const { return loopRunning_; }
  // Every 500 ms.
  void Timer2Timer();
  int64_t Ticks() const { return ticks_; }
  // The timeline column at which the loop last applied automation; -1 before the first.
  int LastAppliedColumn() const { return lastAppliedColumn_; }

  // The transport (set by its commands). Starting, paused or not, anchors the steady clock at
  // the cursor; pausing and stopping freeze it, resuming goes on from where it froze.
  const TransportState& Transport() const { return transport_; }
  void SetTransport(TransportState state);

  // Nullptr: the video window does not exist (yet); the loop then does nothing.
  void SetVideo(IVideo* video) { video_ = video; }
  IVideo* Video() const { return video_; }
  void SetLevelMeter(ILevelMeter* meter);
  ILevelMeter& Meter() { return meter_; }
  void SetPeakDisplay(IPeakDisplay* display);

  // The close: stops a running transport first so the take is closed, then saves. Always
  // allows closing.
  bool CloseQuery();
  // Writes the project path as the last project to the settings file; a failing write is
  // reported, the program still ends.
  void Shutdown(const std::string& projectPath);
  const std::string& SettingsFile() const { return settingsFile_; }

private:
  bool HasRow(const ITrack* track) const;
  bool Running() const { return (transport_.playing || transport_.recording) && !transport_.paused; }
  double ClockSeconds();
  // Whether the track plays and its time lies within its data; seconds: that time.
  static bool PlaysData(ITrack& track, double& seconds);
  double SteadySeconds();
  void Tick();
  bool LoopWanted() const;
  void WakeLoop();
  void ShowStreamTexts(const TrackAudio& audio);
  void ShowArmedTexts(const TrackAudio& audio);
  void ShowDisarmedTexts();
  void ClearRecorderTexts();
  void ArmFrom(ITrack& track);
  void Refresh(const ITrack& track);
  void Report(const std::exception& error);
  static void Call(const std::function<void()>& command) {
    if (command) command();
  }
  // An unset command has nothing to fail.
  static bool Call(const std::function<bool()>& command) { return !command || command(); }

  ITrackMaker& maker_;
  ITimeline& timeline_;
  ITrackListView& list_;
  IRecorderPanel& panel_;
  ISteadyClock& clock_;
  StudioCommands commands_;
  std::string settingsFile_;
  IVideo* video_ = nullptr;
  WatchedMeter meter_;
  IPeakDisplay* peakDisplay_;

  std::vector<ITrack*> rows_;
  ITrack* lastMade_ = nullptr;
  ITrack* selected_ = nullptr;
  ITrack* armed_ = nullptr;
  ITrack* videoTrack_ = nullptr;
  TransportState transport_;
  int64_t ticks_ = 0;
  int lastAppliedColumn_ = -1;
  double steadyBase_ = 0;
  double steadyStart_ = 0;
  bool steadyRunning_ = false;
  bool loopRunning_ = true;  // the window starts its loop
};
