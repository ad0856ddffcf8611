#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/ui/Types.h"

class EComponentError : public Exception {
public:
  using Exception::Exception;
};

enum TOperation { opInsert, opRemove };

using TComponentState = uint32_t;
// csLoading: a stored layout is being built; writers store values and do not repaint or react
// until Loaded. csDestroying: the destructor runs.
constexpr TComponentState csLoading = 1, csDestroying = 2;

// The base of every component. An owner owns and frees the components it owns, keeps them in
// creation order and finds them by name. Owner is not Parent: a control's parent is the window
// it sits in, its owner the form that frees it.
class TComponent : public TObject {
public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const;
  int ComponentIndex() const;
  // Case-insensitive; nullptr when no owned component has the name.
  TComponent* FindComponent(const std::string& name) const;
  // Moves an owned component between owners; the component keeps its place nowhere else.
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

  const std::string& Name() const { return name_; }
  // Raises EComponentError when another component of the same owner has the name.
  void SetName(const std::string& name);
  intptr_t Tag() const { return tag_; }
  void SetTag(intptr_t tag) { tag_ = tag; }

  // Links this component and other: when either goes, the other's Notification(goner,
  // opRemove) runs, so it can clear its reference. Components of one owner need no link: the
  // owner passes every removal on to all it owns.
  void FreeNotification(TComponent* other);
  void RemoveFreeNotification(TComponent* other);
  // Points a reference of this component at value, linked as above, and unlinks the one it
  // held before.
  template <typename T>
  void Link(T*& field, T* value) {
    if (field) RemoveFreeNotification(field);
    field = value;
    if (field) FreeNotification(field);
  }

  TComponentState ComponentState() const { return state_; }
  bool IsLoading() const { return (state_ & csLoading) != 0; }
  bool IsDestroying() const { return (state_ & csDestroying) != 0; }
  // Puts this component and everything it owns (and what they own) into the loading state;
  // components created while the owner loads start in it. EndLoad runs Loaded on every owned
  // component in creation order, depth first, and on this one last.
  void BeginLoad();
  void EndLoad();

  // Expires when the component is freed: code that calls an event handler, which may free the
  // component, checks it before it touches the component again.
  std::weak_ptr<void> Lifetime() const { return life_; }

protected:
  // Another component is being inserted into or removed from this owner, or a linked
  // component goes. The base drops the free-notification link and passes the news on to
  // every owned component. Overrides clear their references, then call the base.
  virtual void Notification(TComponent* component, TOperation operation);
  // The stored layout is complete. The base leaves the loading state.
  virtual void Loaded();
  // Tells the linked components now that this one goes. The destructor does it anyway; a
  // derived destructor calls it first when those components must still reach it whole.
  void RemoveFreeNotifications();

private:
  void SetLoadingDeep();
  void RunLoadedDeep();
  void Unlink(TComponent* other);

  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> freeNotifies_;
  std::string name_;
  intptr_t tag_ = 0;
  TComponentState state_ = 0;
  std::shared_ptr<char> life_ = std::make_shared<char>();
};
