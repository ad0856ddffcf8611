#pragma once
#include <memory>

#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Timer.h"

// How a colour panel draws its picture: once, stretched over the panel, or tiled.
enum TDmd { mdPaint, MdStretch, MdTile };

// Each of red, green and blue times factor, halves to even, capped at 255.
TColor MulColor(TColor color, double factor);

// A panel that shades its bevels from its own colour (deeper with a larger depth), shows a
// one-line caption, an optional picture and, when Tag is not 0, faint XOR scan lines every
// |Tag| + 1 pixels.
class TColorPanel : public TPanel {
public:
  explicit TColorPanel(TComponent* owner);
  ~TColorPanel() override;

  double depth() const { return depth_; }
  void SetDepth(double depth);
  // Not owned; forgotten when it goes.
  TImage* Image() const { return image_; }
  void SetImage(TImage* image);
  TDmd DrawMode() const { return drawMode_; }
  void SetDmd(TDmd mode);
  TBevelKind bevelkind() const { return BevelKind(); }
  void Setbevelkind(TBevelKind kind) { SetBevelKind(kind); }

  // The factors for the top-left and the bottom-right edges of a bevel of that cut.
  void BevelFactors(TBevelCut cut, double& topLeft, double& bottomRight) const;

protected:
  void Paint() override;
  void Notification(TComponent* component, TOperation operation) override;
  // The area inside the bevels and the border; the panel itself draws nothing there.
  virtual void drawinterior(const TRect& rect) {}
  // BevelWidth lines just inside rect, shaded from color.
  void SRect(const TRect& rect, TBevelCut cut, TColor color);

private:
  void DrawCaption(TRect rect);
  void DrawPicture();
  void DrawGroove();
  double depth_ = 0;
  TImage* image_ = nullptr;
  TDmd drawMode_ = mdPaint;
};

// The lamp's two colours, by their index.
enum class LedColor : int { Light = 1, Dark = 2 };

// An LED lamp: a raised bevelled interior in its lit or dark colour. A lamp that blinks lights
// on the ticks of its timer where the timer's Tag is odd, so every lamp on one timer blinks in
// step. The lamps bound to one timer form a chain through its OnTimer handler: the lamp bound
// last runs first, and the end of the chain advances Tag once per tick, unless the timer had a
// handler of its own, which then ends the chain.
class tled : public TColorPanel {
public:
  explicit tled(TComponent* owner);
  ~tled() override;

  // Not 0: the lamp blinks while lit.
  int blink = 0;

  bool Light() const { return light_; }
  void SetLight(bool light);
  TColor LightColor() const { return lightColor_; }
  TColor darkColor() const { return darkColor_; }
  void SetLColor(LedColor index, TColor color);
  TTimer* timer() const { return timer_; }
  void settimer(TTimer* timer);
  // The colour shown now.
  TColor LampColor() const { return lampColor_; }

protected:
  void drawinterior(const TRect& rect) override;
  void Notification(TComponent* component, TOperation operation) override;

private:
  struct Link;
  struct Tick;
  void Blink();
  void Unhook();
  bool light_ = false;
  TColor lightColor_ = clBlack;
  TColor darkColor_ = clBlack;
  TColor lampColor_ = clBlack;
  TTimer* timer_ = nullptr;
  int phase_ = 0;
  std::shared_ptr<Link> link_;
};
