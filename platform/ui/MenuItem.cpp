#include "platform/ui/MenuItem.h"

#include <QMenu>
#include <QTimer>
#include <algorithm>

#include "platform/ui/Application.h"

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

int TMenuItem::MenuIndex() const {
  if (!parent_) return -1;
  auto& siblings = parent_->items_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (index < 0 || index > Count())
    throw ERangeError("menu item index " + std::to_string(index) + " out of bounds");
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

void TMenuItem::Click() { Fire(OnClick, this); }

void TMenuItem::ClickLater() {
  std::weak_ptr<int> alive = alive_;
  QTimer::singleShot(0, [this, alive] {
    if (!alive.expired()) RunGuarded([this] { Click(); });
  });
}

void TMenuItem::BuildQtMenu(QMenu& menu) const {
  for (TMenuItem* item : items_) {
    if (!item->visible_) continue;
    if (item->caption_ == "-") {
      menu.addSeparator();
      continue;
    }
    QString text = QString::fromStdString(item->caption_);
    if (item->Count() > 0) {
      QMenu* sub = menu.addMenu(text);
      sub->setEnabled(item->enabled_);
      item->BuildQtMenu(*sub);
      continue;
    }
    QAction* action = menu.addAction(text);
    action->setEnabled(item->enabled_);
    action->setCheckable(item->checked_);
    action->setChecked(item->checked_);
    action->setData(QVariant::fromValue(static_cast<void*>(item)));
  }
}
