#pragma once
#include "platform/ui/WinControl.h"

// A windowed control that draws itself: Paint, or OnPaint when nothing overrides it.
class TCustomControl : public TWinControl {
public:
  using TWinControl::TWinControl;
  TNotifyEvent OnPaint;

protected:
  void Paint() override { Fire(OnPaint, this); }
};
