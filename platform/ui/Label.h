#pragma once
#include "platform/ui/GraphicControl.h"

// A line of text without a window. With AutoSize (the default) it takes the size of its
// caption; a transparent label leaves what lies below it.
class TLabel : public TGraphicControl {
public:
  explicit TLabel(TComponent* owner);

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);

protected:
  void Paint() override;
  void CaptionChanged() override;
  void FontChanged() override;
  void Loaded() override;

private:
  void AdjustSize();
  TAlignment alignment_ = taLeftJustify;
  bool autoSize_ = true;
  bool transparent_ = false;
};
