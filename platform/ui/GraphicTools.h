#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Color.h"
#include "platform/ui/Types.h"

class QFont;

// How a pen (and a brush drawn with it, in Rectangle and Polygon) meets the pixels below:
// pmCopy paints, pmXor xors the colour into each pixel bit by bit, pmNot inverts the pixel.
enum TPenMode { pmCopy, pmXor, pmNot };
// psDot: one pixel on, one off, along thin lines (wide lines draw solid).
enum TPenStyle { psSolid, psClear, psDot };
enum TBrushStyle { bsSolid, bsClear };

using TFontStyles = uint32_t;
constexpr TFontStyles fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8;

// The drawing tools of a canvas. Each calls OnChange after a change, so an owner can repaint.
class TPen : public TObject {
public:
  TColor Color() const { return color_; }
  void SetColor(TColor color) { Set(color_, color); }
  int Width() const { return width_; }
  // 0 draws as 1, as the platform does.
  void SetWidth(int width) { Set(width_, width); }
  TPenMode Mode() const { return mode_; }
  void SetMode(TPenMode mode) { Set(mode_, mode); }
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle style) { Set(style_, style); }
  void Assign(const TPen& other);

  TNotifyEvent OnChange;

private:
  template <typename T>
  void Set(T& field, T value) {
    if (field == value) return;
    field = value;
    Fire(OnChange, this);
  }
  TColor color_ = clBlack;
  int width_ = 1;
  TPenMode mode_ = pmCopy;
  TPenStyle style_ = psSolid;
};

class TBrush : public TObject {
public:
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle style);
  void Assign(const TBrush& other);

  TNotifyEvent OnChange;

private:
  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
};

// Size is in points at 96 pixels an inch, so a font is the same number of pixels on every
// screen; Height is the matching character height in pixels, negative as the platform keeps it.
class TFont : public TObject {
public:
  const std::string& Name() const { return name_; }
  void SetName(const std::string& name);
  int Size() const { return size_; }
  void SetSize(int size);
  int Height() const;
  void SetHeight(int height);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);
  void Assign(const TFont& other);
  QFont ToQFont() const;

  TNotifyEvent OnChange;

private:
  void Changed() { Fire(OnChange, this); }
  std::string name_ = "DejaVu Sans";
  int size_ = 8;
  TColor color_ = clWindowText;
  TFontStyles style_ = 0;
};
