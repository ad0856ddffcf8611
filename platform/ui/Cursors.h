#pragma once
#include <Qt>

#include "platform/ui/Control.h"

// The Qt shape of a cursor; crDefault and the arrow are the arrow.
Qt::CursorShape CursorShape(TCursor cursor);

// The program-wide cursor: with crDefault every control shows its own; any other cursor shows
// over every window of the program until crDefault is set again.
TCursor ScreenCursor();
void SetScreenCursor(TCursor cursor);

// Shows the busy cursor over every window of the program from now on (when shown), for work that
// holds the user-interface thread; then again what was shown before.
class TBusyCursor {
public:
  explicit TBusyCursor(bool shown = true);
  ~TBusyCursor();
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
  TCursor before_;
  bool shown_;
};
