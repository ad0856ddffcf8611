/*
 * Manages tabbed pages: a QTabBar across the top and TTabSheet children below it, only the active
 * one visible. Sheets join and leave through SetPageControl, which calls the control's AddPage and
 * RemovePage, and PlacePages lays everything out after each change. The settingTab_ flag is raised
 * around the control's own tab-bar changes, so only user tab choices run the currentChanged
 * handler.
 */
#include "platform/ui/PageControl.h"

#include <QTabBar>
#include <algorithm>

#include "platform/ui/Application.h"

namespace {
QString Text(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
}  // namespace

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {}

// Leaving the control here keeps its page list free of a destroyed sheet.
TTabSheet::~TTabSheet() { SetPageControl(nullptr); }

void TTabSheet::SetPageControl(TPageControl* control) {
  if (control == pageControl_) return;
  // Leave the old control before joining the new one, so a sheet sits in one page list at most.
  if (pageControl_) pageControl_->RemovePage(this);
  pageControl_ = control;
  if (!control) return;
  SetParent(control);
  control->AddPage(this);
}

void TTabSheet::CaptionChanged() {
  if (pageControl_) pageControl_->PageCaptionChanged(this);
}

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner), tabs_(new QTabBar(Widget())) {
  QObject::connect(tabs_, &QTabBar::currentChanged, [this](int index) {
    // Changes made by the control itself, and an index of -1 from an emptied bar, are ignored.
    if (settingTab_ || index < 0 || index >= PageCount()) return;
    RunGuarded([&] { SetActivePage(pages_[static_cast<size_t>(index)]); });
  });
  SetBounds(0, 0, 289, 193);
}

// Clearing each sheet's back pointer lets its later destruction skip RemovePage on a control that
// is already gone.
TPageControl::~TPageControl() {
  // The sheets go with the control's children, after this part of it.
  for (TTabSheet* page : pages_) page->pageControl_ = nullptr;
}

int TPageControl::IndexOf(const TTabSheet* page) const {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

void TPageControl::SetActivePage(TTabSheet* page) {
  int index = IndexOf(page);
  if (index < 0) return;
  active_ = page;
  settingTab_ = true;
  tabs_->setCurrentIndex(index);
  settingTab_ = false;
  PlacePages();
}

void TPageControl::AddPage(TTabSheet* page) {
  pages_.push_back(page);
  settingTab_ = true;
  // Adding the first tab can make the bar emit currentChanged, which the flag suppresses; the page
  // is chosen below instead.
  tabs_->addTab(Text(page->Caption()));
  settingTab_ = false;
  if (!active_)
    SetActivePage(page);
  else
    PlacePages();
}

void TPageControl::RemovePage(TTabSheet* page) {
  int index = IndexOf(page);
  if (index < 0) return;
  pages_.erase(pages_.begin() + index);
  settingTab_ = true;
  tabs_->removeTab(index);
  settingTab_ = false;
  if (active_ == page) active_ = nullptr;
  // When the active page leaves, the first remaining page becomes active; removing the last leaves
  // none.
  if (!active_ && !pages_.empty()) SetActivePage(pages_.front());
}

void TPageControl::PageCaptionChanged(TTabSheet* page) {
  tabs_->setTabText(IndexOf(page), Text(page->Caption()));
}

void TPageControl::BoundsChanged(const TRect& old) {
  TWinControl::BoundsChanged(old);
  PlacePages();
}

void TPageControl::PlacePages() {
  int tabHeight = tabs_->sizeHint().height();
  // Pages start under the tab bar's preferred height, e.g. a 193-high control with 24-high tabs
  // gives 169-high pages, never below 0.
  tabs_->setGeometry(0, 0, Width(), tabHeight);
  for (TTabSheet* page : pages_) {
    page->SetBounds(0, tabHeight, Width(), std::max(0, Height() - tabHeight));
    page->SetVisible(page == active_);
  }
}
