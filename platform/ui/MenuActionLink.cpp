/*
 * Lets a menu item's check follow its action only while the item's and the action's checked states
 * agree.
 */
#include "platform/ui/MenuActionLink.h"

#include "platform/ui/MenuItem.h"

bool TMenuActionLink::IsCheckedLinked() const {
  return TActionLink::IsCheckedLinked() && Client() && Client()->Checked() == CustomAction()->Checked();
}

void TMenuActionLink::SetChecked(bool value) {
  if (IsCheckedLinked()) Client()->SetChecked(value);
}
