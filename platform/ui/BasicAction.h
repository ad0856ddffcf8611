#pragma once
#include <vector>

#include "platform/ui/Component.h"

class TBasicActionLink;

// A command that controls and menu items share: their clicks execute it, and (for
// TCustomAction) its caption, state and hint show on each of them. The action knows the links
// of its clients and drops them when it goes.
class TBasicAction : public TComponent {
public:
  explicit TBasicAction(TComponent* owner);
  ~TBasicAction() override;

  // Runs OnExecute; answers whether a handler ran.
  virtual bool Execute();
  // Runs OnUpdate, where a program sets the action's state; answers whether a handler ran.
  virtual bool Update();

  int ClientCount() const { return static_cast<int>(clients_.size()); }
  TBasicActionLink* Clients(int index) const { return clients_[static_cast<size_t>(index)]; }

  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;

protected:
  friend class TBasicActionLink;
  void RegisterChanges(TBasicActionLink* link);
  void UnRegisterChanges(TBasicActionLink* link);
  // A copy: a client's reaction may add or remove links while they are walked.
  std::vector<TBasicActionLink*> ClientLinks() const { return clients_; }

private:
  std::vector<TBasicActionLink*> clients_;
};

// Ties one client to an action. The client owns its link; the link registers with the
// action, so the action can reach its clients, and unregisters when it goes.
class TBasicActionLink : public TObject {
public:
  TBasicActionLink() = default;
  ~TBasicActionLink() override;
  TBasicActionLink(const TBasicActionLink&) = delete;
  TBasicActionLink& operator=(const TBasicActionLink&) = delete;

  TBasicAction* Action() const { return action_; }
  void SetAction(TBasicAction* action);
  virtual bool Execute(TComponent* target);
  virtual bool Update();
  // The client the link serves; each kind of link keeps the clients of its kind.
  virtual void AssignClient(TObject* client) {}

private:
  friend class TBasicAction;
  TBasicAction* action_ = nullptr;
};
