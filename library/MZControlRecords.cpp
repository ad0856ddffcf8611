// The skin records of the skinned controls, designers and filters (unit MZControl): what a skin
// file and a stored layout hold of each.
#include <algorithm>
#include <cstring>

#include "library/MZControl.h"
#include "platform/core/Exception.h"
#include "platform/core/LittleEndian.h"
#include "platform/core/ScopeGuard.h"
#include "platform/core/Stream.h"

namespace {

// Fields of 32 bits, little-endian.
void WriteI32(TStream& stream, int32_t value) {
  uint8_t b[4];
  PutLe32(b, static_cast<uint32_t>(value));
  stream.WriteBuffer(b, 4);
}

// Raises EReadError when the record ends first.
int32_t ReadI32(TStream& stream) {
  uint8_t b[4];
  stream.ReadBuffer(b, 4);
  return static_cast<int32_t>(GetLe32(b));
}

// A word whose byte 0 carries the value; the other bytes are written 0 and ignored on reading.
void WriteByteWord(TStream& stream, uint8_t value) { WriteI32(stream, value); }
uint8_t ReadByteWord(TStream& stream) { return static_cast<uint8_t>(ReadI32(stream) & 0xFF); }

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

void Place(TControl& control, const int* bounds) {
  control.SetLeft(bounds[0]);
  control.SetTop(bounds[1]);
  control.SetWidth(bounds[2]);
  control.SetHeight(bounds[3]);
}

// The body of a skinned control's or panel's record: bounds, colour, then its picture.
void WriteBody(TStream& stream, const TControl& control, const TBitmap& picture) {
  for (int v :
       {control.Left(), control.Top(), control.Width(), control.Height(), static_cast<int>(control.Color())})
    WriteI32(stream, v);
  picture.SaveToStream(stream);
}

// Reads the body whole, bounds checked, before the control is placed and coloured; the caller
// takes the picture.
void ReadBody(TStream& stream, TControl& control, TBitmap& picture) {
  int v[5];
  for (int& x : v) x = ReadI32(stream);
  CheckBounds(v);
  picture.LoadFromStream(stream);
  Place(control, v);
  control.SetColor(v[4]);
}

}  // namespace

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
      const ScopedValue quiet(filters_[i]->OnChange, TNotifyEvent());
      filters_[i]->setBool(FilterBool::Enabled, filters[i].Enabled());
    }
    bitmaps_[i]->Assign(bitmaps[i]);
  }
  Refresh(ckBitmap);
}

void TMZControl::SaveToStream(TStream& stream) { WriteBody(stream, *this, *glyph_); }

void TMZControl::LoadFromStream(TStream& stream) {
  TBitmap glyph;
  ReadBody(stream, *this, glyph);
  setGlyph(glyph);
  resize();
}

void TMZPanel::SaveToStream(TStream& stream) { WriteBody(stream, *this, *bitmap_); }

void TMZPanel::LoadFromStream(TStream& stream) {
  TBitmap bitmap;
  ReadBody(stream, *this, bitmap);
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
  Place(*control, v);
}
