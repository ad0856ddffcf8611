/*
 * Wraps QRegion as a value type that is built from rectangles, polygons or banded runs of
 * rectangles, combined with set operations and used to mask a window.
 */
#include "platform/ui/Region.h"

#include <QPolygon>
#include <QWidget>
#include <algorithm>

#include "platform/ui/WinControl.h"

namespace {
QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }
}  // namespace

TRegion TRegion::FromRect(const TRect& rect) {
  // An empty rectangle gives the default, empty region.
  return rect.IsEmpty() ? TRegion() : TRegion(QRegion(ToQRect(rect)));
}

TRegion TRegion::FromPolygon(const std::vector<TPoint>& points, TPolyFillMode mode) {
  QPolygon polygon;
  for (const TPoint& p : points) polygon << QPoint(p.X, p.Y);
  // ALTERNATE and any other mode besides WINDING map to the odd-even fill.
  return TRegion(QRegion(polygon, mode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

TRegion TRegion::FromRects(const std::vector<TRect>& rects) {
  std::vector<QRect> sorted;
  for (const TRect& r : rects)
    if (!r.IsEmpty()) sorted.push_back(ToQRect(r));
  // Sorting by top and then by left groups rectangles of one row together. QRegion::setRects needs
  // them in that banded order.
  std::sort(sorted.begin(), sorted.end(), [](const QRect& a, const QRect& b) {
    return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
  });
  QRegion region;
  // One band at a time, so a picture of many rows stays a linear build.
  size_t band = 0;
  while (band < sorted.size()) {
    size_t end = band;
    // A band is a run of rectangles with the same top and height. For example, (0,0,5,1),
    // (9,0,3,1) and (2,1,4,1) form two bands, of two rectangles and one.
    while (end < sorted.size() && sorted[end].top() == sorted[band].top() &&
           sorted[end].height() == sorted[band].height())
      ++end;
    QRegion row;
    row.setRects(sorted.data() + band, static_cast<int>(end - band));
    region += row;
    band = end;
  }
  return TRegion(region);
}

TRegion TRegion::Combine(const TRegion& other, TCombineMode mode) const {
  switch (mode) {
    case RGN_AND: return TRegion(region_.intersected(other.region_));
    case RGN_OR: return TRegion(region_.united(other.region_));
    case RGN_XOR: return TRegion(region_.xored(other.region_));
    case RGN_DIFF: return TRegion(region_.subtracted(other.region_));
    // RGN_COPY and any unknown mode answer a copy of this region.
    default: return *this;
  }
}

TRect TRegion::BoundingRect() const {
  QRect r = region_.boundingRect();
  // An empty region gives a default TRect rather than a zero-sized one at some position.
  return r.isEmpty() ? TRect{} : Bounds(r.x(), r.y(), r.width(), r.height());
}

TRegion TRegion::Offset(int dx, int dy) const { return TRegion(region_.translated(dx, dy)); }

void SetWindowRegion(TWinControl& control, const TRegion& region) {
  if (region.IsEmpty())
    control.Widget()->clearMask();
  else
    control.Widget()->setMask(region.ToQRegion());
}
