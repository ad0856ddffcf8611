/*
 * Draws into a QImage that the canvas is pointed at. Every drawing call builds a Painter, which
 * maps logical coordinates through origin_, clips them to the canvas's clip, and writes pixels
 * directly for RGB32, ARGB32 and BGR888 images, using QImage::pixel for other formats. When the
 * Painter is destroyed, it reports the rectangle it touched once through OnDrawn. Polylines and
 * polygons are first rasterised into a Coverage grid in which the pen overrides the brush, so each
 * pixel is written once and XOR or NOT modes do not undo themselves. Bitmaps are copied row by row
 * when unscaled, and otherwise sampled nearest-neighbour while skipping a key colour or mask.
 */
#include "platform/ui/Canvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/ui/Bitmap.h"

namespace {

uint32_t Rgb24(TColor color) {
  TColor c = ColorToRGB(color);
  // Packs as 0xRRGGBB, the layout of an RGB32 pixel without alpha: red 0x12, green 0x34, blue 0x56
  // gives 0x123456.
  return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// One row of pixels [x0, x1) in image coordinates, already clipped.
void ApplySpan(QImage& image, int y, int x0, int x1, uint32_t rgb, TPenMode mode) {
  uchar* line = image.scanLine(y);
  switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32: {
      auto* p = reinterpret_cast<uint32_t*>(line);
      for (int x = x0; x < x1; ++x) {
        // Copy sets alpha to 0xFF; XOR and NOT change only the colour bits, leaving alpha as it
        // was.
        if (mode == pmCopy)
          p[x] = 0xFF000000u | rgb;
        else
          p[x] ^= mode == pmXor ? rgb : 0xFFFFFFu;
      }
      return;
    }
    case QImage::Format_BGR888: {
      // BGR888 stores blue first, so the packed value is split into bytes.
      uint8_t b = rgb & 0xFF, g = (rgb >> 8) & 0xFF, r = (rgb >> 16) & 0xFF;
      for (uchar* p = line + 3 * x0; p < line + 3 * x1; p += 3) {
        if (mode == pmCopy) {
          p[0] = b, p[1] = g, p[2] = r;
        } else if (mode == pmXor) {
          p[0] ^= b, p[1] ^= g, p[2] ^= r;
        } else {
          p[0] ^= 0xFF, p[1] ^= 0xFF, p[2] ^= 0xFF;
        }
      }
      return;
    }
    default:
      // Other formats go pixel by pixel through QImage: correct, but slower.
      for (int x = x0; x < x1; ++x) {
        uint32_t old = image.pixel(x, y) & 0xFFFFFFu;
        uint32_t now = mode == pmCopy ? rgb : old ^ (mode == pmXor ? rgb : 0xFFFFFFu);
        image.setPixel(x, y, 0xFF000000u | now);
      }
  }
}

TColor ReadPixel(const QImage& image, int x, int y) {
  const uchar* line = image.constScanLine(y);
  uint32_t rgb;
  switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32: rgb = reinterpret_cast<const uint32_t*>(line)[x]; break;
    case QImage::Format_BGR888: {
      const uchar* p = line + 3 * x;
      return RGB(p[2], p[1], p[0]);
    }
    default: rgb = image.pixel(x, y);
  }
  // Alpha is ignored.
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

TRect ImageRect(const QImage* image) {
  // A null image gives an empty rectangle, so the clip is empty and CanDraw is false.
  return image ? TRect{0, 0, image->width(), image->height()} : TRect{};
}

// Calls plot for each pixel of a line from (x0, y0) towards (x1, y1), the end point left out.
template <typename Plot>
void LinePixels(int x0, int y0, int x1, int y1, Plot plot) {
  // Integer Bresenham stepping. From (0,0) towards (3,1) it plots (0,0), (1,0) and (2,1), then
  // stops at (3,1) without plotting it, so a zero-length line plots nothing.
  int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  while (x0 != x1 || y0 != y1) {
    plot(x0, y0);
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

// The pixels of one figure in image coordinates, each marked once: 1 brush, 2 pen. The pen
// wins where both reach, so a figure in XOR mode touches every pixel exactly once.
class Coverage {
public:
  explicit Coverage(const TRect& box)
      : box_(box), cells_(static_cast<size_t>(std::max(0, box.Width()) * std::max(0, box.Height()))) {}
  const TRect& Box() const { return box_; }
  void Mark(int x, int y, uint8_t value) {
    // Marks outside the box are dropped, so a figure is clipped to the box.
    if (!box_.Contains(x, y)) return;
    uint8_t& cell = cells_[static_cast<size_t>((y - box_.Top) * box_.Width() + (x - box_.Left))];
    // max lets the pen override the brush, and a second mark of the same value changes nothing, so
    // shared vertices are drawn once.
    cell = std::max(cell, value);
  }
  uint8_t At(int x, int y) const {
    // Unchecked: callers only iterate over the box.
    return cells_[static_cast<size_t>((y - box_.Top) * box_.Width() + (x - box_.Left))];
  }

private:
  TRect box_;
  std::vector<uint8_t> cells_;
};

// Strokes a path with a pen wider than one pixel through Qt's rasteriser, unsmoothed.
void MarkWideStroke(Coverage& coverage, const std::vector<TPoint>& points, bool closed, int width) {
  const TRect& box = coverage.Box();
  if (box.IsEmpty()) return;
  QImage mask(box.Width(), box.Height(), QImage::Format_Alpha8);
  mask.fill(0);
  QPainter painter(&mask);
  // Round caps and joins, with antialiasing left off.
  painter.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // The half-pixel shift makes integer points land on pixel centres, moving the image into the
  // box's local coordinates.
  painter.translate(-box.Left + 0.5, -box.Top + 0.5);
  QPolygon polygon;
  for (const TPoint& p : points) polygon << QPoint(p.X, p.Y);
  if (closed)
    painter.drawPolygon(polygon);
  else
    painter.drawPolyline(polygon);
  painter.end();
  for (int y = 0; y < box.Height(); ++y)
    for (int x = 0; x < box.Width(); ++x)
      if (mask.constScanLine(y)[x] > 127) coverage.Mark(box.Left + x, box.Top + y, 2);
}

void MarkPolygonInside(Coverage& coverage, const std::vector<TPoint>& points) {
  const TRect& box = coverage.Box();
  std::vector<double> crossings;
  for (int y = box.Top; y < box.Bottom; ++y) {
    // Each row is sampled at its pixel centres' height.
    double yc = y + 0.5;
    crossings.clear();
    for (size_t i = 0; i < points.size(); ++i) {
      const TPoint& a = points[i];
      const TPoint& b = points[(i + 1) % points.size()];
      // An edge counts only when its ends lie on opposite sides of the row. Horizontal edges are
      // skipped, and a shared vertex is counted once.
      if ((a.Y <= yc) == (b.Y <= yc)) continue;
      crossings.push_back(a.X + (yc - a.Y) * (b.X - a.X) / static_cast<double>(b.Y - a.Y));
    }
    std::sort(crossings.begin(), crossings.end());
    // Sorted crossings pair up into inside spans, which gives even-odd filling.
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      // ceil(c - 0.5) is the first pixel whose centre is at or right of c: 2.5 gives 2 and 2.6
      // gives 3. A square from 0 to 4 fills pixels 0 to 3 in each row.
      int from = static_cast<int>(std::ceil(crossings[i] - 0.5));
      int to = static_cast<int>(std::ceil(crossings[i + 1] - 0.5));
      for (int x = std::max(from, box.Left); x < std::min(to, box.Right); ++x) coverage.Mark(x, y, 1);
    }
  }
}

// points must not be empty. The result is exclusive on the right and bottom and widened by margin:
// (2,3) and (5,1) with margin 2 give {0, -1, 8, 6}.
TRect PointsBox(const std::vector<TPoint>& points, int margin) {
  TRect box{points[0].X, points[0].Y, points[0].X, points[0].Y};
  for (const TPoint& p : points) {
    box.Left = std::min(box.Left, p.X), box.Top = std::min(box.Top, p.Y);
    box.Right = std::max(box.Right, p.X), box.Bottom = std::max(box.Bottom, p.Y);
  }
  return {box.Left - margin, box.Top - margin, box.Right + 1 + margin, box.Bottom + 1 + margin};
}

}  // namespace

// Writes pixels for one call of a drawing operation: maps the canvas's coordinates to the
// image, clips, and reports the rectangle touched when the call ends.
class TCanvas::Painter {
public:
  // The clip is captured once per call.
  explicit Painter(TCanvas& canvas) : canvas_(canvas), clip_(canvas.Clip()) {}
  ~Painter() {
    // One report per drawing call, covering the union of everything written.
    if (!dirty_.IsEmpty() && canvas_.OnDrawn) canvas_.OnDrawn(dirty_);
  }
  bool CanDraw() const { return canvas_.image_ && !clip_.IsEmpty(); }
  const TRect& Clip() const { return clip_; }

