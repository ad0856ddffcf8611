#include "library/MZControl.h"

#include <algorithm>
#include <cstring>

#include "library/ubmFuncs.h"
#include "platform/core/Exception.h"
#include "platform/core/ScopeGuard.h"
#include "platform/core/Stream.h"

namespace {

bool designMode = false;
TSkinObjectDialog* objectDialog = nullptr;

void WriteI32(TStream& stream, int32_t value) {
  uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
  stream.WriteBuffer(b, 4);
}

// Raises EReadError when the record ends first.
int32_t ReadI32(TStream& stream) {
  uint8_t b[4];
  stream.ReadBuffer(b, 4);
  return static_cast<int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t(b[3]) << 24));
}

// A word whose byte 0 carries the value; the other bytes are written 0 and ignored on reading.
void WriteByteWord(TStream& stream, uint8_t value) { WriteI32(stream, value); }
uint8_t ReadByteWord(TStream& stream) { return static_cast<uint8_t>(ReadI32(stream) & 0xFF); }

bool IsLoadingTree(const TComponent* c) {
  for (; c; c = c->Owner())
    if (c->IsLoading()) return true;
  return false;
}

}  // namespace

bool SkinDesignMode() { return designMode; }
void SetSkinDesignMode(bool on) { designMode = on; }
TSkinObjectDialog* SkinObjectDialog() { return objectDialog; }
void SetSkinObjectDialog(TSkinObjectDialog* dialog) { objectDialog = dialog; }

// ---- TMZFilter ----------------------------------------------------------------------------------

void TMZFilter::setInt(int index, int value) {
  int* fields[] = {&alpha_, &blur_,    &relief_,  &colorize_, &contrast_,
                   &light_, &offsetX_, &offsetY_, &reliefDir_};
  if (index >= 0 && index < 9) *fields[index] = value;
  Changed();
}

void TMZFilter::setColor(int index, TColor value) {
  if (index == 1) color_ = value;
  Changed();
}

void TMZFilter::setBool(int index, bool value) {
  if (index == 0) {
    if (value == enabled_) return;
    enabled_ = value;
  }
  Changed();
}

void TMZFilter::Assign(const TMZFilter& source) {
  alpha_ = source.alpha_, blur_ = source.blur_, relief_ = source.relief_;
  colorize_ = source.colorize_, contrast_ = source.contrast_, light_ = source.light_;
  offsetX_ = source.offsetX_, offsetY_ = source.offsetY_, color_ = source.color_;
  reliefDir_ = source.reliefDir_;
}

void TMZFilter::SaveToStream(TStream& stream) const {
  for (int v : {alpha_, blur_, relief_, reliefDir_, colorize_, contrast_, light_, color_, offsetX_, offsetY_})
    WriteI32(stream, v);
  WriteByteWord(stream, enabled_ ? 1 : 0);
}

void TMZFilter::LoadFromStream(TStream& stream) {
  TMZFilter read;
  for (int* f : {&read.alpha_, &read.blur_, &read.relief_, &read.reliefDir_, &read.colorize_, &read.contrast_,
                 &read.light_, &read.color_, &read.offsetX_, &read.offsetY_})
    *f = ReadI32(stream);
  read.enabled_ = ReadByteWord(stream) != 0;
  Assign(read);
  enabled_ = read.enabled_;
}

// ---- TMZDesigner --------------------------------------------------------------------------------

TMZDesigner::TMZDesigner(TComponent* owner) : TComponent(owner) {
  for (auto& f : filters_) {
    f = std::make_unique<TMZFilter>();
    f->OnChange = [this](TObject* sender) { Filterchange(sender); };
  }
  for (auto& b : bitmaps_) b = std::make_unique<TBitmap>();
}

TMZDesigner::~TMZDesigner() {
  // Users drop their reference through the free-notification; the list must not outlive this.
  for (TMZControl* user : std::vector<TMZControl*>(users_)) user->SetDsg(nullptr);
}

void TMZDesigner::SetAppFlt(TAppFltS value) {
  filterApply_ = value;
  Refresh(0);
}

void TMZDesigner::SetAlignment(TAlignment value) {
  alignment_ = value;
  Refresh(0);
}

void TMZDesigner::setInt(int index, int value) {
  int* fields[] = {&glyphX_, &glyphY_, &textX_, &textY_};
  if (index >= 1 && index <= 4) *fields[index - 1] = value;
  Refresh(0);
}

