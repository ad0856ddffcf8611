#pragma once
#include <array>

#include "platform/ui/WinControl.h"

// Up to twelve pages moved into one main panel; the chosen one fills it, the others hide.
class TPages : public TComponent {
public:
  static constexpr int kPages = 12;
  explicit TPages(TComponent* owner);

  int PageCount = 0;
  int PageIndex() const { return pageIndex_; }
  // Shows page index (1 to 12) filling the main panel; any other index hides every page.
  void setIndex(int index);
  // 0 is the main panel, 1 to 12 the pages; nullptr for other indexes.
  TWinControl* getPanel(int index) const;
  // Index 0 moves every page into the new main panel (or takes them off any parent). A page
  // is only kept while there is a main panel to put it in.
  void setpanel(int index, TWinControl* control);
  TWinControl* MainPanel() const { return panels_[0]; }

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  std::array<TWinControl*, kPages + 1> panels_{};
  int pageIndex_ = 0;
};
