#pragma once
#include "platform/ui/WinControl.h"

enum TStaticBorderStyle { sbsNone, sbsSingle, sbsSunken };

// A line of text in a window of its own, so it lies above windowless controls and can take
// the focus order's place; drawn in Color with an optional border.
class TStaticText : public TWinControl {
public:
  explicit TStaticText(TComponent* owner);

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  TStaticBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TStaticBorderStyle style);

protected:
  void Paint() override;

private:
  TAlignment alignment_ = taLeftJustify;
  TStaticBorderStyle borderStyle_ = sbsNone;
};