void TMZDesigner::setBool(int index, bool value) {
  if (index == 1) flag_ = value;
  Refresh(ckFlag);
}

void TMZDesigner::setColor(int index, TColor value) {
  TColor* fields[] = {&textColor_, &textColorUp_, &textColorDown_, &textColorDisabled_};
  if (index >= 1 && index <= 4) *fields[index - 1] = value;
  Refresh(ckColor);
}

void TMZDesigner::SetFilter(int index, const TMZFilter& filter) {
  if (index >= 0 && index <= 3) filters_[index]->Assign(filter);
  Refresh(0);
}

void TMZDesigner::SetBitmap(int index, const TBitmap& bitmap) {
  if (index >= 1 && index <= 4) bitmaps_[index - 1]->Assign(bitmap);
  Refresh(ckBitmap);
}

void TMZDesigner::SetImages(int index, TImageList* list) {
  if (index == 1) {
    if (images_ && images_ != list) images_->RemoveFreeNotification(this);
    images_ = list;
    if (list) list->FreeNotification(this);
  }
  Refresh(ckImages);
}

void TMZDesigner::Filterchange(TObject*) { Refresh(0); }

void TMZDesigner::Refresh(int changeKind) {
  changeKind_ = changeKind;
  repaint();
}

void TMZDesigner::repaint() {
  const ScopeGuard reset([this] { changeKind_ = 0; });
  // Building a stored window writes every setting; Loaded refreshes once instead.
  if (IsLoadingTree(this) || IsDestroying()) return;
  if (changeKind_ >= ckBitmap)
    for (TMZControl* user : std::vector<TMZControl*>(users_)) user->Update();
  auto* form = dynamic_cast<TForm*>(Owner());
  if (!form) return;
  for (int i = 0; i < form->ControlCount(); ++i) form->Controls(i)->Repaint();
  // Users inside panels repaint with them; users elsewhere repaint here.
  for (TMZControl* user : std::vector<TMZControl*>(users_))
    if (user->Parent() != form) user->Repaint();
}

void TMZDesigner::Loaded() {
  TComponent::Loaded();
  Refresh(ckBitmap);
}

void TMZDesigner::AddUser(TMZControl* control) {
  if (std::find(users_.begin(), users_.end(), control) == users_.end()) users_.push_back(control);
}

void TMZDesigner::RemoveUser(TMZControl* control) {
  users_.erase(std::remove(users_.begin(), users_.end(), control), users_.end());
}

void TMZDesigner::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove) {
    if (component == images_) images_ = nullptr;
    std::erase_if(users_, [component](TMZControl* c) { return static_cast<TComponent*>(c) == component; });
  }
  TComponent::Notification(component, operation);
}

void TMZDesigner::SaveToStream(TStream& stream) {
  for (int v : {glyphX_, glyphY_, textX_, textY_}) WriteI32(stream, v);
  WriteByteWord(stream, static_cast<uint8_t>(alignment_));
  for (TColor c : {textColor_, textColorUp_, textColorDown_, textColorDisabled_}) WriteI32(stream, c);
  WriteI32(stream, (flag_ ? 1 : 0) | (filterApply_ << 8));
  WriteByteWord(stream, filterApply_);
  for (int i : {0, 2, 1, 3}) filters_[i]->SaveToStream(stream);  // Filter, FilterDown, FilterUp, FilterDis
  for (int i : {0, 1, 3, 2}) bitmaps_[i]->SaveToStream(stream);  // AlphaMask, Image, ImageUp, ImageDn
}

