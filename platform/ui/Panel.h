#pragma once
#include "platform/ui/CustomControl.h"

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
// Which edges a control frames; stored for the controls that draw their own frames.
enum TBevelKind { bkNone, bkTile, bkSoft, bkFlat };

// A container with bevels and a caption in the middle.
class TPanel : public TCustomControl {
public:
  explicit TPanel(TComponent* owner);

  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut cut);
  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut cut);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int width);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  // The gap between the outer and the inner bevel.
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int width);
  TBevelKind BevelKind() const { return bevelKind_; }
  void SetBevelKind(TBevelKind kind);

protected:
  void Paint() override;

private:
  void Bevel(TRect& rect, TBevelCut cut);
  TBevelCut bevelOuter_ = bvRaised;
  TBevelCut bevelInner_ = bvNone;
  int bevelWidth_ = 1;
  TAlignment alignment_ = taCenter;
  int borderWidth_ = 0;
  TBevelKind bevelKind_ = bkNone;
};
