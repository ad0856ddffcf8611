#pragma once
#include "platform/ui/GraphicControl.h"

// A bar between an aligned control and the rest of its parent; dragging it resizes that
// control (the neighbour: the visible control of the same alignment that touches the splitter
// on the side facing the parent's edge). The neighbour keeps at least MinSize, and so does
// the space left for the rest. OnMoved follows the release.
class TSplitter : public TGraphicControl {
public:
  explicit TSplitter(TComponent* owner);

  int MinSize() const { return minSize_; }
  void SetMinSize(int size) { minSize_ = std::max(1, size); }
  // The control the splitter resizes now; nullptr when none touches it.
  TControl* FindNeighbour() const;

  TNotifyEvent OnMoved;

protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseEnter() override;

private:
  bool Horizontal() const { return Align() == alTop || Align() == alBottom; }
  // Where the pointer is along the drag, in the parent's coordinates.
  int Along(int x, int y) const { return Horizontal() ? Top() + y : Left() + x; }
  int SizeOf(const TControl* control) const { return Horizontal() ? control->Height() : control->Width(); }
  // The largest size the neighbour may take, leaving MinSize to the rest of the parent.
  int MaxNeighbourSize() const;
  void ResizeNeighbour(int size);

  int minSize_ = 30;
  TControl* neighbour_ = nullptr;
  int startAlong_ = 0;
  int startSize_ = 0;
};
