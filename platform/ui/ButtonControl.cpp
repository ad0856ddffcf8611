/*
 * Base for check boxes and radio buttons: the derived class attaches its Qt button, and code can
 * set the state through SetCheckedWithoutClick, which suppresses Click while the state changes.
 */
#include "platform/ui/ButtonControl.h"

#include <QAbstractButton>

#include "platform/ui/ButtonActionLink.h"

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) {}

void TButtonControl::AttachButton(QAbstractButton* button) {
  button_ = button;
  Widget()->setFocusProxy(button_);
  SetTabStop(true);
}

void TButtonControl::SetCheckedWithoutClick(bool checked) {
  // The previous flag is restored, not cleared, so a nested call cannot re-enable clicks inside an
  // outer one.
  bool was = clicksDisabled_;
  clicksDisabled_ = true;
  SetChecked(checked);
  clicksDisabled_ = was;
}

void TButtonControl::ActionChange(TObject* sender, bool checkDefaults) {
  TWinControl::ActionChange(sender, checkDefaults);
  // When only defaults are being applied, an already checked control keeps its state.
  if (auto* action = dynamic_cast<TCustomAction*>(sender))
    if (!checkDefaults || !Checked()) SetCheckedWithoutClick(action->Checked());
}

TControlActionLinkClass TButtonControl::GetActionLinkClass() const {
  return &MakeActionLink<TButtonActionLink>;
}

void TButtonControl::CaptionChanged() { button_->setText(QString::fromStdString(Caption())); }

void TButtonControl::FontChanged() { button_->setFont(Font().ToQFont()); }

void TButtonControl::BoundsChanged(const TRect& old) {
  TWinControl::BoundsChanged(old);
  // The Qt button always fills the whole control.
  button_->setGeometry(0, 0, Width(), Height());
}
