/*
 * Drives EditCommands (selection, edit, mark, zoom, automation and key commands) first over
 * StudioRig's fake studio of 1000 columns at 20 a second with a FakeEditView, then over real
 * strips under a real main timeline. The EditRig cases read back what the commands recorded on the
 * fake track, timeline, view and video, each table case on a fresh rig. The RealStrips cases read
 * the volume and pan bytes left in the selected strip's own column scale.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/studio/core/StudioFakes.h"
#include "audio/VWScale.h"
#include "library/cpot.h"
#include "library/potvert.h"
#include "platform/ui/Panel.h"
#include "studio/core/EditCommands.h"
#include "studio/forms/MainTimeline.h"
#include "studio/tracks/track.h"

namespace {

using Edits = std::vector<std::string>;

struct FakeEditView : IEditView {
  bool playSel = false, lockSel = false, viewMix = false, clipEmpty = true;
  std::string selText = "<none>";
  ToolStates tools;
  bool PlaySelDown() const override { return playSel; }
  void SetPlaySelDown(bool down) override { playSel = down; }
  bool LockSelDown() const override { return lockSel; }
  bool ViewMixDown() const override { return viewMix; }
  void SetSelectionText(const std::string& text) override { selText = text; }
  void ShowToolStates(const ToolStates& states) override { tools = states; }
  bool ClipEmpty() const override { return clipEmpty; }
};

// The editing commands over the fake studio: 1000 columns at 20 a second.
struct EditRig {
  StudioRig rig;
  FakeEditView view;
  // Declared after rig and view, so both are constructed before EditCommands takes them.
  EditCommands edit{rig.studio, rig.timeline, view};
  FakeTimeline& timeline = rig.timeline;

  // Selecting also clears the track's recorded edits, so a case sees only what the command under
  // test adds.
  FakeTrack& Select(int row) {
    rig.studio.selectTrack(rig.studio.Track(row));
    FakeTrack& track = rig.Row(row);
    track.edits.clear();
    return track;
  }
  // The loop applies automation at the column under the video's position.
  void LastApplied(int column) {
    // The video is made long enough to hold the position; at 20 columns a second, column 7 lies at
    // 7 * 1000 / 20 = 350 ms.
    rig.video.length = 1000000;
    rig.video.position = column * 1000 / timeline.perSecond;
    rig.studio.mmtTimer();
    ASSERT_EQ(rig.studio.LastAppliedColumn(), column);
    rig.video.calls.clear();
  }
};

TEST(EditCommands, SelectionButtonsOrderMoveAndHandTheSelectionToTheTrack) {
  using Click = void (EditCommands::*)();
  const Click startDown = &EditCommands::SpinButton1DownClick, startUp = &EditCommands::SpinButton1UpClick,
              endDown = &EditCommands::SpinButton3DownClick, endUp = &EditCommands::SpinButton3UpClick;
  struct Case {
    Click click;
    int first, second;  // stored ends before
    int cursor;
    int start, end;
    const char* text;
  } cases[] = {
      {startDown, -1, -1, 10, 9, 10, "00:00.1"}, {startUp, -1, -1, 10, 10, 10, "00:00.0"},
      {endUp, -1, -1, 10, 10, 11, "00:00.1"},    {endDown, -1, -1, 10, 10, 10, "00:00.0"},
      {startDown, 20, 5, 0, 4, 20, "00:00.16"},  {endDown, 20, 5, 0, 5, 19, "00:00.14"},
      {startDown, 0, 3, 7, 0, 3, "00:00.3"},     {endUp, 0, 29, 0, 0, 30, "00:01.10"},
      {endUp, 990, 999, 0, 990, 999, "00:00.9"}, {startUp, 7, 7, 0, 7, 7, "00:00.0"},
  };
  // Ends are ordered before a button moves one, and an unset pair (-1) starts at the cursor: 20,5
  // becomes 5..20 and start down gives 4..20, 16 columns shown as 00:00.16; end up on 0..29 gives
  // 30 columns, 00:01.10. The end stops at 999, and a start already at the end stays there.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << "," << c.second << " cursor " << c.cursor);
    EditRig r;
    FakeTrack& track = r.Select(2);
    r.timeline.selStart = c.first;
    r.timeline.selStop = c.second;
    r.timeline.cursor = c.cursor;
    (r.edit.*c.click)();
    EXPECT_EQ(r.timeline.SelStart(), c.start);
    EXPECT_EQ(r.timeline.SelStop(), c.end);
    EXPECT_EQ(r.timeline.cursor, c.start);
    // The track gets its position in seconds first, start / 20 (4 columns is 0.2 s), then the
    // ordered selection.
    EXPECT_EQ(track.edits, (Edits{"setMMPos " + FakeTrack::Num(c.start / 20.0),
                                  "setsel " + std::to_string(c.start) + " " + std::to_string(c.end)}));
    EXPECT_EQ(r.view.selText, c.text);
    // Each column is 1000 / 20 = 50 ms of video, so a start of 4 seeks to 200.
    EXPECT_EQ(r.rig.video.calls, Edits{"startSeek " + std::to_string(c.start * 50)});
  }
}

// Kind 2 only positions the selected track (column 40 at 20 a second is 2 s), and kind 3 also
// hands it the stored ends 25,5 as 5..25. While playing, or with no track selected, the track gets
// nothing, yet the video still seeks. All rows sync unless the column is the one last applied, 7.
TEST(EditCommands, TimelineChangeSeeksPositionsAndSyncsUnlessTheColumnWasApplied) {
  struct Case {
    bool selected, playing;
    int column, kind;
    Edits edits;  // of the selected track
    bool synced;
  } cases[] = {
      {true, false, 40, 2, {"setMMPos 2"}, true},
      {true, false, 40, 3, {"setMMPos 2", "setsel 5 25"}, true},
      {true, false, 7, 3, {"setMMPos 0.35", "setsel 5 25"}, false},
      {true, true, 40, 3, {}, true},
      {false, false, 40, 3, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.column << " kind " << c.kind << (c.playing ? " playing" : ""));
    EditRig r;
    FakeTrack& track = c.selected ? r.Select(4) : r.rig.Row(4);
    r.LastApplied(7);
    r.rig.studio.SetTransport({c.playing, false, false});
    r.timeline.selStart = 25;
    r.timeline.selStop = 5;
    r.timeline.cursor = c.column;
    for (int row = 0; row < 9; ++row) r.rig.Row(row).synced.clear();
    r.edit.wscChange(c.column, c.kind);
    EXPECT_EQ(r.rig.video.calls, Edits{"startSeek " + std::to_string(c.column * 50)});
    EXPECT_EQ(track.edits, c.edits);
    EXPECT_EQ(r.view.selText, c.edits.size() == 2 ? "00:01.0" : "<none>");
    for (int row = 0; row < 9; ++row)
      EXPECT_EQ(r.rig.Row(row).synced, c.synced ? std::vector<int>{c.column} : std::vector<int>{}) << row;
    EXPECT_EQ(r.rig.studio.LastAppliedColumn(), 7);
  }
}

// At 80 columns a second, column 1 is 12.5 ms and column 3 is 37.5 ms; halves round to the even
// neighbour, giving 12 and 38.
TEST(EditCommands, TheSeekRoundsHalfMillisecondsToEven) {
  EditRig r;
  r.timeline.perSecond = 80;
  for (int column : {1, 3}) r.edit.wscChange(column, 2);
  EXPECT_EQ(r.rig.video.calls, (Edits{"startSeek 12", "startSeek 38"}));
}

// Paste and silence end selection playback before they touch the file; every command then shows
// the track's scale again.
TEST(EditCommands, EditingCommandsOnTheSelectedTrack) {
  struct Case {
    const char* name;
    std::function<void(EditCommands&)> click;
    bool undo;
    Edits edits;
    bool playSelAfter;
  } cases[] = {
      {"copy", [](EditCommands& e) { e.btcopyClick(); }, false, {"clipCopy"}, true},
      {"paste",
       [](EditCommands& e) { e.btpasteClick(); },
       false,
       {"Stop", "setlooped off", "setMMPos 1.5", "clipPaste"},
       false},
      {"silence",
       [](EditCommands& e) { e.btToolsClick(); },
       false,
       {"Stop", "setlooped off", "Clear"},
       false},
      {"undo", [](EditCommands& e) { e.btUndoClick(); }, true, {"Undo"}, true},
      {"nothing to undo", [](EditCommands& e) { e.btUndoClick(); }, false, {}, true},
  };
  // Each command runs first with no track selected, where nothing is shown, then with row 1
  // selected and selection playback down. Paste and silence stop and unloop the track before their
  // edit and lift the play-selection button; paste positions the track at cursor 30 / 20 = 1.5 s
  // before clipPaste.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditRig r;
    r.timeline.cursor = 30;
    c.click(r.edit);
    EXPECT_EQ(r.timeline.shows, 0) << "no selected track: nothing happens";

    FakeTrack& track = r.Select(1);
    track.undo = c.undo;
    r.view.playSel = true;
    r.timeline.shown = nullptr;
    const int shows = r.timeline.shows;
    c.click(r.edit);
    EXPECT_EQ(track.edits, c.edits);
    EXPECT_EQ(r.view.playSel, c.playSelAfter);
    EXPECT_EQ(r.timeline.shown, &track);
    EXPECT_EQ(r.timeline.shows, shows + 1);
  }
}

// A second PlaySel(true) adds no second start, and PlaySel(false) stops and unloops;
// btplayselClick does the same by reading whether the view's button is down.
TEST(EditCommands, SelectionPlayback) {
  EditRig r;
  r.edit.PlaySel(true);
  EXPECT_FALSE(r.view.playSel) << "no selected track";
  FakeTrack& track = r.Select(0);
  r.edit.PlaySel(true);
  r.edit.PlaySel(true);
  EXPECT_TRUE(r.view.playSel);
  r.edit.PlaySel(false);
  EXPECT_FALSE(r.view.playSel);
  EXPECT_EQ(track.edits, (Edits{"playsel loop", "Stop", "setlooped off"}));

  track.edits.clear();
  r.view.playSel = true;
  r.edit.btplayselClick();
  r.view.playSel = false;
  r.edit.btplayselClick();
  EXPECT_EQ(track.edits, (Edits{"playsel loop", "Stop", "setlooped off"}));
}

// With a selection 3..9, a full clipboard and an undo step, copy, undo and paste are all enabled;
// emptying the selection to 3..3, the clipboard and the undo step together turns all three off.
TEST(EditCommands, ToolStatesReachTheView) {
  EditRig r;
  r.timeline.selStart = 3;
  r.timeline.selStop = 9;
  r.view.clipEmpty = false;
  r.edit.updtatetools();
  EXPECT_FALSE(r.view.tools.copy || r.view.tools.undo || r.view.tools.paste) << "no selected track";

  r.Select(0).undo = true;
  r.edit.updtatetools();
  EXPECT_TRUE(r.view.tools.copy && r.view.tools.undo && r.view.tools.paste);
  r.timeline.selStop = 3;
  r.view.clipEmpty = true;
  r.rig.Row(0).undo = false;
  r.edit.updtatetools();
  EXPECT_FALSE(r.view.tools.copy || r.view.tools.undo || r.view.tools.paste);
}

// Selecting between marks or all ends as the selection buttons do: the selected track takes the
// selection (for "Sel") and dsel shows its length.
TEST(EditCommands, MarksAndTheSelectionBetweenThem) {
  EditRig r;
  FakeTrack& track = r.Select(0);
  r.timeline.cursor = 50;
  r.edit.btMarkClick();
  // A mark at the cursor column is stored as "255" and only that column is redrawn; a second click
  // clears it.
  EXPECT_EQ(r.timeline.marks[50], "255");
  EXPECT_EQ(r.timeline.drawn, (std::vector<std::pair<int, int>>{{50, 50}}));
  r.edit.btMarkClick();
  EXPECT_EQ(r.timeline.marks[50], "");
  r.timeline.marks = {{20, "255"}, {80, "255"}};

  // The selection becomes the span between the marks around the cursor at 50, handed to the track
  // as 20..80 and shown as 60 columns, 00:03.0.
  r.edit.btBoxesClick();
  EXPECT_EQ(r.timeline.SelStart(), 20);
  EXPECT_EQ(r.timeline.SelStop(), 80);
  EXPECT_EQ(track.edits.back(), "setsel 20 80");
  EXPECT_EQ(r.view.selText, "00:03.0");
  // Next from 50 reaches 80 and previous reaches 20; with the cursor at 0 and no mark before it,
  // previous stays at 0.
  r.edit.btNextMarkClick();
  r.edit.btprevmarkClick();
  r.timeline.cursor = 0;
  r.edit.btprevmarkClick();
  EXPECT_EQ(r.timeline.positions, (std::vector<std::pair<int, bool>>{{80, true}, {20, true}, {0, true}}));

  r.edit.btselAllClick();
  EXPECT_EQ(r.timeline.SelStart(), 0);
  EXPECT_EQ(r.timeline.SelStop(), 999);
  EXPECT_EQ(track.edits.back(), "setsel 0 999");
  EXPECT_EQ(r.view.selText, "00:49.19");
  // With the lock button down, btlockselClick locks the selection, so the box command that would
  // narrow it to 20..80 leaves 0..999.
  r.view.lockSel = true;
  r.edit.btlockselClick();
  r.edit.btBoxesClick();
  EXPECT_EQ(r.timeline.SelStop(), 999) << "a locked selection stays";
}

TEST(EditCommands, ZoomStopsAtOneAndEightPixels) {
  EditRig r;
  for (int i = 0; i < 10; ++i) r.edit.AlphaButton18Click();
  EXPECT_EQ(r.timeline.pixels, 8);
  for (int i = 0; i < 10; ++i) r.edit.AlphaButton16Click();
  EXPECT_EQ(r.timeline.pixels, 1);
}

// A long selection is written and interpolated with one repaint.
TEST(EditCommands, AutomationCommandsReachTheTrackAndRepaintOnce) {
  EditRig r;
  r.timeline.cursor = 12;
  r.edit.Volume1Click(1);
  r.edit.mninterpClick(1);
  EXPECT_EQ(r.timeline.repaints, 0) << "no selected track";

  FakeTrack& track = r.Select(0);
  r.edit.Volume1Click(2);
  // Kind 2 writes pan, here at the cursor column 12.
  EXPECT_EQ(track.edits, Edits{"writeMix 12 pan"});
  // The reversed ends 999,0 are ordered, so every column 0..999 is written, 1000 writes, followed
  // by a single repaint.
  r.timeline.selStart = 999;
  r.timeline.selStop = 0;
  track.edits.clear();
  r.timeline.repaints = 0;
  r.edit.Volume1Click(1);
  EXPECT_EQ(track.edits.size(), 1000u);
  EXPECT_EQ(track.edits.front(), "writeMix 0 vol");
  EXPECT_EQ(track.edits.back(), "writeMix 999 vol");
  EXPECT_EQ(r.timeline.repaints, 1);

  track.edits.clear();
  r.edit.mninterpClick(2);
  r.edit.btinterpanClick();
  r.edit.mninterpClick(1);
  EXPECT_EQ(track.edits, (Edits{"Interpolate 0 999 pan", "Interpolate 0 999 pan", "Interpolate 0 999 vol"}));

  r.view.viewMix = true;
  r.edit.btviewmixClick();
  EXPECT_TRUE(r.timeline.viewMix);
}

// Pan keys move the knob by 4 within -140..140 (PanLeft up, PanRight down) and PanCenter sets 0;
// volume keys move the fader by 4 within 0..100, so 98 up gives 100 and 2 down gives 0.
TEST(EditCommands, PanAndVolumeKeysStepAndClamp) {
  struct Case {
    KeyAction key;
    int knob, fader;  // before
    int knobAfter, faderAfter;
  } cases[] = {
      {KeyAction::PanLeft, 10, 50, 14, 50},      {KeyAction::PanLeft, 138, 50, 140, 50},
      {KeyAction::PanRight, -138, 50, -140, 50}, {KeyAction::PanCenter, -60, 50, 0, 50},
      {KeyAction::VolumeDown, 0, 2, 0, 0},       {KeyAction::VolumeUp, 0, 98, 0, 100},
      {KeyAction::VolumeUp, 0, 40, 0, 44},
  };
  for (const Case& c : cases) {
    EditRig r;
    r.edit.MixKey(c.key);  // no selected track: nothing
    FakeTrack& track = r.Select(3);
    track.knob = c.knob;
    track.fader = c.fader;
    r.edit.MixKey(c.key);
    EXPECT_EQ(track.knob, c.knobAfter) << static_cast<int>(c.key);
    EXPECT_EQ(track.fader, c.faderAfter) << static_cast<int>(c.key);
  }
}

// Real strips under a real main timeline of 101 columns: the bytes the automation commands
// leave in the selected strip's own scale.
class RealStrips : public ::testing::Test {
protected:
  struct StripMaker : ITrackMaker {
    explicit StripMaker(TPanel& panel) : panel_(panel) {}
    ITrack* MakeTrack(TrackType, int number) override {
      Tbtrack* strip = Tbtrack::Create<Tbtrack>(&panel_, nullptr, clBlack, number);
      strip->SetColumns(100);
      return strip;
    }
    TPanel& panel_;
  };

  // The main timeline's selection is unset in the stored layout, while it has no columns.
  RealStrips() {
    scale.SetSelStart(-1);
    scale.SetSelStop(-1);
    scale.SetLen(100);
    studio.Start(inputs);
    studio.selectTrack(studio.Track(0));
  }
  Tbtrack& Strip() { return *dynamic_cast<Tbtrack*>(studio.Track(0)); }
  TWaveScale& Columns() { return *Strip().wsc; }
  void Select(int first, int second) {
    scale.setSel(1, first);
    scale.setSel(2, second);
  }

  // Members are declared in dependency order: the panel before the maker, the scale before the
  // timeline, every collaborator before the studio, and the studio and view before the edit
  // commands.
  TPanel panel{nullptr};
  StripMaker maker{panel};
  TVWScale scale{nullptr};
  MainTimeline timeline{scale};
  FakeList list;
  FakePanel recorder;
  FakeClock clock;
  FakeInputs inputs;
  StudioController studio{{maker, timeline, list, recorder, clock}, StudioCommands{}, "/nonexistent/s.ini"};
  FakeEditView view;
  EditCommands edit{studio, timeline, view};
};

// With the fader at 100 and no selection, only the cursor column 40 gets volume 100 - 100 = 0,
// while 41 keeps 100. Then fader 30 writes 70 and the knob at 140 writes pan 127 over the ordered
// span 10..20; columns 9 and 21 keep 100 and 0.
TEST_F(RealStrips, WrittenBytesHoldHundredLessTheFaderAndTheClampedKnob) {
  scale.SetPos(40);
  Strip().tvol->setPosition(100);
  edit.Volume1Click(1);
  EXPECT_EQ(Columns().getVol(40), 0) << "no selection: the cursor column";
  EXPECT_EQ(Columns().getVol(41), 100);

  Strip().tvol->setPosition(30);
  Strip().tpan->SetInt(KnobInt::Position, 140);
  Select(20, 10);
  edit.Volume1Click(1);
  edit.Volume1Click(2);
  for (int column : {9, 10, 15, 20, 21}) {
    const bool inside = column >= 10 && column <= 20;
    EXPECT_EQ(Columns().getVol(column), inside ? 70 : 100) << column;
    EXPECT_EQ(Columns().getPan(column), inside ? 127 : 0) << column;
  }
}

// One fixture serves every case, so both end volumes are set afresh each time. In 0..28 from 0 to
// 42, multiplying first gives 17 * 42 / 28 = 25.5 exactly, which would round to 26; the expected
// 25 shows the fraction is divided first.
TEST_F(RealStrips, InterpolationDividesFirstAndRoundsHalvesToEven) {
  struct Case {
    int first, second;  // the timeline's stored ends
    int a, b;           // volumes at the lower and upper end
    int column, want;
  } cases[] = {
      {0, 10, 100, 0, 5, 50}, {10, 0, 100, 0, 5, 50},
      {0, 28, 0, 42, 17, 25},  // 25.4999...: the quotient first
      {0, 4, 0, 10, 1, 2},     // 2.5: the even neighbour
      {0, 4, 0, 10, 3, 8},     // 7.5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << ".." << c.second << " column " << c.column);
    const int low = std::min(c.first, c.second), high = std::max(c.first, c.second);
    Columns().setVol(low, c.a);
    Columns().setVol(high, c.b);
    Select(c.first, c.second);
    edit.mninterpClick(1);
    EXPECT_EQ(Columns().getVol(c.column), c.want);
  }
  Columns().setVol(30, 7);
  Select(30, 30);
  edit.mninterpClick(1);
  edit.btinterpanClick();
  EXPECT_EQ(Columns().getVol(30), 7);
  EXPECT_EQ(Columns().getPan(30), 0);
}

// Three PanRight steps of 4 turn the knob to -12, and the strip's pan follows through PanFromKnob
// without firing the knob's onChange; one VolumeUp moves the fader to 4 and fires its oncgange
// once.
TEST_F(RealStrips, KeysTurnTheKnobSilentlyMoveTheFaderAudiblyAndApplyBoth) {
  int knobEvents = 0, faderEvents = 0;
  Strip().tpan->onChange = [&](TObject*) { ++knobEvents; };
  Strip().tvol->oncgange = [&](TObject*) { ++faderEvents; };
  for (int i = 0; i < 3; ++i) edit.MixKey(KeyAction::PanRight);
  EXPECT_EQ(Strip().tpan->Position(), -12);
  EXPECT_EQ(Strip().pan, Tbtrack::PanFromKnob(-12));
  EXPECT_EQ(knobEvents, 0);
  edit.MixKey(KeyAction::VolumeUp);
  EXPECT_EQ(Strip().tvol->Position(), 4);
  EXPECT_EQ(faderEvents, 1);
}

}  // namespace
