/*
 * Fakes for every interface that StudioController uses, plus StudioRig, which wires them into a
 * started controller. Each fake keeps what it was asked in plain fields or call lists that tests
 * can read. Fakes given a Journal also append to one shared ordered log, so tests can check the
 * order of calls across fakes. Hooks such as onMake, onSetTrack, onOpenFile and onStopRecord let a
 * test change a fake's answer at the moment it is used. StudioRig sends the controller's commands
 * into its own log and hands tracks back by row.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Numbers.h"
#include "studio/core/StudioController.h"

// Where the fakes that take part in the transport write what they are asked, in order.
using Journal = std::vector<std::string>;
// A null journal drops the entry, so a fake that was never given a journal logs only to its own
// lists.
inline void Note(Journal* journal, const std::string& entry) {
  if (journal) journal->push_back(entry);
}

// Tracks, timeline, list, panel, clock, video and meter that record what the studio asks.
struct FakeTrack : ITrack {
  Journal* journal = nullptr;
  bool hasFile = false;  // prepareRec's answer
  // Backing store for getrec and setrec. A column that was never set reads as 100.
  std::map<int, uint32_t> columns;
  int number = 0;
  TrackKind kind = TrackKind::Wave;
  std::string caption;
  // The answers to the caption lamp, active, PlayDown, RecDown and IsPlaying. Tests set them
  // directly.
  bool lit = false, open = false, play = false, rec = false, playingNow = false;
  bool isPrepared = false;
  std::optional<TrackAudio> audio;
  double position = 0;
  // Set by the studio. Send calls it without a check, so a test may only send to a track the
  // studio has already hooked; an empty std::function would throw std::bad_function_call.
  TrackEventHandler handler;
  std::vector<int> synced;
  std::vector<double> moves;  // setMMPos
  std::vector<bool> recs;     // SetRec

  int TrackNumber() const override { return number; }
  TrackKind Kind() const override { return kind; }
  std::string CaptionText() const override { return caption; }
  void SetCaptionText(const std::string& text) override { caption = text; }
  void SetCaptionLit(bool on) override { lit = on; }
  bool active() const override { return open; }
  bool PlayDown() const override { return play; }
  void SetPlayDown(bool down) override { play = down; }
  bool RecDown() const override { return rec; }
  bool IsPlaying() const override { return playingNow; }
  std::optional<TrackAudio> WaveAudio() const override { return audio; }
  void SetTrackEvent(TrackEventHandler h) override { handler = std::move(h); }
  bool prepared() override { return isPrepared; }
  void sync(int column) override { synced.push_back(column); }
  double getMMPos() override { return position; }
  // Each move is stored as seconds in moves, and also in the journal and in edits, with the number
  // trimmed by Num.
  void setMMPos(double seconds) override {
    moves.push_back(seconds);
    Say("setMMPos " + Num(seconds));
    Edit("setMMPos " + Num(seconds));
  }
  // Also sets rec, so RecDown and RecordButtonClick see the new state.
  void SetRec(bool on) override {
    recs.push_back(on);
    rec = on;
  }
  // Sends RecordArmed when rec is set and RecordDisarmed otherwise, so the studio hears back the
  // state the button now shows.
  void RecordButtonClick() override {
    Send(rec ? TrackEventCode::RecordArmed : TrackEventCode::RecordDisarmed);
  }
  // What opening a file does: by default nothing opens.
  std::function<void(FakeTrack&, const std::string&)> onSetTrack;
  // OpenFileName answers this. Nothing here sets it, so a test that needs a name must set it, for
  // example in onOpenFile.
  std::string openFile;
  void setTrack(const std::string& fileName) override {
    if (onSetTrack) onSetTrack(*this, fileName);
  }
  std::function<void(FakeTrack&, const std::string&)> onOpenFile;
  void OpenFile(const std::string& fileName) override {
    if (onOpenFile) onOpenFile(*this, fileName);
  }
  std::string OpenFileName() const override { return openFile; }
  TWaveScale* Scale() const override { return nullptr; }
  void Load(TCustomIniFile&, bool) override {}
  void Store(TCustomIniFile&) override {}
  void reset() override {}
  void SetColumns(int) override {}
  void ShowStrip(bool) override {}
  void updateTrack() override {}
  bool IsRecording() const override { return false; }
  void Start(bool paused, double seconds) override {
    Say("Start " + std::string(paused ? "paused " : "") + Num(seconds));
  }
  void Stop() override {
    Say("Stop");
    Edit("Stop");
  }
  void pause() override { Say("pause"); }
  void restore() override { Say("restore"); }
  void setrate(double speed) override { Say("rate " + Num(speed)); }
  void SetArmEnabled(bool) override {}
  void SetStripEnabled(bool) override {}
  void clipCopy(TWaveScale*) override { Edit("clipCopy"); }
  void clipPaste(TWaveScale*) override { Edit("clipPaste"); }
  void Clear(TWaveScale*) override { Edit("Clear"); }
  void Undo() override { Edit("Undo"); }
  // HasUndo's answer. Undo itself only lists the call.
  bool undo = false;
  bool HasUndo() const override { return undo; }
  bool refuseTake = false;    // StartRecord answers false
  std::string padFailure;     // prepareRec raises it
  std::string commitFailure;  // StopRecord raises it
  // The attempt is always logged; only refuseTake makes it fail.
  bool StartRecord() override {
    Say("StartRecord");
    return !refuseTake;
  }
  // Logs before it can throw, so the journal shows the attempt even when padFailure makes it fail.
  // Without a failure it answers hasFile.
  bool prepareRec(double seconds) override {
    Say("prepareRec " + Num(seconds));
    if (!padFailure.empty()) throw std::runtime_error(padFailure);
    return hasFile;
  }
  std::function<void(FakeTrack&)> onStopRecord;
  // Throws before onStopRecord, so a failing commit never runs the test's hook.
  void StopRecord() override {
    Say("StopRecord");
    if (!commitFailure.empty()) throw std::runtime_error(commitFailure);
    if (onStopRecord) onStopRecord(*this);
  }
  uint32_t getrec(int column) const override { return columns.count(column) ? columns.at(column) : 100; }
  void setrec(int column, uint32_t value) override { columns[column] = value; }
  // Journal entries start with T and the track number, for example "T3 Stop".
  void Say(const std::string& what) { Note(journal, "T" + std::to_string(number) + " " + what); }
  // Shortest decimal text of a value. std::to_string gives six decimals, then the trailing zeros
  // and a bare point are cut: 2.5 gives 2.5, 3.0 gives 3 and 0.0 gives 0. Values below a millionth
  // come out as 0.
  static std::string Num(double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
  }
  void SetClip(Tmurvane* c) override { clip = c; }
  void Copy(TWaveScale*) override {}
  void Paste(TWaveScale*) override {}
  Tmurvane* clip = nullptr;
  // Calls the studio's handler with this track as the sender, as a real strip would.
  void Send(TrackEventCode code) { handler(this, code); }

  // The editing commands' calls, in order; the knob and fader as positions.
  std::vector<std::string> edits;
  void Edit(const std::string& what) { edits.push_back(what); }
  int knob = 0, fader = 0;
  void setsel(int first, int last) override {
    Edit("setsel " + std::to_string(first) + " " + std::to_string(last));
  }
  void playsel(bool loop) override { Edit(loop ? "playsel loop" : "playsel"); }
  void setlooped(bool flag) override { Edit(flag ? "setlooped on" : "setlooped off"); }
  void writeMix(int column, bool volume, bool pan) override {
    Edit("writeMix " + std::to_string(column) + (volume ? " vol" : "") + (pan ? " pan" : ""));
  }
  void Interpolate(int first, int last, bool volume, bool pan) override {
    Edit("Interpolate " + std::to_string(first) + " " + std::to_string(last) + (volume ? " vol" : "") +
         (pan ? " pan" : ""));
  }
  int PanKnob() const override { return knob; }
  void TurnPanKnob(int turned) override { knob = turned; }
  int VolumeFader() const override { return fader; }
  void MoveVolumeFader(int moved) override { fader = moved; }
};

struct FakeMaker : ITrackMaker {
  std::vector<std::unique_ptr<FakeTrack>> made;
  std::vector<ITrack*> freed;
  // Called with every track made, before the maker answers it.
  std::function<void(FakeTrack&)> onMake;
  // Records the pointer only. The track stays owned by made, so freed pointers can still be
  // compared and read.
  void FreeTrack(ITrack* track) override { freed.push_back(track); }
  ITrack* MakeTrack(TrackType type, int number) override {
    auto track = std::make_unique<FakeTrack>();
    track->number = number;
    // Maps the maker's type onto a kind. Mixdown and any type not named here become Wave.
    track->kind = type == TrackType::Video   ? TrackKind::Video
                  : type == TrackType::Audio ? TrackKind::Audio
                  : type == TrackType::Bare  ? TrackKind::Base
                                             : TrackKind::Wave;
    made.push_back(std::move(track));
    // Runs after the track is stored and before the studio gets it, so the hook can change the
    // track's answers from the start.
    if (onMake) onMake(*made.back());
    return made.back().get();
  }
};

struct FakeTimeline : ITimeline {
  int perSecond = 20;
  int cursor = 0;
  int length = 1000;
  int selStop = -1;  // -1: no selection
  ITrack* shown = nullptr;
  std::vector<std::pair<int, bool>> positions;  // SetPosition
  std::vector<std::pair<int, int>> drawn;

  // Seconds to columns at perSecond, rounded to nearest by llrint (ties go to even in the default
  // rounding mode). At 20 per second, 2.5 s is column 50.
  int mmToPos(double seconds) const override { return static_cast<int>(Round(perSecond * seconds)); }
  // The inverse without rounding: column 50 is 2.5 s.
  double CursorSeconds() const override { return static_cast<double>(cursor) / perSecond; }
  // Moves the cursor without a record; SetPosition also lists the column and the notify flag.
  void SetPos(int column) override { cursor = column; }
  void SetPosition(int column, bool notify) override {
    cursor = column;
    positions.emplace_back(column, notify);
  }
  void drawitems(int first, int last) override { drawn.emplace_back(first, last); }
  // Both ends start at -1, so issel is false until setSel makes them differ.
  int selStart = -1;  // the two stored ends, in the order they were set
  bool issel() const override { return selStart != selStop; }
  // Ends are reported in order, whichever end was set first.
  int SelStart() const override { return std::min(selStart, selStop); }
  int SelStop() const override { return std::max(selStart, selStop); }
  int getLen() const override { return length; }
  int shows = 0;  // ShowTrackScale
  void ShowTrackScale(ITrack* track) override {
    shown = track;
    ++shows;
  }
  int Position() const override { return cursor; }
  int resolution() const override { return perSecond; }
  bool selLocked = false;
  // Index 1 sets selStart and any other index sets selStop. The column is clamped to 0..length-1,
  // so 1200 on a 1000-column timeline becomes 999. Nothing changes while the selection is locked.
  void setSel(int index, int column) override {
    if (selLocked) return;
    (index == 1 ? selStart : selStop) = std::min(std::max(column, 0), length - 1);
  }
  int updates = 0;  // updatesel
  void updatesel() override {
    ++updates;
    // Also stores the ends in order, so later reads of selStart and selStop agree with SelStart
    // and SelStop.
    if (selStop < selStart) std::swap(selStart, selStop);
  }
  void lockSel(bool locked) override { selLocked = locked; }
  std::map<int, std::string> marks;
  int getMark(int column) const override {
    // A column with non-empty text reads as 101, above the 99 that PrevMark and NextMark look for.
    // Empty text counts as no mark.
    return marks.count(column) && !marks.at(column).empty() ? 101 : 0;
  }
  void SetMark(int column, const std::string& text) override { marks[column] = text; }
  int PrevMark() const override {
    // Searches left from the column before the cursor. Column 0 is answered whether or not it is
    // marked, and a cursor at 0 gives -1.
    int c = cursor - 1;
    while (c >= 1 && getMark(c) <= 99) --c;
    return c;
  }
  int NextMark() const override {
    // Searches right; with no mark ahead it answers length, one past the last column.
    int c = cursor + 1;
    while (c < length && getMark(c) <= 99) ++c;
    return c;
  }
  int pixels = 2;
  int step() const override { return pixels; }
  void setStep(int p) override { pixels = p; }
  bool viewMix = false;
  int repaints = 0;
  // Switching the mix view also counts as a repaint.
  void SetViewMix(bool on) override {
    viewMix = on;
    ++repaints;
  }
  void Repaint() override { ++repaints; }
  TWaveScale* EditScale() override { return nullptr; }
  static int64_t Round(double v) { return std::llrint(v); }
};

struct FakeList : ITrackListView {
  std::vector<std::string> rows;
  std::map<int, bool> checks;
  int current = -1;
  int repaints = 0;
  void ClearRows() override { rows.clear(); }
  void AddRow(const std::string& text) override { rows.push_back(text); }
  // Reads with count and at, so asking about a row never adds it to checks; tests rely on checks
  // staying empty.
  bool RowChecked(int row) const override { return checks.count(row) && checks.at(row); }
  void SetRowChecked(int row, bool checked) override { checks[row] = checked; }
  int CurrentRow() const override { return current; }
  void SetCurrentRow(int row) override { current = row; }
  void RepaintRows() override { ++repaints; }
};

struct FakePanel : IRecorderPanel {
  // Only fields the studio has set appear here. StudioRig::Text makes a missing field read as
  // empty.
  std::map<RecorderText, std::string> texts;
  bool recVisible = false;
  std::vector<std::string> inputs;
  void SetText(RecorderText field, const std::string& text) override { texts[field] = text; }
  bool RecLabelVisible() const override { return recVisible; }
  void SetRecLabelVisible(bool visible) override { recVisible = visible; }
  void SetInputs(const std::vector<std::string>& names) override { inputs = names; }
};

struct FakeClock : ISteadyClock {
  // Time stands still at 1000 until a test changes now.
  double now = 1000;
  double Now() override { return now; }
};

// A video that runs only when told: position and rate are set by the test; every call that
// changes the video is logged.
struct FakeVideo : IVideo {
  int64_t length = 0, position = 0;
  bool sound = false, running = false;
  double rate = 1.0;
  int volume = 0, balance = 0;
  std::string opened;
  std::vector<std::string> calls;
  Journal* journal = nullptr;
  double rateStep = 0;  // > 0: the rates the video takes are multiples of it
  void open(const std::string& path) override {
    opened = path;
    calls.push_back("open " + path);
  }
  void Play() override {
    running = true;
    calls.push_back("Play");
    Note(journal, "video Play");
  }
  void pause() override {
    running = false;
    calls.push_back("pause");
    Note(journal, "video pause");
  }
  void stop() override {
    running = false;
    calls.push_back("stop");
    Note(journal, "video stop");
  }
  int64_t getlen() override { return length; }
  int64_t fpos() override { return position; }
  // The call is always listed. A running video ignores the position, and only a stopped or paused
  // one moves and writes to the journal. startSeek follows the same rule.
  void setPos(int ms) override {
    calls.push_back("setPos " + std::to_string(ms));
    if (running) return;
    position = ms;
    Note(journal, "video setPos " + std::to_string(ms));
  }
  void startSeek(int ms) override {
    calls.push_back("startSeek " + std::to_string(ms));
    if (running) return;
    position = ms;
    Note(journal, "video startSeek " + std::to_string(ms));
  }
  // While cueing, the picture lands only when the test says so (Land).
  bool cueing = false;
  std::function<void()> waiting;
  // Runs the continuation at once unless cueing. While cueing, it keeps only the latest
  // continuation and drops any earlier one.
  void whenCued(std::function<void()> then) override {
    if (cueing)
      waiting = std::move(then);
    else
      then();
  }
  void Land() {
    cueing = false;
    // Clears waiting before the call, so the continuation can queue another without losing it.
    if (waiting) std::exchange(waiting, nullptr)();
  }
  double setRate(double r) override {
    calls.push_back("setRate " + std::to_string(r));
    // With rateStep 0.25, a request of 1.1 becomes 1.0; the caller gets the rate that was actually
    // taken.
    if (rateStep > 0) r = std::round(r / rateStep) * rateStep;
    rate = r;
    Note(journal, "video rate " + FakeTrack::Num(r));
    return rate;
  }
  void setVolume(int v) override { volume = v; }
  void setPan(int b) override { balance = b; }
  bool issound() override { return sound; }
};

struct FakeMeter : ILevelMeter, IPeakDisplay {
  std::vector<std::string> calls;
  Journal* journal = nullptr;
  double speed = 1;
  int baseRate = 44100;
  bool failCapture = false;
  // As the real meter: start makes a capture stream, which a new format or stream frees;
  // startcapture runs only a stream there is.
  bool hasStream = false, capturing = false;
  bool Capturing() const override { return capturing; }
  // Switching recording drops both stream and capture, so the meter must be started again.
  void Recording(bool on, ITrack* t) override {
    hasStream = capturing = false;
    Note(journal, std::string("meter Recording ") + (on ? "on " : "off ") +
                      (t ? std::to_string(t->TrackNumber()) : "none"));
  }
  void Run(bool on) override { Note(journal, std::string("meter Run ") + (on ? "on" : "off")); }
  void setSpeed(double s) override {
    speed = s;
    Note(journal, "meter speed " + FakeTrack::Num(s));
  }
  void startcapture() override {
    Note(journal, "meter startcapture");
    if (failCapture) throw std::runtime_error("capture refused");
    // Logs first. failCapture then throws; otherwise capture runs only if start has left a stream.
    capturing = hasStream;
  }
  void stopcapture() override {
    Note(journal, "meter stopcapture");
    capturing = false;
  }
  void Drain() override { Note(journal, "meter Drain"); }
  // Derived from baseRate and speed by RateAtSpeed, then truncated to int.
  int CaptureRate() const override { return static_cast<int>(RateAtSpeed(baseRate, speed)); }
  int draws = 0;
  bool failStart = false;
  // Fixed levels: channel 0 reads 7 and every other channel reads 9.
  int Level(int channel) override { return channel == 0 ? 7 : 9; }
  // Like setStream and stop, this frees the stream, leaving nothing to capture until start runs.
  void setFormat(const TrackAudio& f) override {
    hasStream = capturing = false;
    calls.push_back("format " + std::to_string(f.samplesPerSec));
  }
  void setStream(ITrack* t) override {
    hasStream = capturing = false;
    calls.push_back(t ? "stream " + std::to_string(t->TrackNumber()) : "stream none");
  }
  // Drops any stream before it can throw, so a failed start leaves no stream. A successful start
  // keeps a stream and captures only when metering.
  void start(bool metering) override {
    calls.push_back("start");
    Note(journal, std::string("meter start ") + (metering ? "run" : "held"));
    hasStream = capturing = false;
    if (failStart) throw std::runtime_error("no capture device");
    hasStream = true;
    capturing = metering;
  }
  void stop() override {
    hasStream = capturing = false;
    calls.push_back("stop");
    Note(journal, "meter stop");
  }
  void drawPeak(int left, int right) override {
    ++draws;
    lastLevels = {left, right};
  }
  // The levels of the last drawPeak; draws counts the calls.
  std::pair<int, int> lastLevels;
};

struct FakeInputs : IMixerInputs {
  std::vector<std::string> names;
  std::map<int, std::pair<uint32_t, uint32_t>> levels;
  std::vector<std::string> sets;  // "input left right"
  int selected = -1;              // the input recorded from
  bool fail = false;
  std::vector<std::string> InputNames() override {
    // Simulates the mixer being unreachable when the studio asks for input names.
    if (fail) throw std::runtime_error("no sound server");
    return names;
  }
  // Uses operator[], so an unset input reads as 0,0 and is added to levels.
  std::pair<uint32_t, uint32_t> GetVolume(int input) override { return levels[input]; }
  // Setting a level also makes that input the one recorded from, and lists the call.
  void SetVolume(int input, uint32_t left, uint32_t right) override {
    levels[input] = {left, right};
    selected = input;
    sets.push_back(std::to_string(input) + " " + std::to_string(left) + " " + std::to_string(right));
  }
  std::vector<int> selectedAsIs;  // the inputs made the recorded one without a level
  void SelectInput(int input) override {
    selected = input;
    selectedAsIs.push_back(input);
  }
  int monitor = -1;
  int StudioMonitor() override { return monitor; }
};

// A started studio over the fakes, with every command logged in order.
struct StudioRig {
  FakeMaker maker;
  FakeTimeline timeline;
  FakeList list;
  FakePanel panel;
  FakeClock clock;
  FakeVideo video;
  FakeMeter meter;
  std::vector<std::string> log;
  std::vector<bool> loop;     // the loop's timer started (true) or rested
  bool saves = true;          // what the save answers
  bool closeUnsaved = false;  // the answer to closing without saving
  // Declared last, so the fakes and the log it refers to are built before it and destroyed after
  // it.
  StudioController studio;

  // Tests that need a real settings file pass one. By default the rig points at a path under
  // /nonexistent.
  explicit StudioRig(std::string settingsFile = "/nonexistent/settings.ini")
      : studio({maker, timeline, list, panel, clock}, Commands(), std::move(settingsFile)) {
    // The inputs fake lives only for the Start call. Its names include one of 80 characters.
    FakeInputs inputs;
    inputs.names = {"Line in", std::string(80, 'x'), "Monitor of output"};
    studio.Start(inputs);
    // Video, meter and peak display are attached after Start; one FakeMeter serves as both level
    // meter and peak display.
    studio.SetVideo(&video);
    studio.SetLevelMeter(&meter);
    studio.SetPeakDisplay(&meter);
  }

  // Each command's lambda captures this, so the rig must stay at one address for as long as the
  // studio can call it.
  StudioCommands Commands() {
    StudioCommands c;
    c.stopTransport = [this] { log.push_back("stop"); };
    c.saveProject = [this] {
      log.push_back("save");
      // Logs the save, then gives the test's chosen outcome: saves for the save and closeUnsaved
      // for the close question.
      return saves;
    };
    c.closeUnsaved = [this] {
      log.push_back("close unsaved?");
      return closeUnsaved;
    };
    c.playSel = [this](bool on) { log.push_back(on ? "playSel on" : "playSel off"); };
    c.updateTools = [this] { log.push_back("tools"); };
    c.prepareRec = [this] { log.push_back("prepareRec"); };
    c.reportError = [this](const std::string& m) { log.push_back("error: " + m); };
    c.showStatus = [this](const std::string& m) { log.push_back("status: " + m); };
    c.runLoop = [this](bool run) { loop.push_back(run); };
    return c;
  }

  // Row i is the studio's track i, cast back to the FakeTrack that FakeMaker made. It holds only
  // for tracks that came from the maker.
  FakeTrack& Row(int i) { return *static_cast<FakeTrack*>(studio.Track(i)); }
  // operator[] makes a field the studio never set read as an empty string.
  std::string Text(RecorderText f) { return panel.texts[f]; }
};
