#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The narrow interfaces through which the studio's controller reaches the tracks, the main
// timeline, the video, the level meter, the sound card's inputs, the clock and the window's
// own controls. The window binds real objects to them; tests bind fakes.

// Format and extent of a wave track's audio stream.
struct TrackAudio {
  int channels = 0;
  int bitsPerSample = 0;
  int samplesPerSec = 0;
  double seconds = 0;  // the stream's length
  int64_t bytes = 0;   // the stream's data size
};

enum class TrackKind { Base, Wave, Video, Audio };

// What the track factory makes: a bare strip, a wave track, an audio-file track, the video's
// sound, or a wave track without a list row for the mixdown.
enum class TrackType : int { Bare = -1, Wave = 0, Audio = 1, Video = 2, Mixdown = 10 };

// The open project's path; empty while no project is open, and tracks then open no files.
extern std::string projectname;

class TCustomIniFile;
class TCustomWaveStream;
class TWaveScale;
class Tmurvane;

// What a strip tells the window. The play and record buttons send the strip's state as the
// code, so the first four share their values with StripMode.
enum class TrackEventCode : int {
  Select = 0,  // make the track the selected one; also the play switch turned off
  PlaySwitchedOn = 1,
  RecordDisarmed = 2,
  RecordArmed = 3,
  AutomationWritten = 13,  // pan automation written while the track stood: show its scale again
  FileSet = 20,
  FileChoosing = 21,  // before a file is chosen: the level meter lets go of its capture
  FileOpened = 101,
};

class ITrack;
using TrackEventHandler = std::function<void(ITrack* sender, TrackEventCode code)>;

// A track strip as the main window uses it.
class ITrack {
public:
  virtual ~ITrack() = default;

  virtual int TrackNumber() const = 0;
  virtual TrackKind Kind() const = 0;
  // The caption lamp: the track's name, lit while the track is the selected one.
  virtual std::string CaptionText() const = 0;
  virtual void SetCaptionText(const std::string& text) = 0;
  virtual void SetCaptionLit(bool lit) = 0;
  // The track is open: it has content and its controls are enabled.
  virtual bool active() const = 0;
  virtual bool PlayDown() const = 0;
  // The play button's state alone: no click, no event.
  virtual void SetPlayDown(bool down) = 0;
  virtual bool RecDown() const = 0;
  virtual bool IsPlaying() const = 0;
  // The format of a wave track's audio stream; none without a stream or a known format.
  virtual std::optional<TrackAudio> WaveAudio() const = 0;
  // The open file's wave stream, which the level meter captures into when the track is armed;
  // nullptr for a track that has none.
  virtual TCustomWaveStream* WaveStream() const { return nullptr; }
  virtual void SetTrackEvent(TrackEventHandler handler) = 0;

  virtual bool prepared() = 0;
  // Applies the automation at a timeline column.
  virtual void sync(int column) = 0;
  virtual double getMMPos() = 0;
  virtual void setMMPos(double seconds) = 0;
  virtual void SetRec(bool on) = 0;
  // The record button's own reaction to its state: reports RecordArmed or RecordDisarmed.
  virtual void RecordButtonClick() {}
  // Opens that file, asking for a format with the new-recording dialog when there is none yet.
  virtual void setTrack(const std::string& fileName) {}
  // Opens that wave file as it is, without asking for a format: its maker gave it one. Raises
  // when it cannot be opened.
  virtual void OpenFile(const std::string& fileName) {}
  // The file the track has open; empty while it has none.
  virtual std::string OpenFileName() const { return ""; }

  // The track's own timeline, which the main timeline shows while the track is selected.
  virtual TWaveScale* Scale() const = 0;
  // The project file's section of the track.
  virtual void Load(TCustomIniFile& project, bool loadScale) = 0;
  virtual void Store(TCustomIniFile& project) = 0;
  // Closes what the track holds before another project loads into it.
  virtual void reset() = 0;
  // Closes the track's file and forgets its name and columns: a new project's track holds no
  // file until one is opened there.
  virtual void ForgetFile() {}
  // The file the track names but could not find; empty when it has none or found it.
  virtual std::string MissingFile() const { return ""; }
  // The track's timeline gets columns + 1 columns.
  virtual void SetColumns(int columns) = 0;
  virtual void ShowStrip(bool visible) = 0;
  virtual void updateTrack() = 0;

  // The transport's hold on the track: started held at a time, held and released, stopped.
  virtual bool IsRecording() const = 0;
  virtual void Start(bool paused, double seconds) = 0;
  virtual void Stop() = 0;
  virtual void pause() = 0;
  virtual void restore() = 0;
  virtual void setrate(double speed) = 0;
  virtual void SetArmEnabled(bool enabled) = 0;
  virtual void SetStripEnabled(bool enabled) = 0;

