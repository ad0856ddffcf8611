/*
 * Builds a Qt menu bar from the top-level items of a TMainMenu and routes chosen commands back to
 * their TMenuItem. Each action carries its item's address in its data, which ItemOf reads back.
 * Each drop-down is emptied and rebuilt from its item whenever it is about to show. Before any
 * item is used, the pointer is checked against the current item tree, so an item freed meanwhile
 * is only compared and never dereferenced.
 */
#include "platform/ui/MainMenu.h"

#include <QMenu>
#include <QMenuBar>

namespace {
// Null for a null action or one whose data is unset, such as an action Qt added itself.
TMenuItem* ItemOf(QAction* action) {
  return action && action->data().isValid() ? static_cast<TMenuItem*>(action->data().value<void*>())
                                            : nullptr;
}

}  // namespace

TMainMenu::TMainMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(nullptr)) {}

TMainMenu::~TMainMenu() { delete items_; }

void TMainMenu::BuildBar(QMenuBar& bar) const {
  for (int i = 0; i < items_->Count(); ++i) {
    TMenuItem* item = items_->Items(i);
    if (!item->Visible()) continue;
    QString text = QString::fromStdString(item->Caption());
    // An entry without sub-items becomes a plain bar action that triggers on its own.
    if (item->Count() == 0) {
      QAction* action = bar.addAction(text);
      action->setEnabled(item->Enabled());
      action->setData(QVariant::fromValue(static_cast<void*>(item)));
      continue;
    }
    QMenu* menu = bar.addMenu(text);
    menu->setEnabled(item->Enabled());
    // The lambda holds a raw item pointer, so it only rebuilds while that item is still somewhere
    // under items_.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu, item] {
      menu->clear();
      if (items_->Contains(item)) item->BuildQtMenu(*menu);
    });
    item->BuildQtMenu(*menu);  // so the mnemonics and shortcuts exist before the first opening
  }
  // Dropping every earlier handler first means repeated BuildBar calls leave one handler, not one
  // per call. QMenuBar::triggered also fires for actions in the bar's drop-downs, so this one
  // handler serves them all.
  QObject::disconnect(&bar, &QMenuBar::triggered, nullptr, nullptr);
  QObject::connect(&bar, &QMenuBar::triggered, [this](QAction* action) {
    TMenuItem* item = ItemOf(action);
    if (item && items_->Contains(item)) item->ClickLater();
  });
}
