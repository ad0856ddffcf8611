/*
 * Builds the about box's controls in code, wires their events, and drives its self-showing course
 * from a one-second timer. FormShow centres the box on the main form, resets the tick count and
 * starts the timer. Each tick counts up, shows the box from the second tick on, and closes it
 * after the fifteenth. A click on the picture stops the timer and closes at once; the web button
 * opens WebAddress only when IsWebAddress accepts it.
 */
#include "studio/forms/about.h"

#include "library/DefaultSkin.h"
#include "library/MZControl.h"
#include "library/MZDesign.h"
#include "library/links.h"
#include "platform/core/AsciiCase.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Timer.h"

bool IsWebAddress(const std::string& address) {
  for (std::string_view scheme : {"http://", "https://"})
    if (address.size() > scheme.size() &&
        SameTextAscii(std::string_view(address).substr(0, scheme.size()), scheme))
      return true;
  return false;
}

namespace {

// Auto-size is off so that placement alone sets the label's size, and transparency lets the
// picture show through.
TLabel* AddCentredLabel(TAboutbox* box, const std::string& name) {
  auto* label = new TLabel(box);
  label->SetName(name);
  label->SetAutoSize(false);
  label->SetAlignment(taCenter);
  label->SetTransparent(true);
  return label;
}

}  // namespace

TAboutbox::TAboutbox(TComponent* owner) : TForm(owner) {
  SetName("Aboutbox");
  SetFormStyle(fsStayOnTop);
  SetBorderStyle(bsToolWindow);
  OnShow = [this](TObject* sender) { FormShow(sender); };

  Image1 = new TImage(this);
  Image1->SetName("Image1");
  Image1->SetCursor(crHandPoint);
  Image1->OnClick = [this](TObject* sender) { Image1Click(sender); };

  lprog = AddCentredLabel(this, "lprog");
  lprog->Font().SetStyle(fsBold);
  lproginf = AddCentredLabel(this, "lproginf");

  auto* look = new TMButtonDesigner(this);
  DefaultSkin::ApplyLook(*look, DefaultSkin::Look::Button);
  SpeedButton1 = new TAlphaButton(this);
  SpeedButton1->SetName("SpeedButton1");
  SpeedButton1->SetDsg(look);
  SpeedButton1->OnClick = [this](TObject* sender) { SpeedButton1Click(sender); };

  Timer1 = new TTimer(this);
  Timer1->SetName("Timer1");
  Timer1->SetInterval(1000);
  Timer1->SetOnTimer([this](TObject* sender) { Timer1Timer(sender); });
}

void TAboutbox::SetStr(int index, const std::string& text) {
  if (index == 1)
    lprog->SetCaption(text);
  else if (index == 2)
    lproginf->SetCaption(text);
}

void TAboutbox::Image1Click(TObject* Sender) {
  Timer1->SetEnabled(false);
  Close();
}

void TAboutbox::FormShow(TObject* Sender) {
  CentreOnMainForm();
  ticks_ = 0;
  Timer1->SetEnabled(true);
}

void TAboutbox::Timer1Timer(TObject* Sender) {
  ++ticks_;
  // Showing a shown box changes nothing, so the count goes on; only hidden -> shown resets it.
  if (ticks_ > 1) Show();
  // The 16th tick closes the box; the timer is stopped first so a hidden box does not tick again
  // until FormShow restarts it.
  if (ticks_ > 15) {
    Timer1->SetEnabled(false);
    Close();
  }
}

void TAboutbox::SpeedButton1Click(TObject* Sender) {
  if (IsWebAddress(WebAddress)) OpenURL(nullptr, WebAddress, true);
}

void TAboutbox::CentreOnMainForm() {
  TForm* main = Application ? Application->MainForm() : nullptr;
  // With no main form, or with this box as the main form, the box stays where it is.
  if (!main || main == this) return;
  // Integer halves of the size differences: a 400-wide box over a 1000-wide main form at left 100
  // lands at 100 + 600 / 2 = 400.
  SetBounds(main->Left() + (main->Width() - Width()) / 2, main->Top() + (main->Height() - Height()) / 2,
            Width(), Height());
}