  // Editing the track's file on a timeline's selection (the track takes it as its own) and at
  // its cursor, through the system clipboard; one level of undo.
  virtual void clipCopy(TWaveScale* source) = 0;
  virtual void clipPaste(TWaveScale* source) = 0;
  virtual void Clear(TWaveScale* source) = 0;
  virtual void Undo() = 0;
  virtual bool HasUndo() const = 0;
  // Before a take, before anything else is held: whether the track takes one. A wave track
  // stops its own playback and lets its file take appends; one whose file refuses (read-only,
  // damaged) says so, naming the file, and answers false.
  virtual bool StartRecord() { return true; }
  // A block of the take was appended to the track's file: an undo copy of an earlier edit no
  // longer belongs to the file.
  virtual void TakeAppended() {}
  // Before a take: pads the file with silence to a second past seconds when seconds lies past
  // its end, and positions there; false without a file.
  virtual bool prepareRec(double seconds) = 0;
  // After a take: commits the file's header and reopens it at the same position.
  virtual void StopRecord() = 0;
  // A column of the track's own timeline: volume, pan, left and right peak, low byte first.
  virtual uint32_t getrec(int column) const = 0;
  virtual void setrec(int column, uint32_t value) = 0;
  // The wave clip the track copies into and pastes from (a plug-in run lends it the edit
  // buffer's clip), and the copy of a timeline's selection into it and the paste over it.
  virtual void SetClip(Tmurvane* clip) = 0;
  virtual void Copy(TWaveScale* source) = 0;
  virtual void Paste(TWaveScale* source) = 0;

  // Selection playback: the track's selection (columns of its own timeline), played looped,
  // and the loop switched off again.
  virtual void setsel(int first, int last) = 0;
  virtual void playsel(bool loop) = 0;
  virtual void setlooped(bool flag) = 0;
  // Automation on the track's own timeline: the fader's and the knob's values written into a
  // column (volume byte 100 - fader, pan byte the knob), and straight lines between two columns.
  virtual void writeMix(int column, bool volume, bool pan) = 0;
  virtual void Interpolate(int first, int last, bool volume, bool pan) = 0;
  // The pan knob (-140 .. 140) and the volume fader (0 full .. 100 silent). Turning the knob
  // fires no change event, moving the fader fires its own; either way the track then plays
  // with the pan and volume shown. Positions are clamped to the ranges.
  virtual int PanKnob() const = 0;
  virtual void TurnPanKnob(int position) = 0;
  virtual int VolumeFader() const = 0;
  virtual void MoveVolumeFader(int position) = 0;
};

// Makes the strip of a track type with its number; nullptr for a type it does not know.
class ITrackMaker {
public:
  virtual ~ITrackMaker() = default;
  virtual ITrack* MakeTrack(TrackType type, int number) = 0;
  // Frees a track it made that has no list row (the others go with the window); a maker that
  // keeps its tracks to the end frees nothing here.
  virtual void FreeTrack(ITrack* track) {}
};

// The main timeline.
class ITimeline {
public:
  virtual ~ITimeline() = default;
  virtual int mmToPos(double seconds) const = 0;
  // The cursor in seconds.
  virtual double CursorSeconds() const = 0;
  virtual void SetPos(int column) = 0;
  virtual void SetPosition(int column, bool notify) = 0;
  virtual void drawitems(int first, int last) = 0;
  virtual bool issel() const = 0;
  virtual int SelStart() const = 0;
  virtual int SelStop() const = 0;
  virtual int getLen() const = 0;
  // Shows and edits the columns of the track's own scale.
  virtual void ShowTrackScale(ITrack* track) = 0;

  // The cursor column; columns a second.
  virtual int Position() const = 0;
  virtual int resolution() const = 0;
  // The stored selection ends (index 1 and 2), each brought into 0 .. count - 1; ignored
  // while the selection is locked. updatesel puts the stored ends in order.
  virtual void setSel(int index, int column) = 0;
  virtual void updatesel() = 0;
  virtual void lockSel(bool locked) = 0;
  // The timeline's own marks: getMark answers more than 99 for a marked column. PrevMark is
  // -1 at column 0 and NextMark the count when there is no later mark.
  virtual int getMark(int column) const = 0;
  virtual void SetMark(int column, const std::string& text) = 0;
  virtual int PrevMark() const = 0;
  virtual int NextMark() const = 0;
  // Pixels a column.
  virtual int step() const = 0;
  virtual void setStep(int pixels) = 0;
  // The automation view; repaints.
  virtual void SetViewMix(bool on) = 0;
  virtual void Repaint() = 0;
  // The scale the tracks edit against: its selection and cursor.
  virtual TWaveScale* EditScale() = 0;
};

