/*
 * Keeps the box's three-way state in state_ and mirrors each change onto the Qt check box; a
 * user's toggle reaches Toggle through the QtToggle callback and then goes through SetState like
 * any change made by code.
 */
#include "platform/ui/CheckBox.h"

#include <QCheckBox>

#include "platform/ui/QtToggle.h"

TCheckBox::TCheckBox(TComponent* owner) : TButtonControl(owner) {
  AttachButton(new QtToggle<QCheckBox>(Widget(), [this] { Toggle(); }));
  SetBounds(0, 0, 97, 17);
}

void TCheckBox::SetState(TCheckBoxState state) {
  // An unchanged state returns here, so Click can only follow a real change.
  if (state == state_) return;
  state_ = state;
  auto* box = static_cast<QCheckBox*>(Button());
  box->setTristate(state == cbGrayed);
  box->setCheckState(state == cbChecked  ? Qt::Checked
                     : state == cbGrayed ? Qt::PartiallyChecked
                                         : Qt::Unchecked);
  if (ClicksAllowed()) Click();
}

void TCheckBox::Toggle() {
  switch (state_) {
    case cbUnchecked: SetState(allowGrayed_ ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}
