#pragma once
#include <QTimer>
#include <functional>

// Runs step from the event loop every 10 ms until it answers true: for acting on a modal box or
// a menu once it has opened, however long a loaded machine takes to open it.
inline void Soon(std::function<bool()> step) {
  QTimer::singleShot(10, [step] {
    if (!step()) Soon(step);
  });
}
