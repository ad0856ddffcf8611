#pragma once
#include "platform/ui/WinControl.h"

class QAbstractButton;

// A check box or radio button of the desktop, drawn by Qt. Its state changes by a click (the
// mouse, or Space while focused), which runs Toggle, or by code; a change made by code also
// runs Click, as on the platform, except while loading or when the change comes from the
// control's action.
class TButtonControl : public TWinControl {
public:
  explicit TButtonControl(TComponent* owner);

  virtual bool Checked() const = 0;
  virtual void SetChecked(bool checked) = 0;
  // Sets Checked without running Click: the action's state arriving.
  void SetCheckedWithoutClick(bool checked);
  // The user's click.
  virtual void Toggle() = 0;

protected:
  // The Qt button, made by the derived constructor with Widget() as its parent.
  void AttachButton(QAbstractButton* button);
  QAbstractButton* Button() const { return button_; }
  // Whether a change of state may run Click.
  bool ClicksAllowed() const { return !clicksDisabled_ && !IsLoading(); }

  void ActionChange(TObject* sender, bool checkDefaults) override;
  TControlActionLinkClass GetActionLinkClass() const override;
  void CaptionChanged() override;
  void FontChanged() override;
  void BoundsChanged(const TRect& old) override;

private:
  QAbstractButton* button_ = nullptr;
  bool clicksDisabled_ = false;
};
