#pragma once
#include "platform/ui/ControlActionLink.h"

class TButtonControl;

// The link of a check box or radio button: Checked follows the action too, without a click.
class TButtonActionLink : public TControlActionLink {
public:
  void AssignClient(TObject* client) override;
  bool IsCheckedLinked() const override;
  void SetChecked(bool value) override;

private:
  TButtonControl* client_ = nullptr;
};
