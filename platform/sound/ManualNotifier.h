#pragma once
#include "platform/sound/Notifier.h"

#include <vector>

// A notifier for tests: nothing happens until Tick runs the callback on the calling thread.
class ManualNotifier : public Notifier {
public:
  ManualNotifier(std::chrono::milliseconds period, Callback callback);

  // Runs the callback once unless paused or ended; answers whether it ran.
  bool Tick();
  std::chrono::milliseconds Period() const { return period_; }

  void SetPaused(bool paused) override { state_->paused = paused; }
  bool Paused() const override { return state_->paused; }
  bool Running() const override { return !state_->ended; }
  void Stop() override;

private:
  // Kept alive by a running tick: the callback may free this notifier.
  struct State {
    Callback callback;
    bool paused = false;
    bool ended = false;
  };
  std::chrono::milliseconds period_;
  std::shared_ptr<State> state_;
};

// Installs itself as the notifier factory for its lifetime and ticks every notifier it made
// that still exists.
class ManualScheduler {
public:
  ManualScheduler();
  ~ManualScheduler();
  ManualScheduler(const ManualScheduler&) = delete;
  ManualScheduler& operator=(const ManualScheduler&) = delete;

  // One tick of every live notifier, in the order they were made.
  void TickAll();
  // The live notifiers, oldest first.
  std::vector<ManualNotifier*> Notifiers() const;

private:
  class Tracked;
  std::vector<Tracked*> live_;
};
