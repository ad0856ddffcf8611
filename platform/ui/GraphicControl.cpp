/*
 * Each Canvas call points the canvas again at the parent's back buffer, shifted to the control and
 * clipped to its bounds within the parent's paint clip or client area, and reports drawn areas to
 * the parent.
 */
#include "platform/ui/GraphicControl.h"

#include "platform/ui/WinControl.h"

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}

TGraphicControl::~TGraphicControl() = default;

TCanvas& TGraphicControl::Canvas() {
  TWinControl* parent = Parent();
  canvas_.SetImage(parent ? parent->BackBuffer() : nullptr);
  canvas_.SetOrigin({Left(), Top()});
  if (parent) {
    TRect area = parent->PaintClip().IsEmpty() ? parent->ClientRect() : parent->PaintClip();
    canvas_.SetDeviceClip(BoundsRect().Intersect(area));
    canvas_.OnDrawn = [parent](const TRect& r) { parent->ShowDrawn(r); };
  }
  return canvas_;
}

void TGraphicControl::PaintWithinParent() {
  Canvas();
  Paint();
}
