#include "platform/ui/RadioButton.h"

#include <QRadioButton>

#include "platform/ui/QtToggle.h"

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) {
  auto* button = new QtToggle<QRadioButton>(Widget(), [this] { Toggle(); });
  // Each button sits in a widget of its own, so Qt cannot group them; the parent does.
  button->setAutoExclusive(false);
  AttachButton(button);
  SetBounds(0, 0, 113, 17);
}

void TRadioButton::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  Button()->setChecked(checked);
  if (!checked) return;
  TurnSiblingsOff();
  if (ClicksAllowed()) Click();
}

void TRadioButton::TurnSiblingsOff() {
  if (!Parent()) return;
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    auto* sibling = dynamic_cast<TRadioButton*>(Parent()->Controls(i));
    if (sibling && sibling != this) sibling->SetChecked(false);
  }
}
