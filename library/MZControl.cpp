/*
 * Implements a skinnable button composed on a work bitmap. A designer, when set, supplies face
 * images, filters and caption colours for each look, an alpha mask that shapes the control, and
 * glyph and caption places; without one, a layout places them. Mouse handlers drive the look, the
 * down flag and timer auto-repeat, checking after fired events whether the control still exists.
 * Paint copies what lies under the control into bmp_, builds the face in GetShape and blends it
 * back through the mask with alpha_.
 */
#include "library/MZControl.h"

#include "library/ubmFuncs.h"
#include "platform/core/ScopeGuard.h"

// ---- TMZControl ---------------------------------------------------------------------------------

TMZControl::TMZControl(TComponent* owner)
    : TGraphicControl(owner),
      timer_(new TTimer(this)),
      bmp_(std::make_unique<TBitmap>(32, 32)),
      glyph_(std::make_unique<TBitmap>()) {
  // The control makes its own clicks; the capture keeps the mouse from press to release.
  SetControlStyle(csCaptureMouse);
  // Auto-repeat runs only between OpenAR at a press and CloseAR at the release.
  timer_->SetEnabled(false);
  SetBounds(0, 0, 32, 32);
  resize();
}

TMZControl::~TMZControl() {
  if (designer_) designer_->RemoveUser(this);
}

// Only the direct parent's Enabled is checked, not further ancestors.
bool TMZControl::gEnabled() const { return Enabled() && (!Parent() || Parent()->Enabled()); }

void TMZControl::SetState(LookState value) {
  // A raw value of 3 is stored as Normal; a repaint happens only on a real change.
  if (static_cast<int>(value) == 3) value = LookState::Normal;
  if (value == state_) return;
  state_ = value;
  Repaint();
}

void TMZControl::SetDsg(TMZDesigner* designer) {
  if (designer_ && designer_ != designer) designer_->RemoveUser(this);
  designer_ = designer;
  if (designer) {
    designer->FreeNotification(this);
    designer->AddUser(this);
  }
  Update();
  Repaint();
}

void TMZControl::setDown(bool value) {
  down_ = value;
  Repaint();
}

void TMZControl::SetImgIndex(int index) {
  if (index == imageIndex_) return;
  imageIndex_ = index;
  Repaint();
}

void TMZControl::setGlyph(const TBitmap& bitmap) {
  glyph_->Assign(bitmap);
  MarkGlyphTransparent();
}

void TMZControl::MarkGlyphTransparent() {
  glyph_->SetTransparentMode(tmAuto);
  glyph_->SetTransparent(true);
}

void TMZControl::SetDropdownMenu(TPopupMenu* menu) {
  if (menu == dropdownMenu_) return;
  dropdownMenu_ = menu;
  if (menu) menu->FreeNotification(this);
}

void TMZControl::SetBtStyle(TBtStyle style) {
  style_ = style;
  Repaint();
}

void TMZControl::SetLayout(TMZLayout layout) {
  layout_ = layout;
  Repaint();
}

void TMZControl::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  Repaint();
}

// Only the ImageIndex code stores its value; it skips SetImgIndex's change check, and every code
// repaints.
void TMZControl::setInt(ControlInt code, int value) {
  if (code == ControlInt::ImageIndex) imageIndex_ = value;
  Repaint();
}

void TMZControl::setPt() { Repaint(); }

void TMZControl::Click() {
  // In skin design mode a click selects the control in the skin object dialog, and OnClick does
  // not fire.
  if (SkinDesignMode()) {
    if (SkinObjectDialog()) SkinObjectDialog()->setctrl(this);
    return;
  }
  Fire(OnClick, this);
}

