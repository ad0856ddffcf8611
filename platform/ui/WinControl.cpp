/*
 * Connects this control layer to Qt. Each windowed control owns a ControlWidget that passes Qt's
 * paint, geometry, mouse, key, focus and close events into the control, every call inside
 * RunGuarded. The control keeps a back-buffer image and one invalid rectangle: InvalidateRect
 * grows the rectangle and schedules a widget update, then PaintBuffer (reached from the widget's
 * paint or from Update) erases, calls Paint and paints the windowless children clipped to it, and
 * the widget copies the buffer to the screen. Children sit in one z-ordered list;
 * PlaceAlignedChildren lays out the aligned ones, and mouse input goes to the hovered or captured
 * windowless child in its own coordinates.
 */
#include "platform/ui/WinControl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "platform/core/ScopeGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/GraphicControl.h"
#include "platform/ui/Keyboard.h"

// The Qt side of a windowed control: hands every event to the control inside the layer's
// exception guard, so no exception crosses Qt's event loop.
class ControlWidget : public QWidget {
public:
  explicit ControlWidget(TWinControl* control) : control_(control) {
    setMouseTracking(true);  // moves arrive without a button held
    // Qt does not erase the widget before paintEvent, since the copy from the buffer covers the
    // repainted rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The widget takes no focus until SetTabStop gives it StrongFocus.
    setFocusPolicy(Qt::NoFocus);
  }
  TWinControl* Control() const { return control_; }

protected:
  // Brings the buffer's invalid parts up to date first (WidgetPaint sets inWidgetPaint_, so
  // drawing there schedules no further updates), then copies the same rectangle of the buffer to
  // the screen. Widget and client coordinates coincide.
  void paintEvent(QPaintEvent* e) override {
    QRect r = e->rect();
    RunGuarded([&] { control_->WidgetPaint(Bounds(r.x(), r.y(), r.width(), r.height())); });
    QPainter painter(this);
    painter.drawImage(r, control_->buffer_, r);
  }
  void resizeEvent(QResizeEvent*) override {
    RunGuarded([&] { control_->WidgetResized(width(), height()); });
  }
  // pos(): a window's place is its frame's, as its bounds are.
  void moveEvent(QMoveEvent*) override {
    RunGuarded([&] { control_->WidgetMoved(pos().x(), pos().y()); });
  }
  void mousePressEvent(QMouseEvent* e) override { Mouse(e); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { Mouse(e); }
  void mouseMoveEvent(QMouseEvent* e) override { Mouse(e); }
  void mouseReleaseEvent(QMouseEvent* e) override { Mouse(e); }
  void enterEvent(QEnterEvent* e) override {
    QPoint p = e->position().toPoint();
    RunGuarded([&] { control_->WidgetEnter(p.x(), p.y()); });
  }
  void leaveEvent(QEvent*) override {
    RunGuarded([&] { control_->WidgetLeave(); });
  }
  void keyPressEvent(QKeyEvent* e) override {
    RunGuarded([&] { control_->WidgetKey(e); });
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    RunGuarded([&] { control_->WidgetKey(e); });
  }
  void focusInEvent(QFocusEvent*) override {
    RunGuarded([&] { control_->WidgetFocus(true); });
  }
  void focusOutEvent(QFocusEvent*) override {
    RunGuarded([&] { control_->WidgetFocus(false); });
  }
  void closeEvent(QCloseEvent* e) override {
    bool close = true;
    RunGuarded([&] { close = control_->CloseQuery(); });
    // Ignoring the event keeps the window open, so a CloseQuery that returns false vetoes the
    // close.
    if (close)
      e->accept();
    else
      e->ignore();
  }

private:
  // A button held since a press that another window took (a dialog that closed on it, by a
  // double click or on its release) is none of this control's: its moves reach the control
  // without it and its release not at all.
  void Mouse(QMouseEvent* e) {
    e->accept();
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
      // Drops buttons this widget saw pressed that are no longer held, then adds the new one.
      // Example: pressed_ holds Right, whose release went elsewhere, and Left is now pressed with
      // buttons() == Left: (Right & Left) | Left gives Left.
      pressed_ = (pressed_ & e->buttons()) | e->button();
    } else if (e->type() == QEvent::MouseButtonRelease) {
      // A release of a button this widget never saw pressed is swallowed and never reaches the
      // control.
      if (!(pressed_ & e->button())) return;
      pressed_ &= ~e->button();
    } else {
      // Moves forget any buttons that were released over another window.
      pressed_ &= e->buttons();
    }
    // A move that reports buttons this widget never saw pressed is passed on as a copy with those
    // buttons cleared. Example: Left is held after a dialog's double click and pressed_ is empty,
    // so the control sees a plain move, not a drag.
    if (e->type() == QEvent::MouseMove && (e->buttons() & ~pressed_)) {
      QMouseEvent own(e->type(), e->position(), e->scenePosition(), e->globalPosition(), e->button(),
                      e->buttons() & pressed_, e->modifiers(), e->pointingDevice());
      RunGuarded([&] { control_->WidgetMouse(&own); });
      return;
    }
    RunGuarded([&] { control_->WidgetMouse(e); });
  }
  TWinControl* control_;
  // The buttons pressed over this widget and not yet released here.
  Qt::MouseButtons pressed_;
};

