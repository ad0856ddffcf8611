/*
 * Implements draggable edit points and a resize box drawn straight onto the parent's canvas. A
 * tScPoint outside ptNormal owns two handles: they move with it, show only while it is active and
 * report their moves back through AuxMove. During a drag each move paints the outline in XOR mode
 * twice, once to erase it at the old place and once to draw it at the new one. TScBox reuses the
 * point's drag cycle for a frame with eight grab squares, which resizes a linked control on
 * release. Moves are reported with mode 0 at the press, 1 while dragging and 2 at the release.
 */
#include "library/ScBox.h"

#include <cmath>
#include <utility>

#include "library/Unit2l.h"
#include "platform/core/Numbers.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/WinControl.h"

namespace {

constexpr TColor kOutlineColor = 0x777777;

// Swaps edges so that Left <= Right and Top <= Bottom; {10,20,2,5} becomes {2,5,10,20}.
TRect Validrect(TRect r) {
  if (r.Left > r.Right) std::swap(r.Left, r.Right);
  if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
  return r;
}

// The point at distance r from centre in the bearing of degrees, clockwise from straight up.
TPoint AtBearing(TPoint centre, double r, double degrees) {
  // With r 10 around (0,0), bearing 90 gives (10,0) and 180 gives (0,10), since screen y grows
  // downward.
  return {static_cast<int>(Round(centre.X + r * std::sin(Rad(degrees)))),
          static_cast<int>(Round(centre.Y - r * std::cos(Rad(degrees))))};
}

double Distance(TPoint a, TPoint b) { return Rabsdist(a.X, a.Y, b.X, b.Y); }

// Keeps the pen and brush of a shared canvas as they were.
class SavedTools {
public:
  explicit SavedTools(TCanvas& canvas) : canvas_(canvas) {
    pen_.Assign(canvas.Pen());
    brush_.Assign(canvas.Brush());
  }
  ~SavedTools() {
    canvas_.Pen().Assign(pen_);
    canvas_.Brush().Assign(brush_);
  }

private:
  TCanvas& canvas_;
  TPen pen_;
  TBrush brush_;
};

// Every Draw starts from these tools, so the pen mode Paint sets just before (copy or XOR) is the
// only setting carried in.
void SetSolidTools(TCanvas& dc, TColor brush, TColor pen) {
  dc.Brush().SetStyle(bsSolid);
  dc.Brush().SetColor(brush);
  dc.Pen().SetStyle(psSolid);
  dc.Pen().SetWidth(1);
  dc.Pen().SetColor(pen);
}

}  // namespace

// ---- tScPoint ---------------------------------------------------------------------------------

tScPoint::tScPoint(TComponent* owner) : TGraphicControl(owner) { SetColor(clWindow); }

// A handle (master_ set) leaves its master alone; a master frees any handles it still has through
// setPtMode(ptNormal).
tScPoint::~tScPoint() {
  // Handles that went with the parent before this point have already been forgotten.
  if (!master_) setPtMode(ptNormal);
}

// Handles read their master's mapping, so it reaches them without a copy of its own.
TScr* tScPoint::GetScr() const { return master_ ? master_->scr_ : scr_; }

// The centre of the bounds; pos_ is not read, because during a drag pos_ runs ahead of the bounds.
TPoint tScPoint::getPos() { return {Left() + Width() / 2, Top() + Height() / 2}; }

void tScPoint::SetPos(TPoint p) {
  // The same delta moves both handles, so they keep their offsets from this point.
  TPoint d{p.X - pos_.X, p.Y - pos_.Y};
  pos_ = p;
  SetBounds(p.X - Width() / 2, p.Y - Height() / 2, Width(), Height());
  for (tScPoint* handle : {aux1_, aux2_}) {
    if (!handle) continue;
    TPoint at = handle->getPos();
    handle->SetPos({at.X + d.X, at.Y + d.Y});
  }
}

void tScPoint::getRPos(TDPoint& w) {
  // Leaves w unchanged when there is no mapping.
  if (TScr* scr = GetScr()) w = scr->rpt(getPos());
}

void tScPoint::SetRPos(const TDPoint& w) {
  if (TScr* scr = GetScr()) SetPos(scr->Lpt(w));
}

void tScPoint::setActive(bool active) {
  active_ = active;
  // Active points are red and inactive ones white; the handles are shown only for the active
  // point.
  SetColor(active ? clRed : clWhite);
  for (tScPoint* handle : {aux1_, aux2_})
    if (handle) handle->SetVisible(active);
}

int tScPoint::FAngle() const {
  if (!aux1_) return 0;
  // 0 without a first handle; otherwise the angle Angle gives for the vector from the first handle
  // to this point.
  return static_cast<int>(Round(Angle(pos_.X - aux1_->pos_.X, pos_.Y - aux1_->pos_.Y)));
}

