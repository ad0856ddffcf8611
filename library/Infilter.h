#pragma once
#include <cstdint>

#include "platform/ui/Bitmap.h"
#include "platform/ui/CustomControl.h"

enum TQuality { quHi, quLow };
enum TMode { MdFilter, MdInvert, MdFlip, MdNone };

// The shaded panel's indexed settings and pictures.
enum class ShadeInt : int { GlyphPos = 1, Colorize = 2, Contrast = 3, Light = 4, TextureDepth = 5 };
enum class ShadePicture : int { Glyph = 1, Glyph1 = 2, Glyph2 = 3, Texture = 4 };

// A panel that paints itself from an off-screen picture: its colour, optionally darkened or
// lightened in bevelled bands along its edges and shaded inside with a brightness ramp and a
// tint, then a picture strip of three pieces (left, a middle piece repeated, right) laid over
// it. A press inverts the shading; dragging moves DragTarget. In MdNone only the strip shows.
//
// The picture is one pixel wider and taller than the panel. Every pixel the bands and the
// shading touch is clipped to it, whatever Tag (the bands' corner slope), BorderOfs and
// BorderWidth say.
class TInFilter : public TCustomControl {
public:
  explicit TInFilter(TComponent* owner);

  int Intensity() const { return intensity_; }
  void SetIntensity(int value);
  int GradientH() const { return gradientH_; }
  void SetGradientH(int value);
  int GradientV() const { return gradientV_; }
  void SetGradientV(int value);
  int Shading() const { return shading_; }
  void SetShading(int value);
  // Stored; painting does not depend on it.
  TQuality Quality() const { return quality_; }
  void SetQuality(TQuality value);
  TMode Mode() const { return mode_; }
  void SetMode(TMode value);
  bool Border() const { return border_; }
  void SetBorder(bool value);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int value);
  int BorderOfs() const { return borderOfs_; }
  void SetBorderOfs(int value);
  int BorderIntensity() const { return borderIntensity_; }
  void SetBorderIntensity(int value);
  bool GGlyphTransparent() const { return glyphTransparent_; }
  void SetGTrans(bool value);
  bool flat() const { return flat_; }
  void setflat(bool value);

  // An index outside ShadeInt only repaints.
  void setInt(ShadeInt index, int value);
  int glyphpos() const { return glyphpos_; }
  int Colorize() const { return colorize_; }
  int contrast() const { return contrast_; }
  int light() const { return light_; }
  int textuteDepth() const { return textureDepth_; }

  // The pictures (the texture is stored, not painted). A picture is copied, keyed on its
  // bottom-left pixel and drawn transparently when GGlyphTransparent is set; none (nullptr)
  // empties the panel's picture.
  void LoadGlyph(ShadePicture index, const TBitmap* picture);
  const TBitmap& Glyph() const { return glyph_; }
  const TBitmap& Glyph1() const { return glyph1_; }
  const TBitmap& Glyph2() const { return glyph2_; }
  const TBitmap& texture() const { return texture_; }

  void Press(bool down);
  bool Pressed() const { return pressed_; }
  // Inside the panel less a frame of two pixels at the left and top and one at the right and
  // bottom.
  bool Into(int x, int y) const;

  // The window dragging the panel moves: the panel's parent or one of its ancestors.
  TWinControl* DragTarget = nullptr;

  // Brings the off-screen picture up to date (every step of a paint but the copy to the
  // screen) and answers it.
  const TBitmap& RenderBuffer();
  const TBitmap& Buffer() const { return buffer_; }

protected:
  void Paint() override;
  void Resize() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
  template <typename T>
  void Store(T& field, T value);
  TBitmap* GlyphOf(ShadePicture index);
  // A new or resized picture starts in the panel's colour.
  void SizeBuffer();
  void FillBuffer();
  void DrawStrip(int x);

  int intensity_ = -60;
  int gradientH_ = 0;
  int gradientV_ = 0;
  int shading_ = 0;
  TQuality quality_ = quLow;
  TMode mode_ = MdFilter;
  bool border_ = false;
  int borderWidth_ = 5;
  int borderOfs_ = 0;
  int borderIntensity_ = 40;
  bool glyphTransparent_ = false;
  bool flat_ = false;
  int glyphpos_ = 0;
  int colorize_ = 0;
  int contrast_ = 0;
  int light_ = 0;
  int textureDepth_ = 0;
  TBitmap glyph_, glyph1_, glyph2_, texture_;
  TBitmap buffer_;
  bool pressed_ = false;
  TPoint downPos_{-1, 0};
};

// The pixel rule, exposed for its tests. PixelChanged adds d to each of the pixel's three
// channels, at most 255 and, when d is 0 or less, at least 1. The parameters of the tint
// step follow colorize (ubmFuncs.h), with the tint taken as its raw value.
struct TPixelRule {
  TColor tint = 0;
  int amount = 0;
  int contrast = 0;
  int light = 0;
  void Apply(uint8_t* bgr, int64_t d) const;
  // The same for count pixels in a row.
  void ApplyToRun(uint8_t* bgr, int64_t count, int64_t d) const;
};
void PixelChanged(uint8_t* bgr, int64_t d);
