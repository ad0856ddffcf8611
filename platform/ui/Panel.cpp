/*
 * Paints a panel: an outer bevel, a border gap, an inner bevel, then the caption aligned inside
 * what remains. Every property setter repaints through Invalidate.
 */
#include "platform/ui/Panel.h"

#include <algorithm>

TPanel::TPanel(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, 185, 41); }

void TPanel::SetBevelOuter(TBevelCut cut) {
  bevelOuter_ = cut;
  Invalidate();
}

void TPanel::SetBevelInner(TBevelCut cut) {
  bevelInner_ = cut;
  Invalidate();
}

void TPanel::SetBevelWidth(int width) {
  // Bevels are at least 1 pixel wide.
  bevelWidth_ = std::max(1, width);
  Invalidate();
}

void TPanel::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  Invalidate();
}

void TPanel::SetBorderWidth(int width) {
  borderWidth_ = std::max(0, width);
  Invalidate();
}

void TPanel::SetBevelKind(TBevelKind kind) {
  bevelKind_ = kind;
  Invalidate();
}

void TPanel::Bevel(TRect& rect, TBevelCut cut) {
  if (cut == bvNone) return;
  // A space bevel draws nothing and only shrinks the rectangle on each side by the bevel width.
  if (cut == bvSpace) {
    rect = {rect.Left + bevelWidth_, rect.Top + bevelWidth_, rect.Right - bevelWidth_,
            rect.Bottom - bevelWidth_};
    return;
  }
  bool raised = cut == bvRaised;
  // A raised cut is light on top and left, shadow on bottom and right; lowered is the reverse.
  Frame3D(Canvas(), rect, raised ? clBtnHighlight : clBtnShadow, raised ? clBtnShadow : clBtnHighlight,
          bevelWidth_);
}

void TPanel::Paint() {
  TRect rect = ClientRect();
  Bevel(rect, bevelOuter_);
  rect = {rect.Left + borderWidth_, rect.Top + borderWidth_, rect.Right - borderWidth_,
          rect.Bottom - borderWidth_};
  Bevel(rect, bevelInner_);
  TCanvas& canvas = Canvas();
  canvas.Font().Assign(Font());
  // A clear brush keeps text from painting its own background; it is set back to solid afterwards.
  canvas.Brush().SetStyle(bsClear);
  int w = canvas.TextWidth(Caption()), h = canvas.TextHeight(Caption());
  // Centered e.g. in 0..185 with a 45-wide caption gives x = 70.
  int x = alignment_ == taLeftJustify    ? rect.Left
          : alignment_ == taRightJustify ? rect.Right - w
                                         : (rect.Left + rect.Right - w) / 2;
  // TextRect clips the caption to the inner rectangle.
  canvas.TextRect(rect, x, (rect.Top + rect.Bottom - h) / 2, Caption());
  canvas.Brush().SetStyle(bsSolid);
  TCustomControl::Paint();
}