void tScPoint::setAngle(int degrees) {
  if (!aux1_) return;
  // Keeps the handle's distance from this point and only turns it; SetPos then brings its bounds
  // to the new pos_.
  aux1_->pos_ = AtBearing(pos_, Distance(pos_, aux1_->pos_), degrees);
  aux1_->SetPos(aux1_->pos_);
}

// x and y are unused: the square is drawn at pos_, and a handle also draws a dotted line to its
// master.
void tScPoint::Draw(TCanvas& dc, int, int, TColor color) {
  if (!Visible()) return;
  SetSolidTools(dc, Color(), color);
  if (master_) {
    dc.Pen().SetStyle(psDot);
    dc.MoveTo(pos_.X, pos_.Y);
    dc.LineTo(master_->pos_.X, master_->pos_.Y);
    dc.Pen().SetStyle(psSolid);
  }
  int left = pos_.X - Width() / 2, top = pos_.Y - Height() / 2;
  dc.Rectangle(left, top, left + Width(), top + Height());
}

void tScPoint::Paint() {
  // Draws on the parent's canvas, not its own; SavedTools puts the pen and brush back when Paint
  // ends.
  if (!Visible() || !Parent()) return;
  TCanvas& dc = Parent()->Canvas();
  SavedTools saved(dc);
  // At rest the point and its handles are drawn in copy mode; while dragging only its own outline
  // is drawn in XOR, so a second draw at the same place erases it.
  if (drag_ == 0) {
    dc.Pen().SetMode(pmCopy);
    TPoint p = getPos();
    Draw(dc, p.X, p.Y, clBlack);
    for (tScPoint* handle : {aux1_, aux2_})
      if (handle) handle->Draw(dc, 0, 0, clBlack);
  } else if (drag_ == 1) {
    dc.Pen().SetMode(pmXor);
    Draw(dc, pos_.X, pos_.Y, kOutlineColor);
  }
}

void tScPoint::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (!Visible()) return;
  // Handles get the same press first, so they record the same grab offset and start dragging
  // together.
  for (tScPoint* handle : {aux1_, aux2_})
    if (handle) handle->MouseDown(button, shift, x, y);
  ofs_ = {x, y};
  drag_ = 1;
  pos_ = getPos();
  Paint();
  FireMove(0);
}

void tScPoint::MouseMove(TShiftState shift, int x, int y) {
  if (!Visible()) return;
  // Whatever another part of the program showed over its windows gives way to the controls'
  // own cursors while a point is under the mouse.
  SetScreenCursor(crDefault);
  // Only a drag with the left button held moves the point.
  if (drag_ <= 0 || !(shift & ssLeft)) return;
  Paint();
  TPoint centre = getPos();
  // Example: centre (100,50), grabbed at ofs (3,3) and mouse at (8,5) give pos_ (105,52).
  pos_ = {centre.X + x - ofs_.X, centre.Y + y - ofs_.Y};
  // The grid is the mapping's (its spacing in world units and its zoom): without a mapping
  // there is none, and the point follows the mouse unsnapped, as the world conversions of
  // getRPos and SetRPos are skipped without one.
  if (TScr* scr = GetScr()) pos_ = {scr->SnaplX(pos_.X), scr->Snaply(pos_.Y)};
  // The snapped position is turned back into mouse coordinates, so through mmove the handles move
  // by the same snapped amount.
  TPoint mouse{pos_.X - centre.X + ofs_.X, pos_.Y - centre.Y + ofs_.Y};
  for (tScPoint* handle : {aux1_, aux2_})
    if (handle) handle->mmove(mouse);
  Paint();
  FireMove(1);
}

// Moves only pos_; the handle's bounds catch up in its MouseUp through SetPos.
void tScPoint::mmove(TPoint mouse) {
  if (!Visible()) return;
  TPoint centre = getPos();
  pos_ = {centre.X + mouse.X - ofs_.X, centre.Y + mouse.Y - ofs_.Y};
}

// Handles finish first, then the last XOR outline is erased, the bounds catch up with pos_ and the
// whole point is repainted.
void tScPoint::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  for (tScPoint* handle : {aux1_, aux2_})
    if (handle) handle->MouseUp(button, shift, x, y);
  Paint();
  drag_ = 0;
  // The delta is zero here, so handles already placed by their own MouseUp stay where they are.
  SetPos(pos_);
  // After a handle is released, both of its master's handles reapply their pos_; AuxMove moved the
  // smooth partner's pos_ without its bounds.
  if (master_)
    for (tScPoint* handle : {master_->aux1_, master_->aux2_})
      if (handle) handle->SetPos(handle->pos_);
  ofs_ = {};
  FireMove(2);
  Repaint();
}

