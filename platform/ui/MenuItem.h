#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Component.h"

class QMenu;

// One entry of a menu. An item holds its sub-items as a parent does and frees them with
// itself; its Owner (usually the form) is who finds it by name. A caption of "-" is a
// separator; '&' marks the mnemonic letter.
class TMenuItem : public TComponent {
public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption) { caption_ = caption; }
  bool Checked() const { return checked_; }
  void SetChecked(bool checked) { checked_ = checked; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }

  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const;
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

private:
  std::string caption_;
  bool checked_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  TMenuItem* parent_ = nullptr;
  std::vector<TMenuItem*> items_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
