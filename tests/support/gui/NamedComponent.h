#pragma once
#include <string>

#include "platform/ui/Component.h"

// A component of that class on the owner, with its name and caption.
template <typename Class>
Class* MakeNamed(TComponent* owner, const std::string& name, const std::string& caption) {
  auto* component = new Class(owner);
  component->SetName(name);
  component->SetCaption(caption);
  return component;
}
