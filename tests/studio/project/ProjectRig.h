/*
 * Builds the rig for project-command tests. SectionStrip stands in for each track and writes and
 * reads its own section, and SectionMaker creates those strips for the studio. FakeProjectWindow
 * records what the commands do to the window. ProjectRig wires them with a real timeline and fakes
 * into a started StudioController and ProjectCommands. ProjectTest swaps the file-dialog and
 * message-box hooks for each test, answering with `answer` and `boxAnswer` and recording requests
 * and texts. Members are constructed in declaration order, and later members take references to
 * earlier ones.
 */
#pragma once
#include "tests/support/TempDir.h"
#include "platform/ui/FileDialog.h"
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio/VWScale.h"
#include "library/MZDesign.h"
#include "library/cpot.h"
#include "library/potvert.h"
#include "platform/core/IniFile.h"
#include "platform/core/ScopeGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/OpenDialog.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SaveDialog.h"
#include "studio/forms/MainTimeline.h"
#include "studio/core/ProjectCommands.h"
#include "studio/tracks/track.h"
#include "tests/studio/core/StudioFakes.h"

// A strip that keeps a wave track's section as the project file lays it out: FNAME, VOLUME,
// PAN, CAPTION and its columns; the video's strip writes "ORIGINAL" and does not read it back.
// Every reset, load and arming lands in the shared log, so tests see the order.
class SectionStrip : public Tbtrack {
public:
  using Tbtrack::Tbtrack;
  using Tbtrack::TrackEvent;
  std::string file;
  bool video = false;
  // Set by SectionMaker to the rig's log; while null, Note records nothing.
  std::vector<std::string>* log = nullptr;

  TrackKind Kind() const override { return video ? TrackKind::Video : TrackKind::Wave; }
  std::string Trackname() override { return video ? "ORIGIN_TRACK" : Tbtrack::Trackname(); }
  bool prepared() override { return true; }
  std::optional<TrackAudio> WaveAudio() const override { return TrackAudio{2, 16, 44100, 1, 4}; }
  void reset() override {
    Note("reset " + std::to_string(TrackNumber()));
    Tbtrack::reset();
  }
  void ForgetFile() override { file.clear(); }
  std::string MissingFile() const override { return missing; }
  std::string missing;
  void SetRec(bool on) override {
    // Only a strip that was armed logs its disarming.
    if (!on && RecDown()) Note("disarm " + std::to_string(TrackNumber()));
    btrec->setDown(on);
  }
  void Store(TCustomIniFile& ini) override {
    std::string s = Trackname();
    ini.WriteString(s, "FNAME", file);
    ini.WriteInteger(s, "VOLUME", tvol->Position());
    ini.WriteInteger(s, "PAN", tpan->Position());
    // The video strip always writes ORIGINAL, and Load never reads its caption back.
    ini.WriteString(s, "CAPTION", video ? "ORIGINAL" : CaptionText());
    // The scale adds its own column keys to the same section.
    wsc->store(ini, s);
  }
  void Load(TCustomIniFile& ini, bool) override {
    Note("load " + std::to_string(TrackNumber()));
    std::string s = Trackname();
    file = ini.ReadString(s, "FNAME", "");
    if (!video) SetCaptionText(ini.ReadString(s, "CAPTION", ""));
    wsc->load(ini, s);
    // A missing VOLUME or PAN key defaults to the pot's current position, leaving it as it was.
    SetVol(ini.ReadInteger(s, "VOLUME", tvol->Position()), true);
    // PAN holds the pot position and is divided by 1.4 with rounding before SetPan, e.g. -52 / 1.4
    // ≈ -37.1 → SetPan(-37).
    SetPan(static_cast<int>(std::nearbyint(ini.ReadInteger(s, "PAN", tpan->Position()) / 1.4)), true);
  }

private:
  void Note(const std::string& what) {
    if (log) log->push_back(what);
  }
};

struct SectionMaker : ITrackMaker {
  explicit SectionMaker(TPanel& panel, std::vector<std::string>& log) : panel_(panel), log_(log) {}
  ITrack* MakeTrack(TrackType type, int number) override {
    auto* strip = Tbtrack::Create<SectionStrip>(&panel_, nullptr, clBlack, number);
    // Every strip shares the maker's log; only TrackType::Video marks a strip as the video one.
    strip->video = type == TrackType::Video;
    strip->log = &log_;
    return strip;
  }
  TPanel& panel_;
  std::vector<std::string>& log_;
};

