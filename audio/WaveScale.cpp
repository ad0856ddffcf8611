#include "audio/WaveScale.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <cstdio>

#include "platform/core/IniFile.h"
#include "platform/core/Numbers.h"
#include "platform/core/ScopeGuard.h"
#include "platform/core/StringList.h"
#include "platform/ui/Keyboard.h"

// ---- Columns ----

void TWaveColumns::SetLen(int n) {
  if (locked_) return;
  // Column n always starts new, also on a list that was longer.
  const auto kept = static_cast<size_t>(std::max(n, 0));
  if (values_.size() > kept) Truncate(kept);
  values_.resize(kept + 1, kNewColumnValue);
}

void TWaveColumns::Truncate(size_t count) {
  values_.resize(count);
  marks_.erase(marks_.lower_bound(static_cast<int>(count)), marks_.end());
}

void TWaveColumns::Clear() {
  if (!locked_) Drop();
}

void TWaveColumns::Drop() {
  values_.clear();
  marks_.clear();
}

TWaveColumn TWaveColumns::operator[](int i) const {
  auto mark = marks_.find(i);
  return {mark == marks_.end() ? std::string() : mark->second, values_[static_cast<size_t>(i)]};
}

void TWaveColumns::Append(uint32_t value, const std::string& mark) {
  values_.push_back(value);
  if (!mark.empty()) marks_[Count() - 1] = mark;
}

int TWaveColumns::Clamp(int i) const { return std::max(std::min(i, Count() - 1), 0); }

int TWaveColumns::getVol(int i) const {
  if (values_.empty()) return 100;
  return ColumnValue(values_[static_cast<size_t>(Clamp(i))]).Volume();
}

int TWaveColumns::getPan(int i) const {
  if (values_.empty()) return -99999;
  return ColumnValue(getrec(Clamp(i))).Pan();
}

void TWaveColumns::setVol(int i, int v) {
  if (values_.empty() || i < 0) return;
  if (v > 255 || v < 0) v = 255;
  uint32_t& value = values_[static_cast<size_t>(Clamp(i))];
  value = ColumnValue(value).WithVolume(v).Bits();
}

void TWaveColumns::setPan(int i, int v) {
  if (values_.empty() || i < 0) return;
  v = std::clamp(v, -127, 127);
  uint32_t& value = values_[static_cast<size_t>(Clamp(i))];
  value = ColumnValue(value).WithPan(v).Bits();
}

void TWaveColumns::SetWav(int i, int left, int right, int vol, int pan) {
  if (locked_ || i < 0) return;
  const uint32_t value = ColumnValue::Of(vol, pan, std::min(left, 255), std::min(right, 255)).Bits();
  if (i >= Count()) {
    Append(value, "");
    return;
  }
  values_[static_cast<size_t>(i)] = value;
  marks_.erase(i);
}

void TWaveColumns::setrec(int i, uint32_t value) {
  i -= offset;
  if (i >= 0 && i < Count()) values_[static_cast<size_t>(i)] = value;
}

uint32_t TWaveColumns::getrec(int i) const {
  i -= offset;
  return i >= 0 && i < Count() ? values_[static_cast<size_t>(i)] : 0;
}

int TWaveColumns::getMark(int i) const { return marks_.count(i) ? 101 : 0; }

void TWaveColumns::SetMark(int i, const std::string& text) {
  if (locked_ || i < 0) return;
  if (i >= Count())
    Append(kNewColumnValue, text);
  else if (text.empty())
    marks_.erase(i);
  else
    marks_[i] = text;
}

bool TWaveColumns::AddMark(const std::string& text) {
  if (locked_) return false;
  Append(kNewColumnValue, text);
  return true;
}

int TWaveColumns::PrevMark(int from) const {
  // The nearest mark from from - 1 down to 1; below 1 the walk stops wherever it stands.
  if (from - 1 < 1) return from - 1;
  auto after = marks_.upper_bound(from - 1);
  if (after == marks_.begin()) return 0;
  const int mark = std::prev(after)->first;
  return mark >= 1 ? mark : 0;
}

