#pragma once
#include "platform/ui/Action.h"

class TMenuItem;

// The link of a menu item: caption, checked, enabled, hint and visible follow the action.
class TMenuActionLink : public TActionLink {
public:
  // A client that is not a menu item is kept as nothing.
  void AssignClient(TObject* client) override;

  bool IsCaptionLinked() const override;
  bool IsCheckedLinked() const override;
  bool IsEnabledLinked() const override;
  bool IsHintLinked() const override;
  bool IsVisibleLinked() const override;

  void SetCaption(const std::string& value) override;
  void SetChecked(bool value) override;
  void SetEnabled(bool value) override;
  void SetHint(const std::string& value) override;
  void SetVisible(bool value) override;

private:
  TMenuItem* client_ = nullptr;
};
