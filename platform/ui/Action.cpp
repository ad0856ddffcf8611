/*
 * Keeps a custom action's display state and passes each change on to its clients' action links.
 * Each setter returns at once when the value is unchanged. Otherwise it tells every client through
 * TellClients while the action still holds the old value, and only then stores the new one.
 * Execute refreshes the state through Update before it decides whether anything runs.
 */
#include "platform/ui/Action.h"

#include <algorithm>

TCustomAction::TCustomAction(TComponent* owner) : TBasicAction(owner) {}

template <typename Tell>
void TCustomAction::TellClients(Tell tell) {
  // ClientLinks answers a copy, so a client that adds or drops links while reacting does not
  // disturb this walk; a link that now serves another action is passed over.
  for (TBasicActionLink* link : ClientLinks()) {
    if (link->Action() != this) continue;
    // Links of other kinds are skipped, since only a TActionLink has the Set* calls.
    if (auto* actionLink = dynamic_cast<TActionLink*>(link)) tell(*actionLink);
  }
}

void TCustomAction::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  TellClients([&](TActionLink& link) { link.SetCaption(caption); });
  caption_ = caption;
}

void TCustomAction::SetChecked(bool checked) {
  if (checked == checked_) return;
  TellClients([&](TActionLink& link) { link.SetChecked(checked); });
  checked_ = checked;
}

void TCustomAction::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  TellClients([&](TActionLink& link) { link.SetEnabled(enabled); });
  enabled_ = enabled;
}

void TCustomAction::SetHint(const std::string& hint) {
  if (hint == hint_) return;
  TellClients([&](TActionLink& link) { link.SetHint(hint); });
  hint_ = hint;
}

void TCustomAction::SetImageIndex(int index) {
  if (index == imageIndex_) return;
  TellClients([&](TActionLink& link) { link.SetImageIndex(index); });
  imageIndex_ = index;
}

void TCustomAction::SetVisible(bool visible) {
  if (visible == visible_) return;
  TellClients([&](TActionLink& link) { link.SetVisible(visible); });
  visible_ = visible;
}

bool TCustomAction::Execute() {
  Update();
  if (!enabled_) return false;
  // The toggle goes through SetChecked, so clients show the new state before OnExecute runs; a
  // disabled action returned false above without toggling.
  if (autoCheck_) SetChecked(!checked_);
  return TBasicAction::Execute();
}

TCustomAction* TActionLink::CustomAction() const { return dynamic_cast<TCustomAction*>(Action()); }

// Every property counts as linked exactly when the link's action is a TCustomAction; a plain
// TBasicAction, or no action at all, links none.
bool TActionLink::IsCaptionLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsCheckedLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsEnabledLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsHintLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsImageIndexLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsVisibleLinked() const { return CustomAction() != nullptr; }