int TWaveColumns::NextMark(int from) const {
  auto mark = marks_.upper_bound(from);
  return mark == marks_.end() ? Count() : mark->first;
}

void TWaveColumns::Interpolate(int a, int b, bool vol, bool pan) {
  if (a == b) return;
  if (a > b) std::swap(a, b);
  int volA = getVol(a), volB = getVol(b), panA = getPan(a), panB = getPan(b);
  for (int h = a; h <= b; ++h) {
    double f = static_cast<double>(h - a) / (b - a);
    if (vol) setVol(h, static_cast<int>(Round(volA + (volB - volA) * f)));
    if (pan) setPan(h, static_cast<int>(Round(panA + (panB - panA) * f)));
  }
}

namespace {

// Thirty-two at a time: a track's timeline is a hundred thousand unmarked columns.
void AppendLineBreaks(std::string& text, int count) {
  static constexpr std::string_view kBreaks =
      "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
      "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
  for (; count >= 32; count -= 32) text += kBreaks;
  if (count > 0) text += kBreaks.substr(0, 2 * static_cast<size_t>(count));
}

// The values as little-endian bytes, in column order: where they lie on a little-endian
// machine, else made in scratch.
std::string_view LittleEndian(const std::vector<uint32_t>& values, std::string& scratch) {
  if constexpr (std::endian::native == std::endian::little)
    return {reinterpret_cast<const char*>(values.data()), values.size() * 4};
  scratch.resize(values.size() * 4);
  char* out = scratch.data();
  for (uint32_t value : values)
    for (int shift = 0; shift < 32; shift += 8) *out++ = static_cast<char>(value >> shift);
  return scratch;
}

}  // namespace

// A long timeline has values of megabytes and few marks: both ways, bytes are copied in whole
// runs, not column by column.
void TWaveColumns::Store(TCustomIniFile& ini, const std::string& section) const {
  ini.WriteInteger(section, "VWCOUNT", Count());
  // The string list's text form: one line a column, every line ended by CR LF.
  std::string marks;
  size_t length = 2 * values_.size();
  for (const auto& [column, text] : marks_) length += text.size();
  marks.reserve(length);
  int next = 0;  // the first column whose line is not ended yet
  for (const auto& [column, text] : marks_) {
    AppendLineBreaks(marks, column - next);
    marks += text;
    next = column;
  }
  AppendLineBreaks(marks, Count() - next);
  ini.WriteBinary(section, "VWFLAGS", marks);
  std::string scratch;
  ini.WriteBinary(section, "VWVALUES", LittleEndian(values_, scratch));
}

int TWaveColumns::Load(TCustomIniFile& ini, const std::string& section) {
  int stored = ini.ReadInteger(section, "VWCOUNT", 0);
  std::string flags = ini.ReadBinary(section, "VWFLAGS");
  if (!flags.empty()) {
    Drop();
    // A line a column, mostly CR LF alone: the lines are counted, and only the marks kept.
    // The unmarked columns before the first mark (a track's timeline: all of them) go eight
    // at a time.
    static constexpr char kEightBreaks[] = "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
    size_t start = 0;
    while (start + 16 <= flags.size() && std::memcmp(flags.data() + start, kEightBreaks, 16) == 0)
      start += 16;
    int columns = static_cast<int>(start / 2);
    TStringList::ForEachLine(std::string_view(flags).substr(start), [this, &columns](std::string_view mark) {
      if (!mark.empty()) marks_.emplace_hint(marks_.end(), columns, mark);
      ++columns;
    });
    values_.assign(static_cast<size_t>(columns), 0);
  }
  const std::string values = ini.ReadBinary(section, "VWVALUES");
  const size_t whole = std::min(values_.size(), values.size() / 4);
  if constexpr (std::endian::native == std::endian::little) {
    if (whole > 0) std::memcpy(values_.data(), values.data(), whole * 4);
  } else {
    const auto* p = reinterpret_cast<const uint8_t*>(values.data());
    for (size_t i = 0; i < whole; ++i, p += 4)
      values_[i] = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
  }
  return Count() == stored ? 0 : -1;
}

