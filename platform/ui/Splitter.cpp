/*
 * Resizes an aligned neighbour by dragging. MouseDown finds the neighbour and records where the
 * pointer and the neighbour's size started; MouseMove turns the distance dragged into a new size,
 * which ResizeNeighbour clamps; MouseUp ends the drag and fires OnMoved. A top or bottom splitter
 * drags up and down and measures heights; the others measure widths.
 */
#include "platform/ui/Splitter.h"

#include <algorithm>

#include "platform/ui/WinControl.h"

TSplitter::TSplitter(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 3, 100);
  SetAlign(alLeft);
  SetCursor(crHSplit);
}

TControl* TSplitter::FindNeighbour() const {
  TWinControl* parent = Parent();
  // Without an edge alignment there is no side to look on.
  if (!parent || Align() == alNone || Align() == alClient) return nullptr;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (c == this || !c->Visible() || c->Align() != Align()) continue;
    bool touches = (Align() == alLeft && c->Left() + c->Width() == Left()) ||
                   (Align() == alRight && c->Left() == Left() + Width()) ||
                   (Align() == alTop && c->Top() + c->Height() == Top()) ||
                   (Align() == alBottom && c->Top() == Top() + Height());
    if (touches) return c;
  }
  return nullptr;
}

int TSplitter::MaxNeighbourSize() const {
  // Whatever the edge-aligned controls across the drag direction leave over is the rest.
  TWinControl* parent = Parent();
  // Take a top-aligned splitter 3 high in a parent 300 high, with a neighbour 100 high and a
  // bottom bar 20 high: rest is 177, so with MinSize 30 the neighbour may grow to 100 + 177 - 30 =
  // 247.
  int rest = Horizontal() ? parent->ClientHeight() : parent->ClientWidth();
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (!c->Visible()) continue;
    bool across = Horizontal() ? (c->Align() == alTop || c->Align() == alBottom)
                               : (c->Align() == alLeft || c->Align() == alRight);
    if (across) rest -= SizeOf(c);
  }
  return SizeOf(neighbour_) + rest - minSize_;
}

void TSplitter::ResizeNeighbour(int size) {
  // When the parent is too small for both, MinSize still wins for the neighbour.
  size = std::max(minSize_, std::min(size, MaxNeighbourSize()));
  if (size == SizeOf(neighbour_)) return;
  TControl* n = neighbour_;
  switch (Align()) {
    case alLeft: n->SetBounds(n->Left(), n->Top(), size, n->Height()); break;
    // Right and bottom neighbours keep their far edge and move their near one.
    case alRight: n->SetBounds(n->Left() + n->Width() - size, n->Top(), size, n->Height()); break;
    case alTop: n->SetBounds(n->Left(), n->Top(), n->Width(), size); break;
    case alBottom: n->SetBounds(n->Left(), n->Top() + n->Height() - size, n->Width(), size); break;
    default: break;
  }
}

void TSplitter::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  neighbour_ = FindNeighbour();
  if (!neighbour_) return;
  startAlong_ = Along(x, y);
  startSize_ = SizeOf(neighbour_);
}

void TSplitter::MouseMove(TShiftState shift, int x, int y) {
  TGraphicControl::MouseMove(shift, x, y);
  // A neighbour that went or moved away during the drag is left alone.
  if (!neighbour_ || !(shift & ssLeft) || FindNeighbour() != neighbour_) return;
  int moved = Along(x, y) - startAlong_;
  // The splitter follows the neighbour's edge, so the pointer is measured in the parent.
  bool growsForward = Align() == alLeft || Align() == alTop;
  // Dragging toward the parent's edge shrinks the neighbour: for alRight, a size of 200 at the
  // start and a pointer moved 15 to the right give 185.
  ResizeNeighbour(startSize_ + (growsForward ? moved : -moved));
}

void TSplitter::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  if (button != mbLeft || !neighbour_) return;
  neighbour_ = nullptr;
  Fire(OnMoved, this);
}

void TSplitter::MouseEnter() {
  SetCursor(Horizontal() ? crVSplit : crHSplit);
  TGraphicControl::MouseEnter();
}

void TSplitter::Paint() {
  TCanvas& canvas = Canvas();
  canvas.Brush().SetColor(Color());
  canvas.FillRect(ClientRect());
}