namespace {

// See TWinControl::PaintWhileHidden.
bool paintWhileHidden = true;

// An empty rectangle leaves the other one unchanged, so an empty invalid_ does not stretch the
// union to the origin: {} with (10,10,20,20) gives (10,10,20,20), not (0,0,20,20).
TRect Union(const TRect& a, const TRect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
}

// Every other button, including NoButton (which move events carry), maps to mbLeft.
TMouseButton ButtonFromQt(Qt::MouseButton button) {
  if (button == Qt::RightButton) return mbRight;
  if (button == Qt::MiddleButton) return mbMiddle;
  return mbLeft;
}

}  // namespace

TWinControl::TWinControl(TComponent* owner) : TControl(owner), widget_(new ControlWidget(this)) {
  // The widget stays hidden until ApplyWidgetVisibility runs under a parent; windows without a
  // parent are shown by their own code.
  widget_->hide();
  canvas_.SetImage(&buffer_);
  // Drawing through Canvas outside a paint only asks for the drawn area to be shown; the buffer is
  // not repainted.
  canvas_.OnDrawn = [this](const TRect& r) { ShowDrawn(r); };
}

TWinControl::~TWinControl() {
  // Children first, while this control is whole: each leaves the list as it goes.
  while (!controls_.empty()) delete controls_.back();
  // Deleted only after the children are gone, so Qt's parent-child ownership cannot destroy a
  // child widget along with this one.
  delete widget_;
}

QWidget* TWinControl::Widget() const { return widget_; }

// Any widget that is not a ControlWidget, including null, gives null.
TWinControl* TWinControl::OfWidget(const QWidget* widget) {
  auto* own = dynamic_cast<const ControlWidget*>(widget);
  return own ? own->Control() : nullptr;
}

// The index is a z-order position: 0 is the bottom-most child and ControlCount()-1 the top-most.
TControl* TWinControl::Controls(int index) const {
  if (index < 0 || index >= ControlCount())
    throw ERangeError("control index " + std::to_string(index) + " out of bounds (" +
                      std::to_string(ControlCount()) + " controls)");
  return controls_[static_cast<size_t>(index)];
}

// Appends at the top of the z-order. A windowed child gets its widget reparented and its geometry
// set, because a child widget's position is relative to this widget. Its visibility is applied
// only now that it has a parent.
void TWinControl::InsertControl(TControl* control) {
  controls_.push_back(control);
  control->parent_ = this;
  if (auto* win = dynamic_cast<TWinControl*>(control)) {
    win->widget_->setParent(widget_);
    win->widget_->setGeometry(win->Left(), win->Top(), win->Width(), win->Height());
    win->ApplyWidgetVisibility();
  }
  if (control->ShapesParent()) Realign();
  control->Invalidate();
}