std::string ScaleTimeText(double seconds) {
  int64_t ms = Round(std::fabs(seconds) * 1000);
  char text[32];
  // Total minutes: a length of an hour or more must not read as a time of day.
  std::snprintf(text, sizeof text, "%02lld:%02d %03d", static_cast<long long>(ms / 60000),
                static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000));
  return text;
}

std::string ScaleMinutesText(const std::string& timeText) { return timeText.substr(0, timeText.find(' ')); }

std::string ScaleHundredthsText(const std::string& timeText) {
  const size_t blank = timeText.find(' ');
  return blank == std::string::npos ? std::string() : timeText.substr(blank + 1, 2);
}

// ---- The XOR helpers ----

void DrawFrm(TCanvas& canvas, const TRect& rect, TColor color) {
  TPen& pen = canvas.Pen();
  TBrush& brush = canvas.Brush();
  brush.SetStyle(bsClear);
  pen.SetStyle(psSolid);
  pen.SetWidth(1);
  pen.SetMode(pmXor);
  pen.SetColor(color);
  if (rect.Width() < 2) {
    canvas.MoveTo(rect.Left, rect.Top);
    canvas.LineTo(rect.Left, rect.Bottom);
  } else {
    canvas.Rectangle(rect);
  }
  pen.SetMode(pmCopy);
  pen.SetStyle(psClear);
  brush.SetStyle(bsSolid);
}

void DrawRect(TCanvas& canvas, const TRect& rect, TColor color) {
  TPen& pen = canvas.Pen();
  TBrush& brush = canvas.Brush();
  pen.SetStyle(psClear);
  pen.SetMode(pmXor);
  brush.SetStyle(bsSolid);
  brush.SetColor(color);
  canvas.Rectangle(rect);
  pen.SetMode(pmCopy);
}

// ---- The scale ----

TWaveScale::TWaveScale(TComponent* owner) : TCustomControl(owner), sb_(new TScrollBar(this)) {
  SetBounds(0, 0, 185, 41);
  sb_->SetParent(this);
  sb_->SetHeight(0);
  sb_->SetAlign(alBottom);
  sb_->SetLargeChange(100);
  sb_->SendToBack();
  sb_->OnChange = [this](TObject*) { OnSB(); };
  sb_->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) { sbKeyDn(key, shift); };
  sb_->OnExit = [this](TObject*) { OnEx(); };
  sb_->OnGetColor = [this](TObject*, TColor& color) { color = wmctlcolor(); };
}

TWaveScale::~TWaveScale() {
  // The bar's handlers reach into the scale: it goes while the scale is whole.
  delete sb_;
}

void TWaveScale::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove) {
    if (component == wscale_) wscale_ = nullptr;
    if (component == tdisplay_) tdisplay_ = nullptr;
    if (component == mmdisplay_) mmdisplay_ = nullptr;
  }
  TCustomControl::Notification(component, operation);
}

void TWaveScale::SetLen(int n) {
  columns_.SetLen(n);
  Repaint();
}

void TWaveScale::AddMark(const std::string& text) {
  if (!columns_.AddMark(text)) return;
  sb_->SetMax(getLen());
  if (selLocked_) return;
  HideOverlay();
  sel_ = {0, 0};
  ShowOverlay();
}

void TWaveScale::Interpolate(int a, int b, bool vol, bool pan) {
  if (a == b) return;
  columns_.Interpolate(a, b, vol, pan);
  Repaint();
}

// ---- Cursor ----

void TWaveScale::SetPos(int v) {
  if (v > getLen() - 1) v = getLen() - 1;
  // A drag past the left edge would otherwise carry a negative column into the selection.
  if (v < 0 && getLen() > 0) v = 0;
  if (v == position_ || inSetPos_) return;
  const ScopedValue busy(inSetPos_, true);
  if (wscale_) wscale_->SetPos(v);
  if (v >= first_ + vitems())
    setFirst(v - vitems() + 3 * resolution_);
  else if (v < first_)
    setFirst(v - 3 * resolution_);
  HideOverlay();
  position_ = v;
  updateSb();
  ApplyPendingMove();
  ShowOverlay();
  ShowTime();
}

