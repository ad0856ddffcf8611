#include "studio/forms/uaboutSV.h"

#include "library/MZDesign.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

Taboutsv* aboutsv = nullptr;

namespace {

constexpr int kWidth = 400, kHeight = 260;
constexpr const char* kWebAddress = "https://sonavox.example/";
constexpr const char* kInformation = "Dabingové studio pro Linux";

// The box's picture: a dark ramp from the studio's colour with a thin light frame.
void PaintPicture(TBitmap& picture) {
  picture.SetSize(kWidth, kHeight);
  TCanvas& canvas = picture.Canvas();
  for (int y = 0; y < kHeight; ++y) {
    int shade = 0x20 + 0x30 * y / kHeight;
    canvas.Brush().SetColor(
        RGB(static_cast<uint8_t>(shade), static_cast<uint8_t>(shade), static_cast<uint8_t>(shade + 0x10)));
    canvas.FillRect({0, y, kWidth, y + 1});
  }
  canvas.Brush().SetColor(RGB(0x90, 0x90, 0xA0));
  canvas.FrameRect({0, 0, kWidth, kHeight});
}

}  // namespace

Taboutsv::Taboutsv(TComponent* owner) : TAboutbox(owner) {
  SetName("aboutsv");
  SetBorderStyle(bsNone);
  SetCaption("About Sonavox");
  SetBounds(Left(), Top(), kWidth, kHeight);
  PaintPicture(Image1->Picture());
  lprog->SetBounds(100, 70, 200, 28);
  lprog->Font().SetSize(16);
  lprog->Font().SetColor(clWhite);
  lproginf->SetBounds(160, 110, 220, 20);
  lproginf->Font().SetColor(RGB(0xD0, 0xD0, 0xD0));
  SpeedButton1->SetBounds(4, 4, 24, 24);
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