void TWinControl::RemoveControl(TControl* control) {
  auto it = std::find(controls_.begin(), controls_.end(), control);
  if (it == controls_.end()) return;
  // The area the child covered is invalidated before it leaves, while its bounds still lie in this
  // control's coordinates, so the parent repaints there.
  if (control->Visible()) InvalidateRect(control->BoundsRect());
  controls_.erase(it);
  control->parent_ = nullptr;
  // Capture and hover must not keep pointing at a control that is no longer a child, so no mouse
  // event can reach it.
  if (captured_ == control) captured_ = nullptr;
  if (hovered_ == control) hovered_ = nullptr;
  if (auto* win = dynamic_cast<TWinControl*>(control)) {
    win->widget_->hide();
    win->widget_->setParent(nullptr);
  }
  if (control->Align() != alNone || autoSize_) Realign();
}

// The end of the list is the top: it is painted last in PaintBuffer and found first by ControlAt's
// reverse scan. Windowed children are also raised or lowered among the sibling widgets, and the
// area is invalidated so windowless children repaint in their new order.
void TWinControl::SetZOrder(TControl* control, bool top) {
  auto it = std::find(controls_.begin(), controls_.end(), control);
  if (it == controls_.end()) return;
  controls_.erase(it);
  if (top)
    controls_.push_back(control);
  else
    controls_.insert(controls_.begin(), control);
  if (auto* win = dynamic_cast<TWinControl*>(control)) {
    if (top)
      win->widget_->raise();
    else
      win->widget_->lower();
  }
  InvalidateRect(control->BoundsRect());
}

void TWinControl::SetParent(TWinControl* parent) {
  TControl::SetParent(parent);
  // With no parent the widget becomes a top-level window; ApplyWidgetVisibility then leaves its
  // visibility alone.
  if (!parent) {
    widget_->setParent(nullptr);
    ApplyWidgetVisibility();
  }
}

void TWinControl::ApplyWidgetVisibility() {
  // A control without a parent shows no window of its own; forms decide that themselves.
  if (widget_->parentWidget()) widget_->setVisible(Visible());
}

void TWinControl::VisibleChanged() { ApplyWidgetVisibility(); }

void TWinControl::EnabledChanged() { widget_->setEnabled(Enabled()); }

void TWinControl::FontChanged() {
  widget_->setFont(Font().ToQFont());
  // Paint may draw with the font, so the whole client area is repainted.
  Invalidate();
}

void TWinControl::BoundsChanged(const TRect& old) {
  // While FollowWindow is running, the window system has already placed the widget, so it is not
  // placed again.
  if (!followingWindow_) PlaceWidget();
  // A pure move keeps the buffer and the children's layout; only a new size rebuilds them.
  if (old.Width() != Width() || old.Height() != Height()) {
    ResizeBuffer();
    AlignControls();
  }
}

// A child widget gets its client geometry directly. For a window, Qt's move places the frame and
// resize sets the client size, which gives the frame-based placement the header describes.
void TWinControl::PlaceWidget() {
  if (widget_->parentWidget()) {
    widget_->setGeometry(Left(), Top(), Width(), Height());
    return;
  }
  widget_->move(Left(), Top());
  widget_->resize(Width(), Height());
}

TPoint TWinControl::ScreenOrigin() const {
  // Maps the widget's (0,0), which is the client area's top-left corner, to screen coordinates.
  QPoint origin = widget_->mapToGlobal(QPoint(0, 0));
  return {origin.x(), origin.y()};
}

void TWinControl::FollowWindow(const TRect& bounds) {
  if (bounds == BoundsRect()) return;
  // followingWindow_ is true only for the duration of SetBounds, so BoundsChanged skips
  // PlaceWidget.
  const ScopedValue busy(followingWindow_, true);
  SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
}

