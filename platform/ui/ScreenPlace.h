#pragma once
#include "platform/ui/Types.h"

// Where a window's frame goes so that it lies inside a screen's free area: moved in as far as it
// reaches out, then shrunk to the area where it is still larger, so that its title, its edges
// and what lies at its right and bottom stay within reach.
TRect KeepInside(const TRect& window, const TRect& area);
