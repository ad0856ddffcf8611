#pragma once
#include "platform/ui/Canvas.h"

// A container that paints its own background under the controls placed on it: DrawTo paints
// the part under rect (in the container's client coordinates) onto canvas at (0, 0).
class ISkinBackground {
public:
  virtual ~ISkinBackground() = default;
  virtual void DrawTo(TCanvas& canvas, const TRect& rect) = 0;
};
