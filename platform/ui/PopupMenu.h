#pragma once
#include "platform/ui/Component.h"

// A control's context menu. Its items and the way it pops up come with the menus; controls
// hold it by reference and forget it when it goes.
class TPopupMenu : public TComponent {
public:
  using TComponent::TComponent;
};
