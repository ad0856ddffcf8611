/*
 * Derives the studio's about box from TAboutbox. The constructor sizes the borderless box, paints
 * its picture into Image1, places the inherited controls by name, and styles the labels. It then
 * gives the web key its address both as hint and as WebAddress, and fills in the two texts through
 * FormCreate. The base constructor has already made every control used here, since it runs first.
 */
#include "studio/forms/uaboutSV.h"

#include "library/DefaultSkin.h"
#include "library/MZDesign.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"

Taboutsv* aboutsv = nullptr;

namespace {

constexpr int kWidth = 400, kHeight = 260;
// The program's name centred in the upper half, the line under it to the right, the web key in
// the corner.
constexpr int kNameTop = 70, kNameWidth = 200, kNameHeight = 28;
constexpr int kInfoLeft = 160, kInfoTop = 110, kInfoWidth = 220, kInfoHeight = 20;
constexpr int kWebKeyInset = 4;
// Serves both as the web key's hint and as the address it opens.
constexpr const char* kWebAddress = "https://sonavox.example/";
constexpr const char* kInformation = "Dabingové studio pro Linux";

// The box's picture: a dark ramp from the studio's colour with a thin light frame.
void PaintPicture(TBitmap& picture) {
  picture.SetSize(kWidth, kHeight);
  TCanvas& canvas = picture.Canvas();
  for (int y = 0; y < kHeight; ++y) {
    // The grey rises from 0x20 at the top toward 0x4F at the bottom, with blue 0x10 above the
    // other two: at y = 130 the grey is 0x20 + 0x30 * 130 / 260 = 0x38.
    int shade = 0x20 + 0x30 * y / kHeight;
    canvas.Brush().SetColor(
        RGB(static_cast<uint8_t>(shade), static_cast<uint8_t>(shade), static_cast<uint8_t>(shade + 0x10)));
    // One strip one pixel high for each row.
    canvas.FillRect({0, y, kWidth, y + 1});
  }
  canvas.Brush().SetColor(DefaultSkin::AboutFrame);
  canvas.FrameRect({0, 0, kWidth, kHeight});
}

}  // namespace

Taboutsv::Taboutsv(TComponent* owner) : TAboutbox(owner) {
  SetName("aboutsv");
  SetBorderStyle(bsNone);
  SetCaption("About Sonavox");
  // Keeps the current position and sets only the size.
  SetBounds(Left(), Top(), kWidth, kHeight);
  PaintPicture(Image1->Picture());
  const TPoint webKey = DefaultSkin::LookSize(DefaultSkin::Look::Button);
  const Placement layout[] = {
      {"Image1", "", alClient, 0, 0, kWidth, kHeight},
      {"lprog", "", alNone, (kWidth - kNameWidth) / 2, kNameTop, kNameWidth, kNameHeight},
      {"lproginf", "", alNone, kInfoLeft, kInfoTop, kInfoWidth, kInfoHeight},
      {"SpeedButton1", "", alNone, kWebKeyInset, kWebKeyInset, webKey.X, webKey.Y},
  };
  PlaceControls(*this, layout);
  lprog->Font().SetSize(16);
  lprog->Font().SetColor(DefaultSkin::AboutTitle);
  lproginf->Font().SetColor(DefaultSkin::AboutText);
  // The key shows no caption; its address appears only as its hint.
  SpeedButton1->SetCaption("");
  SpeedButton1->SetHint(kWebAddress);
  SpeedButton1->SetShowHint(true);
  WebAddress = kWebAddress;
  FormCreate();
}

void Taboutsv::FormCreate() {
  SetStr(1, "Sonavox");
  SetStr(2, kInformation);
}