// The back buffer is made when something first draws or paints, not at each size the layout
// passes through: hidden forms and panels covered by their children then hold none.
void TWinControl::ResizeBuffer() {
  if (buffer_.width() == Width() && buffer_.height() == Height()) return;
  // The old image is dropped rather than resized; EnsureBuffer creates one of the new size at the
  // next draw or paint. Invalidate then marks the new client rectangle.
  buffer_ = QImage();
  canvas_.SetImage(&buffer_);
  invalid_ = {};
  Invalidate();
}

// A buffer made here holds nothing drawn yet: all of it waits for the next paint. True when the
// control has a buffer (it has none while it has no area).
bool TWinControl::EnsureBuffer() {
  if (!buffer_.isNull()) return true;
  // With zero width or height there is no buffer, and PaintBuffer and WidgetPaint do nothing.
  if (Width() <= 0 || Height() <= 0) return false;
  buffer_ = QImage(Width(), Height(), QImage::Format_RGB32);
  canvas_.SetImage(&buffer_);
  // The new image's pixels are not cleared, so the whole client area must be painted before it is
  // shown.
  invalid_ = ClientRect();
  // During a widget paint, the paintEvent in progress shows the result, so no extra update is
  // requested.
  if (!inWidgetPaint_) widget_->update();
  return true;
}

TCanvas& TWinControl::Canvas() {
  EnsureBuffer();
  return canvas_;
}

QImage* TWinControl::BackBuffer() {
  EnsureBuffer();
  return &buffer_;
}

// AlignControls does nothing while loading, so the children are laid out once here, after loading
// ends.
void TWinControl::Loaded() {
  TControl::Loaded();
  AlignControls();
}

void TWinControl::Realign() { AlignControls(); }

void TWinControl::SetAutoSize(bool autoSize) {
  if (autoSize == autoSize_) return;
  autoSize_ = autoSize;
  Realign();
}

void TWinControl::AlignControls() {
  // Placing a child asks for a new layout; the one under way covers it.
  if (IsLoading() || aligning_) return;
  PlaceAlignedChildren();
  // A new size lays the children out again, which ends where the size no longer changes.
  if (autoSize_) FitToChildren();
}

// The extent is measured from the client origin, not from the leftmost child. Example: one visible
// child at (10,5) sized 30x20 gives width 40 and height 25. With no visible children the size
// stays as it is.
void TWinControl::FitToChildren() {
  int right = 0, bottom = 0;
  bool any = false;
  for (TControl* c : controls_) {
    if (!c->Visible()) continue;
    any = true;
    right = std::max(right, c->Left() + c->Width());
    bottom = std::max(bottom, c->Top() + c->Height());
  }
  if (!any) return;
  // alTop and alBottom fit only the height, alLeft and alRight only the width, and alClient fits
  // neither.
  const bool fitWidth = Align() == alNone || Align() == alCustom || Align() == alLeft || Align() == alRight;
  const bool fitHeight = Align() == alNone || Align() == alCustom || Align() == alTop || Align() == alBottom;
  SetBounds(Left(), Top(), fitWidth ? right : Width(), fitHeight ? bottom : Height());
}