  // Logical coordinates.
  void Span(int y, int x0, int x1, TColor color, TPenMode mode) {
    DeviceSpan(y + canvas_.origin_.Y, x0 + canvas_.origin_.X, x1 + canvas_.origin_.X, Rgb24(color), mode);
  }
  void Fill(const TRect& rect, TColor color, TPenMode mode) {
    for (int y = rect.Top; y < rect.Bottom; ++y) Span(y, rect.Left, rect.Right, color, mode);
  }
  // Image coordinates.
  void DeviceSpan(int y, int x0, int x1, uint32_t rgb, TPenMode mode) {
    // Clips rows to [Top, Bottom) and columns to [Left, Right).
    if (y < clip_.Top || y >= clip_.Bottom) return;
    x0 = std::max(x0, clip_.Left), x1 = std::min(x1, clip_.Right);
    if (x0 >= x1) return;
    ApplySpan(*canvas_.image_, y, x0, x1, rgb, mode);
    Touch({x0, y, x1, y + 1});
  }
  void Apply(const Coverage& coverage, TColor brush, TColor pen, TPenMode mode) {
    // Slot 0 is never used, because untouched cells are skipped.
    uint32_t colors[3] = {0, Rgb24(brush), Rgb24(pen)};
    const TRect& box = coverage.Box();
    for (int y = box.Top; y < box.Bottom; ++y) {
      int x = box.Left;
      while (x < box.Right) {
        uint8_t value = coverage.At(x, y);
        int end = x + 1;
        while (end < box.Right && coverage.At(end, y) == value) ++end;
        if (value) DeviceSpan(y, x, end, colors[value], mode);
        x = end;
      }
    }
  }
  // Copies source pixels 1:1 into a target rectangle (image coordinates, inside the clip).
  void CopyPixels(const TRect& target, const QImage& source, int sx, int sy) {
    if (source.format() == QImage::Format_BGR888 && canvas_.image_->format() == QImage::Format_RGB32) {
      CopyBgrRows(target, source, sx, sy);
    } else {
      QPainter qt(canvas_.image_);
      // Source replaces the target's pixels and alpha instead of blending.
      qt.setCompositionMode(QPainter::CompositionMode_Source);
      qt.drawImage(QPoint(target.Left, target.Top), source, QRect(sx, sy, target.Width(), target.Height()));
    }
    Touch(target);
  }
  // A bitmap onto a window's picture, the most common paint of all. Qt would convert the
  // bitmap's whole format first, a large one on a pool of threads that the first paint starts.
  void CopyBgrRows(const TRect& target, const QImage& source, int sx, int sy) {
    for (int row = 0; row < target.Height(); ++row) {
      const uchar* from = source.constScanLine(sy + row) + sx * 3;
      auto* to = reinterpret_cast<uint32_t*>(canvas_.image_->scanLine(target.Top + row)) + target.Left;
      for (int x = 0; x < target.Width(); ++x, from += 3)
        to[x] = 0xFF000000u | uint32_t(from[2]) << 16 | uint32_t(from[1]) << 8 | from[0];
    }
  }
  void Touch(const TRect& r) {
    // An empty dirty rectangle takes r as it is; otherwise the two grow to their bounding box.
    if (dirty_.IsEmpty())
      dirty_ = r;
    else
      dirty_ = {std::min(dirty_.Left, r.Left), std::min(dirty_.Top, r.Top), std::max(dirty_.Right, r.Right),
                std::max(dirty_.Bottom, r.Bottom)};
  }

private:
  TCanvas& canvas_;
  TRect clip_;
  TRect dirty_;
};

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

void TCanvas::SetImage(QImage* image) {
  image_ = image;
  // A new image resets the clip to the whole image.
  ResetClip();
}

void TCanvas::ResetClip() { deviceClip_ = ImageRect(image_); }

// Intersected on each use, so a clip stays within an image that has since shrunk.
TRect TCanvas::Clip() const { return deviceClip_.Intersect(ImageRect(image_)); }

TRect TCanvas::ClipRect() const { return Clip().Offset(-origin_.X, -origin_.Y); }

// The end point is left out, so consecutive LineTo calls do not draw shared pixels twice.
void TCanvas::LineTo(int x, int y) { Polyline({penPos_, {x, y}}); }

void TCanvas::Polyline(const std::vector<TPoint>& points) {
  if (points.empty()) return;
  // The pen moves even when nothing is drawn.
  penPos_ = points.back();
  Painter painter(*this);
  if (!painter.CanDraw() || pen_.Style() == psClear || points.size() < 2) return;
  // A single thin segment touches each pixel once on its own, so it is drawn without a Coverage. A
  // dotted pen draws every other pixel, starting with the first.
  if (pen_.Width() <= 1 && points.size() == 2) {
    TColor color = pen_.Color();
    bool dotted = pen_.Style() == psDot;
    int index = 0;
    LinePixels(points[0].X, points[0].Y, points[1].X, points[1].Y, [&](int px, int py) {
      if (!dotted || index++ % 2 == 0) painter.Span(py, px, px + 1, color, pen_.Mode());
    });
    return;
  }
  std::vector<TPoint> device;
  for (const TPoint& p : points) device.push_back({p.X + origin_.X, p.Y + origin_.Y});
  // The box is widened by the pen width for wide strokes and clipped, so the grid never exceeds
  // what can be drawn.
  Coverage coverage(PointsBox(device, pen_.Width()).Intersect(painter.Clip()));
  if (pen_.Width() <= 1) {
    // Each segment leaves out its end, but the next segment starts there, so only the last point
    // is left out.
    for (size_t i = 0; i + 1 < device.size(); ++i)
      LinePixels(device[i].X, device[i].Y, device[i + 1].X, device[i + 1].Y,
                 [&](int px, int py) { coverage.Mark(px, py, 2); });
  } else {
    MarkWideStroke(coverage, device, false, pen_.Width());
  }
  // No brush cells are marked, so only the pen colour appears.
  painter.Apply(coverage, brush_.Color(), pen_.Color(), pen_.Mode());
}

void TCanvas::FillRect(const TRect& rect) {
  Painter painter(*this);
  if (!painter.CanDraw() || brush_.Style() == bsClear || rect.IsEmpty()) return;
  // Always a copy, whatever the pen's mode, with the right and bottom edges excluded.
  painter.Fill(rect, brush_.Color(), pmCopy);
}

void TCanvas::FrameRect(const TRect& r) {
  Painter painter(*this);
  if (!painter.CanDraw() || brush_.Style() == bsClear || r.IsEmpty()) return;
  // The frame is one pixel wide, in the brush's colour.
  TColor c = brush_.Color();
  painter.Span(r.Top, r.Left, r.Right, c, pmCopy);
  // For a one-row rectangle the bottom row is the top row, and it is not drawn twice.
  if (r.Bottom - 1 > r.Top) painter.Span(r.Bottom - 1, r.Left, r.Right, c, pmCopy);
  for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
    painter.Span(y, r.Left, r.Left + 1, c, pmCopy);
    if (r.Right - 1 > r.Left) painter.Span(y, r.Right - 1, r.Right, c, pmCopy);
  }
}