void TMZDesigner::LoadFromStream(TStream& stream) {
  int ints[4];
  for (int& v : ints) v = ReadI32(stream);
  uint8_t alignment = ReadByteWord(stream);
  TColor colors[4];
  for (TColor& c : colors) c = ReadI32(stream);
  bool flag = ReadByteWord(stream) != 0;
  TAppFltS filterApply = ReadByteWord(stream);
  TMZFilter filters[4];
  for (int i : {0, 2, 1, 3}) filters[i].LoadFromStream(stream);
  TBitmap bitmaps[4];
  for (int i : {0, 1, 3, 2}) bitmaps[i].LoadFromStream(stream);

  glyphX_ = ints[0], glyphY_ = ints[1], textX_ = ints[2], textY_ = ints[3];
  alignment_ = alignment <= taCenter ? static_cast<TAlignment>(alignment) : taLeftJustify;
  textColor_ = colors[0], textColorUp_ = colors[1], textColorDown_ = colors[2];
  textColorDisabled_ = colors[3];
  flag_ = flag;
  filterApply_ = filterApply;
  for (int i = 0; i < 4; ++i) {
    filters_[i]->Assign(filters[i]);
    if (filters_[i]->Enabled() != filters[i].Enabled()) {
      // Enabled is not part of Assign; set it without a refresh per filter.
      TNotifyEvent saved = std::move(filters_[i]->OnChange);
      filters_[i]->setBool(0, filters[i].Enabled());
      filters_[i]->OnChange = std::move(saved);
    }
    bitmaps_[i]->Assign(bitmaps[i]);
  }
  Refresh(ckBitmap);
}

TMButtonDesigner::TMButtonDesigner(TComponent* owner) : TMZDesigner(owner) { setBool(0, true); }

// ---- TMZControl ---------------------------------------------------------------------------------

TMZControl::TMZControl(TComponent* owner)
    : TGraphicControl(owner),
      timer_(new TTimer(this)),
      bmp_(std::make_unique<TBitmap>(32, 32)),
      glyph_(std::make_unique<TBitmap>()) {
  // The control makes its own clicks; the capture keeps the mouse from press to release.
  SetControlStyle(csCaptureMouse);
  timer_->SetEnabled(false);
  SetBounds(0, 0, 32, 32);
  resize();
}

TMZControl::~TMZControl() {
  if (designer_) designer_->RemoveUser(this);
}

bool TMZControl::gEnabled() const { return Enabled() && (!Parent() || Parent()->Enabled()); }

void TMZControl::SetState(int value) {
  if (value == 3) value = 0;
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

void TMZControl::setInt(int code, int value) {
  if (code == 11) imageIndex_ = value;
  Repaint();
}

void TMZControl::setPt() { Repaint(); }

void TMZControl::Click() {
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
  if (!checkDefaults || !down_) setDown(action->Checked());
  if (!checkDefaults || imageIndex_ == -1) SetImgIndex(action->ImageIndex());
}

TControlActionLinkClass TMZControl::GetActionLinkClass() const { return &MakeActionLink<TMZActionLink>; }

void TMZActionLink::AssignClient(TObject* client) {
  TControlActionLink::AssignClient(client);
  client_ = dynamic_cast<TMZControl*>(client);
}

bool TMZActionLink::IsCheckedLinked() const {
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
  if (designer_ && designer_->ChangeKind() >= TMZDesigner::ckBitmap) Update();
  Invalidate();
  TControl::Update();
}

void TMZControl::Update() {
  if (IsLoading()) return;
  TControl::Update();
  resize();
}

void TMZControl::Loaded() {
  TGraphicControl::Loaded();
  resize();
}

void TMZControl::Resize() {
  TGraphicControl::Resize();
  resize();
}

void TMZControl::resize() {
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
    SetState(0);
  } else {
    SetState(2);
  }
  Fire(OnMouseDown, this, button, shift, x, y);
  if (alive.expired()) return;
  if (style_ == BsCheckButton && down_) SetState(0);
}

void TMZControl::MouseMove(TShiftState shift, int x, int y) {
  std::weak_ptr<void> alive = Lifetime();
  TGraphicControl::MouseMove(shift, x, y);
  if (alive.expired() || !gEnabled() || style_ == BsStatic) return;
  pressed_ = Inside(x, y);
  if (shift & ssLeft) SetState(pressed_ ? 2 : 0);
}

void TMZControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  CloseAR();
  std::weak_ptr<void> alive = Lifetime();
  auto fireUp = [&] { Fire(OnMouseUp, this, button, shift, x, y); };
  if (style_ == BsStatic || button != mbLeft || !pressed_) {
    fireUp();
    return;
  }
  int s = state_;
  if (s > 0 && style_ != BsCheckButton) s = 1;
  if (style_ == BsCheckButton) {
    setDown(!down_);
    SetState(0);
    fireUp();
    if (!alive.expired()) Click();
    return;
  }
  if (!gEnabled()) {
    fireUp();
    if (!alive.expired()) SetState(s);
    return;
  }
  if (s > 0 && autoRepeat_ == 0) Click();
  if (alive.expired()) return;
  SetState(s);
  // A face left pressed by Down would stay until some later paint.
  bool wasDown = down_;
  down_ = false;
  if (wasDown) Repaint();
  fireUp();
}

