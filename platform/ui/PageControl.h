#pragma once
#include <vector>

#include "platform/ui/WinControl.h"

class QTabBar;
class TPageControl;

// One page of a page control: a container shown while its tab is chosen. Its caption is the
// tab's text.
class TTabSheet : public TWinControl {
public:
  explicit TTabSheet(TComponent* owner);
  ~TTabSheet() override;

  TPageControl* PageControl() const { return pageControl_; }
  // Makes the sheet the control's last page, inside it below the tabs; nullptr takes it out.
  void SetPageControl(TPageControl* control);

protected:
  void CaptionChanged() override;

private:
  friend class TPageControl;
  TPageControl* pageControl_ = nullptr;
};

// Tabs along the top and the chosen page below them; the first page added is chosen.
class TPageControl : public TWinControl {
public:
  explicit TPageControl(TComponent* owner);
  ~TPageControl() override;

  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Pages(int index) const { return pages_.at(static_cast<size_t>(index)); }
  TTabSheet* ActivePage() const { return active_; }
  // A sheet of another control is ignored.
  void SetActivePage(TTabSheet* page);

protected:
  void BoundsChanged(const TRect& old) override;

private:
  friend class TTabSheet;
  void AddPage(TTabSheet* page);
  void RemovePage(TTabSheet* page);
  void PageCaptionChanged(TTabSheet* page);
  int IndexOf(const TTabSheet* page) const;
  void PlacePages();

  QTabBar* tabs_;
  std::vector<TTabSheet*> pages_;
  TTabSheet* active_ = nullptr;
  bool settingTab_ = false;
};
