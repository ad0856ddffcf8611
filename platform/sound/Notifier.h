#pragma once
#include <chrono>
#include <exception>
#include <functional>
#include <memory>

// What drives a play or capture stream's refills: every period it runs the stream's callback
// on the user-interface thread until the callback answers false or the notifier is stopped.
// Production uses a thread (ThreadNotifier); tests use a ManualNotifier ticked by hand.
class Notifier {
public:
  // Answers whether notifications go on.
  using Callback = std::function<bool()>;

  virtual ~Notifier() = default;

  // Paused holds the callbacks. An on/off flag: pausing twice needs one resume.
  virtual void SetPaused(bool paused) = 0;
  virtual bool Paused() const = 0;
  // False once the callback ended the notifications, it raised, or Stop was called.
  virtual bool Running() const = 0;
  // Releases a pause and ends the notifications. Safe from the UI thread while a callback is
  // queued and from inside the callback itself; no callback runs after it returns.
  virtual void Stop() = 0;
};

// The wait between two callbacks for a buffer of that many milliseconds: a quarter of the
// buffer, at most 50 ms.
std::chrono::milliseconds NotificationPeriod(int bufferLengthMs);

using NotifierFactory =
    std::function<std::unique_ptr<Notifier>(std::chrono::milliseconds period, Notifier::Callback callback)>;

// Makes a started notifier with the factory in force (threads unless a test replaced it).
std::unique_ptr<Notifier> MakeNotifier(std::chrono::milliseconds period, Notifier::Callback callback);
// An empty factory brings the threads back.
void SetNotifierFactory(NotifierFactory factory);

// Where an exception from a callback goes (the application's exception handler); it is called
// on the UI thread and the notifications end. Without a handler the exception is written to
// standard error.
void SetNotificationErrorHandler(std::function<void(std::exception_ptr)> handler);
void ReportNotificationError(std::exception_ptr error);
// Hands the error to the same handler from the event loop, after the caller has returned, so
// that a capture which must go on is not held while the error is told. One such report waits
// or shows at a time: while one does, another is not taken (false) and the caller tells its
// news again later.
bool PostNotificationError(std::exception_ptr error);
