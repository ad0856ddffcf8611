/*
 * Adapts a TVWScale to the ITimeline port by forwarding calls to the referenced scale, which must
 * outlive the adapter. Only ShowTrackScale, SetViewMix and EditScale do more than pass a call
 * through.
 */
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
  int SelStart() const override { return scale_.SelStart(); }
  int SelStop() const override { return scale_.SelStop(); }
  int getLen() const override { return scale_.getLen(); }
  // A null track clears the shown scale: SetWScale receives null instead of the track's Scale().
  void ShowTrackScale(ITrack* track) override { scale_.SetWScale(track ? track->Scale() : nullptr); }
  int Position() const override { return scale_.Position(); }
  int resolution() const override { return scale_.resolution(); }
  void setSel(int index, int column) override { scale_.setSel(index, column); }
  void updatesel() override { scale_.updatesel(); }
  void lockSel(bool locked) override { scale_.lockSel(locked); }
  int getMark(int column) const override { return scale_.getMark(column); }
  void SetMark(int column, const std::string& text) override { scale_.SetMark(column, text); }
  int PrevMark() const override { return scale_.PrevMark(); }
  int NextMark() const override { return scale_.NextMark(); }
  int step() const override { return scale_.step(); }
  void setStep(int pixels) override { scale_.setStep(pixels); }
  // viewMix is a plain field on the scale, so a repaint is forced here for the change to show.
  void SetViewMix(bool on) override {
    scale_.viewMix = on;
    scale_.Repaint();
  }
  void Repaint() override { scale_.Repaint(); }
  // Hands out the wrapped scale itself through its TWaveScale base, so callers reach the same
  // object this adapter drives.
  TWaveScale* EditScale() override { return &scale_; }

private:
  // A reference: the adapter owns nothing and cannot be pointed at another scale.
  TVWScale& scale_;
};
