#pragma once
#include "platform/ui/Types.h"

// A point of the world, in world units.
struct TDPoint {
  double x = 0;
  double y = 0;
};

// Maps world coordinates to screen pixels and back with a zoom and an origin, and snaps world
// values to a grid.
class TScr : public TObject {
public:
  // Screen pixels per world unit. Never 0: a write of 0 keeps the old value, since the reverse
  // mapping divides by it.
  double Zoom() const { return zoom_; }
  void SetZoom(double zoom);
  double OrgX = 0.0;
  double OrgY = 0.0;
  // Spacing of drawn grid lines; nothing here reads it.
  double GridLn = 64.0;
  // Spacing of the snapping grid.
  double GridPt = 16.0;

  int LX(double x) const;
  int LY(double y) const;
  double RX(int sx) const;
  double RY(int sy) const;
  TPoint Lpt(const TDPoint& p) const { return {LX(p.x), LY(p.y)}; }
  TDPoint rpt(const TPoint& p) const { return {RX(p.X), RY(p.Y)}; }
  // Signed distance from v to the nearest grid line (for v at least -GridPt / 2).
  double SnapDist(double v) const;
  // v on the nearest grid line when it lies less than 5 screen pixels from it; unchanged for a
  // grid of 4 or less.
  double SnapX(double v) const;
  int SnaplX(int sx) const { return LX(SnapX(RX(sx))); }
  // The y grid is the x grid.
  int Snaply(int sy) const { return LY(SnapX(RY(sy))); }

private:
  double zoom_ = 1.0;
};