void tScPoint::setPtMode(tPtMode mode) {
  // Setting the current mode again does nothing.
  if (mode == mode_) return;
  mode_ = mode;
  if (mode == ptNormal) {
    removeAux(aux1_);
    removeAux(aux2_);
    return;
  }
  // ptnone keeps whatever handles already exist.
  if (mode == ptnone) return;
  if (!aux1_) aux1_ = createAux();
  if (!aux2_) aux2_ = createAux();
  TPoint centre = getPos();
  aux1_->SetPos(centre);
  aux2_->SetPos(centre);
  // Both handles start at the centre; AuxMove also reports a move and, in ptSmooth, places the
  // second handle, whose bounds SetPos then updates.
  AuxMove(aux1_, 1);
  aux2_->SetPos(aux2_->pos_);
  aux1_->Repaint();
  aux2_->Repaint();
}

// Handles are unowned, 6 by 6 and share this point's parent and mapping; a handle's OnMove leads
// to AuxMove.
tScPoint* tScPoint::createAux() {
  auto* handle = new tScPoint(nullptr);
  handle->SetColor(clYellow);
  handle->SetBounds(0, 0, 6, 6);
  handle->SetCursor(crCross);
  handle->SetVisible(active_);
  handle->master_ = this;
  handle->OnMove = [this](TObject* sender, int, int, int mode) {
    AuxMove(static_cast<tScPoint*>(sender), mode);
  };
  handle->SetParent(Parent());
  handle->scr_ = scr_;
  // The handles share the parent, which may free them first.
  FreeNotification(handle);
  return handle;
}

void tScPoint::removeAux(tScPoint*& handle) {
  // The slot is cleared before the delete, so nothing reaches the freed handle through it.
  tScPoint* gone = std::exchange(handle, nullptr);
  delete gone;
}

void tScPoint::AuxMove(tScPoint* handle, int mode) {
  // The handle that was not moved.
  tScPoint* other = handle == aux1_ ? aux2_ : aux1_;
  if (mode == 1 && mode_ == ptSmooth && other) {
    other->drag_ = 1;
    other->Paint();
    // In ptSmooth the other handle keeps its distance and is turned to RAngle of the moved
    // handle's vector plus 180 degrees, with its XOR outline erased before and drawn after.
    double bearing = RAngle(pos_.X - handle->pos_.X, pos_.Y - handle->pos_.Y) + 180;
    other->pos_ = AtBearing(pos_, Distance(pos_, other->pos_), bearing);
    other->Paint();
    other->drag_ = 0;
  }
  FireMove(mode);
}

void tScPoint::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove) {
    // Clears a handle's slot when the handle is freed elsewhere, such as with the shared parent.
    if (component == aux1_) aux1_ = nullptr;
    if (component == aux2_) aux2_ = nullptr;
  }
  TGraphicControl::Notification(component, operation);
}

// ---- TScBox -----------------------------------------------------------------------------------

TScBox::TScBox(TComponent* owner) : tScPoint(owner) {}

TScBox::~TScBox() = default;

TPoint TScBox::getPos() {
  // The frame's top-left, FHalf inside the bounds; pos_ is refreshed as well.
  pos_ = {Left() + FHalf(), Top() + FHalf()};
  return pos_;
}

void TScBox::SetPos(TPoint p) {
  pos_ = p;
  SetLeft(p.X - FHalf());
  SetTop(p.Y - FHalf());
}

// The bounds less FHalf on each side: bounds 10,10 100x50 with FHalf 3 give {13,13,107,57}.
TRect TScBox::frect() const {
  int h = FHalf();
  return {Left() + h, Top() + h, Left() + Width() - h, Top() + Height() - h};
}

// The inverse of frect: r grows by FHalf on every side.
void TScBox::setrect(const TRect& r) {
  int h = FHalf();
  SetBounds(r.Left - h, r.Top - h, r.Width() + 2 * h, r.Height() + 2 * h);
}

// Returns 1 to 8 for the first square holding the point and 0 for none, and records the offset
// inside that square for the drag.
int TScBox::InPt(int x, int y) {
  for (int i = 0; i < 8; ++i) {
    TRect square = Validrect(pts_[i]);
    if (!square.Contains(x, y)) continue;
    ofs_ = {x - square.Left, y - square.Top};
    return i + 1;
  }
  return 0;
}

