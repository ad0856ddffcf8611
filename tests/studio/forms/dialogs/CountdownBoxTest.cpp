/*
 * Tests the countdown box Twtbox and the waitbox function that runs it. The fixture points the
 * global wtbox at its own box so that waitbox uses it, and replaces PlayTick with a recorder of
 * the label caption at each tick and the sound file named. The tests either set remaining and
 * ticks as waitbox would and call mmtTimer by hand step by step, or run waitbox for real and time
 * it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/core/Paths.h"
#include "platform/ui/Label.h"
#include "platform/ui/Timer.h"
#include "studio/forms/wbox.h"

namespace {

// The countdown box with its ticks written down: the label each tick was played under.
class CountdownBox : public testing::Test {
protected:
  CountdownBox() {
    // waitbox works on whatever wtbox points at, and the destructor clears it again so no later
    // test sees a box that is gone.
    wtbox = &box;
    // Nothing is played. The label is read at the moment of the tick, so the list shows which
    // number each tick belongs to.
    box.PlayTick = [this](const std::string& file) {
      ticks.push_back(box.Label1->Caption());
      tickFile = file;
    };
  }
  ~CountdownBox() override { wtbox = nullptr; }

  Twtbox box{nullptr};
  std::vector<std::string> ticks;
  std::string tickFile;
};

TEST_F(CountdownBox, ThreeSecondsShowThreeTwoOneWithFourTicksASecondApartAndCloseWithOk) {
  // One more than the number of seconds.
  box.remaining = 4;  // as waitbox(3) sets it
  box.ticks = 20;
  std::vector<int> stepsOfTicks;
  // Each call is one step, and the loop stops as soon as the box sets a modal result. Ticks come
  // at steps 1, 21, 41 and 61, showing 3, 2, 1 and a last 1 as the box closes.
  for (int step = 1; step <= 61 && box.ModalResult() == mrNone; ++step) {
    const size_t before = ticks.size();
    box.mmtTimer(nullptr);
    if (ticks.size() > before) stepsOfTicks.push_back(step);
  }
  EXPECT_EQ(ticks, (std::vector<std::string>{"3", "2", "1", "1"}));
  EXPECT_EQ(stepsOfTicks, (std::vector<int>{1, 21, 41, 61}))
      << "the first 50 ms after showing, then every second";
  EXPECT_EQ(box.ModalResult(), mrOk);
  // The tick sound is tick.wav in the executable's folder.
  EXPECT_EQ(tickFile, ExtractFilePath(GetExePath()) + "tick.wav");
}

TEST_F(CountdownBox, TheGaugeFillsOverEachSecond) {
  box.remaining = 2;
  box.ticks = 20;
  box.mmtTimer(nullptr);
  // The gauge goes up by one per step, 1 after the first and 11 after ten more, against a maximum
  // equal to ticks.
  EXPECT_EQ(box.gg->Progress(), 1);
  for (int i = 0; i < 10; ++i) box.mmtTimer(nullptr);
  EXPECT_EQ(box.gg->Progress(), 11);
  EXPECT_EQ(box.gg->MaxValue(), 20);
}

TEST_F(CountdownBox, WaitboxRunsTheBoxModallyAndZeroShowsNoBox) {
  // Zero seconds returns true at once, with no box and no tick.
  EXPECT_TRUE(waitbox(0));
  EXPECT_TRUE(ticks.empty());

  const auto start = std::chrono::steady_clock::now();
  // One real second gives the two ticks seen in the hand-driven test. Afterwards the box is hidden
  // and its timer is disabled.
  EXPECT_TRUE(waitbox(1));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(ticks, (std::vector<std::string>{"1", "1"}));
  EXPECT_GE(seconds, 0.9);
  EXPECT_FALSE(box.Visible());
  EXPECT_FALSE(box.mmt->Enabled());
}

}  // namespace