void TMZControl::ActionChange(TObject* sender, bool checkDefaults) {
  TGraphicControl::ActionChange(sender, checkDefaults);
  auto* action = dynamic_cast<TCustomAction*>(sender);
  if (!action) return;
  // With checkDefaults, the action's Checked is taken only while the button is up, and its
  // ImageIndex only while the control has none (-1).
  if (!checkDefaults || !down_) setDown(action->Checked());
  if (!checkDefaults || imageIndex_ == -1) SetImgIndex(action->ImageIndex());
}

TControlActionLinkClass TMZControl::GetActionLinkClass() const { return &MakeActionLink<TMZActionLink>; }

void TMZActionLink::AssignClient(TObject* client) {
  TControlActionLink::AssignClient(client);
  client_ = dynamic_cast<TMZControl*>(client);
}

bool TMZActionLink::IsCheckedLinked() const {
  // On top of the base test, the link holds only while the control's down state already equals the
  // action's Checked value.
  return TControlActionLink::IsCheckedLinked() && client_ && client_->getdown() == CustomAction()->Checked();
}

bool TMZActionLink::IsImageIndexLinked() const {
  return TControlActionLink::IsImageIndexLinked() && client_ &&
         CustomAction()->ImageIndex() == client_->ImageIndex();
}

void TMZActionLink::SetChecked(bool value) {
  if (IsCheckedLinked()) client_->setDown(value);
}

void TMZActionLink::SetImageIndex(int value) {
  if (IsImageIndexLinked()) client_->SetImgIndex(value);
}

void TMZControl::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == designer_) SetDsg(nullptr);
  if (component == dropdownMenu_) dropdownMenu_ = nullptr;
}

void TMZControl::Repaint() {
  MarkGlyphTransparent();
  // A stored layout being built paints once, when it is complete.
  if (IsLoading()) return;
  // Designer changes of kind ckBitmap or above run resize again through Update before the
  // invalidate.
  if (designer_ && designer_->ChangeKind() >= TMZDesigner::ckBitmap) Update();
  Invalidate();
  TControl::Update();
}

void TMZControl::Update() {
  if (IsLoading()) return;
  TControl::Update();
  resize();
}

// resize is skipped while loading, so it runs once here with the loaded settings.
void TMZControl::Loaded() {
  TGraphicControl::Loaded();
  resize();
}

void TMZControl::Resize() {
  TGraphicControl::Resize();
  resize();
}

void TMZControl::resize() {
  // resizing_ stops the recursion through SetBounds below, which can lead back to Resize and so to
  // resize.
  if (resizing_ || IsLoading()) return;
  const ScopedValue busy(resizing_, true);
  shape_ = {};
  if (!shaped_) {
    // The work bitmap holds the whole client area, whatever its size.
    if (Width() > 0 && Height() > 0) bmp_->SetSize(Width(), Height());
    return;
  }
  const TBitmap* mask = Mask();
  if (mask) {
    bmp_->SetSize(mask->Width(), mask->Height() > 0 ? mask->Height() : bmp_->Height());
    shape_ = ScanRGN(mask);
  }
  // A shaped control takes the bitmap's size: a 40-by-20 mask makes it 40 by 20, and without a
  // mask it keeps bmp_'s last size.
  SetBounds(Left(), Top(), bmp_->Width(), bmp_->Height());
}

const TBitmap* TMZControl::Mask() const {
  if (!designer_ || designer_->AlphaMask().Width() <= 0) return nullptr;
  return &designer_->AlphaMask();
}

// ---- Mouse --------------------------------------------------------------------------------------

bool TMZControl::Inside(int x, int y) const {
  if (!shape_.IsEmpty()) return shape_.Contains(x, y);
  return ClientRect().Contains(x, y);
}

void TMZControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button != mbLeft || !gEnabled()) return;
  // Any event fired below may free the control; alive then expires and the handler stops touching
  // members.
  std::weak_ptr<void> alive = Lifetime();
  if (style_ == BsStatic) {
    Fire(OnMouseDown, this, button, shift, x, y);
    return;
  }
  pressed_ = true;
  OpenAR();
  if (alive.expired()) return;
  if (dropdownMenu_) {
    TPoint corner = ClientToScreen({0, Height()});
    dropdownMenu_->SetPopupComponent(this);
    dropdownMenu_->Popup(corner.X, corner.Y);
    if (alive.expired()) return;
    SetState(LookState::Normal);
  } else {
    SetState(LookState::Pressed);
  }
  Fire(OnMouseDown, this, button, shift, x, y);
  if (alive.expired()) return;
  // A check button that is already down goes back to the Normal look at once.
  if (style_ == BsCheckButton && down_) SetState(LookState::Normal);
}

void TMZControl::MouseMove(TShiftState shift, int x, int y) {
  std::weak_ptr<void> alive = Lifetime();
  TGraphicControl::MouseMove(shift, x, y);
  if (alive.expired() || !gEnabled() || style_ == BsStatic) return;
  // pressed_ follows whether the pointer is over the shape; the look follows it only while the
  // left button is held.
  pressed_ = Inside(x, y);
  if (shift & ssLeft) SetState(pressed_ ? LookState::Pressed : LookState::Normal);
}

void TMZControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  CloseAR();
  std::weak_ptr<void> alive = Lifetime();
  auto fireUp = [&] { Fire(OnMouseUp, this, button, shift, x, y); };
  // A release of another button, or one after pressed_ was cleared, only fires OnMouseUp.
  if (style_ == BsStatic || button != mbLeft || !pressed_) {
    fireUp();
    return;
  }
  LookState s = state_;
  // A look left Hot or Pressed becomes Hot, since the pointer is still over the control; a pointer
  // dragged out made MouseMove set Normal, so no click follows below.
  if (s > LookState::Normal && style_ != BsCheckButton) s = LookState::Hot;
  if (style_ == BsCheckButton) {
    // A check button released over it toggles down, shows Normal and clicks after OnMouseUp.
    setDown(!down_);
    SetState(LookState::Normal);
    fireUp();
    if (!alive.expired()) Click();
    return;
  }
  if (!gEnabled()) {
    fireUp();
    if (!alive.expired()) SetState(s);
    return;
  }
  // An auto-repeat button already clicked at the press and on the timer, so the release adds no
  // click.
  if (s > LookState::Normal && autoRepeat_ == 0) Click();
  if (alive.expired()) return;
  SetState(s);
  // A face left pressed by Down would stay until some later paint.
  bool wasDown = down_;
  down_ = false;
  if (wasDown) Repaint();
  fireUp();
}

void TMZControl::MouseEnter() {
  // Enter and leave are ignored while the look is Pressed, so they never replace a press's look.
  if (!gEnabled() || style_ == BsStatic || state_ == LookState::Pressed) return;
  std::weak_ptr<void> alive = Lifetime();
  Fire(OnMouseEnter, this);
  if (!alive.expired()) SetState(LookState::Hot);
}

void TMZControl::MouseLeave() {
  if (!gEnabled() || style_ == BsStatic || state_ == LookState::Pressed) return;
  pressed_ = false;
  std::weak_ptr<void> alive = Lifetime();
  Fire(OnMouseLeave, this);
  if (!alive.expired()) SetState(LookState::Normal);
}

void TMZControl::OpenAR() {
  if (autoRepeat_ == 0) return;
  std::weak_ptr<void> alive = Lifetime();
  Click();
  if (alive.expired()) return;  // the click freed the button
  // OnTimer adds one to the tag on every tick and clicks only once it is 0 or more, so a start of
  // -3 would skip two ticks and click from the third; at kRepeatTagFaster the interval halves.
  timer_->SetTag(kRepeatTagAtPress);
  timer_->SetInterval(autoRepeat_);
  timer_->SetOnTimer([this](TObject* sender) { OnTimer(sender); });
  timer_->SetEnabled(true);
}

void TMZControl::CloseAR() { timer_->SetEnabled(false); }

