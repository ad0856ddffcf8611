/*
 * Keeps a check box's or radio button's Checked in step with its action, setting it without
 * running the control's click.
 */
#include "platform/ui/ButtonActionLink.h"

#include "platform/ui/ButtonControl.h"

void TButtonActionLink::AssignClient(TObject* client) {
  TControlActionLink::AssignClient(client);
  // Null for a client that is not a TButtonControl, which makes IsCheckedLinked false.
  client_ = dynamic_cast<TButtonControl*>(client);
}

bool TButtonActionLink::IsCheckedLinked() const {
  return TControlActionLink::IsCheckedLinked() && client_ && client_->Checked() == CustomAction()->Checked();
}

void TButtonActionLink::SetChecked(bool value) {
  if (IsCheckedLinked()) client_->SetCheckedWithoutClick(value);
}
