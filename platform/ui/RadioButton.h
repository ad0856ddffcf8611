#pragma once
#include "platform/ui/ButtonControl.h"

// One choice of a group: the radio buttons of one parent. Checking one unchecks the others;
// only checking runs Click (see TButtonControl), and a click on a checked button changes
// nothing.
class TRadioButton : public TButtonControl {
public:
  explicit TRadioButton(TComponent* owner);

  bool Checked() const override { return checked_; }
  void SetChecked(bool checked) override;
  void Toggle() override { SetChecked(true); }

private:
  void TurnSiblingsOff();
  bool checked_ = false;
};
