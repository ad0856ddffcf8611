#pragma once
#include <memory>
#include <string>

#include "library/PotParts.h"
#include "platform/ui/GraphicControl.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Label.h"
#include "platform/ui/Timer.h"

// Where a control's caption goes; stored for layouts, not drawn by the fader.
enum TCAlign { CANone, CALeft, CACenter, CARight, CACapt, CAPos, CACaptPos };

// A vertical fader: a thumb picture slides along a track with Min at the top. Dragging the
// thumb sets the value; a press above or below it steps by one at once, again after 400 ms,
// then every 50 ms while held.
class tPotVert : public TGraphicControl {
public:
  explicit tPotVert(TComponent* owner);
  ~tPotVert() override;

  int Position() const { return position_; }
  // Clamped to Min..Max; a change repaints and raises oncgange.
  void setPosition(int position);
  int Min() const { return min_; }
  int Max() const { return max_; }
  // Position is not clamped again.
  void setMin(int min);
  void setMax(int max);
  // Not owned; each is forgotten when it goes.
  TImage* Glyph() const { return glyph_; }
  void setGlyph(TImage* glyph);
  TImageList* Track() const { return track_; }
  void setTrack(TImageList* track);
  int TrackImage() const { return trackImage_; }
  void setImgIndex(int index);
  TImage* Bkg() const { return bkg_; }
  // Also sizes the fader to the picture.
  void setBkg(TImage* bkg);
  TLabel* Static() const { return static_; }
  void setStatic(TLabel* label);
  const std::string& UnitText() const { return unitText_; }
  void setUnit(const std::string& text);
  TCAlign CaptAlign() const { return captAlign_; }
  void setCaptAlign(TCAlign align);
  int TextWidth() const { return textWidth_; }
  void setTextWidth(int width);

  // The thumb's top for the current value, and the value for a thumb top.
  int TrackPos() const;
  int TPos(int y) const;
  // The repeat timer of the press under way, if any.
  TTimer* RepeatTimer() const { return repeat_.Timer(); }

  TNotifyEvent oncgange;

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
  void Paint() override;
  void Notification(TComponent* component, TOperation operation) override;

private:
  int ThumbHeight(bool forMouse) const;
  int Travel(bool forMouse) const;
  int position_ = 0;
  int min_ = 0;
  int max_ = 100;
  TImage* glyph_ = nullptr;
  TImageList* track_ = nullptr;
  int trackImage_ = 0;
  TImage* bkg_ = nullptr;
  TLabel* static_ = nullptr;
  std::string unitText_;
  TCAlign captAlign_ = CANone;
  int textWidth_ = 0;
  bool dragging_ = false;
  int grab_ = 0;
  int step_ = 0;
  TPotRepeat repeat_;
};
