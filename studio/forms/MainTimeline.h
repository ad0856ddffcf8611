#pragma once
#include "audio/VWScale.h"
#include "studio/core/StudioPorts.h"

// The main timeline as the studio's controller sees it: a scale that shows the selected
// strip's own scale.
class MainTimeline : public ITimeline {
public:
  explicit MainTimeline(TVWScale& scale) : scale_(scale) {}
  int mmToPos(double seconds) const override { return scale_.mmToPos(seconds); }
  double CursorSeconds() const override { return scale_.getMMPos(); }
  void SetPos(int column) override { scale_.SetPos(column); }
  void SetPosition(int column, bool notify) override { scale_.SetPosition(column, notify); }
  void drawitems(int first, int last) override { scale_.drawitems(first, last); }
  bool issel() const override { return scale_.issel(); }
  int SelStop() const override { return scale_.SelStop(); }
  int getLen() const override { return scale_.getLen(); }
  void ShowTrackScale(ITrack* track) override { scale_.SetWScale(track ? track->Scale() : nullptr); }

private:
  TVWScale& scale_;
};
