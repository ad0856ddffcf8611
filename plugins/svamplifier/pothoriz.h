#pragma once
#include <memory>
#include <string>

#include "library/PotParts.h"
#include "library/potvert.h"
#include "platform/ui/GraphicControl.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Label.h"
#include "platform/ui/Timer.h"

// The slider's indexed picture settings.
enum class SliderImage : int { ImageIndex = 1, TrackImage = 2 };

// A horizontal slider with Min at the left: dragging the thumb sets the value; a press beside
// it steps by one at once, again after 400 ms, then every 50 ms while held, past Min and Max
// if held long enough. Unlike the vertical fader, Position is stored as given without an
// event, the value and caption are drawn, and a release raises OnClick, then OnChange.
class TPothoriz : public TGraphicControl {
public:
  explicit TPothoriz(TComponent* owner);
  ~TPothoriz() override;

  int Position() const { return position_; }
  void SetPosition(int position);
  int Min() const { return min_; }
  int Max() const { return max_; }
  void SetMin(int min);
  void SetMax(int max);
  int ILeft() const { return iLeft_; }
  int IRight() const { return iRight_; }
  void SetILeft(int inset);
  void SetIRight(int inset);
  // Not owned; each is forgotten when it goes.
  TImage* Glyph() const { return glyph_; }
  void SetGlyph(TImage* glyph);
  TImageList* Track() const { return track_; }
  void SetTrack(TImageList* track);
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* images);
  void SetImgIndex(SliderImage index, int value);
  int ImageIndex() const { return imageIndex_; }
  int TrackImage() const { return trackImage_; }
  TImage* Bkg() const { return bkg_; }
  // Also sizes the slider to the picture, now and at every resize.
  void SetBkg(TImage* bkg);
  TLabel* Static() const { return static_; }
  void SetStatic(TLabel* label);
  const std::string& UnitText() const { return unitText_; }
  void SetUnitText(const std::string& text);
  TCAlign CaptAlign() const { return captAlign_; }
  void SetCaptAlign(TCAlign align);
  // The y of the text row, plus one.
  int TextWidth() const { return textWidth_; }
  void SetTextWidth(int y);

  // The thumb's left for the current value, and the value for a thumb left; both 0 when
  // Min >= Max or the slider has no travel.
  int ThumbX() const;
  int PosFromX(int x) const;
  // The value followed by UnitText.
  std::string ValueText() const { return std::to_string(position_) + unitText_; }
  TTimer* RepeatTimer() const { return repeat_.Timer(); }

  TNotifyEvent OnChange;

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
  void Paint() override;
  void Resize() override;
  void Notification(TComponent* component, TOperation operation) override;

private:
  int ThumbWidth() const;
  int ThumbHeight() const;
  int Travel() const;
  void FitToBkg();
  void StepTick();

  int position_ = 0;
  int min_ = 0;
  int max_ = 100;
  int iLeft_ = 0;
  int iRight_ = 0;
  TImage* glyph_ = nullptr;
  TImageList* track_ = nullptr;
  int trackImage_ = 0;
  TImageList* images_ = nullptr;
  int imageIndex_ = -1;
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
