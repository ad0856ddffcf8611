#pragma once
#include <functional>

#include "platform/ui/Application.h"

class QWidget;

// A Qt check or radio button whose click leaves its state to the control: the control's
// Toggle decides the new state and shows it on the button.
template <typename QtButton>
class QtToggle : public QtButton {
public:
  QtToggle(QWidget* parent, std::function<void()> toggle) : QtButton(parent), toggle_(std::move(toggle)) {}

protected:
  void nextCheckState() override { RunGuarded(toggle_); }

private:
  std::function<void()> toggle_;
};
