#pragma once
#include "platform/ui/Bitmap.h"
#include "platform/ui/GraphicControl.h"

// A windowless control that shows a picture at its top left. With AutoSize it takes the
// picture's size whenever the picture changes.
class TImage : public TGraphicControl {
public:
  explicit TImage(TComponent* owner);

  TBitmap& Picture() { return picture_; }
  const TBitmap& Picture() const { return picture_; }
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);

protected:
  void Paint() override;
  void Loaded() override;

private:
  void PictureChanged();
  TBitmap picture_;
  bool autoSize_ = false;
};
