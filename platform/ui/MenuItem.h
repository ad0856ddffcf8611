#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/BasicAction.h"
#include "platform/ui/Component.h"
#include "platform/ui/MenuActionLink.h"

class QMenu;
class TImageList;

// One entry of a menu. An item holds its sub-items as a parent does and frees them with
// itself; its Owner (usually the form) is who finds it by name. A caption of "-" is a
// separator; '&' marks the mnemonic letter.
//
// Radio items: checking one unchecks the radio items of the same GroupIndex under the same
// parent item; a menu shows their check as a radio mark.
class TMenuItem : public TComponent {
public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption) { caption_ = caption; }
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  const std::string& Hint() const { return hint_; }
  // The item's picture in its parent's SubMenuImages; -1 for none.
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index) { imageIndex_ = index; }
  // The pictures of the sub-items.
  TImageList* SubMenuImages() const { return subMenuImages_; }
  void SetSubMenuImages(TImageList* images);
  void SetHint(const std::string& hint) { hint_ = hint; }
  bool RadioItem() const { return radioItem_; }
  void SetRadioItem(bool radioItem);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int groupIndex);
  // A click checks the item first: a radio item stays checked, any other item turns over.
  bool AutoCheck() const { return autoCheck_; }
  void SetAutoCheck(bool autoCheck) { autoCheck_ = autoCheck; }

  // As a control's action (TControl::SetAction), with the item's Checked following too.
  TBasicAction* Action() const { return actionLink_ ? actionLink_->Action() : nullptr; }
  void SetAction(TBasicAction* action);
  TMenuActionLink* ActionLink() const { return actionLink_.get(); }

  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const;
  // Whether item is one of this item's sub-items, at any depth. A menu shown from the items
  // outlives changes to them: an item freed while it showed is not clicked.
  bool Contains(const TMenuItem* item) const;
  TMenuItem* Parent() const { return parent_; }
  int MenuIndex() const;
  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  void Remove(TMenuItem* item);

  virtual void Click();
  TNotifyEvent OnClick;

  // Adds the visible sub-items to a Qt menu; a chosen action's data is its item.
  void BuildQtMenu(QMenu& menu) const;
  // Runs Click once the code now running is through, unless the item is freed before.
  void ClickLater();

protected:
  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;
  virtual void ActionChange(TObject* sender, bool checkDefaults);

private:
  void TurnSiblingsOff();

  std::string caption_;
  std::string hint_;
  bool checked_ = false;
  bool radioItem_ = false;
  int groupIndex_ = 0;
  bool autoCheck_ = false;
  std::unique_ptr<TMenuActionLink> actionLink_;
  bool enabled_ = true;
  bool visible_ = true;
  int imageIndex_ = -1;
  TImageList* subMenuImages_ = nullptr;
  TMenuItem* parent_ = nullptr;
  std::vector<TMenuItem*> items_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
