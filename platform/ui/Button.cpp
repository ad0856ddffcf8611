/*
 * Puts a QPushButton inside the control's widget, routes Qt's click into Click, and keeps the Qt
 * button's text, font and geometry in step with the control.
 */
#include "platform/ui/Button.h"

#include <QPushButton>

#include "platform/ui/Application.h"

TButton::TButton(TComponent* owner) : TWinControl(owner), button_(new QPushButton(Widget())) {
  QObject::connect(button_, &QPushButton::clicked, [this] { RunGuarded([this] { Click(); }); });
  Widget()->setFocusProxy(button_);
  SetTabStop(true);
  SetBounds(0, 0, 75, 25);
}

void TButton::Click() {
  TWinControl::Click();
  // After OnClick, a modal result is passed up only when the topmost parent is a TForm.
  if (modalResult_ == mrNone) return;
  TWinControl* top = this;
  while (top->Parent()) top = top->Parent();
  if (auto* form = dynamic_cast<TForm*>(top)) form->SetModalResult(modalResult_);
}

void TButton::CaptionChanged() { button_->setText(QString::fromStdString(Caption())); }

void TButton::FontChanged() { button_->setFont(Font().ToQFont()); }

void TButton::BoundsChanged(const TRect& old) {
  TWinControl::BoundsChanged(old);
  // The Qt button always fills the whole control.
  button_->setGeometry(0, 0, Width(), Height());
}
