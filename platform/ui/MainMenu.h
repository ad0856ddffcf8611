#pragma once
#include "platform/ui/Component.h"
#include "platform/ui/MenuItem.h"

class QMenuBar;

// The menu bar of a form (TForm::SetMenu). Items are the bar's entries; an entry with
// sub-items drops them down, one without is a command of its own. The drop-downs are built
// from the items each time they open, so changed captions, checks and sub-items show at once;
// the bar's own entries are taken again by the form's RebuildMenu (also run when it is shown).
class TMainMenu : public TComponent {
public:
  explicit TMainMenu(TComponent* owner);
  ~TMainMenu() override;

  TMenuItem* Items() const { return items_; }
  // Adds the visible entries to an empty bar; a chosen item's Click runs once the menu has closed.
  void BuildBar(QMenuBar& bar) const;

private:
  TMenuItem* items_;
};
