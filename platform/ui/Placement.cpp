/*
 * Places a form's controls from a table: each row names a control, the parent to hold it, its
 * alignment and its bounds. Names are looked up among the owner's components, and any name that
 * cannot be resolved throws std::runtime_error naming the form.
 */
#include "platform/ui/Placement.h"

#include <stdexcept>
#include <string>

#include "platform/ui/WinControl.h"

namespace {

[[noreturn]] void ThrowMissing(const TComponent& owner, std::string_view what, std::string_view name) {
  throw std::runtime_error("Form " + owner.Name() + ": no " + std::string(what) + " named " +
                           std::string(name));
}

TWinControl& ParentOf(TComponent& owner, const Placement& placement) {
  if (placement.parent.empty()) {
    // An empty parent name means the owner itself, which must then be a window control.
    if (auto* form = dynamic_cast<TWinControl*>(&owner)) return *form;
    ThrowMissing(owner, "window to hold", placement.name);
  }
  // A component with that name that is not a window control counts as missing.
  auto* parent = dynamic_cast<TWinControl*>(owner.FindComponent(std::string(placement.parent)));
  if (!parent) ThrowMissing(owner, "parent control", placement.parent);
  return *parent;
}

}  // namespace

void PlaceControls(TComponent& owner, std::span<const Placement> table) {
  for (const Placement& placement : table) {
    auto* control = dynamic_cast<TControl*>(owner.FindComponent(std::string(placement.name)));
    if (!control) ThrowMissing(owner, "control", placement.name);
    // The parent is set before alignment and bounds, so these apply inside the new parent.
    control->SetParent(&ParentOf(owner, placement));
    control->SetAlign(placement.align);
    control->SetBounds(placement.left, placement.top, placement.width, placement.height);
  }
}