void TCanvas::DrawFocusRect(const TRect& r) {
  Painter painter(*this);
  if (!painter.CanDraw() || r.IsEmpty()) return;
  // Every other pixel of the frame's path, each once, so the corners are not inverted twice.
  auto dot = [&](int x, int y) {
    // pmNot inverts, so drawing the same rectangle again restores the pixels.
    if ((x + y) % 2 == 0) painter.Span(y, x, x + 1, clBlack, pmNot);
  };
  for (int x = r.Left; x < r.Right; ++x) {
    dot(x, r.Top);
    if (r.Bottom - 1 > r.Top) dot(x, r.Bottom - 1);
  }
  for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
    dot(r.Left, y);
    if (r.Right - 1 > r.Left) dot(r.Right - 1, y);
  }
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  Painter painter(*this);
  if (!painter.CanDraw()) return;
  TPenMode mode = pen_.Mode();
  bool fill = brush_.Style() != bsClear;
  if (pen_.Style() == psClear) {
    // Without a pen, the fill stops one pixel short of right and bottom: Rectangle(0, 0, 10, 10)
    // fills columns and rows 0 to 8.
    if (fill) painter.Fill({left, top, right - 1, bottom - 1}, brush_.Color(), mode);
    return;
  }
  TRect r{left, top, right, bottom};
  if (r.IsEmpty()) return;
  // Wide pens draw inside the rectangle, so a frame never grows past its bounds.
  int w = std::min({std::max(1, pen_.Width()), (r.Width() + 1) / 2, (r.Height() + 1) / 2});
  TColor pc = pen_.Color();
  for (int y = r.Top; y < r.Bottom; ++y) {
    // The top and bottom w rows are solid pen.
    if (y < r.Top + w || y >= r.Bottom - w) {
      painter.Span(y, r.Left, r.Right, pc, mode);
      continue;
    }
    painter.Span(y, r.Left, r.Left + w, pc, mode);
    if (fill) painter.Span(y, r.Left + w, r.Right - w, brush_.Color(), mode);
    // The max keeps the sides from overlapping: width 3 with w = 2 puts the left side at Left to
    // Left + 2, so the right side starts at Left + 2 and no pixel is inverted twice.
    painter.Span(y, std::max(r.Right - w, r.Left + w), r.Right, pc, mode);
  }
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
  Painter painter(*this);
  if (!painter.CanDraw() || points.empty()) return;
  // A fill needs at least three points.
  bool pen = pen_.Style() != psClear, fill = brush_.Style() != bsClear && points.size() >= 3;
  if (!pen && !fill) return;
  std::vector<TPoint> device;
  for (const TPoint& p : points) device.push_back({p.X + origin_.X, p.Y + origin_.Y});
  Coverage coverage(PointsBox(device, pen_.Width()).Intersect(painter.Clip()));
  // The brush is marked first, and the pen's marks then override it.
  if (fill) MarkPolygonInside(coverage, device);
  if (pen && pen_.Width() > 1) {
    MarkWideStroke(coverage, device, true, pen_.Width());
  } else if (pen) {
    for (size_t i = 0; i < device.size(); ++i) {
      const TPoint& a = device[i];
      const TPoint& b = device[(i + 1) % device.size()];
      // A zero-length edge plots nothing in LinePixels, so its point is marked here; a one-point
      // polygon still shows a dot.
      if (a == b) coverage.Mark(a.X, a.Y, 2);
      LinePixels(a.X, a.Y, b.X, b.Y, [&](int px, int py) { coverage.Mark(px, py, 2); });
    }
  }
  painter.Apply(coverage, brush_.Color(), pen_.Color(), pen_.Mode());
}

