#pragma once
#include <memory>

#include "platform/ui/Action.h"

class TControl;

// The link of a control: caption, enabled, hint and visible follow the action; a click
// executes it (TControl::ActionChange).
class TControlActionLink : public TActionLink {
public:
  // A client that is not a control is kept as nothing.
  void AssignClient(TObject* client) override;

  bool IsCaptionLinked() const override;
  bool IsEnabledLinked() const override;
  bool IsHintLinked() const override;
  bool IsVisibleLinked() const override;

  void SetCaption(const std::string& value) override;
  void SetEnabled(bool value) override;
  void SetHint(const std::string& value) override;
  void SetVisible(bool value) override;

protected:
  TControl* Client() const { return client_; }

private:
  TControl* client_ = nullptr;
};

// Makes the link a control of one kind uses (TControl::GetActionLinkClass).
using TControlActionLinkClass = std::unique_ptr<TControlActionLink> (*)(TControl* client);

template <typename Link>
std::unique_ptr<TControlActionLink> MakeActionLink(TControl* client) {
  auto link = std::make_unique<Link>();
  link->AssignClient(client);
  return link;
}