// The video window, the studio's master clock while a video is loaded. Times are milliseconds;
// volume and balance are hundredths of a decibel (volume 0 full .. -10000 silent, balance
// -10000 left .. 10000 right). Without a video every query answers 0 and setRate its argument.
class IVideo {
public:
  virtual ~IVideo() = default;
  // An empty path, or one that is not a video, leaves the window without a video.
  virtual void open(const std::string& path) = 0;
  virtual void Play() = 0;
  virtual void pause() = 0;
  // Pauses: the picture stays where it is.
  virtual void stop() = 0;
  virtual int64_t getlen() = 0;
  virtual int64_t fpos() = 0;
  // Seeks to the frame at ms and returns when it shows; ignored while the video runs.
  virtual void setPos(int ms) = 0;
  // The same seek, returning at once: the picture follows when the video has decoded it (of many
  // in a row, the last one's), and fpos answers ms meanwhile. A video whose seeks are quick may
  // simply wait.
  virtual void startSeek(int ms) { setPos(ms); }
  // Calls then once the picture stands where the last seek sent it: at once when it does, else
  // later from the event loop. A later call replaces one still waiting.
  virtual void whenCued(std::function<void()> then) { then(); }
  // Answers the rate the video took; it stays across later seeks.
  virtual double setRate(double rate) = 0;
  virtual void setVolume(int volume) = 0;
  virtual void setPan(int balance) = 0;
  // A video with a sound track is loaded.
  virtual bool issound() = 0;
};

// The level meter on the recording input.
class ILevelMeter {
public:
  virtual ~ILevelMeter() = default;
  // The current levels of the left and right channel.
  virtual int Level(int channel) = 0;
  virtual void setFormat(const TrackAudio& format) = 0;
  // The armed track's wave stream receives the capture; nullptr: none does.
  virtual void setStream(ITrack* track) = 0;
  // May raise when there is no capture device.
  virtual void start(bool metering) = 0;
  virtual void stop() = 0;
  // The target := the track's wave stream (none for nullptr), appending to it switched by on.
  virtual void Recording(bool on, ITrack* track) = 0;
  // Appending on or off, while there is a capture stream.
  virtual void Run(bool on) = 0;
  // The capture rate := Round(base rate x speed); takes effect at the next startcapture.
  virtual void setSpeed(double speed) = 0;
  // Raises when the capture cannot start in the capture format.
  virtual void startcapture() = 0;
  virtual void stopcapture() = 0;
  // Hands what was captured and not yet handed over to the target now, so that a pause or a
  // stop never cuts the end of a take.
  virtual void Drain() = 0;
  // Capture samples a second at the current speed.
  virtual int CaptureRate() const = 0;
  // The capture runs: the input is metered.
  virtual bool Capturing() const = 0;
};

// The LED level display.
class IPeakDisplay {
public:
  virtual ~IPeakDisplay() = default;
  virtual void drawPeak(int left, int right) = 0;
};

// The sound card's recording inputs, in a stable order. Levels run from 0 (silence) to 65536
// (the input's own level).
class IMixerInputs {
public:
  virtual ~IMixerInputs() = default;
  virtual std::vector<std::string> InputNames() = 0;
  virtual std::pair<uint32_t, uint32_t> GetVolume(int input) = 0;
  // Sets the left and right level and makes the input the one recorded from.
  virtual void SetVolume(int input, uint32_t left, uint32_t right) = 0;
  // Makes the input the one recorded from, its levels as they are; -1: the sound server's own.
  virtual void SelectInput(int input) = 0;
  // The input that hears what the studio plays (the monitor of its output); -1 when none does.
  virtual int StudioMonitor() = 0;
};

// A steady clock in seconds.
class ISteadyClock {
public:
  virtual ~ISteadyClock() = default;
  virtual double Now() = 0;
};

// The track list: one row per track, with a check box mirroring the track's play button.
class ITrackListView {
public:
  virtual ~ITrackListView() = default;
  virtual void ClearRows() = 0;
  virtual void AddRow(const std::string& text) = 0;
  virtual bool RowChecked(int row) const = 0;
  virtual void SetRowChecked(int row, bool checked) = 0;
  virtual int CurrentRow() const = 0;
  virtual void SetCurrentRow(int row) = 0;
  virtual void RepaintRows() = 0;
};

enum class RecorderText { Track, Info, Length, Size };

// The recorder panel: the current track's texts, the REC label and the recording inputs.
class IRecorderPanel {
public:
  virtual ~IRecorderPanel() = default;
  virtual void SetText(RecorderText field, const std::string& text) = 0;
  virtual bool RecLabelVisible() const = 0;
  virtual void SetRecLabelVisible(bool visible) = 0;
  // Replaces the list of recording inputs; none is chosen.
  virtual void SetInputs(const std::vector<std::string>& names) = 0;
};
