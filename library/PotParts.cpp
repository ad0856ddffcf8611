/*
 * Maps values to thumb offsets and back by linear scaling, and draws a pot's ground from the
 * parent's skin and its own picture. Held-press stepping runs on one owned timer. Its first tick
 * shortens the interval, and Stop frees the timer.
 */
#include "library/PotParts.h"

#include <algorithm>

#include "library/SkinBackground.h"
#include "platform/core/Numbers.h"
#include "platform/ui/Image.h"
#include "platform/ui/WinControl.h"

namespace {
constexpr int kFirstRepeat = 400, kNextRepeats = 50;
}

int PotThumbOffset(int value, int min, int max, int travel) {
  if (max <= min || travel <= 0) return 0;
  // Example: value 25 in 0..100 over a travel of 200 gives Round(0.25 * 200) = 50.
  return static_cast<int>(Round(static_cast<double>(value - min) / (max - min) * travel));
}

int PotValueAt(int offset, int min, int max, int travel) {
  // Example: offset 50 over a travel of 200 in 0..100 gives 25; offsets beyond either end clamp to
  // min or max.
  const int64_t value = Round((max - min) * (static_cast<double>(offset) / travel) + min);
  return static_cast<int>(std::clamp<int64_t>(value, min, max));
}

void DrawPotGround(TControl& pot, TCanvas& canvas, const TImage* bkg) {
  canvas.Brush().SetStyle(bsClear);
  canvas.Font().Assign(pot.Font());
  if (auto* background = dynamic_cast<ISkinBackground*>(pot.Parent()))
    background->DrawTo(canvas, pot.BoundsRect());
  if (bkg) canvas.Draw(0, 0, bkg->Picture());
}

void TPotRepeat::Start(std::function<void()> step) {
  step();
  // Replacing timer_ frees any earlier timer, so only one repeat runs at a time.
  timer_ = std::make_unique<TTimer>(nullptr);
  timer_->SetInterval(kFirstRepeat);
  timer_->SetOnTimer([this, step = std::move(step)](TObject*) {
    // Only the first tick changes the interval; later ticks find it already short.
    if (timer_->Interval() == kFirstRepeat) timer_->SetInterval(kNextRepeats);
    step();
  });
}