void TWinControl::PlaceAlignedChildren() {
  const ScopedValue busy(aligning_, true);
  // rest is the unclaimed client area, and it shrinks as each edge group takes its strip. Example:
  // client 200x100, a top child of height 20 and a left child of width 50 give the top child
  // (0,0,200,20), the left child (0,20,50,80) and an alClient child (50,20,150,80).
  TRect rest = ClientRect();
  auto aligned = [&](TAlign align) {
    std::vector<TControl*> list;
    for (TControl* c : controls_)
      if (c->Align() == align && c->Visible()) list.push_back(c);
    // Nearest the edge first: the order on screen, ties in creation order.
    std::stable_sort(list.begin(), list.end(), [align](TControl* a, TControl* b) {
      switch (align) {
        case alTop: return a->Top() < b->Top();
        // For alBottom, the child whose bottom edge is lowest comes first; for alRight, the child
        // whose right edge is farthest right comes first.
        case alBottom: return a->Top() + a->Height() > b->Top() + b->Height();
        case alLeft: return a->Left() < b->Left();
        case alRight: return a->Left() + a->Width() > b->Left() + b->Width();
        default: return false;
      }
    });
    return list;
  };
  for (TControl* c : aligned(alTop)) {
    // Top and bottom children keep their own height and take the full width still free.
    c->SetBounds(rest.Left, rest.Top, rest.Width(), c->Height());
    rest.Top += c->Height();
  }
  for (TControl* c : aligned(alBottom)) {
    c->SetBounds(rest.Left, rest.Bottom - c->Height(), rest.Width(), c->Height());
    rest.Bottom -= c->Height();
  }
  for (TControl* c : aligned(alLeft)) {
    // rest can turn negative when the edge children need more room than the client area has, so
    // heights and widths are clamped at 0.
    c->SetBounds(rest.Left, rest.Top, c->Width(), std::max(0, rest.Height()));
    rest.Left += c->Width();
  }
  for (TControl* c : aligned(alRight)) {
    c->SetBounds(rest.Right - c->Width(), rest.Top, c->Width(), std::max(0, rest.Height()));
    rest.Right -= c->Width();
  }
  // Every alClient child receives the same remaining rectangle, so several of them overlap.
  for (TControl* c : aligned(alClient))
    c->SetBounds(rest.Left, rest.Top, std::max(0, rest.Width()), std::max(0, rest.Height()));
  // Without a handler, custom-aligned children stay where they are.
  if (!OnAlignPosition) return;
  for (TControl* c : aligned(alCustom)) {
    TRect bounds = c->BoundsRect();
    OnAlignPosition(this, c, bounds);
    c->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  }
}

void TWinControl::Invalidate() { InvalidateRect(ClientRect()); }

void TWinControl::InvalidateRect(const TRect& rect) {
  // Nothing is recorded while loading. A ResizeBuffer or EnsureBuffer after loading marks the
  // whole area invalid anyway.
  if (IsLoading()) return;
  TRect r = rect.Intersect(ClientRect());
  if (r.IsEmpty()) return;
  // Invalid areas accumulate as one bounding rectangle: (0,0,10,10) and (90,90,100,100) together
  // invalidate (0,0,100,100).
  invalid_ = Union(invalid_, r);
  widget_->update(r.Left, r.Top, r.Width(), r.Height());
}

void TWinControl::PaintWhileHidden(bool paint) { paintWhileHidden = paint; }

void TWinControl::Update() {
  // When painting is skipped, invalid_ is kept, so the area is painted once the window shows.
  if (invalid_.IsEmpty() || (!paintWhileHidden && !widget_->isVisible())) return;
  // Copied because PaintBuffer clears invalid_, and this area must still be shown afterwards.
  TRect r = invalid_;
  PaintBuffer();
  widget_->update(r.Left, r.Top, r.Width(), r.Height());
}

void TWinControl::ShowDrawn(const TRect& rect) {
  // Inside a widget paint, the paintEvent in progress copies the buffer to the screen right after.
  if (!inWidgetPaint_) widget_->update(rect.Left, rect.Top, rect.Width(), rect.Height());
}

void TWinControl::PaintBuffer() {
  bool hasBuffer = EnsureBuffer();
  paintClip_ = invalid_.Intersect(ClientRect());
  // Cleared before Paint runs, so invalidations made during Paint survive for the next pass.
  invalid_ = {};
  if (paintClip_.IsEmpty() || !hasBuffer) {
    paintClip_ = {};
    return;
  }
  // Clears the clip on every way out, including an exception from Paint.
  const ScopeGuard reset([this] {
    paintClip_ = {};
    canvas_.ResetClip();
  });
  canvas_.SetOrigin({0, 0});
  canvas_.SetDeviceClip(paintClip_);
  // csOpaque controls skip the erase and must cover the clip themselves. The brush is saved and
  // restored so Paint finds the canvas as user code left it.
  if (!(ControlStyle() & csOpaque)) {
    TBrush& brush = canvas_.Brush();
    TColor savedColor = brush.Color();
    TBrushStyle savedStyle = brush.Style();
    brush.SetColor(Color());
    canvas_.FillRect(paintClip_);
    brush.SetColor(savedColor);
    brush.SetStyle(savedStyle);
  }
  Paint();
  // Iterates over a copy, since a child's paint may add or remove children.
  std::vector<TControl*> children = controls_;
  for (TControl* c : children) {
    // Only windowless children are painted here; windowed children paint in their own widgets.
    auto* graphic = dynamic_cast<TGraphicControl*>(c);
    if (graphic && graphic->Visible() && !graphic->BoundsRect().Intersect(paintClip_).IsEmpty())
      graphic->PaintWithinParent();
  }
}