void TWaveScale::ApplyPendingMove() {
  if (!selLocked_) {
    if (pending_ == 1 || pending_ == 3) sel_[0] = position_;
    if (pending_ == 2 || pending_ == 3) sel_[1] = position_;
  }
  pending_ = 0;
}

void TWaveScale::ShowTime() {
  if (!tdisplay_) return;
  std::string text = ltimestr();
  if (mmdisplay_) mmdisplay_->SetCaption(ScaleHundredthsText(text));
  std::string minutes = ScaleMinutesText(text);
  if (minutes == lastTime_) return;
  lastTime_ = minutes;
  tdisplay_->SetCaption(minutes);
}

void TWaveScale::SetPosition(int v, bool notify) {
  SetPos(v);
  if (notify) Fire(OnChange, this, position_, ScaleMoved);
}

int TWaveScale::mmToPos(double seconds) const { return static_cast<int>(Round(resolution_ * seconds)); }

void TWaveScale::SetOffset(int v) {
  columns_.offset = v;
  Repaint();
}

// ---- View ----

int TWaveScale::vitems() const { return ClientWidth() / DrawStep(); }

void TWaveScale::setFirst(int v) {
  v = std::min(v, getLen() - vitems() + resolution_);
  v = std::max(v, 0);
  const int shift = v - first_;
  if (shift != 0 && pictureValid_ && std::abs(shift) < vitems() / 2) {
    ScrollView(v);
    return;
  }
  first_ = v;
  Repaint();
}

// A following cursor scrolls the view every few seconds: the picture moves, and only the
// columns it uncovers are drawn, with those whose labels reach into them. A whole repaint of a
// wide timeline would stall the position loop.
void TWaveScale::ScrollView(int first) {
  HideOverlay();
  TCanvas& canvas = Canvas();
  const int st = DrawStep(), width = ClientWidth(), height = ColumnHeight();
  const int dx = (first - first_) * st;
  if (dx > 0)
    canvas.CopyRect({0, 0, width - dx, height}, canvas, {dx, 0, width, height});
  else
    canvas.CopyRect({-dx, 0, width, height}, canvas, {0, 0, width + dx, height});
  first_ = first;
  const int reach = LabelReach();
  // The edge column the old picture cut off is drawn again with the uncovered ones.
  const int uncoveredFrom = dx > 0 ? (width - dx) / st - 1 - reach : 0;
  const int uncoveredTo = dx > 0 ? width / st + 1 : -dx / st + 1 + reach;
  RepaintColumns(first_ + std::max(uncoveredFrom, 0), first_ + uncoveredTo);
  ShowOverlay();
  Fire(OnPaint, this, ClientRect(), &Canvas());
}

void TWaveScale::updateSb() {
  const ScopedValue busy(updatingSb_, true);
  if (getLen() > first_) sb_->SetMax(std::max(getLen() - vitems() + resolution_, 1));
  sb_->SetPosition(first_);
}

void TWaveScale::OnSB() {
  if (!updatingSb_) setFirst(sb_->Position());
}

void TWaveScale::OnEx() { sb_->Repaint(); }

void TWaveScale::setres(int v) {
  resolution_ = v <= 0 ? 1 : v;
  Repaint();
}

void TWaveScale::setStep(int v) {
  step_ = v;
  Repaint();
}

void TWaveScale::setSBH(int v) {
  sb_->SetHeight(v);
  sbHeight_ = v;
}

void TWaveScale::SetWScale(TWaveScale* scale) {
  if (scale == this) return;
  if (wscale_) RemoveFreeNotification(wscale_);
  wscale_ = scale;
  if (scale) FreeNotification(scale);
  Repaint();
}

void TWaveScale::SetTDisplay(TWinControl* control) {
  tdisplay_ = control;
  if (control) FreeNotification(control);
}

void TWaveScale::SetmmDisplay(TWinControl* control) {
  mmdisplay_ = control;
  if (control) FreeNotification(control);
}

// ---- Selection ----

