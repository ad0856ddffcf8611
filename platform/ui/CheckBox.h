#pragma once
#include "platform/ui/ButtonControl.h"

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// A box with a check mark and a caption beside it. A click goes unchecked, (grayed when
// AllowGrayed,) checked, unchecked; every change of State runs Click (see TButtonControl).
class TCheckBox : public TButtonControl {
public:
  explicit TCheckBox(TComponent* owner);

  TCheckBoxState State() const { return state_; }
  void SetState(TCheckBoxState state);
  bool Checked() const override { return state_ == cbChecked; }
  void SetChecked(bool checked) override { SetState(checked ? cbChecked : cbUnchecked); }
  bool AllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool allowGrayed) { allowGrayed_ = allowGrayed; }
  void Toggle() override;

private:
  TCheckBoxState state_ = cbUnchecked;
  bool allowGrayed_ = false;
};
