/*
 * World values map to pixels by subtracting the origin, scaling by the zoom and rounding. Pixels
 * map back by dividing by the zoom and adding the origin.
 */
#include "library/drawObj.h"

#include <cmath>

#include "platform/core/Numbers.h"

void TScr::SetZoom(double zoom) {
  if (zoom != 0.0) zoom_ = zoom;
}

int TScr::LX(double x) const { return static_cast<int>(Round((x - OrgX) * zoom_)); }
int TScr::LY(double y) const { return static_cast<int>(Round((y - OrgY) * zoom_)); }
double TScr::RX(int sx) const { return sx / zoom_ + OrgX; }
double TScr::RY(int sy) const { return sy / zoom_ + OrgY; }

double TScr::SnapDist(double v) const {
  // With GridPt 16 and v 20, t is 1.75; its fraction times 16 is 12, and less 8 gives 4.
  double t = (GridPt / 2 + v) / GridPt;
  return (t - std::trunc(t)) * GridPt - GridPt / 2;
}

double TScr::SnapX(double v) const {
  double g = GridPt;
  if (g <= 4.0) return v;
  if (std::fabs(SnapDist(v) * zoom_) >= 5.0) return v;
  int64_t line = Round(v + g / 2) / Round(g);
  return static_cast<double>(line) * g;
}
