#pragma once
#include "platform/ui/CustomControl.h"

class QScrollBar;

// A client area larger than the control: its children are moved under a view, with a bar at
// the right and one at the bottom that show when the children reach beyond the view.
// Scrolling moves the children (their Left and Top change), as the platform does. The range
// follows windowed children as they are added, moved and resized; after moving windowless
// ones, call UpdateScrollRange.
class QObject;

class TScrollBox : public TCustomControl {
public:
  explicit TScrollBox(TComponent* owner);
  ~TScrollBox() override;

  int HorzPosition() const { return hpos_; }
  void SetHorzPosition(int position);
  int VertPosition() const { return vpos_; }
  void SetVertPosition(int position);
  // Scrolls as little as needed to show the whole control (or its top left, when it is larger
  // than the view).
  void ScrollInView(TControl* control);
  void UpdateScrollRange();
  // The part of the client area the bars leave.
  int ViewWidth() const;
  int ViewHeight() const;

protected:
  void Resize() override;
  void Loaded() override;

private:
  void ScrollTo(int hpos, int vpos);
  QScrollBar* hbar_;
  QScrollBar* vbar_;
  QObject* watcher_;  // lives on the view widget, which outlives this part of the object
  int hpos_ = 0, vpos_ = 0;
  bool updating_ = false;
};
