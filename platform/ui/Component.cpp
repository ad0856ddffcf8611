/*
 * Keeps the tree of owned components and the links that tell one component when another goes. An
 * owner frees its components in its destructor, newest first. Joining and leaving an owner both go
 * through InsertComponent and RemoveComponent, whose opInsert or opRemove news Notification passes
 * down to every owned component. BeginLoad marks a subtree as loading, and EndLoad runs Loaded on
 * it with children before their owner.
 */
#include "platform/ui/Component.h"

#include <algorithm>

#include "platform/core/AsciiCase.h"

// The owner's news reaches this component too, but only as the base Notification, since its
// derived parts are not built yet.
TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

// Each delete shrinks components_, because the child's destructor calls RemoveComponent on this
// owner.
TComponent::~TComponent() {
  RemoveFreeNotifications();
  // The newest first, so a component never outlives one it was created after and relies on.
  while (!components_.empty()) delete components_.back();
  if (owner_) owner_->RemoveComponent(this);
}

// An index outside 0 to ComponentCount()-1 raises ERangeError; with three components, index 3
// fails.
TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount())
    throw ERangeError("component index " + std::to_string(index) + " out of bounds (" +
                      std::to_string(ComponentCount()) + " components)");
  return components_[static_cast<size_t>(index)];
}

int TComponent::ComponentIndex() const {
  if (!owner_) return -1;
  auto& siblings = owner_->components_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// An empty name finds nothing, so any number of unnamed components can share one owner.
TComponent* TComponent::FindComponent(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : components_)
    if (SameTextAscii(c->name_, name)) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  if (component->owner_) component->owner_->RemoveComponent(component);
  if (!component->name_.empty() && FindComponent(component->name_))
    throw EComponentError("a component named " + component->name_ + " already exists");
  components_.push_back(component);
  component->owner_ = this;
  if (IsLoading()) component->SetLoadingDeep();
  Notification(component, opInsert);
}

// The opRemove news goes out before the erase, so the removed component is among those told and
// its Owner is still this one.
void TComponent::RemoveComponent(TComponent* component) {
  auto it = std::find(components_.begin(), components_.end(), component);
  if (it == components_.end()) return;
  Notification(component, opRemove);
  components_.erase(std::find(components_.begin(), components_.end(), component));
  component->owner_ = nullptr;
}

// A name that differs only in case, say Button1 to button1, skips the clash check, which would
// otherwise find this component itself.
void TComponent::SetName(const std::string& name) {
  if (SameTextAscii(name, name_)) {
    name_ = name;
    return;
  }
  if (owner_ && owner_->FindComponent(name))
    throw EComponentError("a component named " + name + " already exists");
  name_ = name;
}

void TComponent::RemoveFreeNotifications() {
  state_ |= csDestroying;
  // Copy first: each notified component may unlink itself while we walk.
  std::vector<TComponent*> linked = freeNotifies_;
  freeNotifies_.clear();
  for (TComponent* other : linked) {
    other->Unlink(this);
    other->Notification(this, opRemove);
  }
}

void TComponent::FreeNotification(TComponent* other) {
  if (!other || other == this) return;
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), other) == freeNotifies_.end())
    freeNotifies_.push_back(other);
  if (std::find(other->freeNotifies_.begin(), other->freeNotifies_.end(), this) == other->freeNotifies_.end())
    other->freeNotifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* other) {
  if (!other) return;
  Unlink(other);
  other->Unlink(this);
}

void TComponent::Unlink(TComponent* other) {
  freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), other), freeNotifies_.end());
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove) Unlink(component);
  // A component removed from this owner may itself be among those told; copy, because a
  // reaction may free components.
  std::vector<TComponent*> owned = components_;
  // The membership test skips a component that an earlier reaction removed or freed.
  for (TComponent* c : owned)
    if (std::find(components_.begin(), components_.end(), c) != components_.end())
      c->Notification(component, operation);
}

void TComponent::BeginLoad() { SetLoadingDeep(); }

void TComponent::EndLoad() { RunLoadedDeep(); }

void TComponent::SetLoadingDeep() {
  state_ |= csLoading;
  for (TComponent* c : components_) c->SetLoadingDeep();
}

// Owned components finish first, depth first; one already out of the loading state gets no second
// Loaded.
void TComponent::RunLoadedDeep() {
  std::vector<TComponent*> owned = components_;
  for (TComponent* c : owned) c->RunLoadedDeep();
  if (IsLoading()) Loaded();
}

void TComponent::Loaded() { state_ &= ~csLoading; }
