#pragma once
#include <QImage>
#include <cstdint>
#include <memory>

#include "platform/core/Color.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Types.h"

class TStream;

enum TTransparentMode { tmAuto, tmFixed };

// A 24-bit picture: B, G, R bytes a pixel, rows padded to four bytes, row 0 at the top.
// Growing keeps the old pixels at the top left and paints the new ones white.
class TBitmap : public TObject {
public:
  TBitmap();
  TBitmap(int width, int height);
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  void SetWidth(int width) { SetSize(width, Height()); }
  void SetHeight(int height) { SetSize(Width(), height); }
  void SetSize(int width, int height);
  bool Empty() const { return image_.isNull(); }

  // Raises ERangeError for a row outside the picture.
  uint8_t* ScanLine(int row);
  const uint8_t* ScanLine(int row) const;
  TCanvas& Canvas() { return canvas_; }
  const QImage& Image() const { return image_; }
  // Takes the picture of any image, converted to 24 bits.
  void SetImage(const QImage& image);
  void Assign(const TBitmap& other);

  // A transparent bitmap is drawn without its transparent colour: in tmAuto mode the colour
  // of its bottom-left pixel, in tmFixed mode the one set.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent) { transparent_ = transparent; }
  TTransparentMode TransparentMode() const { return transparentMode_; }
  void SetTransparentMode(TTransparentMode mode) { transparentMode_ = mode; }
  TColor TransparentColor() const;
  // Also switches to tmFixed.
  void SetTransparentColor(TColor color);

  // Reads one BMP image from the stream's position, bounded by the bytes left in the stream;
  // the position ends right after the image. No bytes left reads as an empty bitmap. Raises
  // EInvalidGraphic (the position is then undefined).
  void LoadFromStream(TStream& stream);
  // An empty bitmap writes a 0 x 0 image, so a later picture in the same stream keeps its place.
  void SaveToStream(TStream& stream) const;

  TNotifyEvent OnChange;

private:
  void Changed() { Fire(OnChange, this); }
  QImage image_;
  TCanvas canvas_;
  bool transparent_ = false;
  TTransparentMode transparentMode_ = tmAuto;
  TColor transparentColor_ = clWhite;
};
