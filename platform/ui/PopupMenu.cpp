/*
 * Builds a Qt menu from the item tree each time it pops up, and hands the chosen item a deferred
 * click. Notification clears the remembered popup component when that component is removed.
 */
#include "platform/ui/PopupMenu.h"

#include <QMenu>

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(nullptr)) {}

TPopupMenu::~TPopupMenu() { delete items_; }

void TPopupMenu::SetPopupComponent(TComponent* component) {
  popupComponent_ = component;
  if (component) component->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component == popupComponent_) popupComponent_ = nullptr;
  TComponent::Notification(component, operation);
}

void TPopupMenu::Popup(int x, int y) {
  Fire(OnPopup, this);
  QMenu menu;
  items_->BuildQtMenu(menu);
  std::weak_ptr<void> alive = Lifetime();
  QAction* chosen = menu.exec(QPoint(x, y));
  // The menu's own loop may have freed this menu or the chosen item.
  if (alive.expired() || !chosen || !chosen->data().isValid()) return;
  // The action's data holds the item's pointer as void*, and it is used only while items_ still
  // Contains it.
  auto* item = static_cast<TMenuItem*>(chosen->data().value<void*>());
  if (items_->Contains(item)) item->ClickLater();
}
