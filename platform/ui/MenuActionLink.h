#pragma once
#include "platform/ui/ClientActionLink.h"

class TMenuItem;

// The link of a menu item: checked follows the action too.
class TMenuActionLink : public TClientActionLink<TMenuItem> {
public:
  bool IsCheckedLinked() const override;
  void SetChecked(bool value) override;
};