void TCanvas::TextOut(int x, int y, const std::string& text) { TextOutClipped(Clip(), x, y, text); }

void TCanvas::TextRect(const TRect& rect, int x, int y, const std::string& text) {
  // rect is logical and is moved by the origin before intersecting the device clip.
  TextOutClipped(Clip().Intersect(rect.Offset(origin_.X, origin_.Y)), x, y, text);
}

void TCanvas::TextOutClipped(const TRect& bound, int x, int y, const std::string& text) {
  int width = TextWidth(text), height = TextHeight(text);
  // The pen moves to the text's end even when nothing is drawn.
  penPos_ = {x + width, y};
  if (!image_ || bound.IsEmpty() || text.empty()) return;
  TRect cell = Bounds(x + origin_.X, y + origin_.Y, width, height).Intersect(bound);
  if (cell.IsEmpty()) return;
  if (brush_.Style() != bsClear)
    for (int row = cell.Top; row < cell.Bottom; ++row)
      ApplySpan(*image_, row, cell.Left, cell.Right, Rgb24(brush_.Color()), pmCopy);
  QPainter painter(image_);
  painter.setClipRect(QRect(cell.Left, cell.Top, cell.Width(), cell.Height()));
  QFont font = font_.ToQFont();
  painter.setFont(font);
  painter.setPen(ToQColor(font_.Color()));
  // drawText takes the baseline, so adding the ascent makes y the top of the text.
  painter.drawText(QPoint(x + origin_.X, y + origin_.Y + QFontMetrics(font).ascent()),
                   QString::fromUtf8(text.data(), static_cast<int>(text.size())));
  painter.end();
  if (OnDrawn) OnDrawn(cell);
}