int TWaveScale::getsel(int index) const {
  if (index == 1) return std::min(sel_[0], sel_[1]);
  if (index == 2) return std::max(sel_[0], sel_[1]);
  return 0;
}

void TWaveScale::setSel(int index, int v) {
  if (selLocked_) return;
  v = std::min(std::max(v, 0), getLen() - 1);
  HideOverlay();
  if (index == 1 || index == 2) sel_[static_cast<size_t>(index - 1)] = v;
  ShowOverlay();
}

void TWaveScale::updatesel() {
  if (sel_[1] < sel_[0]) std::swap(sel_[0], sel_[1]);
}

TColor TWaveScale::getCl(int index) const {
  return index >= 0 && index < static_cast<int>(colors_.size()) ? colors_[static_cast<size_t>(index)]
                                                                : clBlack;
}

void TWaveScale::setcl(int index, TColor color) {
  if (index < 0 || index >= static_cast<int>(colors_.size())) return;
  colors_[static_cast<size_t>(index)] = color;
  Repaint();
}

// ---- Input ----

void TWaveScale::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (!Enabled()) return;
  TCustomControl::MouseDown(button, shift, x, y);
  sb_->SetFocus();
  sb_->Repaint();
  pending_ = 3;
  if (button == mbLeft) {
    SetPos(first_ + x / DrawStep());
    // A click on the cursor's own column moves no cursor, yet it still collapses the
    // selection there.
    if (pending_) {
      HideOverlay();
      ApplyPendingMove();
      ShowOverlay();
    }
  }
  Fire(OnChange, this, position_, ScaleClicked);
}

void TWaveScale::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  if (!Enabled() || !(shift & ssLeft)) return;
  int column = first_ + x / DrawStep();
  pending_ = 2;
  SetPos(column);
  Fire(OnChange, this, column, ScaleMoved);
}

void TWaveScale::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (!Enabled()) return;
  TCustomControl::MouseUp(button, shift, x, y);
  pending_ = 0;
  Fire(OnChange, this, position_, SelectionFinished);
}

// Codes 1121..1124 move a selection end: the start back, the stop on, the start on, the stop
// back. Ctrl+arrow makes the first and third; an OnKeyDown handler may send any of them.
void TWaveScale::sbKeyDn(uint16_t& key, TShiftState shift) {
  Fire(OnKeyDown, this, key, shift);
  if (key == 0) return;
  if (key == VK_LEFT || key == VK_RIGHT) {
    pending_ = (shift & ssShift) ? 2 : 3;
    if ((shift & ssCtrl) && !(shift & ssAlt)) key = key == VK_LEFT ? 1121 : 1123;
  }
  switch (key) {
    case VK_LEFT:
      if (position_ > 0) SetPos(position_ - 1);
      break;
    case VK_RIGHT:
      if (position_ < getLen()) SetPos(position_ + 1);
      break;
    // The ends are put in order first, so the key moves the end the user sees as start or stop.
    case 1121:
      updatesel();
      setSel(1, getsel(1) - 1);
      break;
    case 1122:
      updatesel();
      setSel(2, getsel(2) + 1);
      break;
    case 1123:
      updatesel();
      setSel(1, getsel(1) + 1);
      break;
    case 1124:
      updatesel();
      setSel(2, getsel(2) - 1);
      break;
    default: return;
  }
  pending_ = 0;
  key = 0;
  Fire(OnChange, this, position_, ScaleKeyMoved);
  Fire(OnChange, this, position_, SelectionFinished);
}

TColor TWaveScale::wmctlcolor() const { return sb_->Focused() ? clRed : Color(); }

// ---- Drawing ----

int TWaveScale::dw() const { return d_ / 2 - (viewMix ? 20 : 0); }

void TWaveScale::Fill(const TRect& rect, TColor color) {
  TBrush& brush = Canvas().Brush();
  brush.SetStyle(bsSolid);
  brush.SetColor(color);
  Canvas().FillRect(rect);
}

