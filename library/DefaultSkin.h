#pragma once
#include <memory>

#include "library/ColorPanel.h"
#include "library/MZControl.h"
#include "library/cpot.h"
#include "library/potvert.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Image.h"

// The suite's own look: dark, quiet surfaces for long sessions, light text, and one teal
// accent for whatever is pressed, on or selected. Every picture is drawn here from the colours
// below when it is asked for, so the whole look changes in this one place.
namespace DefaultSkin {

constexpr TColor Window = RGB(28, 30, 34);
constexpr TColor PanelTop = RGB(46, 49, 55), PanelBottom = RGB(38, 41, 46);
constexpr TColor Well = RGB(33, 36, 41);  // recessed areas: colour panels, pages
constexpr TColor Outline = RGB(17, 18, 21);
constexpr TColor Text = RGB(212, 216, 222), TextHot = RGB(242, 244, 247), TextMuted = RGB(128, 134, 144);
constexpr TColor Accent = RGB(98, 192, 204);
constexpr TColor Alert = RGB(236, 92, 80);  // recording, and what must not be missed

// The suite's forms keep the colours of their stored layouts; they take them from here.
// The track strips, the new-recording dialog and the clip box.
constexpr TColor StripFace = RGB(52, 41, 45);    // a strip until its mixer gives it a colour
constexpr TColor TrackFace = RGB(91, 94, 102);   // the wave track, its dialog, the clip box's bar
constexpr TColor PlainKey = RGB(126, 130, 138);  // a key's face until a skin file dresses it
constexpr TColor PlainKeyText = clWhite;
constexpr TColor CaptionText = clGray, CaptionLit = clYellow;
constexpr TColor RecordInk = RGB(120, 64, 62), RecordInkOn = RGB(240, 88, 76);
constexpr TColor WaveGround = RGB(0, 64, 128);  // behind the clip box's wave
constexpr TColor ScaleFrame = clSilver;         // round the clip box's scale
constexpr TColor MarkLeft = clYellow, MarkRight = clRed;
constexpr TColor TimeText = RGB(109, 108, 82);  // the clip box's time read-out
// The strips' lamps, lit and dark.
constexpr TColor LampGreen = RGB(128, 255, 0), LampLime = clLime, LampAqua = clAqua;
constexpr TColor LampRed = clRed, LampOrange = RGB(255, 38, 0);
constexpr TColor LampGreenDark = RGB(0, 64, 0), LampRedDark = RGB(64, 0, 0), LampOff = clBlack;
// The about box, the recording countdown and the video display.
constexpr TColor AboutFrame = RGB(144, 144, 160), AboutTitle = clWhite, AboutText = RGB(208, 208, 208);
constexpr TColor CountdownFace = clBlack, CountdownGround = RGB(32, 32, 32), CountdownText = clWhite;
constexpr TColor CountdownRim = clGray, CountdownPie = clMaroon;
constexpr TColor VideoFace = RGB(48, 40, 36), VideoGround = RGB(90, 99, 105);
// The amplifier plug-in, under its picture.
constexpr TColor PluginFace = RGB(41, 33, 35);
// The installer's wizard, its splash window and the uninstaller's plain dialog.
constexpr TColor InstallerFace = RGB(64, 128, 128), InstallerText = clWhite;
constexpr TColor SplashFace = RGB(0, 43, 85), SplashCaption = clSilver;
constexpr TColor DialogFace = clBtnFace, DialogWarning = clMaroon;

// What a designer is dressed as.
enum class Look {
  Button,     // a rounded key with a centred caption
  Transport,  // a round key with a centred glyph; ringed in the accent when down
  Toggle,     // a key with a lamp left of its caption, lit when down
  Tab,        // a page tab, rounded on top, marked in the accent when down
  Display,    // a recessed read-out for static text
  Small,      // a small rounded key with a centred caption, for narrow strips
  Bar,        // a tall key of a window's top bar, with a centred caption
  Tool,       // a short key of a tool row, with a centred caption
};
// The size of the look's pictures, and so of the buttons that use it.
TPoint LookSize(Look look);
// Gives the designer the look's faces for the three states, its soft-edged alpha mask, the
// caption places and colours, a pressed face one pixel lower and a faded disabled face.
void ApplyLook(TMZDesigner& designer, Look look);

enum class Glyph { Play, Stop, Record, Rewind, Forward, Plus, Minus };
// A glyph of GlyphSize x GlyphSize in color on a key colour that its bottom-left pixel carries.
constexpr int GlyphSize = 14;
std::unique_ptr<TBitmap> GlyphPicture(Glyph glyph, TColor color);

// A panel face: a quiet vertical gradient between a light top edge and a dark bottom edge.
std::unique_ptr<TBitmap> PanelPicture(int width, int height);
// A muted capital heading with a hairline under it, as the sections of a panel carry.
void DrawHeading(TBitmap& picture, int x, int y, int width, const std::string& title);

// Knobs: the body belongs to the panel's picture (a knob draws only its pointer), centred where
// the knob's centre will be.
constexpr int KnobSize = 40;
void DrawKnobBody(TBitmap& picture, int centreX, int centreY);
// Sizes the knob, gives it a -135..135 degree travel and its pointer in three looks.
void SetUpKnob(TCPot& knob);

// Faders: a track with its scale and a thumb, both drawn round a key colour; the images are
// the fader's to point at and stay the caller's.
void SetUpFader(tPotVert& fader, TImage& track, TImage& thumb, int height);

enum class Lamp { Green, Amber, Red, Blue };
void ApplyLamp(tled& lamp, Lamp colour);
// A recessed well with a muted caption.
void ApplyColorPanel(TColorPanel& panel);
void ApplyFont(TFont& font, TColor color = Text);

}  // namespace DefaultSkin
