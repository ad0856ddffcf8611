/*
 * Holds a control's place in its parent, its visible, enabled, colour and caption state, its
 * action and popup-menu references, and its click handling. Setters skip unchanged values, store
 * the new one, have the parent repaint the affected area and, when the control shapes its parent,
 * ask for a realign. Action state arrives through ActionChange. The Deliver methods turn raw
 * presses into Click and DblClick before the virtual mouse handlers run.
 */
#include "platform/ui/Control.h"

#include <QWidget>

#include "platform/ui/WinControl.h"

TControl::TControl(TComponent* owner) : TComponent(owner) {
  font_.OnChange = [this](TObject*) { FontChanged(); };
}

TControl::~TControl() {
  if (parent_) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent == this) throw EComponentError("a control cannot be its own parent");
  if (parent_) parent_->RemoveControl(this);
  if (parent) parent->InsertControl(this);
}

// Negative sizes become 0, so SetBounds(5, 5, -10, 20) stores width 0. Moving from (0, 0, 50, 20)
// to (10, 0, 50, 20) repaints the old and new areas but fires no OnResize, since the size is
// unchanged.
void TControl::SetBounds(int left, int top, int width, int height) {
  width = std::max(0, width), height = std::max(0, height);
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  TRect old = BoundsRect();
  bool resized = width != width_ || height != height_;
  left_ = left, top_ = top, width_ = width, height_ = height;
  BoundsChanged(old);
  if (resized && !IsLoading()) Resize();
  if (ShapesParent()) RequestAlign();
}

bool TControl::ShapesParent() const { return align_ != alNone || (parent_ && parent_->AutoSize()); }

// Both rectangles are repainted so the area the control left is cleared.
void TControl::BoundsChanged(const TRect& old) {
  if (parent_ && visible_) {
    parent_->InvalidateRect(old);
    parent_->InvalidateRect(BoundsRect());
  }
}

void TControl::Resize() { Fire(OnResize, this); }

// Each parent adds its own screen origin: a control at (10, 5) in a parent whose client origin is
// at (100, 200) maps (3, 4) to (113, 209).
TPoint TControl::ClientToScreen(TPoint p) const {
  TPoint origin = parent_ ? parent_->ClientToScreen({left_, top_}) : ScreenOrigin();
  return {origin.X + p.X, origin.Y + p.Y};
}

TPoint TControl::ScreenToClient(TPoint p) const {
  TPoint origin = ClientToScreen({0, 0});
  return {p.X - origin.X, p.Y - origin.Y};
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  RequestAlign();
}

void TControl::RequestAlign() {
  if (parent_) parent_->Realign();
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  VisibleChanged();
  if (ShapesParent()) RequestAlign();
}

void TControl::VisibleChanged() {
  if (parent_) parent_->InvalidateRect(BoundsRect());
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  EnabledChanged();
  Invalidate();
}

void TControl::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Invalidate();
}

void TControl::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  CaptionChanged();
}

void TControl::SetCursor(TCursor cursor) {
  cursor_ = cursor;
  if (parent_) parent_->CursorChanged(this);
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
  if (menu == popupMenu_) return;
  popupMenu_ = menu;
  if (menu) menu->FreeNotification(this);
}

// Both references are dropped before the base unlinks the goner and passes the news on.
void TControl::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component == popupMenu_) popupMenu_ = nullptr;
  if (operation == opRemove && component && component == Action()) actionLink_.reset();
  TComponent::Notification(component, operation);
}

// Climbs while ParentShowHint is set: a button and its panel that both follow their parents answer
// with the form's setting; a control without a parent answers with its own.
bool TControl::ShowHint() const {
  const TControl* control = this;
  while (control->parentShowHint_ && control->parent_) control = control->parent_;
  return control->showHint_;
}

void TControl::SetShowHint(bool showHint) {
  showHint_ = showHint;
  parentShowHint_ = false;
}

// The link object is made once through GetActionLinkClass and reused for later actions; a null
// action frees it.
void TControl::SetAction(TBasicAction* action) {
  TBasicAction* old = Action();
  if (action == old) return;
  if (old) old->RemoveFreeNotification(this);
  if (!action) {
    actionLink_.reset();
    return;
  }
  if (!actionLink_) actionLink_ = GetActionLinkClass()(this);
  actionLink_->SetAction(action);
  action->FreeNotification(this);
  ActionChange(action, action->IsLoading() || IsLoading());
}

// With checkDefaults a disabled or hidden control keeps that state, a non-empty caption or hint
// stays, and an existing OnClick is kept.
void TControl::ActionChange(TObject* sender, bool checkDefaults) {
  if (auto* action = dynamic_cast<TCustomAction*>(sender)) {
    if (!checkDefaults || caption_.empty()) SetCaption(action->Caption());
    if (!checkDefaults || enabled_) SetEnabled(action->Enabled());
    if (!checkDefaults || hint_.empty()) SetHint(action->Hint());
    if (!checkDefaults || visible_) SetVisible(action->Visible());
  }
  // Through the link, so a click after the action went runs nothing.
  if (!checkDefaults || !OnClick)
    OnClick = [this](TObject*) {
      if (actionLink_) actionLink_->Execute(this);
    };
}

// The base runs first, so the loading state is off and the Invalidate below takes effect.
void TControl::Loaded() {
  TComponent::Loaded();
  if (Action()) ActionChange(Action(), true);
  if (align_ != alNone) RequestAlign();
  Invalidate();
}

// Without a parent only a windowed control can be raised, through its top-level Qt window; a
// windowless one is left as it is.
void TControl::BringToFront() {
  if (parent_)
    parent_->SetZOrder(this, true);
  else if (auto* window = dynamic_cast<TWinControl*>(this))
    window->Widget()->window()->raise();
}

void TControl::SendToBack() {
  if (parent_) parent_->SetZOrder(this, false);
}

void TControl::Invalidate() {
  if (parent_ && visible_ && !IsLoading()) parent_->InvalidateRect(BoundsRect());
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::Update() {
  if (parent_) parent_->Update();
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  Fire(OnMouseDown, this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) { Fire(OnMouseMove, this, shift, x, y); }

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  Fire(OnMouseUp, this, button, shift, x, y);
}

void TControl::MouseEnter() { Fire(OnMouseEnter, this); }

void TControl::MouseLeave() { Fire(OnMouseLeave, this); }

void TControl::Click() { Fire(OnClick, this); }

void TControl::DblClick() { Fire(OnDblClick, this); }

// A double press fires DblClick only when both click styles are set and arms no Click; a single
// left press arms one for its release. MouseDown runs in every case.
void TControl::DeliverMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  bool clickEvents = (controlStyle_ & csClickEvents) != 0;
  if (shift & ssDouble) {
    // The second press of a double click makes no Click on its release.
    if (clickEvents && (controlStyle_ & csDoubleClicks)) DblClick();
  } else if (button == mbLeft && clickEvents) {
    clicked_ = true;
  }
  MouseDown(button, shift, x, y);
}

// Click runs only for a left release inside the client area after an armed press: released at (-3,
// 5), the press makes no Click. Click's handler may free the control, so MouseUp runs only while
// Lifetime has not expired.
void TControl::DeliverMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  std::weak_ptr<void> alive = Lifetime();
  if (button == mbLeft && clicked_) {
    clicked_ = false;
    if (ClientRect().Contains(x, y)) Click();
  }
  if (!alive.expired()) MouseUp(button, shift, x, y);
}
