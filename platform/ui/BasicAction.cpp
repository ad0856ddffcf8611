/*
 * Keeps the two-way tie between actions and their client links. A link registers with its action
 * when set and unregisters when changed or destroyed, and a destroyed action clears the action of
 * each link still registered. A link's Execute and Update forward to its action and answer false
 * without one.
 */
#include "platform/ui/BasicAction.h"

#include <algorithm>

TBasicAction::TBasicAction(TComponent* owner) : TComponent(owner) {}

TBasicAction::~TBasicAction() {
  // The clients drop their links while this action can still take them off its list.
  RemoveFreeNotifications();
  // Links whose clients never asked to be told.
  for (TBasicActionLink* link : clients_) link->action_ = nullptr;
  clients_.clear();
}

bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

void TBasicAction::RegisterChanges(TBasicActionLink* link) {
  // Registering a link twice keeps a single entry.
  if (std::find(clients_.begin(), clients_.end(), link) == clients_.end()) clients_.push_back(link);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* link) {
  clients_.erase(std::remove(clients_.begin(), clients_.end(), link), clients_.end());
}

TBasicActionLink::~TBasicActionLink() { SetAction(nullptr); }

void TBasicActionLink::SetAction(TBasicAction* action) {
  if (action == action_) return;
  if (action_) action_->UnRegisterChanges(this);
  action_ = action;
  if (action_) action_->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent*) { return action_ && action_->Execute(); }

bool TBasicActionLink::Update() { return action_ && action_->Update(); }