// Qt's rectangle is not used: what is painted is the accumulated invalid_.
void TWinControl::WidgetPaint(const TRect&) {
  const ScopedValue busy(inWidgetPaint_, true);
  if (!EnsureBuffer() || invalid_.IsEmpty()) return;
  PaintBuffer();
}

void TWinControl::WidgetResized(int width, int height) {
  // An unchanged size returns at once, so the resize that PlaceWidget itself caused does not echo
  // back into SetBounds.
  if (width == Width() && height == Height()) return;
  // A window's place may have changed with its size; the move is told after the resize.
  if (!widget_->parentWidget())
    FollowWindow(Bounds(widget_->pos().x(), widget_->pos().y(), width, height));
  else
    SetBounds(Left(), Top(), width, height);
}

void TWinControl::WidgetMoved(int left, int top) {
  // Only a top-level window moves by itself (the user drags it).
  if (!widget_->parentWidget()) FollowWindow(Bounds(left, top, Width(), Height()));
}

// Scans from the top of the z-order over visible, enabled windowless children. HitTest gets the
// point relative to the child. When no child matches, the result is this control, never null.
TControl* TWinControl::ControlAt(int x, int y) {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    if (!dynamic_cast<TGraphicControl*>(c) || !c->Visible() || !c->Enabled()) continue;
    if (c->BoundsRect().Contains(x, y) && c->HitTest(x - c->Left(), y - c->Top())) return c;
  }
  return this;
}

void TWinControl::UpdateHover(int x, int y) {
  TControl* now = ControlAt(x, y);
  if (now == hovered_) return;
  TControl* old = hovered_;
  // hovered_ is set before MouseLeave runs, so handlers already see the new state, and
  // RemoveControl can clear it during either handler.
  hovered_ = now;
  if (old) old->MouseLeave();
  // A handler may have removed the new control.
  if (hovered_ != now) return;
  now->MouseEnter();
  if (hovered_ == now) {
    CursorChanged(now);
    if (Application) Application->HintControlChanged(now);
  }
}

void TWinControl::CursorChanged(TControl* control) {
  // Only the shown control's cursor matters: a child's cursor unless it is crDefault, otherwise
  // this control's cursor.
  if (control != hovered_ && control != this) return;
  TControl* shown = hovered_ ? hovered_ : this;
  TCursor cursor = shown->Cursor() != crDefault ? shown->Cursor() : Cursor();
  widget_->setCursor(CursorShape(cursor));
}

