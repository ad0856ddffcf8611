#pragma once
#include <QRegion>
#include <vector>

#include "platform/ui/Types.h"

class TWinControl;

enum TCombineMode { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
enum TPolyFillMode { ALTERNATE = 1, WINDING = 2 };

// A set of pixels, kept by value. Rectangles exclude their right and bottom edge; a polygon
// holds the pixels whose centres lie inside it, as a polygon fill does.
class TRegion {
public:
  TRegion() = default;
  static TRegion FromRect(const TRect& rect);
  static TRegion FromPolygon(const std::vector<TPoint>& points, TPolyFillMode mode = ALTERNATE);
  // Rectangles that do not overlap, such as the runs of a picture's rows.
  static TRegion FromRects(const std::vector<TRect>& rects);

  // RGN_COPY answers this region.
  TRegion Combine(const TRegion& other, TCombineMode mode) const;
  bool Contains(int x, int y) const { return region_.contains(QPoint(x, y)); }
  bool IsEmpty() const { return region_.isEmpty(); }
  TRect BoundingRect() const;
  TRegion Offset(int dx, int dy) const;
  const QRegion& ToQRegion() const { return region_; }
  bool operator==(const TRegion& other) const { return region_ == other.region_; }

private:
  explicit TRegion(const QRegion& region) : region_(region) {}
  QRegion region_;
};

// Shapes a window: only the region's pixels belong to it (an X11 shape on a top-level window).
// An empty region takes the shape away.
void SetWindowRegion(TWinControl& control, const TRegion& region);