void TMZControl::MouseEnter() {
  if (!gEnabled() || style_ == BsStatic || state_ == 2) return;
  std::weak_ptr<void> alive = Lifetime();
  Fire(OnMouseEnter, this);
  if (!alive.expired()) SetState(1);
}

void TMZControl::MouseLeave() {
  if (!gEnabled() || style_ == BsStatic || state_ == 2) return;
  pressed_ = false;
  std::weak_ptr<void> alive = Lifetime();
  Fire(OnMouseLeave, this);
  if (!alive.expired()) SetState(0);
}

void TMZControl::OpenAR() {
  if (autoRepeat_ == 0) return;
  std::weak_ptr<void> alive = Lifetime();
  Click();
  if (alive.expired()) return;  // the click freed the button
  timer_->SetTag(-4);
  timer_->SetInterval(autoRepeat_);
  timer_->SetOnTimer([this](TObject* sender) { OnTimer(sender); });
  timer_->SetEnabled(true);
}

void TMZControl::CloseAR() { timer_->SetEnabled(false); }

void TMZControl::OnTimer(TObject*) {
  timer_->SetTag(timer_->Tag() + 1);
  if (timer_->Tag() < 0) return;
  if (timer_->Tag() == 20) timer_->SetInterval(autoRepeat_ / 2);
  Click();
}

// ---- Painting -----------------------------------------------------------------------------------