int TCanvas::TextWidth(const std::string& text) const {
  return QFontMetrics(font_.ToQFont())
      .horizontalAdvance(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
}

// Every text gets the font's full line height.
int TCanvas::TextHeight(const std::string&) const { return QFontMetrics(font_.ToQFont()).height(); }

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  StretchDraw(Bounds(x, y, bitmap.Width(), bitmap.Height()), bitmap);
}

void TCanvas::StretchDraw(const TRect& rect, const TBitmap& bitmap) {
  // The key is compared after ColorToRGB, matching the plain RGB values that ReadPixel returns.
  Stretch(rect, bitmap.Image(), {0, 0, bitmap.Width(), bitmap.Height()},
          {bitmap.Transparent(), ColorToRGB(bitmap.TransparentColor()), nullptr});
}

void TCanvas::DrawMasked(int x, int y, const TBitmap& image, const TBitmap& mask) {
  // A mask of a different size draws nothing.
  if (mask.Width() != image.Width() || mask.Height() != image.Height()) return;
  Stretch(Bounds(x, y, image.Width(), image.Height()), image.Image(), {0, 0, image.Width(), image.Height()},
          {false, 0, &mask.Image()});
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect) {
  if (!source.image_ || sourceRect.IsEmpty()) return;
  TRect s = sourceRect.Offset(source.origin_.X, source.origin_.Y);
  // sourceRect is in the source's logical coordinates. A same-size copy within one canvas, lying
  // wholly inside the image, is moved in place.
  if (&source == this && dest.Width() == s.Width() && dest.Height() == s.Height() &&
      s.Intersect(ImageRect(image_)) == s) {
    MoveWithin(dest, s);
    return;
  }
  // A copy, so source and destination may overlap in one image.
  QImage copy = source.image_->copy(s.Left, s.Top, s.Width(), s.Height());
  Stretch(dest, copy, {0, 0, s.Width(), s.Height()}, {});
}