void TMZControl::OnTimer(TObject*) {
  timer_->SetTag(timer_->Tag() + 1);
  if (timer_->Tag() < 0) return;
  if (timer_->Tag() == kRepeatTagFaster) timer_->SetInterval(autoRepeat_ / 2);
  Click();
}

// ---- Painting -----------------------------------------------------------------------------------

namespace {

// A tab pads to the next multiple of 8 columns of the line built so far, with at least one space:
// "ab\tc" becomes "ab", six spaces and "c".
std::string ExpandTabs(const std::string& line) {
  std::string out;
  for (char c : line) {
    if (c != '\t') {
      out += c;
      continue;
    }
    do out += ' ';
    while (out.size() % 8 != 0);
  }
  return out;
}

// Splits on '\n' only: a trailing line break yields a last empty line, empty text yields one empty
// line, and '\r' stays in the text.
std::vector<std::string> CaptionLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(ExpandTabs(text.substr(start, nl - start)));
  lines.push_back(ExpandTabs(text.substr(start)));
  return lines;
}

// The platform's text drawing for the flags the caption uses: one line per line break (no
// word wrap), aligned in r; with DT_CALCRECT r gets the text's bottom and nothing is drawn.
// '&' is no prefix: the caption shows it as it stands.
void DrawText(TCanvas& canvas, const std::string& text, TRect& r, uint32_t flags) {
  std::vector<std::string> lines = CaptionLines(text);
  int lineHeight = canvas.TextHeight("W");
  if (flags & DT_CALCRECT) {
    r.Bottom = r.Top + lineHeight * static_cast<int>(lines.size());
    return;
  }
  int y = r.Top;
  for (const std::string& line : lines) {
    int w = canvas.TextWidth(line);
    int x = r.Left;
    // The halving truncates: a 10-pixel line in a 25-pixel rect starts 7 pixels in.
    if (flags & DT_CENTER)
      x = r.Left + (r.Width() - w) / 2;
    else if (flags & DT_RIGHT)
      x = r.Right - w;
    canvas.TextRect(r, x, y, line);
    y += lineHeight;
  }
}

uint32_t AlignmentFlag(TAlignment alignment) {
  switch (alignment) {
    case taRightJustify: return DT_RIGHT;
    case taCenter: return DT_CENTER;
    default: return DT_LEFT;
  }
}

}  // namespace

TMZFilter* TMZControl::GetFlt() {
  if (!designer_) return nullptr;
  TMZFilter* filter;
  switch (EffectiveState()) {
    case LookState::Normal: filter = &designer_->Filter(), captionColor_ = designer_->TextColor(); break;
    case LookState::Hot: filter = &designer_->FilterUp(), captionColor_ = designer_->TextColorUp(); break;
    case LookState::Pressed:
      filter = &designer_->FilterDown(), captionColor_ = designer_->TextColorDown();
      break;
    default: return nullptr;
  }
  return filter->Enabled() ? filter : nullptr;
}

TPoint TMZControl::GlyphSize() const {
  if (imageIndex_ < 0) return {glyph_->Width(), glyph_->Height()};
  if (designer_ && designer_->Images()) return {designer_->Images()->Width(), designer_->Images()->Height()};
  return {0, 0};
}

