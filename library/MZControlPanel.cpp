// The skinned panel (unit MZControl).
#include "library/MZControl.h"
#include "library/ubmFuncs.h"

// ---- TMZPanel -----------------------------------------------------------------------------------

TMZPanel::TMZPanel(TComponent* owner) : TPanel(owner), bitmap_(std::make_unique<TBitmap>()) {
  if (SkinDesignMode() && SkinObjectDialog()) SkinObjectDialog()->SetMZPanel(this);
}

TMZPanel::~TMZPanel() {
  // Those watching the panel (the skin object dialog, whose position box sits in it) take
  // their controls back while the panel is still whole.
  RemoveFreeNotifications();
}

bool TMZPanel::isBitmap() const { return bitmap_->Width() > 16 && bitmap_->Height() > 16; }

void TMZPanel::Setbmp(const TBitmap& bitmap) {
  bitmap_->Assign(bitmap);
  region_ = isBitmap() ? ScanRGN(bitmap_.get()) : TRegion();
  Start();
  Resize();
  Repaint();
}

void TMZPanel::setFillMode(tFillMode mode) {
  fillMode_ = mode;
  Resize();
}

void TMZPanel::setform(TForm* form) {
  if (!form && form_) {
    SetWindowRegion(*form_, TRegion());
    Hide();
  }
  if (form_ && form_ != form) form_->RemoveFreeNotification(this);
  form_ = form;
  if (!form) return;
  form->FreeNotification(this);
  SendToBack();
  Show();
  if (isBitmap()) form->SetBounds(form->Left(), form->Top(), bitmap_->Width(), bitmap_->Height());
  Start();
  Resize();
  Repaint();
}

void TMZPanel::Start() {
  if (!isBitmap() || !transparent_) return;
  TWinControl* target = this;
  if (form_) {
    form_->SetBorderStyle(bsNone);
    target = form_;
  }
  region_ = ScanRGN(bitmap_.get());
  TRegion bounds = TRegion::FromRect({0, 0, bitmap_->Width(), bitmap_->Height()});
  SetWindowRegion(*target, bounds.Combine(region_, RGN_AND));
  target->Invalidate();
  if (SkinObjectDialog()) SkinObjectDialog()->SetMZPanel(this);
}

void TMZPanel::Resize() {
  TPanel::Resize();
  Start();
  if (fillMode_ == fmFit && isBitmap()) {
    SetWidth(bitmap_->Width());
    SetHeight(bitmap_->Height());
  }
  // Children paint the new background under themselves.
  if (form_)
    for (int i = 0; i < ControlCount(); ++i) Controls(i)->Invalidate();
}

void TMZPanel::Hatch(TCanvas& canvas, int width, int height) {
  canvas.Pen().SetColor(Color());
  canvas.Pen().SetWidth(0);
  for (int i = -(width / 2); i <= height / 2; ++i) {
    canvas.MoveTo(0, 2 * i);
    canvas.LineTo(width, width + 2 * i);
  }
}

void TMZPanel::Paint() {
  TCanvas& canvas = Canvas();
  if (!isBitmap()) {
    auto* parent = dynamic_cast<TPanel*>(Parent());
    if (parent && !dynamic_cast<TMZPanel*>(parent)) {
      // A parent this panel covers gets no paint of its own: its picture is brought up to
      // date here, or the copy would show a buffer nothing has drawn into.
      parent->Update();
      canvas.CopyRect(ClientRect(), parent->Canvas(), BoundsRect());
    }
    return;
  }
  const int w = bitmap_->Width();
  if (form_) {
    canvas.Draw(0, 0, *bitmap_);
  } else {
    switch (fillMode_) {
      case fmTile:
        for (int x = 0; x < Width(); x += w) canvas.Draw(x, 0, *bitmap_);
        break;
      case fmStretch: canvas.StretchDraw(ClientRect(), *bitmap_); break;
      default: canvas.Draw(0, 0, *bitmap_);
    }
  }
  if (!Enabled()) Hatch(canvas, Width(), Height());
}

void TMZPanel::DrawTo(TCanvas& canvas, const TRect& r) {
  if (!isBitmap()) return;
  const int w = bitmap_->Width();
  for (int x = -r.Left; x < r.Right; x += w) canvas.Draw(x, -r.Top, *bitmap_);
  if (!Enabled()) Hatch(canvas, r.Width(), r.Height());
}

void TMZPanel::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component == form_) form_ = nullptr;
  TPanel::Notification(component, operation);
}

void TMZPanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  std::weak_ptr<void> alive = Lifetime();
  TPanel::MouseDown(button, shift, x, y);
  if (!alive.expired() && form_) anchor_ = form_->ScreenToClient(ClientToScreen({x, y}));
}

void TMZPanel::MouseMove(TShiftState shift, int x, int y) {
  std::weak_ptr<void> alive = Lifetime();
  TPanel::MouseMove(shift, x, y);
  if (alive.expired() || !form_ || anchor_.X <= 0) return;
  // The window moves by what the mouse moved over its client area; its place is its frame's.
  TPoint p = form_->ScreenToClient(ClientToScreen({x, y}));
  form_->SetBounds(form_->Left() + p.X - anchor_.X, form_->Top() + p.Y - anchor_.Y, form_->Width(),
                   form_->Height());
}

void TMZPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  std::weak_ptr<void> alive = Lifetime();
  TPanel::MouseUp(button, shift, x, y);
  if (!alive.expired()) anchor_.X = -1;
}
