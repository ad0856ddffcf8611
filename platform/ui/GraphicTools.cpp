/*
 * Pen, brush and font setters store a value and report a change only when it differs. Assign
 * copies every field and always reports. Font size is in points; Height is in pixels at 96 per
 * inch, negative as a character height, and ToQFont builds a Qt font from it.
 */
#include "platform/ui/GraphicTools.h"

#include <QFont>
#include <algorithm>

#include "platform/core/Numbers.h"

void TPen::Assign(const TPen& other) {
  color_ = other.color_;
  width_ = other.width_;
  mode_ = other.mode_;
  style_ = other.style_;
  Fire(OnChange, this);
}

void TBrush::SetColor(TColor color) {
  if (color_ == color && style_ == bsSolid) return;
  color_ = color;
  // A colour given to a hollow brush makes it solid again, as on the platform.
  style_ = bsSolid;
  Fire(OnChange, this);
}

void TBrush::SetStyle(TBrushStyle style) {
  if (style_ == style) return;
  style_ = style;
  Fire(OnChange, this);
}

void TBrush::Assign(const TBrush& other) {
  color_ = other.color_;
  style_ = other.style_;
  Fire(OnChange, this);
}

void TFont::SetName(const std::string& name) {
  if (name_ == name) return;
  name_ = name;
  Changed();
}

void TFont::SetSize(int size) {
  if (size_ == size) return;
  size_ = size;
  Changed();
}

// Size 9 gives MulDiv(9, 96, 72) = 12, so Height is -12.
int TFont::Height() const { return -MulDiv(size_, 96, 72); }

// Both -12 and 12 give size 9; the sign is dropped.
void TFont::SetHeight(int height) { SetSize(MulDiv(height < 0 ? -height : height, 72, 96)); }

void TFont::SetColor(TColor color) {
  if (color_ == color) return;
  color_ = color;
  Changed();
}

void TFont::SetStyle(TFontStyles style) {
  if (style_ == style) return;
  style_ = style;
  Changed();
}

void TFont::Assign(const TFont& other) {
  name_ = other.name_;
  size_ = other.size_;
  color_ = other.color_;
  style_ = other.style_;
  Changed();
}

QFont TFont::ToQFont() const {
  QFont font(QString::fromStdString(name_));
  // At least one pixel, so a size of 0 still gives a usable font.
  font.setPixelSize(std::max(1, -Height()));
  font.setBold((style_ & fsBold) != 0);
  font.setItalic((style_ & fsItalic) != 0);
  font.setUnderline((style_ & fsUnderline) != 0);
  font.setStrikeOut((style_ & fsStrikeOut) != 0);
  // Pixel-exact pictures: no smoothing that differs between machines.
  font.setStyleStrategy(QFont::NoSubpixelAntialias);
  return font;
}