// A scroll moves a large part of a window's picture: rows are moved in place, each read before
// it is written over, without a copy of the picture or a painter.
void TCanvas::MoveWithin(const TRect& dest, const TRect& deviceSource) {
  Painter painter(*this);
  if (!painter.CanDraw()) return;
  const TRect target = dest.Offset(origin_.X, origin_.Y).Intersect(painter.Clip());
  if (target.IsEmpty()) return;
  // Clipping shifts the source by the same amount: when the destination starts at device x 10 and
  // the clip moves it to 12, sx is deviceSource.Left + 2.
  const int sx = deviceSource.Left + target.Left - (dest.Left + origin_.X);
  const int sy = deviceSource.Top + target.Top - (dest.Top + origin_.Y);
  // Bytes per pixel: 4 for RGB32, 3 for BGR888.
  const int bytes = image_->depth() / 8;
  const size_t rowBytes = static_cast<size_t>(target.Width()) * bytes;
  // When moving up, rows go top to bottom, and otherwise bottom to top, so each source row is read
  // before it is overwritten; memmove handles overlap within a row.
  const bool upwards = target.Top <= sy;
  for (int i = 0; i < target.Height(); ++i) {
    const int row = upwards ? i : target.Height() - 1 - i;
    std::memmove(image_->scanLine(target.Top + row) + target.Left * bytes,
                 image_->constScanLine(sy + row) + sx * bytes, rowBytes);
  }
  painter.Touch(target);
}

