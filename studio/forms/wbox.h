#pragma once
#include <functional>
#include <string>

#include "platform/ui/Form.h"
#include "platform/ui/GraphicControl.h"

class TLabel;
class TTimer;

// A pie that fills clockwise from twelve o'clock: Progress of MaxValue.
class TPieGauge : public TGraphicControl {
public:
  explicit TPieGauge(TComponent* owner);
  int MaxValue() const { return maxValue_; }
  void SetMaxValue(int value);
  int Progress() const { return progress_; }
  void SetProgress(int value);

protected:
  void Paint() override;

private:
  int maxValue_ = 100;
  int progress_ = 0;
};

// The countdown before a take: a translucent box over the main window that counts the seconds
// down with one tick of "tick.wav" each, the first 50 ms after it shows.
class Twtbox : public TForm {
public:
  explicit Twtbox(TComponent* owner);

  TPieGauge* gg = nullptr;
  TLabel* Label1 = nullptr;
  TTimer* mmt = nullptr;

  // Ticks still to come, and the 50 ms steps within the current second.
  int remaining = 0;
  int ticks = 0;
  // Plays the sound file to its end; the tick sound by default.
  std::function<void(const std::string& fileName)> PlayTick;

  void mmtTimer(TObject* Sender);
  // Closes a countdown that runs; the start it belongs to has been ended.
  void Cancel();
  std::string TickFile() const;
};

extern Twtbox* wtbox;

// The countdown of seconds (n + 1 ticks) in the box; returns at once for n <= 0. Always true.
bool waitbox(int seconds);