void TWinControl::WidgetMouse(QMouseEvent* event) {
  QPoint p = event->position().toPoint();
  TShiftState shift = ShiftFromQt(event->modifiers(), event->buttons());
  TMouseButton button = ButtonFromQt(event->button());
  switch (event->type()) {
    case QEvent::MouseMove: {
      // Hover follows the pointer even during a capture, while the move itself goes to the
      // captured child, wherever the pointer is.
      UpdateHover(p.x(), p.y());
      TControl* target = captured_ ? captured_ : ControlAt(p.x(), p.y());
      target->MouseMove(shift, p.x() - (target == this ? 0 : target->Left()),
                        p.y() - (target == this ? 0 : target->Top()));
      return;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      if (event->type() == QEvent::MouseButtonDblClick) shift |= ssDouble;
      if (Application) Application->CancelHint();
      // A press with no other button held starts afresh: a capture whose release went
      // elsewhere (a popup menu opened by the press took it) is over.
      if ((event->buttons() & ~event->button()) == Qt::NoButton) captured_ = nullptr;
      TControl* target = captured_ ? captured_ : ControlAt(p.x(), p.y());
      // Only windowless children with csCaptureMouse capture. A press made while another button is
      // held keeps the capture already set.
      if (target != this && (target->ControlStyle() & csCaptureMouse)) captured_ = target;
      int dx = target == this ? 0 : target->Left(), dy = target == this ? 0 : target->Top();
      target->DeliverMouseDown(button, shift, p.x() - dx, p.y() - dy);
      return;
    }
    case QEvent::MouseButtonRelease: {
      TControl* target = captured_ ? captured_ : ControlAt(p.x(), p.y());
      // The target was chosen before the capture ends, so the final release still reaches the
      // captured child.
      if (event->buttons() == Qt::NoButton) captured_ = nullptr;
      int dx = target == this ? 0 : target->Left(), dy = target == this ? 0 : target->Top();
      // A MouseUp handler may delete the target; the weak pointer expires then, and the popup step
      // is skipped.
      std::weak_ptr<void> targetAlive = target->Lifetime();
      target->DeliverMouseUp(button, shift, p.x() - dx, p.y() - dy);
      // The context menu follows the release of the right button, as on the platform.
      if (targetAlive.expired()) return;
      if (button == mbRight && target->PopupMenu()) {
        TPopupMenu* menu = target->PopupMenu();
        menu->SetPopupComponent(target);
        QPoint screen = event->globalPosition().toPoint();
        menu->Popup(screen.x(), screen.y());
      }
      return;
    }
    default: return;
  }
}

void TWinControl::WidgetEnter(int x, int y) { UpdateHover(x, y); }

void TWinControl::WidgetLeave() {
  if (Application) Application->CancelHint();
  TControl* old = hovered_;
  // Cleared before MouseLeave, for the same reason as in UpdateHover.
  hovered_ = nullptr;
  if (old) old->MouseLeave();
}

void TWinControl::WidgetKey(QKeyEvent* event) {
  // A key of 0 reaches no key handler.
  uint16_t key = VirtualKeyFromQt(event->key(), event->modifiers(), event->nativeScanCode());
  TShiftState shift = ShiftFromQt(event->modifiers(), Qt::NoButton);
  event->accept();
  // Releases go only to this control's KeyUp, never to a previewing top-level window.
  if (event->type() == QEvent::KeyRelease) {
    if (key) KeyUp(key, shift);
    return;
  }
  TWinControl* top = this;
  while (top->Parent()) top = top->Parent();
  // The previewing window gets the same key variable first, so it can change it or set it to 0.
  // Example: a form that sets key to 0 suppresses this control's KeyDown and KeyPress.
  if (key && top != this && top->PreviewsKeys()) top->KeyDown(key, shift);
  if (key) KeyDown(key, shift);
  std::string text = event->text().toStdString();
  // A key cleared by a handler types nothing; control characters are no typing either.
  if (key && !text.empty() && static_cast<unsigned char>(text[0]) >= 0x20 && text[0] != 0x7F) KeyPress(text);
}

void TWinControl::KeyDown(uint16_t& key, TShiftState shift) { Fire(OnKeyDown, this, key, shift); }

void TWinControl::KeyUp(uint16_t& key, TShiftState shift) { Fire(OnKeyUp, this, key, shift); }

void TWinControl::KeyPress(std::string& key) { Fire(OnKeyPress, this, key); }

void TWinControl::WidgetFocus(bool in) { Fire(in ? OnEnter : OnExit, this); }

bool TWinControl::Focused() const { return widget_->hasFocus(); }

void TWinControl::SetFocus() { widget_->setFocus(Qt::OtherFocusReason); }

void TWinControl::SetTabStop(bool tabStop) {
  tabStop_ = tabStop;
  // StrongFocus accepts focus from both Tab and a click.
  widget_->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus);
}
