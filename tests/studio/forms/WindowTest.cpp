/*
 * Checks the main window and the track strip base class that its rows are built from. The strip
 * test makes a small subclass through Tbtrack::Create and checks that creation reaches the
 * subclass's overrides. The window tests build TSonavox with no owner and read its public members
 * and named components: nine strips shared by the tape list, the mixer panel and the studio, the
 * timers and scale wiring, hint routing and how a track row is painted. Timers are driven by
 * calling Timer() directly instead of waiting for them.
 */
#include <gtest/gtest.h>

#include "audio/VWScale.h"
#include "library/MZDesign.h"
#include "platform/ui/Application.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Timer.h"
#include "studio/forms/usonavox.h"
#include "studio/tracks/wetrack.h"
#include "studio/tracks/wvtrack.h"

namespace {

// A strip whose own creation steps show that the kind's overrides run.
class ProbeTrack : public Tbtrack {
public:
  using Tbtrack::Tbtrack;
  // A nonzero length, so that creation sees a track with content and the strip reports active().
  double getMMSize() override { return 5; }
  // Counts calls, so the test can tell that creation called updateTrack exactly once.
  void updateTrack() override { ++updates; }
  int updates = 0;
};

}  // namespace

TEST(TrackStrip, CreationReachesTheKindsOverrides) {
  TPanel panel(nullptr);
  // The panel is both parent and owner, and track number 4 also yields the default name TRACK_4.
  auto* strip = Tbtrack::Create<ProbeTrack>(&panel, nullptr, clNavy, 4);
  EXPECT_EQ(strip->TrackNumber(), 4);
  EXPECT_EQ(strip->Parent(), &panel);
  EXPECT_EQ(strip->Owner(), &panel);
  EXPECT_EQ(strip->Color(), clNavy);
  EXPECT_TRUE(strip->active()) << "updatect saw the kind's length";
  EXPECT_EQ(strip->updates, 1) << "the create step ran the kind's updateTrack";
  EXPECT_EQ(strip->undoLen, -1);
  EXPECT_EQ(strip->Trackname(), "TRACK_4");
}

TEST(MainWindow, StartsWithNineStripsInTheListAndTheLoopRunning) {
  TSonavox window(nullptr);
  EXPECT_EQ(window.Name(), "Sonavox");
  for (const char* name :
       {"pnhint", "pntop", "pwedit", "wsc",   "tape",     "pmix",   "MZP1",      "svrecorder",
        "dTrack", "dinfo", "dlen",   "dsize", "tdisplay", "mmd",    "lbsrc",     "lbrec",
        "msrc",   "mmt",   "Timer2", "krt",   "itape",    "dpanel", "videopanel"})
    EXPECT_NE(window.FindComponent(name), nullptr) << name;
  // A fatal check, because the lines below index Objects(0) and Objects(8) directly.
  ASSERT_EQ(window.tape->Items().Count(), 9);
  EXPECT_EQ(window.pmix->ControlCount(), 9);
  // The first row is a wave track and the ninth a video track, and the studio hands out the same
  // ninth object through its ITrack interface.
  EXPECT_NE(dynamic_cast<Twtrack*>(window.tape->Items().Objects(0)), nullptr);
  EXPECT_NE(dynamic_cast<TvTrack*>(window.tape->Items().Objects(8)), nullptr);
  EXPECT_EQ(window.Studio().Track(8), dynamic_cast<ITrack*>(window.tape->Items().Objects(8)));
  // Each mixer child lies to the right of the one before it, so the mixer order follows the track
  // numbers.
  for (int i = 1; i < 9; ++i)
    EXPECT_GT(window.pmix->Controls(i)->Left(), window.pmix->Controls(i - 1)->Left())
        << "strips in number order";
  EXPECT_TRUE(window.mmt->Running());
  EXPECT_EQ(window.mmt->Interval(), 20);
  EXPECT_EQ(window.Timer2->Interval(), 500);
  EXPECT_EQ(window.wsc->step(), 2);
  EXPECT_EQ(window.wsc->mmDisplay(), window.mmd);
  EXPECT_FALSE(window.lbrec->Visible());
  EXPECT_EQ(window.Studio().SettingsFile().substr(window.Studio().SettingsFile().size() - 4), ".ini");
}

// Nothing plays and no input is metered: the loop's timer rests until the transport starts.
TEST(MainWindow, TheLoopRestsUntilTheTransportStarts) {
  TSonavox window(nullptr);
  // One tick with nothing playing and nothing metered stops the loop timer, and SetTransport
  // starts it again.
  window.mmt->Timer();
  EXPECT_FALSE(window.mmt->Running());
  window.Studio().SetTransport({true, false, true});
  EXPECT_TRUE(window.mmt->Running());
}

TEST(MainWindow, HintGoesToTheStatusLine) {
  TSonavox window(nullptr);
  Application->SetHint("Projekt");
  // The status line's first panel shows the application hint with a single leading blank.
  EXPECT_EQ(window.pnhint->PanelText(0), " Projekt");
}

TEST(MainWindow, TrackRowsShowTheStateIcon) {
  TSonavox window(nullptr);
  // The list needs a real size before its rows get rectangles and are painted.
  window.tape->SetBounds(0, 0, 170, 220);
  auto* first = static_cast<Tbtrack*>(window.tape->Items().Objects(0));
  // Releasing the first strip's record switch leaves its track in the state that is drawn in gray.
  first->btrec->setDown(false);
  window.tape->Repaint();
  TRect row = window.tape->ItemRect(0);
  // The icon sits 12 pixels left of the text area, centred in the 22-pixel row.
  int top = row.Top + row.Height() / 2 - 1 - 6;
  // For a 22-pixel row starting at Top, top is Top + 11 - 1 - 6 = Top + 4, so the sampled point is
  // Top + 10. x is 6 pixels into a 12-pixel icon that ends where the check area ends.
  int x = TCheckListBox::CheckWidth - 12 + 6;
  EXPECT_EQ(window.tape->Canvas().Pixels(x, top + 6), clGray) << "a closed track";
}
