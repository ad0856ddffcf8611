/*
 * Keeps a main panel and up to twelve pages placed into it. One page at a time is shown filling
 * the panel through alignment and visibility. Every panel handed in is registered for free
 * notification, so a slot is cleared when its control is freed elsewhere.
 */
#include "library/Pages.h"

TPages::TPages(TComponent* owner) : TComponent(owner) {}

TWinControl* TPages::getPanel(int index) const {
  // Indexes run 0 to kPages inclusive, matching the kPages + 1 slots of panels_.
  return index >= 0 && index <= kPages ? panels_[static_cast<size_t>(index)] : nullptr;
}

void TPages::setpanel(int index, TWinControl* control) {
  if (index < 0 || index > kPages) return;
  // Lets Notification clear the slot if this control is freed before the pages are.
  if (control) FreeNotification(control);
  if (index == 0) {
    panels_[0] = control;
    for (int i = 1; i <= kPages; ++i)
      if (panels_[static_cast<size_t>(i)]) panels_[static_cast<size_t>(i)]->SetParent(control);
    return;
  }
  // Without a main panel a page is dropped, not stored.
  if (!panels_[0]) return;
  panels_[static_cast<size_t>(index)] = control;
  if (control) control->SetParent(panels_[0]);
}

void TPages::setIndex(int index) {
  for (int i = 1; i <= kPages; ++i) {
    TWinControl* page = panels_[static_cast<size_t>(i)];
    if (!page) continue;
    page->SetVisible(i == index);
    if (i == index) {
      page->SetAlign(alClient);
    } else {
      page->SetAlign(alNone);
      // Hidden pages are shrunk to nothing, so they take no room in the main panel.
      page->SetBounds(0, 0, 0, 0);
    }
  }
  pageIndex_ = index;
}

void TPages::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove)
    for (TWinControl*& panel : panels_)
      if (panel == component) panel = nullptr;
  TComponent::Notification(component, operation);
}
