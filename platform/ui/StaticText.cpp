/*
 * Draws its caption itself: an optional border, a fill in Color, then the text on one line at the
 * chosen alignment. Each setter repaints.
 */
#include "platform/ui/StaticText.h"

TStaticText::TStaticText(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 65, 17); }

void TStaticText::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  Invalidate();
}

void TStaticText::SetBorderStyle(TStaticBorderStyle style) {
  borderStyle_ = style;
  Invalidate();
}

void TStaticText::Paint() {
  TCanvas& canvas = Canvas();
  TRect rect = ClientRect();
  if (borderStyle_ == sbsSingle) {
    canvas.Brush().SetColor(clWindowFrame);
    canvas.FrameRect(rect);
    // The single frame takes a pixel on each side, and the fill and the text stay inside it.
    rect = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
  } else if (borderStyle_ == sbsSunken) {
    Frame3D(canvas, rect, clBtnShadow, clBtnHighlight, 1);
  }
  canvas.Brush().SetColor(Color());
  canvas.FillRect(rect);
  canvas.Font().Assign(Font());
  canvas.Brush().SetStyle(bsClear);
  int w = canvas.TextWidth(Caption());
  // In a rect 65 wide with text 25 wide, centred text starts at 20 and right-justified text at 40.
  int x = alignment_ == taRightJustify ? rect.Right - w
          : alignment_ == taCenter     ? rect.Left + (rect.Width() - w) / 2
                                       : rect.Left;
  canvas.TextRect(rect, x, rect.Top, Caption());
  canvas.Brush().SetStyle(bsSolid);
}
