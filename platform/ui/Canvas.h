#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/ui/GraphicTools.h"
#include "platform/ui/Types.h"

class QImage;
class TBitmap;

// Drawing on an image with the platform's pixel rules, so pictures match what the programs
// were drawn for:
// - a rectangle (l, t, r, b) covers columns l..r-1 and rows t..b-1; an inverted one is empty;
// - LineTo leaves out its end point, which becomes the pen position;
// - Rectangle draws its outline with the pen and fills the inside with the brush; with a hollow
//   pen the filled area loses its last column and row (the platform does the same);
// - the pen mode applies to the pen and to the brush of Rectangle and Polygon; FillRect and
//   FrameRect always paint. XOR is bitwise on the pixels and touches each pixel once per call,
//   so drawing the same figure twice restores the image byte for byte.
//
// The canvas does not own its image. An origin shifts every coordinate and a clip rectangle
// (in image pixels) bounds every change; a windowless control draws on its parent's image so.
// After each change OnDrawn gets the image rectangle touched, so a window can show it.
class TCanvas : public TObject {
public:
  TCanvas();
  ~TCanvas() override;
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  // nullptr draws nothing. Supported: RGB32, ARGB32 and BGR888 images.
  void SetImage(QImage* image);
  QImage* Image() const { return image_; }
  void SetOrigin(TPoint origin) { origin_ = origin; }
  TPoint Origin() const { return origin_; }
  // The clip in image pixels; always kept inside the image.
  void SetDeviceClip(const TRect& clip) { deviceClip_ = clip; }
  void ResetClip();
  // The clip in the canvas's own coordinates.
  TRect ClipRect() const;

  TPen& Pen() { return pen_; }
  TBrush& Brush() { return brush_; }
  TFont& Font() { return font_; }
  TPoint PenPos() const { return penPos_; }
  void SetPenPos(TPoint p) { penPos_ = p; }

  void MoveTo(int x, int y) { penPos_ = {x, y}; }
  void LineTo(int x, int y);
  void Polyline(const std::vector<TPoint>& points);
  void FillRect(const TRect& rect);
  void FrameRect(const TRect& rect);
  // A dotted frame that inverts every other pixel, whatever the pen; drawn twice at the same
  // place it leaves the image as it was.
  void DrawFocusRect(const TRect& rect);
  void Rectangle(int left, int top, int right, int bottom);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  // Filled with the brush (odd-even rule, pixel centres inside), outlined with the pen through
  // every point and back to the first.
  void Polygon(const std::vector<TPoint>& points);

  // (x, y) is the top left of the text cell. With a solid brush the cell is filled with the
  // brush colour first; with a hollow brush the text lies over what is there. The pen position
  // moves to the end of the text.
  void TextOut(int x, int y, const std::string& text);
  // TextOut bounded by rect as well as by the clip.
  void TextRect(const TRect& rect, int x, int y, const std::string& text);
  int TextWidth(const std::string& text) const;
  int TextHeight(const std::string& text) const;

  // Copies a bitmap; a transparent bitmap leaves its transparent colour's pixels alone.
  void Draw(int x, int y, const TBitmap& bitmap);
  // Nearest pixel, as the platform's default stretch mode.
  void StretchDraw(const TRect& rect, const TBitmap& bitmap);
  // Copies the pixels of image whose mask pixel is black; the mask has the image's size.
  void DrawMasked(int x, int y, const TBitmap& image, const TBitmap& mask);
  // Copies (and stretches) a rectangle of another canvas, or of this one: the source is read
  // whole before anything is written.
  void CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect);

  // -1 outside the image or the clip.
  TColor Pixels(int x, int y) const;
  void SetPixels(int x, int y, TColor color);

  std::function<void(const TRect& imageRect)> OnDrawn;

private:
  class Painter;
  void TextOutClipped(const TRect& deviceBound, int x, int y, const std::string& text);
  // What to leave out of a copied picture: its key colour, or the pixels a mask marks.
  struct Skip {
    bool keyed = false;
    TColor key = 0;
    const QImage* mask = nullptr;
  };
  void Stretch(const TRect& dest, const QImage& source, const TRect& sourceRect, const Skip& skip);
  // Unscaled within this canvas; the source in image pixels, inside the image.
  void MoveWithin(const TRect& dest, const TRect& deviceSource);
  TRect Clip() const;

  QImage* image_ = nullptr;
  TPoint origin_;
  TRect deviceClip_;
  TPen pen_;
  TBrush brush_;
  TFont font_;
  TPoint penPos_;
};

// A bevel of width pixels just inside rect: top and left in topColor, bottom and right in
// bottomColor. rect shrinks to what lies inside the bevel.
void Frame3D(TCanvas& canvas, TRect& rect, TColor topColor, TColor bottomColor, int width);