void TScBox::RSize(int x, int y) {
  TRect r = frect();
  switch (hit_) {
    // Hit numbers follow pts_ counter-clockwise from the top-left: 1 top-left, 2 left, 3
    // bottom-left, 4 bottom, 5 bottom-right, 6 right, 7 top-right, 8 top; each moves the edges its
    // square sits on.
    case 0: r = {x, y, x + Width() - ptSize_, y + Height() - ptSize_}; break;
    case 1: r.Left = x, r.Top = y; break;
    case 2: r.Left = x; break;
    case 3: r.Left = x, r.Bottom = y; break;
    case 4: r.Bottom = y; break;
    case 5: r.Right = x, r.Bottom = y; break;
    case 6: r.Right = x; break;
    case 7: r.Right = x, r.Top = y; break;
    case 8: r.Top = y; break;
    default: break;
  }
  r = {gstep(r.Left), gstep(r.Top), gstep(r.Right), gstep(r.Bottom)};
  box_ = r;
  pos_ = {r.Left, r.Top};
  int w = r.Width(), h = r.Height(), s = FHalf();
  // pts_ hold the squares in the control's own coordinates. The square for frame point p spans p
  // to p + 2*FHalf, so it is centred on p there, and InPt tests mouse positions against it
  // directly.
  const TPoint corners[8] = {{0, 0}, {0, h / 2}, {0, h}, {w / 2, h}, {w, h}, {w, h / 2}, {w, 0}, {w / 2, 0}};
  for (int i = 0; i < 8; ++i)
    pts_[i] = {corners[i].X, corners[i].Y, corners[i].X + 2 * s, corners[i].Y + 2 * s};
}

void TScBox::setcontrol(TControl* control) {
  // The control being unlinked is re-enabled when enablesUnlinked_ is set, and the box is then
  // fitted around the new one.
  if (lcontrol_ && enablesUnlinked_) lcontrol_->SetEnabled(true);
  Link(lcontrol_, control);
  start();
}

void TScBox::start() {
  if (!lcontrol_) return;
  BringToFront();
  setrect(lcontrol_->BoundsRect());
  // Reports mode 1 with the control's position after fitting the frame around its bounds.
  Fire(OnMove, this, lcontrol_->Left(), lcontrol_->Top(), 1);
}

void TScBox::finish() {
  if (!lcontrol_) return;
  TRect r = frect();
  // The linked control takes the frame as its bounds.
  lcontrol_->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TScBox::Draw(TCanvas& dc, int x, int y, TColor color) {
  if (!Visible()) return;
  SetSolidTools(dc, Color(), color);
  // Paint passes the frame's top-left on the parent's canvas as x, y, so each square lands centred
  // on its frame point.
  for (const TRect& square : pts_) dc.Rectangle(square.Offset(x - FHalf(), y - FHalf()));
  dc.DrawFocusRect(box_);
}

void TScBox::MouseDown(TMouseButton, TShiftState, int x, int y) {
  if (!Visible()) return;
  // Refits to the linked control first; a press on no square moves the whole frame, measured from
  // the press point.
  start();
  hit_ = InPt(x, y);
  if (hit_ == 0) ofs_ = {x, y};
  box_ = frect();
  drag_ = 1;
  Paint();
  FireMove(0);
}

void TScBox::MouseMove(TShiftState, int x, int y) {
  if (!Visible()) return;
  // Between presses drag_ is 0, and only the cursor follows the square under the mouse.
  if (hit_ >= 0 && drag_ > 0) {
    Paint();
    TRect r = frect();
    // Example: frame at (13,13), grab ofs (2,2) and mouse (10,4) give RSize(21,15).
    RSize(r.Left + x - ofs_.X, r.Top + y - ofs_.Y);
    Paint();
    FireMove(1);
    return;
  }
  // Indexed by InPt's result: 0 gives the move cursor, and each square's cursor matches the edges
  // it moves.
  static constexpr TCursor kGrabCursors[9] = {crSizeAll,  crSizeNWSE, crSizeWE,   crSizeNESW, crSizeNS,
                                              crSizeNWSE, crSizeWE,   crSizeNESW, crSizeNS};
  SetCursor(kGrabCursors[InPt(x, y)]);
}

void TScBox::MouseUp(TMouseButton, TShiftState, int, int) {
  if (!Visible()) return;
  Paint();
  hit_ = -1;
  drag_ = 0;
  // A box dragged inside out gives the control the box it encloses, not a negative size.
  box_ = Validrect(box_);
  // The bounds follow the normalised box, then the linked control takes the same frame.
  setrect(box_);
  finish();
  FireMove(2);
  Repaint();
}

void TScBox::Resize() {
  box_ = frect();
  // Rebuilds box_ and the grab squares from the new bounds.
  RSize(box_.Left, box_.Top);
  tScPoint::Resize();
}

void TScBox::Notification(TComponent* component, TOperation operation) {
  // Drops the link when the linked control is freed.
  if (operation == opRemove && component == lcontrol_) lcontrol_ = nullptr;
  tScPoint::Notification(component, operation);
}
