/*
 * Shows a bitmap at the control's top left; each picture change repaints and, with AutoSize,
 * resizes the control.
 */
#include "platform/ui/Image.h"

TImage::TImage(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 105, 105);
  picture_.OnChange = [this](TObject*) { PictureChanged(); };
}

void TImage::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  PictureChanged();
}

void TImage::Loaded() {
  TGraphicControl::Loaded();
  PictureChanged();
}

void TImage::PictureChanged() {
  // Skipped while loading or when the picture is empty; Loaded calls this again.
  if (autoSize_ && !IsLoading() && !picture_.Empty())
    SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
  Invalidate();
}

void TImage::Paint() {
  if (!picture_.Empty()) Canvas().Draw(0, 0, picture_);
}
