/*
 * Draws a caption on the parent's surface; AdjustSize keeps the bounds fitted to caption and font
 * whenever either changes, anchored by the alignment.
 */
#include "platform/ui/Label.h"

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 65, 17);
  // With AutoSize on by default, the 65 by 17 box is fitted at once to the caption unless loading.
  AdjustSize();
}

void TLabel::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  Invalidate();
}

void TLabel::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  AdjustSize();
}

void TLabel::SetTransparent(bool transparent) {
  transparent_ = transparent;
  Invalidate();
}

void TLabel::CaptionChanged() {
  AdjustSize();
  Invalidate();
}

void TLabel::FontChanged() {
  AdjustSize();
  Invalidate();
}

void TLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustSize();
}

void TLabel::AdjustSize() {
  // While loading, font and caption may still change; Loaded fits once afterwards.
  if (!autoSize_ || IsLoading()) return;
  TCanvas measure;
  measure.Font().Assign(Font());
  int width = measure.TextWidth(Caption()), height = measure.TextHeight(Caption());
  // Right-aligned text keeps its right edge, centred text its centre.
  int left = alignment_ == taRightJustify ? Left() + Width() - width
             : alignment_ == taCenter     ? Left() + (Width() - width) / 2
                                          : Left();
  // Left 10, Width 65 and a 40-pixel caption give left 35 when right-aligned, 22 when centred.
  SetBounds(left, Top(), width, height);
}

void TLabel::Paint() {
  TCanvas& canvas = Canvas();
  if (!transparent_) {
    canvas.Brush().SetColor(Color());
    canvas.FillRect(ClientRect());
  }
  canvas.Font().Assign(Font());
  // A clear brush for the text, set back to solid afterwards.
  canvas.Brush().SetStyle(bsClear);
  int w = canvas.TextWidth(Caption());
  int x = alignment_ == taRightJustify ? Width() - w : alignment_ == taCenter ? (Width() - w) / 2 : 0;
  canvas.TextOut(x, 0, Caption());
  canvas.Brush().SetStyle(bsSolid);
}
