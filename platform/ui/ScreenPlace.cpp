/*
 * Fits a window rectangle into an area: first shrunk to at most the area's size, then clamped so
 * that it lies wholly inside.
 */
#include "platform/ui/ScreenPlace.h"

#include <algorithm>

TRect KeepInside(const TRect& window, const TRect& area) {
  const int width = std::min(window.Width(), area.Width());
  const int height = std::min(window.Height(), area.Height());
  const int left = std::clamp(window.Left, area.Left, area.Right - width);
  const int top = std::clamp(window.Top, area.Top, area.Bottom - height);
  return Bounds(left, top, width, height);
}
