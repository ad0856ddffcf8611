#pragma once
#include <string>

#include "platform/ui/Action.h"

// The link of a client of one kind (a control, a menu item): caption, enabled, hint and visible
// follow the action while the client's own value still equals the action's. The kinds of
// client are instantiated in ClientActionLink.cpp.
template <class ClientKind>
class TClientActionLink : public TActionLink {
public:
  // A client of another kind is kept as nothing.
  void AssignClient(TObject* client) override;

  bool IsCaptionLinked() const override;
  bool IsEnabledLinked() const override;
  bool IsHintLinked() const override;
  bool IsVisibleLinked() const override;

  void SetCaption(const std::string& value) override;
  void SetEnabled(bool value) override;
  void SetHint(const std::string& value) override;
  void SetVisible(bool value) override;

protected:
  ClientKind* Client() const { return client_; }

private:
  ClientKind* client_ = nullptr;
};

class TControl;
class TMenuItem;
extern template class TClientActionLink<TControl>;
extern template class TClientActionLink<TMenuItem>;
