#pragma once
#include <memory>

#include "platform/ui/ClientActionLink.h"

class TControl;

// The link of a control: caption, enabled, hint and visible follow the action; a click
// executes it (TControl::ActionChange).
class TControlActionLink : public TClientActionLink<TControl> {};

// Makes the link a control of one kind uses (TControl::GetActionLinkClass).
using TControlActionLinkClass = std::unique_ptr<TControlActionLink> (*)(TControl* client);

template <typename Link>
std::unique_ptr<TControlActionLink> MakeActionLink(TControl* client) {
  auto link = std::make_unique<Link>();
  link->AssignClient(client);
  return link;
}