TMZControl::Layout_ TMZControl::CalcLayout(int ox, int oy) {
  TPoint g = GlyphSize();
  int th = 0;
  if (layout_ != blGlyphOnly && !Caption().empty()) {
    TCanvas& c = bmp_->Canvas();
    c.Font().Assign(Font());
    th = c.TextHeight(Caption());
  }
  const int W = Width(), H = Height();
  Layout_ l;
  if (designer_) {
    // A designer overrides the alignment and gives fixed glyph and caption places; its caption
    // rect reaches the right edge and is th tall.
    alignment_ = designer_->Alignment();
    l.glyph = {designer_->GlyphX(), designer_->GlyphY()};
    l.caption = {designer_->TextX(), designer_->TextY(), W, designer_->TextY() + th};
  } else {
    switch (layout_) {
      case blGlyphLeft: l = {{0, H / 2 - g.Y / 2}, {g.X, 0, W, H}}; break;
      case blGlyphRight: l = {{W - g.X, H / 2 - g.Y / 2}, {0, 0, W - g.X, H}}; break;
      case blGlyphTop: {
        // Glyph and caption are centred as one block: with H 32, a 16-pixel glyph and a 10-pixel
        // caption, y is 16 - 13 = 3, so the glyph sits at 3 and the caption spans 19 to 29.
        int y = H / 2 - (g.Y + th) / 2;
        l = {{W / 2 - g.X / 2, y}, {0, y + g.Y, W, y + g.Y + th}};
        break;
      }
      case blGlyphBottom: {
        int y = H / 2 + (g.Y + th) / 2;
        l = {{W / 2 - g.X / 2, y}, {0, y - g.Y - th, W, y - g.Y}};
        break;
      }
      case blGlyphOnly:
        // The glyph alone, centred; no caption.
        l = {{W / 2 - g.X / 2, H / 2 - g.Y / 2}, {}};
        break;
    }
  }
  l.glyph = {l.glyph.X + ox, l.glyph.Y + oy};
  l.caption = l.caption.Offset(ox, oy);
  return l;
}

void TMZControl::DrawGlyph(TBitmap& bitmap, int x, int y) {
  if (!glyph_->Empty()) {
    // Negative places centre the glyph on the mask, or on the control without one.
    const TBitmap* mask = Mask();
    int areaW = mask ? mask->Width() : Width(), areaH = mask ? mask->Height() : Height();
    if (x < 0) x = (areaW - glyph_->Width()) / 2;
    if (y < 0) y = (areaH - glyph_->Height()) / 2;
    bitmap.Canvas().Draw(x, y, *glyph_);
  } else if (designer_ && designer_->Images() && imageIndex_ < designer_->Images()->Count()) {
    designer_->Images()->Draw(bitmap.Canvas(), x, y, imageIndex_);
  }
}

void TMZControl::PaintText(TBitmap& bitmap, TRect r) {
  if (Caption().empty()) return;
  TCanvas& c = bitmap.Canvas();
  c.Brush().SetStyle(bsClear);
  c.Font().Assign(Font());
  uint32_t flags = AlignmentFlag(alignment_) | DT_EXPANDTABS;
  TRect measured = r;
  DrawText(c, Caption(), measured, flags | DT_CALCRECT);
  // Shifts by half the room left below the measured text: one 13-pixel line at Top 0 in a 32-pixel
  // control moves down (32 - 13) / 2 = 9, and a rect placed lower moves less.
  r = r.Offset(0, (Height() - measured.Bottom) / 2);
  DoDrawText(bitmap, r, flags);
}

void TMZControl::DoDrawText(TBitmap& bitmap, TRect r, uint32_t flags) {
  flags |= DT_NOPREFIX;
  TCanvas& c = bitmap.Canvas();
  c.Font().Assign(Font());
  if (designer_) c.Font().SetColor(captionColor_);
  if (gEnabled()) {
    DrawText(c, Caption(), r, flags);
    return;
  }
  // Disabled text is drawn twice, a highlight copy one pixel down and right with the shadow copy
  // over it, for an engraved look.
  TRect shifted = r.Offset(1, 1);
  c.Font().SetColor(clBtnHighlight);
  DrawText(c, Caption(), shifted, flags);
  c.Font().SetColor(clBtnShadow);
  DrawText(c, Caption(), r, flags);
}

