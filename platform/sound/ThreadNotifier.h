#pragma once
#include "platform/sound/Notifier.h"

#include <memory>
#include <thread>

// A thread that waits on its own stop event with a time-out of one period and, at every
// time-out while not paused, runs the callback on the UI thread through Synchronize.
class ThreadNotifier : public Notifier {
public:
  ThreadNotifier(std::chrono::milliseconds period, Callback callback);
  ~ThreadNotifier() override;

  void SetPaused(bool paused) override;
  bool Paused() const override;
  bool Running() const override;
  void Stop() override;

private:
  struct State;
  static void Run(std::shared_ptr<State> state);

  // Shared with the thread, which may outlive this object after a stop from inside its callback.
  std::shared_ptr<State> state_;
  std::thread thread_;
};