namespace {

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
    case 0: filter = &designer_->Filter(), captionColor_ = designer_->TextColor(); break;
    case 1: filter = &designer_->FilterUp(), captionColor_ = designer_->TextColorUp(); break;
    case 2: filter = &designer_->FilterDown(), captionColor_ = designer_->TextColorDown(); break;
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
    alignment_ = designer_->Alignment();
    l.glyph = {designer_->GlyphX(), designer_->GlyphY()};
    l.caption = {designer_->TextX(), designer_->TextY(), W, designer_->TextY() + th};
  } else {
    switch (layout_) {
      case blGlyphLeft: l = {{0, H / 2 - g.Y / 2}, {g.X, 0, W, H}}; break;
      case blGlyphRight: l = {{W - g.X, H / 2 - g.Y / 2}, {0, 0, W - g.X, H}}; break;
      case blGlyphTop: {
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
  TRect shifted = r.Offset(1, 1);
  c.Font().SetColor(clBtnHighlight);
  DrawText(c, Caption(), shifted, flags);
  c.Font().SetColor(clBtnShadow);
  DrawText(c, Caption(), r, flags);
}

void TMZControl::ApplyFilter(TMZFilter* f, TBitmap& bitmap, bool apply, const TBitmap* mask) {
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
  captionRect_ = l.caption;
  auto b = std::make_unique<TBitmap>();
  b->Assign(*bmp_);
  const TAppFltS fa = designer_ ? designer_->FilterApply() : 0;
  const bool inside = !(fa & FltBkg);
  const TBitmap* mask = Mask();

  const TBitmap* face = bmp_.get();
  if (designer_) {
    face = &designer_->Image();
    if (EffectiveState() == 1 && !designer_->ImageUp().Empty()) face = &designer_->ImageUp();
    if (EffectiveState() == 2 && !designer_->ImageDn().Empty()) face = &designer_->ImageDn();
  }
  // Without a designer the face is the background itself, shifted by the offset.
  bmp_->SetTransparent(!designer_);
  b->Canvas().Draw(ox, oy, *face);
  bmp_->SetTransparent(false);

  auto filter = [&] { ApplyFilter(f, *b, inside, mask); };
  auto glyph = [&] { DrawGlyph(*b, l.glyph.X, l.glyph.Y); };
  auto caption = [&] { PaintText(*b, l.caption); };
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
  bmp_->Canvas().CopyRect(client, Canvas(), client);
  std::unique_ptr<TBitmap> b = GetShape(ox, oy, f);
  if (designer_ && (designer_->FilterApply() & FltBkg)) {
    ApplyFilter(f, *b, true, mask);
    if (!gEnabled()) {
      f = &designer_->FilterDis();
      captionColor_ = designer_->TextColorDisabled();
    }
    ApplyFilter(f, *b, true, mask);
  }
  AlphaPicture(b.get(), mask, bmp_.get(), alpha_, client);
  if (designer_ && !(designer_->FilterApply() & FltCaption)) PaintText(*bmp_, captionRect_);
  Canvas().Draw(0, 0, *bmp_);
}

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
    if (parent && !dynamic_cast<TMZPanel*>(parent))
      canvas.CopyRect(ClientRect(), parent->Canvas(), BoundsRect());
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

// ---- Skin records -------------------------------------------------------------------------------

namespace {

// No control is larger, or further out, than this: beyond it a record's bounds would ask for
// back buffers of gigabytes.
constexpr int kMaxControlExtent = 16384;

// The bounds a record carries (left, top, width, height), read before anything is applied.
void CheckBounds(const int* v) {
  auto within = [](int x, int low) { return x >= low && x <= kMaxControlExtent; };
  if (!within(v[0], -kMaxControlExtent) || !within(v[1], -kMaxControlExtent) || !within(v[2], 0) ||
      !within(v[3], 0))
    throw EReadError("skin record: bounds " + std::to_string(v[0]) + "," + std::to_string(v[1]) + " " +
                     std::to_string(v[2]) + "x" + std::to_string(v[3]) + " are beyond any control's");
}

}  // namespace

void TMZControl::SaveToStream(TStream& stream) {
  for (int v : {Left(), Top(), Width(), Height(), static_cast<int>(Color())}) WriteI32(stream, v);
  glyph_->SaveToStream(stream);
}

void TMZControl::LoadFromStream(TStream& stream) {
  int v[5];
  for (int& x : v) x = ReadI32(stream);
  CheckBounds(v);
  TBitmap glyph;
  glyph.LoadFromStream(stream);
  SetLeft(v[0]);
  SetTop(v[1]);
  SetWidth(v[2]);
  SetHeight(v[3]);
  SetColor(v[4]);
  setGlyph(glyph);
  resize();
}

void TMZPanel::SaveToStream(TStream& stream) {
  for (int v : {Left(), Top(), Width(), Height(), static_cast<int>(Color())}) WriteI32(stream, v);
  bitmap_->SaveToStream(stream);
}

void TMZPanel::LoadFromStream(TStream& stream) {
  int v[5];
  for (int& x : v) x = ReadI32(stream);
  CheckBounds(v);
  TBitmap bitmap;
  bitmap.LoadFromStream(stream);
  SetLeft(v[0]);
  SetTop(v[1]);
  SetWidth(v[2]);
  SetHeight(v[3]);
  SetColor(v[4]);
  Setbmp(bitmap);
}

void WriteSkinName(TStream& stream, const std::string& name) {
  uint8_t field[256] = {};
  size_t length = std::min<size_t>(name.size(), 255);
  field[0] = static_cast<uint8_t>(length);
  std::memcpy(field + 1, name.data(), length);
  stream.WriteBuffer(field, sizeof field);
}

std::string ReadSkinName(TStream& stream) {
  uint8_t field[256];
  stream.ReadBuffer(field, sizeof field);
  return std::string(reinterpret_cast<const char*>(field + 1), field[0]);
}

void SaveControl(TControl* control, TStream& stream) {
  if (!control) return;
  WriteSkinName(stream, control->Name());
  for (int v : {control->Left(), control->Top(), control->Width(), control->Height()}) WriteI32(stream, v);
  if (auto* skinned = dynamic_cast<TMZControl*>(control)) skinned->SaveToStream(stream);
}

void LoadControl(TComponent* component, TStream& stream) {
  if (auto* designer = dynamic_cast<TMZDesigner*>(component)) {
    designer->LoadFromStream(stream);
    return;
  }
  auto* control = dynamic_cast<TControl*>(component);
  if (!control) return;
  int v[4];
  for (int& x : v) x = ReadI32(stream);
  CheckBounds(v);
  auto* skinned = dynamic_cast<TMZControl*>(control);
  if (skinned) {
    // The body carries the bounds again; read it whole before anything changes.
    skinned->LoadFromStream(stream);
    return;
  }
  control->SetLeft(v[0]);
  control->SetTop(v[1]);
  control->SetWidth(v[2]);
  control->SetHeight(v[3]);
}
