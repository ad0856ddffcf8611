/*
 * Test notifiers run their callback only when ticked. The scheduler installs itself as the
 * notifier factory, and each notifier it makes is a Tracked that adds itself to live_ when built
 * and removes itself when destroyed. TickAll walks a snapshot of live_ and skips any notifier
 * freed meanwhile.
 */
#include "platform/sound/ManualNotifier.h"

#include <algorithm>

ManualNotifier::ManualNotifier(std::chrono::milliseconds period, Callback callback)
    : period_(period), state_(std::make_shared<State>()) {
  state_->callback = std::move(callback);
}

bool ManualNotifier::Tick() {
  // The local copy keeps State alive when the callback destroys this notifier, and nothing but
  // state is touched after the call.
  std::shared_ptr<State> state = state_;
  if (state->paused || state->ended) return false;
  try {
    // A false return ends the notifier, and so does a throw, which is reported instead of reaching
    // the ticker.
    if (!state->callback()) state->ended = true;
  } catch (...) {
    state->ended = true;
    ReportNotificationError(std::current_exception());
  }
  return true;
}

void ManualNotifier::Stop() {
  state_->paused = false;
  state_->ended = true;
}

// A notifier that tells its scheduler when it goes.
class ManualScheduler::Tracked : public ManualNotifier {
public:
  Tracked(ManualScheduler& scheduler, std::chrono::milliseconds period, Callback callback)
      : ManualNotifier(period, std::move(callback)), scheduler_(scheduler) {
    scheduler_.live_.push_back(this);
  }
  ~Tracked() override { std::erase(scheduler_.live_, this); }

private:
  ManualScheduler& scheduler_;
};

ManualScheduler::ManualScheduler() {
  SetNotifierFactory([this](std::chrono::milliseconds period, Notifier::Callback callback) {
    return std::make_unique<Tracked>(*this, period, std::move(callback));
  });
}

ManualScheduler::~ManualScheduler() { SetNotifierFactory(nullptr); }

void ManualScheduler::TickAll() {
  // A callback may free notifiers, its own included.
  for (ManualNotifier* notifier : Notifiers())
    if (std::find(live_.begin(), live_.end(), notifier) != live_.end()) notifier->Tick();
}

std::vector<ManualNotifier*> ManualScheduler::Notifiers() const { return {live_.begin(), live_.end()}; }
