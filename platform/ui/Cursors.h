#pragma once
#include <Qt>

#include "platform/ui/Control.h"

// The Qt shape of a cursor; crDefault and the arrow are the arrow.
Qt::CursorShape CursorShape(TCursor cursor);

// The program-wide cursor: with crDefault every control shows its own; any other cursor shows
// over every window of the program until crDefault is set again.
TCursor ScreenCursor();
void SetScreenCursor(TCursor cursor);
