#pragma once
#include "platform/ui/Canvas.h"
#include "platform/ui/Control.h"

// A control without a window: its parent paints it into the parent's back buffer after
// everything below it, so its Canvas (the parent's buffer, shifted to the control and clipped
// to it) already holds the pixels under it. Drawing on Canvas outside a paint shows at once.
class TGraphicControl : public TControl {
public:
  explicit TGraphicControl(TComponent* owner);
  ~TGraphicControl() override;

  TCanvas& Canvas();
  // Used by the parent's paint: sets the canvas for the paint under way and runs Paint.
  void PaintWithinParent();

protected:
  virtual void Paint() {}

private:
  TCanvas canvas_;
};
