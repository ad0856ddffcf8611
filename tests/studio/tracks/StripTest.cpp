/*
 * Tests the strip built on Tbtrack through its own controls. Simulated mouse clicks on its
 * buttons, fader and knob take the same paths a user's input would, and the tests check the
 * resulting pan and volume, lamps, mode and the event codes sent to the track-event callback. The
 * fixture creates one ProbeStrip on a panel and keeps every event code it sends. ProbeStrip
 * records the volume and pan the strip last made heard and counts Stop calls. The automation tests
 * fill the scale wsc column by column and call sync, which reads columns into the controls or
 * writes the controls into columns, depending on the transport and mix switches.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/WaveScale.h"
#include "library/ColorPanel.h"
#include "library/MZDesign.h"
#include "library/cpot.h"
#include "library/potvert.h"
#include "platform/core/Numbers.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "studio/tracks/track.h"

namespace {

using Events = std::vector<TrackEventCode>;
using enum TrackEventCode;

// A kind with content that keeps what the strip asked it to make heard.
class ProbeStrip : public Tbtrack {
public:
  using Tbtrack::Tbtrack;
  double getMMSize() override { return 5; }
  // Records the clamped position, not the argument, so a call with -20 or 155 shows up as 0 or
  // 100, as the fader would.
  void SetVol(int position, bool moveFader) override {
    Tbtrack::SetVol(position, moveFader);
    heardVolume = ClampFader(position);
  }
  void SetPan(int value, bool moveKnob) override {
    Tbtrack::SetPan(value, moveKnob);
    // Read after the base call so the probe holds the strip's clamped pan, for example 100 for a
    // requested 150.
    heardPan = pan;
  }
  void Stop() override {
    // Counted before the base Stop runs, so the play-switch test can tell that releasing play
    // stops the strip exactly once.
    ++stops;
    Tbtrack::Stop();
  }
  // These start outside the fader range 0..100 and the pan range -100..100, so a test can tell a
  // value never heard from a real one.
  int heardVolume = -1;
  int heardPan = -999;
  int stops = 0;
};

// A full click at the button's centre: a press with the left button held, then a release with no
// shift state.
void Click(TMZControl* button) {
  const int x = button->Width() / 2, y = button->Height() / 2;
  button->MouseDown(mbLeft, ssLeft, x, y);
  button->MouseUp(mbLeft, 0, x, y);
}

// Presses five pixels below the fader's TrackPos. The sync tests rely on this press leaving the
// position unchanged, whereas a press near the bottom of the track steps the fader, as the
// stepping test shows.
void PressFader(tPotVert* fader) { fader->MouseDown(mbLeft, ssLeft, 10, fader->TrackPos() + 5); }
void ReleaseFader(tPotVert* fader) { fader->MouseUp(mbLeft, 0, 10, fader->TrackPos() + 5); }
// The knob is pressed and released at its top centre, two pixels down.
void PressKnob(TCPot* knob) { knob->MouseDown(mbLeft, ssLeft, knob->Width() / 2, 2); }
void ReleaseKnob(TCPot* knob) { knob->MouseUp(mbLeft, 0, knob->Width() / 2, 2); }

class StripTest : public testing::Test {
protected:
  void SetUp() override {
    // Every event must come from this strip, and the codes are kept in order so tests can compare
    // whole sequences such as Select followed by PlaySwitchedOn.
    strip->SetTrackEvent([this](ITrack* sender, TrackEventCode code) {
      EXPECT_EQ(sender, static_cast<ITrack*>(strip));
      events.push_back(code);
    });
  }
  // Ten columns of automation, each column different.
  void FillScale() {
    // SetLen(9) is followed by writes to columns 0 through 9. Column c holds volume 100 - 10c
    // (100, 90, ... 10) and pan 14c - 60 (-60, -46, ... 66).
    strip->wsc->SetLen(9);
    for (int c = 0; c < 10; ++c) {
      strip->wsc->setVol(c, 100 - 10 * c);
      strip->wsc->setPan(c, 14 * c - 60);
    }
  }
  // A snapshot of each column's raw record, used to show that sync changed no column.
  std::vector<uint32_t> Columns() const {
    std::vector<uint32_t> values;
    for (int c = 0; c < strip->wsc->getLen(); ++c) values.push_back(strip->wsc->getrec(c));
    return values;
  }

  // Declared before strip so the panel exists when strip's initializer passes its address. The
  // number 3 and clNavy come back as the lno caption and the strip colour.
  TPanel panel{nullptr};
  ProbeStrip* strip = Tbtrack::Create<ProbeStrip>(&panel, nullptr, clNavy, 3);
  Events events;
};

// ---- Creation -----------------------------------------------------------------------------------

template <bool InsideCreation>
class OrderProbe : public Tbtrack {
public:
  using Tbtrack::Tbtrack;
  std::vector<std::string> steps;

protected:
  // Chooses whether FormCreate runs before the strip is given its parent or after, which
  // FormCreate sees through Parent().
  CreateStep FormCreateStep() const override {
    return InsideCreation ? CreateStep::BeforePlacing : CreateStep::AfterPlacing;
  }
  void FormCreate() override {
    steps.push_back(Parent() ? "create, placed" : "create, unplaced");
    Tbtrack::FormCreate();
  }
  void updatect() override {
    steps.push_back("updatect");
    Tbtrack::updatect();
  }
};

// With BeforePlacing, FormCreate runs unparented and before updatect. With AfterPlacing, updatect
// runs first and FormCreate sees a parent.
TEST(StripCreation, KindsCreateBeforeTheStripIsPlacedTheBareStripAfter) {
  TPanel panel(nullptr);
  auto* kind = Tbtrack::Create<OrderProbe<true>>(&panel, nullptr, clBlack, 1);
  auto* bare = Tbtrack::Create<OrderProbe<false>>(&panel, nullptr, clBlack, 2);
  EXPECT_EQ(kind->steps, (std::vector<std::string>{"create, unplaced", "updatect"}));
  EXPECT_EQ(bare->steps, (std::vector<std::string>{"updatect", "create, placed"}));
  EXPECT_EQ(bare->Left(), kind->BoundsRect().Right) << "the second strip docks right of the first";
}

// Every named child component must exist. The defaults follow: idle mode, no undo range (-1),
// centred pan, the fader at 0 (which the playback tests show is full volume) and a knob spanning
// -140..140.
TEST_F(StripTest, ANewStripIsIdleCentredAtFullVolumeWithItsControls) {
  for (const char* name :
       {"bkg",          "Label1",       "mzp",        "tvol",     "btPlay",      "btrec", "lno",
        "AlphaButton1", "AlphaButton2", "btResetPAN", "btmixrec", "btmixplay",   "lrec",  "lOn",
        "tpan",         "tled1",        "tled2",      "wsc",      "ColorPanel2", "capt",  "ind",
        "Menu",         "Open1",        "ImageList2", "mz1",      "mz2",         "mz3",   "mz4",
        "mz8",          "mz88",         "mz89",       "Image2",   "Timer1"})
    EXPECT_NE(strip->FindComponent(name), nullptr) << name;
  EXPECT_EQ(strip->mode, StripMode::Idle);
  EXPECT_EQ(strip->undoStart, -1);
  EXPECT_EQ(strip->undoLen, -1);
  EXPECT_EQ(strip->pan, 0);
  EXPECT_EQ(strip->tvol->Position(), 0);
  EXPECT_EQ(strip->tpan->Position(), 0);
  EXPECT_EQ(strip->tpan->min(), -140);
  EXPECT_EQ(strip->tpan->max(), 140);
  EXPECT_EQ(strip->tpan->Radius(), 11);
  EXPECT_EQ(strip->lno->Caption(), "3");
  EXPECT_EQ(strip->Color(), clNavy);
  EXPECT_FALSE(strip->wsc->Visible());
  EXPECT_EQ(strip->wsc->resolution(), 20);
  EXPECT_EQ(strip->btPlay->ImageIndex(), Tbtrack::PlayImage);
  EXPECT_EQ(strip->btrec->ImageIndex(), Tbtrack::RecImage);
  // RecOnImage is the last image in the list.
  EXPECT_EQ(strip->ImageList2->Count(), Tbtrack::RecOnImage + 1);
  EXPECT_TRUE(strip->active());
}

// ---- Volume and pan -----------------------------------------------------------------------------

TEST_F(StripTest, PanValuesTurnTheKnobAndKnobPositionsGiveClampedPanValues) {
  struct Case {
    int value, pan, knob;
  };
  // Each case gives the requested value, the clamped pan and the knob position, where the knob is
  // Round(pan * 1.4). So -37 gives -51.8, shown as -52, and 150 clamps to pan 100 with the knob at
  // 140.
  for (Case c : {Case{150, 100, 140}, {-37, -37, -52}, {25, 25, 35}, {-150, -100, -140}, {0, 0, 0}}) {
    strip->SetPan(c.value, true);
    EXPECT_EQ(strip->pan, c.pan) << c.value;
    EXPECT_EQ(strip->tpan->Position(), c.knob) << c.value;
  }
  // With false only pan changes, and the knob keeps the 0 left by the last case.
  strip->SetPan(60, false);
  EXPECT_EQ(strip->tpan->Position(), 0) << "no knob move without the flag";

  // The reverse mapping: knob 99 gives 99 / 1.4 = 70.7, so pan 71, which the probe hears. onChange
  // is called directly to run the knob's change handler.
  strip->tpan->SetInt(KnobInt::Position, 99);
  strip->tpan->onChange(strip->tpan);
  EXPECT_EQ(strip->pan, 71);
  EXPECT_EQ(strip->heardPan, 71);
  EXPECT_EQ(strip->tpan->Position(), 99) << "turning the knob does not move it again";

  // Sweeps every knob position to show the reverse mapping never leaves -100..100.
  for (int knob = -140; knob <= 140; ++knob) {
    strip->tpan->SetInt(KnobInt::Position, knob);
    strip->tpan->onChange(strip->tpan);
    ASSERT_LE(std::abs(strip->pan), 100) << knob;
  }
}

TEST_F(StripTest, FaderPositionsStayWithinSilenceAndFullVolume) {
  struct Case {
    int position, fader;
  };
  // Positions outside 0..100 are clamped, both on the fader and in what is heard.
  for (Case c : {Case{30, 30}, {-20, 0}, {155, 100}, {100, 100}, {0, 0}}) {
    strip->SetVol(c.position, true);
    EXPECT_EQ(strip->tvol->Position(), c.fader) << c.position;
    EXPECT_EQ(strip->heardVolume, c.fader) << c.position;
  }
  // With false the fader keeps the 0 left by the last case.
  strip->SetVol(40, false);
  EXPECT_EQ(strip->tvol->Position(), 0) << "no fader move without the flag";
}

// A press two pixels above the fader's bottom edge steps it by one position at once, but the strip
// makes the new position heard only on release.
TEST_F(StripTest, AFaderSteppedByAPressOnItsTrackIsHeardOnRelease) {
  strip->tvol->MouseDown(mbLeft, ssLeft, 10, strip->tvol->Height() - 2);
  EXPECT_EQ(strip->tvol->Position(), 1);
  ReleaseFader(strip->tvol);
  EXPECT_EQ(strip->heardVolume, 1);
}

TEST(StripPan, AutomationBytesReadBackAsTheKnobWroteThem) {
  struct Case {
    int byte, pan;
  };
  // Bytes hold knob positions and read back as Round(byte / 1.4): 70 gives 50 and -52 gives -37.
  // The ends are special: 127 and -127 give full pan 100 and -100, while 126 gives 90.
  for (Case c : {Case{70, 50}, {-52, -37}, {98, 70}, {0, 0}, {126, 90}, {127, 100}, {-127, -100}})
    EXPECT_EQ(Tbtrack::PanFromByte(c.byte), c.pan) << c.byte;
}

// ---- Buttons and their events -------------------------------------------------------------------

TEST_F(StripTest, PlaySwitchSendsSelectThenItsStateAndStopsWhenReleased) {
  // The first click sends Select then PlaySwitchedOn and lights both lamps without calling Stop.
  Click(strip->btPlay);
  EXPECT_EQ(events, (Events{Select, PlaySwitchedOn}));
  EXPECT_TRUE(strip->PlayDown());
  EXPECT_EQ(strip->mode, StripMode::PlayOn);
  EXPECT_TRUE(strip->lOn->Light());
  EXPECT_TRUE(strip->ind->Light());
  EXPECT_EQ(strip->ind->LightColor(), static_cast<TColor>(0xFFFF00));
  EXPECT_EQ(strip->btPlay->ImageIndex(), Tbtrack::PlayOnImage);
  EXPECT_EQ(strip->stops, 0);

  // A second click releases play: two Select events and no switch-on code, the lamps go off, the
  // play image returns and Stop runs once.
  events.clear();
  Click(strip->btPlay);
  EXPECT_EQ(events, (Events{Select, Select}));
  EXPECT_FALSE(strip->PlayDown());
  EXPECT_EQ(strip->mode, StripMode::Idle);
  EXPECT_FALSE(strip->lOn->Light());
  EXPECT_FALSE(strip->ind->Light());
  EXPECT_EQ(strip->btPlay->ImageIndex(), Tbtrack::PlayImage);
  EXPECT_EQ(strip->stops, 1);
}

// Record after play sends Select and PlaySwitchedOn again. The play button comes up, but the play
// lamp stays lit and Stop is not called. Clicking play afterwards releases record.
TEST_F(StripTest, RecordSwitchOfTheBareStripSendsItsUnchangedModeAndReleasesPlayOnly) {
  Click(strip->btPlay);
  events.clear();
  Click(strip->btrec);
  EXPECT_EQ(events, (Events{Select, PlaySwitchedOn}));
  EXPECT_TRUE(strip->RecDown());
  EXPECT_FALSE(strip->PlayDown()) << "the play button is released";
  EXPECT_TRUE(strip->lOn->Light()) << "but play is not switched off";
  EXPECT_EQ(strip->stops, 0);

  Click(strip->btPlay);
  EXPECT_FALSE(strip->RecDown()) << "play releases the record button";
}

// With the write switch down, a knob press and release reports AutomationWritten after Select.
// While isPlaying a pan key sends only Select, and with the write switch up the knob sends only
// Select.
TEST_F(StripTest, KnobAndPanKeysReportWrittenAutomationOnlyWhileNotPlaying) {
  strip->btmixrec->setDown(true);
  PressKnob(strip->tpan);
  ReleaseKnob(strip->tpan);
  EXPECT_EQ(events, (Events{Select, AutomationWritten}));

  events.clear();
  strip->isPlaying = true;
  Click(strip->AlphaButton2);
  EXPECT_EQ(events, Events{Select});

  events.clear();
  strip->isPlaying = false;
  strip->btmixrec->setDown(false);
  PressKnob(strip->tpan);
  ReleaseKnob(strip->tpan);
  EXPECT_EQ(events, Events{Select}) << "nothing written without the write switch";
}

TEST_F(StripTest, PanKeysStepTheKnobAndWriteTheCursorColumnWhenWriting) {
  FillScale();
  strip->wsc->SetPos(4);
  struct Case {
    TAlphaButton* key;
    int from, pan;
  };
  // AlphaButton2 adds 5 and AlphaButton1 takes 5 away. 98 + 5 clamps to 100, and btResetPAN
  // returns pan to 0. The knob follows as Round(pan * 1.4).
  const Case cases[] = {{strip->AlphaButton2, 0, 5},
                        {strip->AlphaButton1, 98, 93},
                        {strip->AlphaButton2, 98, 100},
                        {strip->btResetPAN, -60, 0}};
  for (const Case& c : cases) {
    strip->SetPan(c.from, true);
    Click(c.key);
    EXPECT_EQ(strip->pan, c.pan) << c.key->Name() << " from " << c.from;
    EXPECT_EQ(strip->tpan->Position(), Round(c.pan * 1.4));
  }
  EXPECT_EQ(strip->wsc->getPan(4), 14 * 4 - 60) << "nothing written with the write switch up";

  // With the write switch down, 50 minus one step is 45, which is written at cursor column 4 as
  // the knob position Round(45 * 1.4) = 63.
  strip->btmixrec->setDown(true);
  strip->SetPan(50, true);
  Click(strip->AlphaButton1);
  EXPECT_EQ(strip->wsc->getPan(4), 63) << "the knob position of pan 45";
}

// The bare Tbtrack has no content, so its play button does not latch. The probe, given no
// SetTrackEvent callback, still handles a click and a fader press.
TEST(StripEvents, ABareStripIgnoresItsControlsAndNeedsNoCallback) {
  TPanel panel(nullptr);
  auto* bare = Tbtrack::Create<Tbtrack>(&panel, nullptr, clBlack, 1);
  EXPECT_FALSE(bare->active()) << "a bare strip has no content";
  Click(bare->btPlay);
  EXPECT_FALSE(bare->PlayDown());

  auto* probe = Tbtrack::Create<ProbeStrip>(&panel, nullptr, clBlack, 2);
  Click(probe->btPlay);
  PressFader(probe->tvol);
  ReleaseFader(probe->tvol);
  EXPECT_TRUE(probe->PlayDown()) << "the clicks ran without a callback";
}

// ---- Automation ---------------------------------------------------------------------------------

TEST_F(StripTest, PressAndReleaseLatchOrTouchTheWriteFlags) {
  // Each case gives the write switch, the read switch, and the expected flags while fader and knob
  // are held and after release. Write alone latches on, write with read writes only while held,
  // and read alone or neither never writes.
  struct Case {
    bool write, read, whilePressed, afterRelease;
  };
  for (Case c : {Case{false, false, false, false},
                 {true, false, true, true},
                 {true, true, true, false},
                 {false, true, false, false}}) {
    strip->btmixrec->setDown(c.write);
    strip->btmixplay->setDown(c.read);
    PressFader(strip->tvol);
    PressKnob(strip->tpan);
    EXPECT_EQ(strip->VolWrite(), c.whilePressed) << c.write << c.read;
    EXPECT_EQ(strip->PanWrite(), c.whilePressed) << c.write << c.read;
    ReleaseFader(strip->tvol);
    ReleaseKnob(strip->tpan);
    EXPECT_EQ(strip->VolWrite(), c.afterRelease) << c.write << c.read;
    EXPECT_EQ(strip->PanWrite(), c.afterRelease) << c.write << c.read;
  }
}

// With play on and the write switch down, the held controls are written into every column. Fader
// 30 becomes volume byte 100 - 30 = 70 and pan 50 becomes knob position 70, replacing the filled
// values.
TEST_F(StripTest, SyncWritesTheControlsIntoEachColumn) {
  FillScale();
  strip->SetPlay(true);
  strip->btmixrec->setDown(true);
  strip->SetVol(30, true);
  strip->SetPan(50, true);
  PressFader(strip->tvol);
  PressKnob(strip->tpan);
  for (int c = 0; c < 10; ++c) strip->sync(c);
  for (int c = 0; c < 10; ++c) {
    EXPECT_EQ(strip->wsc->getVol(c), 70) << c;
    EXPECT_EQ(strip->wsc->getPan(c), 70) << c;
  }
  // Pan 100 puts the knob at 140, which is written as 127.
  strip->SetPan(100, true);
  strip->sync(9);
  EXPECT_EQ(strip->wsc->getPan(9), 127) << "a knob of 140 is kept as the scale's limit";
}

// With record and the read switch down, each column is read back. Volume byte 100 - 10c becomes
// fader 10c, and the pan byte goes through PanFromByte, both heard by the probe.
TEST_F(StripTest, SyncReadsEachColumnIntoTheControls) {
  FillScale();
  strip->btrec->setDown(true);
  strip->btmixplay->setDown(true);
  for (int c = 0; c < 10; ++c) {
    strip->sync(c);
    EXPECT_EQ(strip->tvol->Position(), 10 * c) << c;
    EXPECT_EQ(strip->heardVolume, 10 * c) << c;
    EXPECT_EQ(strip->pan, Tbtrack::PanFromByte(14 * c - 60)) << c;
    EXPECT_EQ(strip->heardPan, strip->pan) << c;
  }

  // Bytes past the ranges: pan 127 reads as 100 with the knob at 140, and volume 255 clamps to
  // fader 0.
  strip->wsc->setPan(2, 127);
  strip->wsc->setVol(2, 255);
  strip->sync(2);
  EXPECT_EQ(strip->pan, 100);
  EXPECT_EQ(strip->tpan->Position(), 140);
  EXPECT_EQ(strip->tvol->Position(), 0) << "a byte above 100 never plays louder than full volume";
  EXPECT_EQ(strip->heardVolume, 0);
}

// Write and read both down give touch writing. While the fader is held, column 0 gets 100 - 5 =
// 95. After release, column 3 keeps its 70 and the fader reads it as 30.
TEST_F(StripTest, TouchWritingWritesWhileHeldAndReadsAfterRelease) {
  FillScale();
  strip->SetPlay(true);
  strip->btmixrec->setDown(true);
  strip->btmixplay->setDown(true);
  strip->SetVol(5, true);
  PressFader(strip->tvol);
  strip->sync(0);
  EXPECT_EQ(strip->wsc->getVol(0), 95);
  ReleaseFader(strip->tvol);
  strip->sync(3);
  EXPECT_EQ(strip->wsc->getVol(3), 70) << "column 3 kept";
  EXPECT_EQ(strip->tvol->Position(), 30) << "and read";
}

// With play and record up, sync neither writes nor reads, whatever the mix switches and write
// flags.
TEST_F(StripTest, SyncLeavesEverythingWithTransportSwitchesUpOrWithoutContent) {
  FillScale();
  const std::vector<uint32_t> before = Columns();
  strip->btmixrec->setDown(true);
  strip->btmixplay->setDown(true);
  strip->SetWrite(true, true);
  strip->SetVol(45, true);
  strip->SetPan(-20, true);
  for (int c = 0; c < 10; ++c) strip->sync(c);
  EXPECT_EQ(Columns(), before) << "play and record up";
  EXPECT_EQ(strip->tvol->Position(), 45);
  EXPECT_EQ(strip->pan, -20);

  // A bare Tbtrack leaves its columns as the scale made them even with play down. Column 0's fresh
  // record is the expected value for every column.
  TPanel host(nullptr);
  auto* bare = Tbtrack::Create<Tbtrack>(&host, nullptr, clBlack, 1);
  bare->wsc->SetLen(9);
  const std::vector<uint32_t> empty(10, bare->wsc->getrec(0));
  bare->btPlay->setDown(true);
  bare->btmixplay->setDown(true);
  bare->SetWrite(true, true);
  for (int c = 0; c < 10; ++c) bare->sync(c);
  for (int c = 0; c < 10; ++c) EXPECT_EQ(bare->wsc->getrec(c), empty[c]) << "a strip without content";
}

// The wave track's Stop leaves them (tested with the wave track).
TEST(StripAutomation, TheBareStripsStopClearsTheWriteFlags) {
  TPanel panel(nullptr);
  auto* bare = Tbtrack::Create<ProbeStrip>(&panel, nullptr, clBlack, 1);
  // Both flags are set directly, and the base Stop must clear them.
  bare->SetWrite(true, true);
  bare->Stop();
  EXPECT_FALSE(bare->VolWrite() || bare->PanWrite());
}

// reset empties the scale, raises all four switches including play and puts out tled1 and tled2.
// It leaves lOn, lrec and the PlayOn mode as they were.
TEST_F(StripTest, ResetClearsTheScaleAndReleasesTheSwitchesButKeepsLampsAndMode) {
  FillScale();
  strip->SetPlay(true);
  for (TAlphaButton* b : {strip->btrec, strip->btmixplay, strip->btmixrec}) b->setDown(true);
  strip->lrec->SetLight(true);
  strip->tled1->SetLight(true);
  strip->tled2->SetLight(true);
  strip->reset();
  EXPECT_EQ(strip->wsc->getLen(), 0);
  for (TAlphaButton* b : {strip->btPlay, strip->btrec, strip->btmixplay, strip->btmixrec})
    EXPECT_FALSE(b->getdown()) << b->Name();
  EXPECT_FALSE(strip->tled1->Light());
  EXPECT_FALSE(strip->tled2->Light());
  EXPECT_TRUE(strip->lOn->Light());
  EXPECT_TRUE(strip->lrec->Light());
  EXPECT_EQ(strip->mode, StripMode::PlayOn);
}

}  // namespace