void TWaveScale::DrawStr(int x, int y, const std::string& text, TColor color) {
  TCanvas& canvas = Canvas();
  TColor fontColor = canvas.Font().Color();
  if (color != 0) canvas.Font().SetColor(color);
  canvas.Brush().SetStyle(bsClear);
  canvas.TextOut(x, y, text);
  canvas.Brush().SetStyle(bsSolid);
  canvas.Font().SetColor(fontColor);
}

void TWaveScale::Paint() {
  // The erase before the paint took the overlay with it.
  cursor_.on = band_.on = selection_.on = false;
  pictureValid_ = false;
  if (!Visible()) return;
  d_ = Height() - sb_->Height() - 6 - TopIndent;
  Canvas().Font().Assign(Font());
  if (getLen() <= first_) return;
  pictureValid_ = true;
  int a = first_;
  while (DrawItem(a) <= 0) ++a;
  // The per-second lines and their labels come after all columns: a column's background
  // would cover the label its left neighbour wrote.
  DrawSecondMarks(first_, a);
  ShowOverlay();
  Fire(OnPaint, this, ClientRect(), &Canvas());
}

void TWaveScale::DrawSecondMarks(int first, int last) {
  int a = (first + resolution_ - 1) / resolution_ * resolution_;
  for (; a <= last; a += resolution_) {
    int x = X(a), t = x + (DrawStep() - 1) / 2;
    bool tens = a % (10 * resolution_) == 0;
    DrawFrm(Canvas(), {t, 3, t, d_ + 8}, tens ? clMark3() : clMark2());
    if (tens) DrawStr(x + 4, d_ - 4, std::to_string(a / resolution_) + " s", clPointer());
  }
}

int TWaveScale::DrawItem(int a) {
  const TWaveScale& source = wscale_ ? *wscale_ : *this;
  int st = DrawStep(), x = X(a), h = ColumnHeight();
  if (getLen() == 0) return 0;
  if (x < 0) return -1;
  Fill({x, 0, x + st, h}, Color());
  // The right edge first: columns past the last one are cleared up to it, and a paint that
  // stopped at the last column would leave the rest of the view as it was.
  if (x > ClientWidth() + st) return 1;
  if (a >= getLen()) return -1;

  TCanvas& canvas = Canvas();
  if (a % resolution_ == 0) {
    TColor line = clMark2();
    if (a % 50 == 0) {
      std::string text = ScaleMinutesText(ScaleTimeText(static_cast<double>(a) / resolution_));
      DrawStr(x - canvas.TextWidth(text), 4, text, 0);
      line = clMark3();
    }
    TPen& pen = canvas.Pen();
    pen.SetStyle(psSolid);
    pen.SetMode(pmCopy);
    pen.SetWidth(1);
    pen.SetColor(line);
    canvas.MoveTo(x, h);
    canvas.LineTo(x, 0);
  }
  int right = st > 1 ? x + st - 1 : x + st;
  if (wscale_) {
    if (getMark(a) >= 99)
      Fill({x, 1, right, TopIndent - 4}, clHighLight());
    else
      Fill({x, 1, right, 4}, clTransp());
  }
  const ColumnValue value(source.getrec(a));
  int half = dw(), c = half + TopIndent;
  Fill({x, c - MulDiv(value.RightPeak(), half - 1, 150) - 2, right, c - 1}, clMarkL());
  Fill({x, c + 1, right, c + MulDiv(value.LeftPeak(), half - 1, 150) + 2}, clMarkR());
  if (viewMix) {
    int volume = value.Volume() / 10;
    int pan = value.Pan() / 12;
    Fill({x, h - 12, right, h - 1}, clAqua);
    Fill({x, h - volume - 2, right, h - volume}, clRed);
    Fill({x, h - 26, right, h - 16}, clBlue);
    Fill({x, h - 36, right, h - 26}, clMaroon);
    Fill({x, h - pan - 26, right, h - pan - 24}, clYellow);
  }
  return 0;
}

void TWaveScale::drawitems(int first, int last) {
  HideOverlay();
  RepaintColumns(first, last);
  ShowOverlay();
}

