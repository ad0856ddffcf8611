#pragma once
#include "platform/ui/WinControl.h"

class QSpinBox;

// A whole number between MinValue and MaxValue with up and down arrows. Values set by code or
// by the user are held within the range. Without EditorEnabled the text cannot be typed and
// only the arrows (and the arrow keys) change the value.
class TSpinEdit : public TWinControl {
public:
  explicit TSpinEdit(TComponent* owner);

  int Value() const;
  void SetValue(int value);
  int MinValue() const;
  void SetMinValue(int value);
  int MaxValue() const;
  void SetMaxValue(int value);
  bool EditorEnabled() const;
  void SetEditorEnabled(bool enabled);
  // The sunken frame.
  bool Ctl3D() const;
  void SetCtl3D(bool on);
  // What the arrows do, as a click on the up (true) or the down arrow.
  void StepBy(bool up);

  TNotifyEvent OnChange;

protected:
  void FontChanged() override;
  void EnabledChanged() override;
  void BoundsChanged(const TRect& old) override;

private:
  QSpinBox* spin_;
};