struct FakeProjectWindow : IProjectWindow {
  std::string caption = "Sonavox";
  std::vector<std::string> inputs{"Line in", "Microphone", "Monitor"};
  int input = -1;
  bool videoArea = true;
  std::string videoName;
  int focused = 0;
  void SetWindowCaption(const std::string& text) override { caption = text; }
  int ChosenInput() const override { return input; }
  void ChooseInput(int index) override {
    // Any index outside the list is stored as -1, so an input that is not listed leaves none
    // chosen.
    input = index >= 0 && index < static_cast<int>(inputs.size()) ? index : -1;
  }
  std::vector<std::string> ListedInputs() const override { return inputs; }
  void ShowVideoArea(bool visible) override { videoArea = visible; }
  void SetVideoName(const std::string& name) override { videoName = name; }
  void FocusTimeline() override { ++focused; }
};

// The project commands over a started studio with real strips and a real main timeline.
struct ProjectRig {
  std::vector<std::string> log;
  TPanel mixer{nullptr};
  TVWScale scale{nullptr};
  // The timeline takes the scale by reference, so the scale must be declared first.
  MainTimeline timeline{scale};
  SectionMaker maker{mixer, log};
  FakeList list;
  FakePanel panel;
  FakeClock clock;
  FakeVideo video;
  FakeMeter meter;
  FakeProjectWindow window;
  FakeInputs inputs;
  std::vector<std::string> statuses;
  TSaveDialog saveprj{nullptr};
  TOpenDialog Openprj{nullptr};
  TOpenDialog openv{nullptr};
  std::vector<std::pair<std::string, int>> lengthAsked;
  // Returned by the length callback, which also records each request in lengthAsked; NewProject
  // sets it to the length it wants.
  int lengthAnswer = kNewProjectLengthMs;
  // The studio takes maker, timeline, list, panel and clock by reference, all declared above it.
  StudioController studio{{maker, timeline, list, panel, clock}, {}, "/nonexistent/settings.ini"};
  ProjectCommands project{{studio, scale, video, window, inputs},
                          {saveprj, Openprj, openv, [this](const std::string& name, int ms) {
                             lengthAsked.emplace_back(name, ms);
                             return lengthAnswer;
                           }}};

  ProjectRig() {
    scale.setres(20);
    // The studio starts with the same input names the fake window lists.
    inputs.names = window.inputs;
    studio.Start(inputs);
    studio.SetVideo(&video);
    studio.SetLevelMeter(&meter);
    // Recording preparation and status lines go to the rig's log and statuses for tests to
    // inspect.
    studio.Commands().prepareRec = [this] { log.push_back("prepareRec"); };
    studio.Commands().showStatus = [this](const std::string& text) { statuses.push_back(text); };
  }
  // projectname is global; clearing it keeps one rig's project from reaching the next.
  ~ProjectRig() { projectname.clear(); }

  // Rows count from 0, so Strip(0) keeps the TRACK_1 section.
  SectionStrip& Strip(int row) { return *dynamic_cast<SectionStrip*>(studio.Track(row)); }
};

// Answers file dialogs (with `answer`, noting each request) and message boxes (noting each
// text) for one test, and puts the real ones back after.
class ProjectTest : public testing::Test {
protected:
  void TearDown() override { projectname.clear(); }
  // Every later file dialog answers with this name.
  void Choose(const std::string& fileName) { answer = {true, fileName, 1}; }
  // The rig's project saved from start-up as a new sound project of the given length.
  void NewProject(ProjectRig& rig, const std::string& fileName, int ms) {
    Choose(fileName);
    rig.lengthAnswer = ms;
    // newprj takes its path from the hooked dialog and its length from the callback; the file
    // exists afterwards.
    rig.project.newprj();
  }

  TempDir dir;
  TFileDialogAnswer answer;
  int boxAnswer = IDOK;
  std::vector<TFileDialogRequest> requests;
  std::vector<std::string> messages;

private:
  // Swaps the global hook for this lambda while the fixture lives, and puts the earlier one back
  // after.
  ScopedValue<TFileDialogHook> dialogs_{FileDialogHook, [this](const TFileDialogRequest& request) {
                                          requests.push_back(request);
                                          return answer;
                                        }};
  ScopedValue<TMessageBoxHook> boxes_{Application->MessageBoxHook,
                                      [this](const std::string& text, const std::string&, uint32_t) {
                                        messages.push_back(text);
                                        return boxAnswer;
                                      }};
};