// The columns are drawn clipped to themselves: a label one of them draws must not be drawn
// twice over the neighbours that already show it.
void TWaveScale::RepaintColumns(int first, int last) {
  if (first > last) return;
  TCanvas& canvas = Canvas();
  canvas.Font().Assign(Font());
  const TPoint origin = canvas.Origin();
  const TRect saved = canvas.ClipRect().Offset(origin.X, origin.Y);
  const TRect range{X(first), 0, X(last + 1), ColumnHeight()};
  canvas.SetDeviceClip(range.Offset(origin.X, origin.Y).Intersect(saved));
  for (int a = first; a <= last; ++a)
    if (DrawItem(a) > 0) break;
  RedrawCrossingLabels(first, last);
  canvas.SetDeviceClip(saved);
}

// A label is narrower than the columns of a second.
int TWaveScale::LabelReach() { return resolution_ + Canvas().TextWidth("000:00 ") / DrawStep() + 1; }

// The columns' backgrounds cut into the labels that reach over them from their neighbours,
// and took the second marks: these are drawn again, as far as a whole paint draws them (from
// the first visible column to the one past the right edge).
void TWaveScale::RedrawCrossingLabels(int first, int last) {
  TCanvas& canvas = Canvas();
  const int reach = LabelReach();
  const int from = std::max({first - reach, first_, 0});
  const int to = std::min(last + reach, getLen() - 1);
  for (int a = from; a <= to && X(a) <= ClientWidth() + DrawStep(); ++a) {
    if (a % resolution_ != 0) continue;
    if (a % 50 == 0 && (a < first || a > last)) {
      const std::string text = ScaleMinutesText(ScaleTimeText(static_cast<double>(a) / resolution_));
      DrawStr(X(a) - canvas.TextWidth(text), 4, text, 0);
    }
    // The lines are XOR: only those the repaint wiped are drawn again.
    if (a >= first && a <= last)
      DrawSecondMarks(a, a);
    else if (a % (10 * resolution_) == 0)
      DrawStr(X(a) + 4, d_ - 4, std::to_string(a / resolution_) + " s", clPointer());
  }
}

void TWaveScale::DrawPtr() {
  if (cursor_.on)
    HideOverlay();
  else
    ShowOverlay();
}

void TWaveScale::Drawsel() {
  if (band_.on)
    HideSel();
  else
    ShowSel();
}

void TWaveScale::HideOverlay() {
  HideCursor();
  HideSel();
}

void TWaveScale::ShowOverlay() {
  if (!cursor_.on) ShowCursor();
  if (!band_.on) ShowSel();
}

void TWaveScale::ShowCursor() {
  if (position_ >= getLen()) position_ = getLen() - 1;
  if (position_ < 0) position_ = 0;
  int x = X(position_);
  // A system colour has no bits to mix: resolve both before the XOR.
  cursor_ = {true, {x, 0, x + OverlayWidth(), Height() - 1}, ColorToRGB(clPointer()) ^ ColorToRGB(Color())};
  DrawFrm(Canvas(), cursor_.rect, cursor_.color);
}

void TWaveScale::HideCursor() {
  if (!cursor_.on) return;
  DrawFrm(Canvas(), cursor_.rect, cursor_.color);
  cursor_.on = false;
}

void TWaveScale::ShowSel() {
  if (sel_[0] == sel_[1]) return;
  for (int& end : sel_)
    if (end >= getLen()) end = getLen() - 1;
  int x1 = X(SelStart()), x2 = X(SelStop()) + OverlayWidth();
  band_ = {true, {x1, dw() - 1, x2, dw() + 1}, ColorToRGB(clSelection())};
  selection_ = {true, {x1, 0, x2, Height()}, ColorToRGB(clSelection()) ^ ColorToRGB(Color())};
  DrawRect(Canvas(), band_.rect, band_.color);
  DrawRect(Canvas(), selection_.rect, selection_.color);
}

void TWaveScale::HideSel() {
  if (!band_.on) return;
  DrawRect(Canvas(), band_.rect, band_.color);
  DrawRect(Canvas(), selection_.rect, selection_.color);
  band_.on = selection_.on = false;
}
