/*
 * Tests the wave track Twtrack's controls on the WaveTrackTest fixture. They check when the
 * controls are enabled, the light and colour of the ind lamp for each play and record state, and
 * how the record switch is enabled around Start and Stop. They also check the hints, skins and
 * settings the wave track gives its inherited strip controls.
 */
#include "WaveTrackFixture.h"
#include "library/ColorPanel.h"
#include "library/MZControl.h"
#include "library/MZDesign.h"
#include "library/cpot.h"
#include "library/potvert.h"
#include "platform/ui/Timer.h"

namespace {

using Controls = WaveTrackTest;

// The controls follow the open file, not its length: a file the new-recording dialog has just
// made holds no audio and its track must still be armable for its first take.
TEST_F(Controls, EnabledWhileAFileIsOpenAndTheLampShowsArmedRedOrPlayingGreen) {
  // A track with no file has mzp and the fader disabled, is inactive and keeps the lamp dark.
  Twtrack& closed = MakeTrack(1);
  EXPECT_FALSE(closed.mzp->Enabled());
  EXPECT_FALSE(closed.tvol->Enabled());
  EXPECT_FALSE(closed.active());
  EXPECT_FALSE(closed.ind->Light());

  // With the fixture's answer set to Ok, setTrack with an empty name yields a prepared file that
  // holds no audio.
  answer = Ok;
  Twtrack& fresh = MakeTrack(2);
  fresh.setTrack("");
  ASSERT_TRUE(fresh.prepared());
  ASSERT_TRUE(fresh.empty());
  EXPECT_TRUE(fresh.mzp->Enabled());
  EXPECT_TRUE(fresh.tvol->Enabled());
  EXPECT_TRUE(fresh.active());

  // Each case gives play, record, lit and colour. With both off the lamp stays unlit but keeps
  // lime, play lights it lime and record lights it red.
  const struct {
    bool play, rec, lit;
    TColor colour;
  } cases[] = {{false, false, false, clLime}, {true, false, true, clLime}, {false, true, true, clRed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.play) + std::to_string(c.rec));
    fresh.SetPlay(c.play);
    fresh.SetRec(c.rec);
    EXPECT_EQ(fresh.ind->Light(), c.lit);
    EXPECT_EQ(fresh.ind->LightColor(), c.colour);
  }
}

// Start disables the record switch and enables wt, and Stop turns both back.
TEST_F(Controls, StartDisablesTheRecordSwitchAndStopEnablesItAgain) {
  Twtrack& track = TrackWith(1, "ramp.wav", RampWav(16000));
  track.SetPlay(true);
  track.Start(false, 0);
  ASSERT_TRUE(track.isPlaying);
  EXPECT_FALSE(track.btrec->Enabled());
  EXPECT_TRUE(track.wt.Enabled());
  track.Stop();
  EXPECT_TRUE(track.btrec->Enabled());
  EXPECT_FALSE(track.wt.Enabled());
}

TEST_F(Controls, TheWaveTrackWearsItsOwnHintsSkinsAndColours) {
  Twtrack& track = MakeTrack(1);
  const std::pair<TControl*, const char*> hints[] = {{track.mzp, "Editovatelná zvuková stopa"},
                                                     {track.tvol, "Hlasitost"},
                                                     {track.tpan, "Poloha"},
                                                     {track.btPlay, "Zapnout přehrávání"},
                                                     {track.btrec, "Zapnout jako záznamovou stopu"},
                                                     {track.AlphaButton1, "Posouvat doleva"},
                                                     {track.AlphaButton2, "Posouvat doprava"},
                                                     {track.btResetPAN, "Posunout doprostřed"},
                                                     {track.btmixplay, "Čtení záznamu mixu"},
                                                     {track.btmixrec, "Záznam nastavení mixu"}};
  for (auto [control, hint] : hints) EXPECT_EQ(control->Hint(), hint) << control->Name();
  // Play and record share the mz3 designer, and the remaining checks compare plain settings by
  // value.
  EXPECT_EQ(track.btPlay->Designer(), track.mz3);
  EXPECT_EQ(track.btrec->Designer(), track.mz3);
  EXPECT_EQ(track.Timer1->Interval(), 200);
  EXPECT_EQ(track.mzp->BorderWidth(), 5);
  EXPECT_EQ(track.mzp->BevelOuter(), bvLowered);
  EXPECT_EQ(track.tpan->Radius(), 12);
  EXPECT_EQ(track.tled2->LightColor(), TColor(0x0026FF));
}

}  // namespace
