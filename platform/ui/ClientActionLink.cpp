/*
 * Implements the client link for controls and menu items. The client is taken by dynamic_cast.
 * Each property counts as linked only while the base link agrees, a client is present and the
 * client's current value equals the action's. Each setter passes the new value on only in that
 * case. Only the two kinds instantiated at the end are built.
 */
#include "platform/ui/ClientActionLink.h"

#include "platform/ui/Control.h"
#include "platform/ui/MenuItem.h"

template <class ClientKind>
void TClientActionLink<ClientKind>::AssignClient(TObject* client) {
  // A null client, or one of another kind, leaves client_ null, so every Is...Linked answers false
  // and every setter does nothing.
  client_ = dynamic_cast<ClientKind*>(client);
}

template <class ClientKind>
bool TClientActionLink<ClientKind>::IsCaptionLinked() const {
  return TActionLink::IsCaptionLinked() && client_ && client_->Caption() == CustomAction()->Caption();
}

template <class ClientKind>
bool TClientActionLink<ClientKind>::IsEnabledLinked() const {
  return TActionLink::IsEnabledLinked() && client_ && client_->Enabled() == CustomAction()->Enabled();
}

template <class ClientKind>
bool TClientActionLink<ClientKind>::IsHintLinked() const {
  return TActionLink::IsHintLinked() && client_ && client_->Hint() == CustomAction()->Hint();
}

template <class ClientKind>
bool TClientActionLink<ClientKind>::IsVisibleLinked() const {
  return TActionLink::IsVisibleLinked() && client_ && client_->Visible() == CustomAction()->Visible();
}

template <class ClientKind>
void TClientActionLink<ClientKind>::SetCaption(const std::string& value) {
  if (IsCaptionLinked()) client_->SetCaption(value);
}

template <class ClientKind>
void TClientActionLink<ClientKind>::SetEnabled(bool value) {
  if (IsEnabledLinked()) client_->SetEnabled(value);
}

template <class ClientKind>
void TClientActionLink<ClientKind>::SetHint(const std::string& value) {
  if (IsHintLinked()) client_->SetHint(value);
}

template <class ClientKind>
void TClientActionLink<ClientKind>::SetVisible(bool value) {
  if (IsVisibleLinked()) client_->SetVisible(value);
}

// These match the extern declarations in the header, so other files use the two kinds without the
// template bodies.
template class TClientActionLink<TControl>;
template class TClientActionLink<TMenuItem>;
