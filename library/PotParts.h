#pragma once
#include <functional>
#include <memory>

#include "platform/ui/Timer.h"

class TCanvas;
class TControl;
class TImage;

// What the vertical fader and the horizontal slider share: the mapping between a value and the
// thumb's offset along the travel, the ground under the thumb, and the stepping while a press
// beside the thumb is held.

// The thumb's offset for value along travel; 0 when min >= max or there is no travel.
int PotThumbOffset(int value, int min, int max, int travel);
// The value for a thumb offset, rounded and clamped into min..max; needs min < max and travel > 0.
int PotValueAt(int offset, int min, int max, int travel);

// Prepares a pot's canvas and draws what lies under the thumb: the parent's skin, then the pot's
// background picture (when it has one).
void DrawPotGround(TControl& pot, TCanvas& canvas, const TImage* bkg);

// Steps a pot while a press beside its thumb is held: once at the press, again after 400 ms,
// then every 50 ms until Stop (the release).
class TPotRepeat {
public:
  void Start(std::function<void()> step);
  void Stop() { timer_.reset(); }
  // The timer of the press under way, if any.
  TTimer* Timer() const { return timer_.get(); }

private:
  std::unique_ptr<TTimer> timer_;
};