void TMZControl::ApplyFilter(TMZFilter* f, TBitmap& bitmap, bool apply, const TBitmap* mask) {
  // With apply false alpha_ is left as it is; with no filter it becomes 255.
  if (!apply) return;
  alpha_ = 255;
  if (!f) return;
  alpha_ = f->Alpha();
  TRect r{0, 0, bitmap.Width(), bitmap.Height()};
  if (f->Blur() != 0) FltBlur(&bitmap, r, f->Blur());
  if (f->Relief() != 0) FltRelief(&bitmap, mask, r, f->Relief(), f->ReliefDir());
  if (f->Colorize() != 0 || f->Light() != 0 || f->Contrast() != 0)
    FltColorize(&bitmap, r, f->Colorize(), f->Color(), f->Light(), f->Contrast());
}

std::unique_ptr<TBitmap> TMZControl::GetShape(int ox, int oy, TMZFilter* f) {
  Layout_ l = CalcLayout(ox, oy);
  // Kept for Paint, which draws the caption again on top when FltCaption is not set.
  captionRect_ = l.caption;
  auto b = std::make_unique<TBitmap>();
  b->Assign(*bmp_);
  const TAppFltS fa = designer_ ? designer_->FilterApply() : 0;
  // With FltBkg the filter is left to Paint, which runs it over the whole composite.
  const bool inside = !(fa & FltBkg);
  const TBitmap* mask = Mask();

  const TBitmap* face = bmp_.get();
  if (designer_) {
    face = &designer_->Image();
    if (EffectiveState() == LookState::Hot && !designer_->ImageUp().Empty()) face = &designer_->ImageUp();
    if (EffectiveState() == LookState::Pressed && !designer_->ImageDn().Empty()) face = &designer_->ImageDn();
  }
  // Without a designer the face is the background itself, shifted by the offset.
  bmp_->SetTransparent(!designer_);
  b->Canvas().Draw(ox, oy, *face);
  bmp_->SetTransparent(false);

  auto filter = [&] { ApplyFilter(f, *b, inside, mask); };
  auto glyph = [&] { DrawGlyph(*b, l.glyph.X, l.glyph.Y); };
  auto caption = [&] { PaintText(*b, l.caption); };
  // The flags choose what the filter reaches: FltImage puts the glyph before it and FltCaption the
  // caption, so each is filtered only with its flag; without either, only the face is.
  const bool image = fa & FltImage, text = fa & FltCaption;
  if (!image && !text)
    filter(), glyph(), caption();
  else if (image && !text)
    glyph(), filter(), caption();
  else if (!image && text)
    caption(), filter(), glyph();
  else
    caption(), glyph(), filter();
  return b;
}

void TMZControl::Paint() {
  alpha_ = 255;
  TMZFilter* f = GetFlt();
  int ox = 0, oy = 0;
  if (f)
    ox = f->OffsetX(), oy = f->OffsetY(), alpha_ = f->Alpha();
  else if (down_)
    ox = oy = 1;
  const TBitmap* mask = Mask();
  const TRect client = ClientRect();
  // bmp_ first gets what lies under the control on the canvas, the background the face is composed
  // over.
  bmp_->Canvas().CopyRect(client, Canvas(), client);
  std::unique_ptr<TBitmap> b = GetShape(ox, oy, f);
  if (designer_ && (designer_->FilterApply() & FltBkg)) {
    ApplyFilter(f, *b, true, mask);
    // A disabled control swaps in the designer's disabled filter and text colour before the call
    // below.
    if (!gEnabled()) {
      f = &designer_->FilterDis();
      captionColor_ = designer_->TextColorDisabled();
    }
    ApplyFilter(f, *b, true, mask);
  }
  // The face in b is combined into bmp_ with the mask and alpha_, which is the filter's alpha or
  // 255.
  AlphaPicture(b.get(), mask, bmp_.get(), alpha_, client);
  // Without FltCaption the caption, already in b, is drawn again at full strength over the result.
  if (designer_ && !(designer_->FilterApply() & FltCaption)) PaintText(*bmp_, captionRect_);
  Canvas().Draw(0, 0, *bmp_);
}