void TCanvas::Stretch(const TRect& dest, const QImage& source, const TRect& sourceRect, const Skip& skip) {
  Painter painter(*this);
  if (!painter.CanDraw() || dest.IsEmpty() || sourceRect.IsEmpty()) return;
  TRect target = dest.Offset(origin_.X, origin_.Y).Intersect(painter.Clip());
  if (target.IsEmpty()) return;
  const TRect whole = {0, 0, source.width(), source.height()};
  // This path needs no scaling, no key or mask, and a source rectangle inside the image.
  if (!skip.keyed && !skip.mask && dest.Width() == sourceRect.Width() &&
      dest.Height() == sourceRect.Height() && sourceRect.Intersect(whole) == sourceRect) {
    // Unscaled and unkeyed, as most skinned paints are: whole rows at once.
    painter.CopyPixels(target, source, sourceRect.Left + target.Left - origin_.X - dest.Left,
                       sourceRect.Top + target.Top - origin_.Y - dest.Top);
    return;
  }
  for (int y = target.Top; y < target.Bottom; ++y) {
    // Nearest neighbour in 64 bits: a 10-pixel source drawn 20 wide maps destination offset 7 to
    // source 7 * 10 / 20 = 3.
    int64_t sy =
        sourceRect.Top + static_cast<int64_t>(y - origin_.Y - dest.Top) * sourceRect.Height() / dest.Height();
    for (int x = target.Left; x < target.Right; ++x) {
      int64_t sx = sourceRect.Left +
                   static_cast<int64_t>(x - origin_.X - dest.Left) * sourceRect.Width() / dest.Width();
      TColor c = ReadPixel(source, static_cast<int>(sx), static_cast<int>(sy));
      if (skip.keyed && c == skip.key) continue;
      if (skip.mask && ReadPixel(*skip.mask, static_cast<int>(sx), static_cast<int>(sy)) != clBlack) continue;
      // Each pixel is its own span; the Painter merges them into one reported rectangle.
      painter.DeviceSpan(y, x, x + 1, Rgb24(c), pmCopy);
    }
  }
}

TColor TCanvas::Pixels(int x, int y) const {
  int dx = x + origin_.X, dy = y + origin_.Y;
  // Returns -1 outside the clip or without an image.
  if (!image_ || !Clip().Contains(dx, dy)) return -1;
  return ReadPixel(*image_, dx, dy);
}

void TCanvas::SetPixels(int x, int y, TColor color) {
  Painter painter(*this);
  // Always a copy, clipped like any drawing.
  if (painter.CanDraw()) painter.Span(y, x, x + 1, color, pmCopy);
}

// Draws width nested one-pixel frames, shrinking rect by one pixel on each side per pass, so the
// caller's rect ends up inside the frame. The pen is saved and restored.
void Frame3D(TCanvas& canvas, TRect& rect, TColor topColor, TColor bottomColor, int width) {
  TPen& pen = canvas.Pen();
  TPen saved;
  saved.Assign(pen);
  pen.SetWidth(1), pen.SetStyle(psSolid), pen.SetMode(pmCopy);
  for (int i = 0; i < width && !rect.IsEmpty(); ++i) {
    int r = rect.Right - 1, b = rect.Bottom - 1;
    pen.SetColor(topColor);
    // The path's end (r, Top) is left out; the bottom-colour path starts there and draws it.
    canvas.Polyline({{rect.Left, b}, {rect.Left, rect.Top}, {r, rect.Top}});
    pen.SetColor(bottomColor);
    // Ending at Left - 1 lets the left-out end point fall outside, so the bottom row reaches Left.
    canvas.Polyline({{r, rect.Top}, {r, b}, {rect.Left - 1, b}});
    rect = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
  }
  pen.Assign(saved);
}
