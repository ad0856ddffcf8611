#pragma once
#include <memory>
#include <string>
#include <vector>

#include "library/potvert.h"
#include "platform/ui/GraphicControl.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Timer.h"

// The potentiometer's own shading, unlike the colour panel's functions of the same names.
namespace pothorizPn {
// Brightens each channel by Round(32 f) for f of 1 or more, darkens by Round(32 / f) below;
// f = 0 answers the colour as it is, a system colour unresolved.
TColor MulColor(TColor color, double f);
// A text colour readable on color: each channel c becomes c + add, or c - 128 when that passes
// 255, plus 255 when that is negative.
TColor displaycolor(TColor color, int add);
// Fills rect and draws n bevel frames inward: style 1 sunken, 2 raised, 0 nothing.
void SRect(TCanvas& canvas, TColor color, TRect rect, int style, double factor, int n);
// The first divisor of the displayed value for a number of decimals.
int fdecs(int decimals);
}  // namespace pothorizPn

// A horizontal fader with tick marks, a thumb from an image list, a picture and caption at the
// left, and a value display with spin buttons at the right. A press beside the thumb pages,
// a spin button steps, both repeating while held and speeding up; a press on the display
// returns to defvalue.
class TPotenciometr : public TGraphicControl {
public:
  explicit TPotenciometr(TComponent* owner);
  ~TPotenciometr() override;

  // The thumb at index TrackImage div 2, the spin arrows at the next; not owned.
  TImageList* Track() const { return track_; }
  void setTrack(TImageList* track);
  int Position() const { return position_; }
  // Nothing for the current value; else clamped (Min first, then Max), stored and painted,
  // and OnChange when the stored value changed.
  void setPosition(int value);
  int Min() const { return min_; }
  void setMin(int value);
  int Max() const { return max_; }
  void setMax(int value);
  int TextWidth() const { return textWidth_; }
  void setTWidth(int value);
  int TrackImage() const { return trackImage_; }
  void setImgIndex(int value);
  const std::string& UnitText() const { return unitText_; }
  void setUnit(const std::string& text);
  void setCaption(const std::string& text) { SetCaption(text); }
  TCAlign CaptAlign() const { return captAlign_; }
  void SetCAlign(TCAlign align);
  void SetFont(const TFont& font);
  int Ticks() const { return ticks_; }
  void SetTick(int value);
  int defvalue() const { return defvalue_; }
  // Also moves Position there.
  void SetDef(int value);
  int BorderWidth() const { return borderWidth_; }
  void SetBorder(int value);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevel(int value);
  int DispalyWidth() const { return displayWidth_; }
  void SetDispl(int value);
  // Its picture is drawn at the bottom left; not owned.
  TImage* Image() const { return image_; }
  void SetImage(TImage* image);

  // Divides the displayed value further when above 0.
  int Divider = 0;
  // Decimals of the displayed value.
  int DecPT = 0;
  // The spin step, at least 1 at a press.
  int Increment = 0;
  // Values divisible by it get long ticks.
  int TicksD = 0;
  // The page step in Increments, at least 1 at a press.
  int IncremenPG = 0;

  TNotifyEvent OnChange;

  // The track's left and right edges.
  int BLeft();
  int BRight() const;
  // The thumb's x for a value, and the value for a thumb's x.
  int Lpos(int value);
  int TPos(int x);
  int TrackPos() { return Lpos(position_); }
  double RValue() const;
  // RValue with DecPT decimals and a point, whatever the locale.
  std::string SValue() const;
  // The x of each tick drawn, and whether it is long.
  struct Tick {
    int x;
    bool longTick;
  };
  std::vector<Tick> TickMarks();

  // Hit areas of the last paint; the display and spin buttons are empty without a display.
  const TRect& TrackRect() const { return trackRect_; }
  const TRect& DisplayRect() const { return displayRect_; }
  const TRect& UpRect() const { return upRect_; }
  const TRect& DownRect() const { return downRect_; }
  // The repeat of the press under way, if any.
  TTimer* RepeatTimer() const { return timer_.get(); }

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
  void Paint() override;
  void Notification(TComponent* component, TOperation operation) override;

private:
  int ThumbHalf() const;
  // The thumb's travel; 0 or less leaves it no room.
  int Travel();
  int CaptionWidth();
  void PaintTicks(TCanvas& canvas, int base);
  void PaintDisplay(TCanvas& canvas, int th);
  void StartTimer();
  void StopTimer();
  void OnTimer(TObject* sender);
  // Every writer stores its value and shows it.
  template <typename T>
  void Store(T& field, const T& value) {
    field = value;
    Repaint();
  }

  TImageList* track_ = nullptr;
  int position_ = 0;
  int min_ = 0;
  int max_ = 100;
  int textWidth_ = 0;
  int trackImage_ = 0;
  std::string unitText_;
  TCAlign captAlign_ = CANone;
  int ticks_ = 0;
  int defvalue_ = 0;
  int borderWidth_ = 0;
  int bevelWidth_ = 0;
  int displayWidth_ = 0;
  TImage* image_ = nullptr;

  bool dragging_ = false;
  int grab_ = 0;
  int thumbW_ = 0;
  int spin_ = 0;
  int step_ = 0;
  int count_ = 0;
  std::unique_ptr<TTimer> timer_;
  TRect trackRect_, displayRect_, upRect_, downRect_;
};
