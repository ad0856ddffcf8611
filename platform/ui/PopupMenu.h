#pragma once
#include "platform/ui/Component.h"
#include "platform/ui/MenuItem.h"

// A context or drop-down menu. Popup shows it and returns once it has closed; the chosen
// item's Click runs after that, once the code that opened the menu is through, so a control's
// own reaction to the press comes before the item's.
class TPopupMenu : public TComponent {
public:
  explicit TPopupMenu(TComponent* owner);
  ~TPopupMenu() override;

  TMenuItem* Items() const { return items_; }
  // Screen coordinates.
  void Popup(int x, int y);
  // The control the menu was last opened from.
  TComponent* PopupComponent() const { return popupComponent_; }
  void SetPopupComponent(TComponent* component);

  TNotifyEvent OnPopup;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TMenuItem* items_;
  TComponent* popupComponent_ = nullptr;
};
