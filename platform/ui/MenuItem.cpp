/*
 * Implements a tree of menu items, each holding raw pointers to the children it owns, plus
 * radio-group checking, action linking and conversion into Qt menus. Insert and Remove keep each
 * child's parent_ pointing at the item whose items_ lists it. When an action is assigned, its
 * caption, check, enable, hint and visibility are copied onto the item through ActionChange.
 * Clicks from Qt reach Click through ClickLater, which checks a shared liveness token first.
 * BuildQtMenu turns the sub-items into QActions whose data is the item's address.
 */
#include "platform/ui/MenuItem.h"

#include <QActionGroup>
#include <QMenu>
#include <QTimer>
#include <algorithm>
#include <map>

#include "platform/ui/Application.h"
#include "platform/ui/ImageList.h"

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem() {
  while (!items_.empty()) delete items_.back();
  if (parent_) parent_->Remove(this);
}

TMenuItem* TMenuItem::Items(int index) const {
  if (index < 0 || index >= Count())
    throw ERangeError("menu item index " + std::to_string(index) + " out of bounds (" +
                      std::to_string(Count()) + " items)");
  return items_[static_cast<size_t>(index)];
}

bool TMenuItem::Contains(const TMenuItem* item) const {
  // Depth-first and pointer comparison only, so a pointer to a freed item can be passed without
  // being dereferenced.
  for (const TMenuItem* child : items_)
    if (child == item || child->Contains(item)) return true;
  return false;
}

int TMenuItem::MenuIndex() const {
  if (!parent_) return -1;
  auto& siblings = parent_->items_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (index < 0 || index > Count())
    throw ERangeError("menu item index " + std::to_string(index) + " out of bounds");
  // An item has at most one parent, so it is moved out of its old one first.
  if (item->parent_) item->parent_->Remove(item);
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
}

void TMenuItem::SetChecked(bool checked) {
  // An unchanged value returns early, so setting false again leaves siblings alone.
  if (checked == checked_) return;
  checked_ = checked;
  if (checked) TurnSiblingsOff();
}

void TMenuItem::SetRadioItem(bool radioItem) {
  radioItem_ = radioItem;
  if (checked_) TurnSiblingsOff();
}

void TMenuItem::SetGroupIndex(int groupIndex) {
  groupIndex_ = groupIndex;
  if (checked_) TurnSiblingsOff();
}

void TMenuItem::TurnSiblingsOff() {
  // Writes siblings' checked_ directly instead of calling SetChecked, so no chain of further
  // sibling passes is started.
  if (!radioItem_ || !parent_) return;
  for (TMenuItem* sibling : parent_->items_)
    if (sibling != this && sibling->radioItem_ && sibling->groupIndex_ == groupIndex_)
      sibling->checked_ = false;
}

void TMenuItem::SetAction(TBasicAction* action) {
  TBasicAction* old = Action();
  if (action == old) return;
  // The old action's free notification is dropped so its destruction no longer reaches this item.
  if (old) old->RemoveFreeNotification(this);
  if (!action) {
    actionLink_.reset();
    return;
  }
  if (!actionLink_) {
    // The link is created once and reused for later actions.
    actionLink_ = std::make_unique<TMenuActionLink>();
    actionLink_->AssignClient(this);
  }
  actionLink_->SetAction(action);
  action->FreeNotification(this);
  // While either side is still loading, only properties at their defaults are taken from the
  // action; Loaded repeats this once loading ends.
  ActionChange(action, action->IsLoading() || IsLoading());
}

void TMenuItem::ActionChange(TObject* sender, bool checkDefaults) {
  if (auto* action = dynamic_cast<TCustomAction*>(sender)) {
    // With checkDefaults, each value is copied only while the item's own value is at its default:
    // empty caption or hint, unchecked, enabled, visible.
    if (!checkDefaults || caption_.empty()) SetCaption(action->Caption());
    if (!checkDefaults || !checked_) SetChecked(action->Checked());
    if (!checkDefaults || enabled_) SetEnabled(action->Enabled());
    if (!checkDefaults || hint_.empty()) SetHint(action->Hint());
    if (!checkDefaults || visible_) SetVisible(action->Visible());
  }
  // Through the link, so a click after the action went runs nothing.
  if (!checkDefaults || !OnClick)
    OnClick = [this](TObject*) {
      if (actionLink_) actionLink_->Execute(this);
    };
}

void TMenuItem::Notification(TComponent* component, TOperation operation) {
  // A freed action takes the link with it, so Action() becomes null.
  if (operation == opRemove && component && component == Action()) actionLink_.reset();
  if (operation == opRemove && component == subMenuImages_) subMenuImages_ = nullptr;
  TComponent::Notification(component, operation);
}

void TMenuItem::SetSubMenuImages(TImageList* images) {
  if (subMenuImages_) subMenuImages_->RemoveFreeNotification(this);
  subMenuImages_ = images;
  if (images) images->FreeNotification(this);
}

void TMenuItem::Loaded() {
  TComponent::Loaded();
  if (Action()) ActionChange(Action(), true);
}

void TMenuItem::Click() {
  // A radio item is always set checked; any other toggles, e.g. false becomes true.
  if (autoCheck_) SetChecked(radioItem_ || !checked_);
  Fire(OnClick, this);
}

void TMenuItem::ClickLater() {
  // alive_ dies with the item, so an expired weak pointer tells the timer callback the item is
  // gone.
  std::weak_ptr<int> alive = alive_;
  // A zero-time single shot runs after control returns to the Qt event loop, so Click runs once
  // the menu has closed.
  QTimer::singleShot(0, [this, alive] {
    if (!alive.expired()) RunGuarded([this] { Click(); });
  });
}

void TMenuItem::BuildQtMenu(QMenu& menu) const {
  // Actions of an exclusive group draw their check as a radio mark; the group may stay empty.
  std::map<int, QActionGroup*> radioGroups;
  auto radioGroup = [&](int index) {
    QActionGroup*& group = radioGroups[index];
    if (!group) {
      // Groups are parented to the menu and freed with it; ExclusiveOptional lets a group have no
      // checked action.
      group = new QActionGroup(&menu);
      group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    }
    return group;
  };
  for (TMenuItem* item : items_) {
    if (!item->visible_) continue;
    if (item->caption_ == "-") {
      menu.addSeparator();
      continue;
    }
    QString text = QString::fromStdString(item->caption_);
    // Nested drop-downs are built here in one pass, unlike the bar's drop-downs, which are rebuilt
    // each time they show.
    if (item->Count() > 0) {
      QMenu* sub = menu.addMenu(text);
      sub->setEnabled(item->enabled_);
      item->BuildQtMenu(*sub);
      continue;
    }
    QAction* action = menu.addAction(text);
    action->setEnabled(item->enabled_);
    if (item->radioItem_) radioGroup(item->groupIndex_)->addAction(action);
    // Only checked items are made checkable, so an unchecked item shows no check box.
    action->setCheckable(item->checked_);
    action->setChecked(item->checked_);
    action->setData(QVariant::fromValue(static_cast<void*>(item)));
    // The picture comes from this item's SubMenuImages, and out-of-range indexes, such as the
    // default -1, show none.
    if (subMenuImages_ && item->imageIndex_ >= 0 && item->imageIndex_ < subMenuImages_->Count())
      action->setIcon(QIcon(QPixmap::fromImage(subMenuImages_->Picture(item->imageIndex_))));
  }
}
