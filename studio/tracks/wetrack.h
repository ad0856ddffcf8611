#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "studio/tracks/track.h"

class TStream;
struct TWaveFormat;

class SoundSystem;
class TCustomWaveStream;
class TSoundCaptureStream;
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

  // Appends what capStream has captured to the file at its position (dropping the undo copy, as
  // every block of a take does) and draws the level into the column reached; nothing without a
  // capture source or a file.
  void OnFillBuf() override;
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
  // opened as it is. Reports FileChoosing, then FileOpened and FileSet once a file is open.
  void setTrack(const std::string& fileName) override;
  // The track's section: its file, caption, fader, knob and columns. A file that is missing
  // or cannot be opened leaves the track closed with its name kept for the next Store; the
  // speed goes back to 1. A file gone from its stored path but found under its name in the
  // project's audio folder (a moved project) is opened there. The switches' lamps and pictures
  // show the switches as loaded.
  void Load(TCustomIniFile& project, bool loadScale) override;
  void Store(TCustomIniFile& project) override;
  void ForgetFile() override;
  std::string MissingFile() const override;
  // The fader and the controls panel work only while a file is open, whatever its length;
  // the activity lamp is red while armed, green while playing.
  void updatect() override;
  // Keeps the undo copy: a take stopped or refused before its first block changed nothing.
  bool StartRecord() override;
  // Drops the undo copy: the take may write over what it would put back.
  void TakeAppended() override;
  // Commits the recording's header and reopens the file where playback was.
  void StopRecord() override;
  // The record switch stays disabled while the track plays.
  void Start(bool paused, double seconds) override;
  // Leaves the automation write flags as they are: the next Start clears them.
  void Stop() override;
  void pause() override;
  void restore() override;
  void SetRec(bool on) override;
  void OpenFile(const std::string& fileName) override;
  std::string OpenFileName() const override;
  // Fader 0 (full) .. 100 (silence), clamped: the track never plays louder than its file.
  void SetVol(int position, bool moveFader) override;
  void SetPan(int value, bool moveKnob) override;

  // Editing in place. Each operation first takes the source scale's selection as the track's
  // own (none: the track's own as it is); the selection's bytes run from the first column's
  // time to the end of the last column's, inside the file. One undo copy per track.
  //
  // Saves the selection's bytes for Undo; with no byte to save there is nothing to undo. A copy
  // that cannot be written (a full disk) asks whether to go on without Undo; Clear, Delete and
  // the pastes (a plug-in's too) change nothing when the answer is No, and leave nothing to undo
  // when it is Yes.
  void addUndo() override;
  // The selection into the clip component, at the track's speed.
  void Copy(TWaveScale* source) override;
  // Overwrites the file from the source's cursor with the clip's audio, padding the file with
  // silence up to the cursor and extending it as needed; the cursor moves to the paste's end.
  // A paste that would write nothing changes nothing, also not the undo copy; one that would
  // make the data longer than a WAV file can be, or than the disk has room for, is refused
  // with a message.
  void Paste(TWaveScale* source) override;
  // As Copy and Paste, through the system clipboard ("SVWAV"). Both need the clip component.
  void clipCopy(TWaveScale* source) override;
  void clipPaste(TWaveScale* source) override;
  // Puts the file back as it was before the last edit, its length included.
  void Undo() override;
  // Silence (128 in 8-bit files, 0 otherwise) over the selection.
  void Clear(TWaveScale* source) override;
  // Takes the selection out of the file.
  void Delete(TWaveScale* source) override;

  TDXSound* DXSound = nullptr;
  tAudioPlayer* APLayer = nullptr;
  double rate = 1.0;
  // The source OnFillBuf reads; nothing here sets it.
  TSoundCaptureStream* capStream = nullptr;

protected:
  void FormCreate() override;
  // Arms or disarms with the button, then reports RecordArmed or RecordDisarmed.
  void btrecClick(TObject* Sender) override;
  // The wave track's creation handler runs inside the window's creation, before placing.
  CreateStep FormCreateStep() const override { return CreateStep::BeforePlacing; }
  // Opens the file in the player afresh, with the fader, knob and speed the track shows.
  void OpenPlayer(const std::string& fileName);
  // The undo copy belongs to the file it was taken from.
  void DiscardUndo();

private:
  // The wave track's own hints, skins, border and colours over the strip's.
  void ApplyLayout();
  std::string DefaultTrackFile();
  TCustomWaveStream& Wave() const;
  // Whether the player holds that file open.
  bool Holds(const std::string& fileName) const;
  // Closes the player's file, reporting a header that could not be finished.
  void ClosePlayer();
  // A stored path that is gone, found again by its name in the project's audio folder.
  std::string Relocated(const std::string& fileName) const;
  struct ByteRange {
    int64_t start = 0;
    int64_t end = 0;
  };
  void TakeSelection(TWaveScale* source);
  ByteRange SelectionBytes();
  // The undo copy of length bytes from start, for an edit of a file that was size bytes long.
  // False when it cannot be written and the user does not go on without it.
  bool SaveUndo(int64_t start, int64_t length, int64_t size);
  // The undo copy of the selection, as SaveUndo; false without a file.
  bool UndoSelection();
  // Asks, saying why the copy cannot be kept; false without an application to ask through.
  bool GoOnWithoutUndo(const std::string& reason) const;
  // Keeps saved as the undo copy of length bytes from start, in place of the earlier one.
  void KeepUndo(int64_t start, int64_t length, int64_t size, std::unique_ptr<TStream> saved);
  static std::unique_ptr<TStream> UndoStore(const std::string& audioFile);
  // The paste steps shared by the clip and the clipboard: measure answers the bytes the paste
  // will take in the file's format, write writes them at the stream's position, and refuse
  // lets go of what measure took when nothing is written.
  void PasteFrom(TWaveScale* source, const std::function<int64_t(const TWaveFormat&)>& measure,
                 const std::function<void(const TWaveFormat&, TStream&)>& write,
                 const std::function<void()>& refuse);
  // Whether the data may grow from size to end: a WAV file's data stays under 2 GiB, and the
  // growth must fit on the file's disk. Says why not.
  bool RoomFor(int64_t size, int64_t end);
  // The player starts every file afresh; the controls go on showing these.
  void ApplySettings();
  void Report(const std::string& message) const;

  // The data size before the edit that the undo copy belongs to, and after it: Undo cuts the
  // file back only while nothing else has changed its length since.
  int64_t undoSize = -1;
  int64_t undoEditedSize = -1;
  // Undo puts the saved bytes back in (after a delete) rather than over.
  bool undoReinserts = false;
};
