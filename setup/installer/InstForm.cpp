/*
 * Builds the installer's borderless splash window in code. Each resize draws the payload picture
 * into an off-screen bitmap, and each paint copies that bitmap to the window. Timer1 fires every
 * 500 ms and counts ticks. On the first tick, an uninstall parameter hides the window and hands
 * control to Form3. On the fourth, the payload is read from the program's own file and the wizard
 * is shown. On the seventh, the timer stops.
 */
#include "setup/installer/InstForm.h"

#include "library/DefaultSkin.h"
#include "library/STOREPROP.h"
#include "platform/core/Paths.h"
#include "platform/core/StringList.h"
#include "platform/ui/Application.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Placement.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/Timer.h"
#include "setup/installer/wizard.h"

TForm2* Form2 = nullptr;

namespace {

constexpr int kWidth = 615, kHeight = 470;
// The hidden caption block, as the stored layout has it.
constexpr Placement kLayout[] = {{"capts", "", alNone, 37, 264, 586, 34}};
// The count stops here so it never overflows; ticks 1, 4 and 7 fall at 0.5 s, 2 s and 3.5 s after
// start.
constexpr int kLastCountedTick = 12222;
constexpr int kUninstallTick = 1, kPayloadTick = 4, kStopTick = 7;

}  // namespace

TForm2::TForm2(TComponent* owner) : TForm(owner), offscreen_(std::make_unique<TBitmap>()) {
  // Without an Application the parameter is empty, which takes the install path.
  FirstParameter = [] { return Application ? Application->ParamStr(1) : std::string(); };
  BeginLoad();
  BuildLayout();
  EndLoad();
}

TForm2::~TForm2() = default;

void TForm2::BuildLayout() {
  SetName("Form2");
  SetCaption("ZOMIND - Ostrel software");
  SetBorderStyle(bsNone);
  SetColor(DefaultSkin::SplashFace);
  SetBounds(0, 0, kWidth, kHeight);
  capts = new TRichEdit(this);
  capts->SetName("capts");
  capts->SetBackgroundColor(DefaultSkin::SplashCaption);
  capts->SetVisible(false);
  PlaceControls(*this, kLayout);
  Timer1 = new TTimer(this);
  Timer1->SetName("Timer1");
  Timer1->SetInterval(500);
  Timer1->SetOnTimer([this](TObject*) { Timer1Timer(); });
  OnPaint = [this](TObject*) { FormPaint(); };
}

void TForm2::BoundsChanged(const TRect& old) {
  TForm::BoundsChanged(old);
  FormResize();
}

void TForm2::FormResize() {
  // Calls that arrive while offscreen_ is null are ignored.
  if (!offscreen_) return;
  offscreen_->SetSize(std::max(1, Width()), std::max(1, Height()));
  offscreen_->Canvas().Brush().SetColor(Color());
  offscreen_->Canvas().FillRect({0, 0, Width(), Height()});
  // The fill comes first so any part the picture leaves uncovered shows the form colour.
  Image1.StretchDrawOn(offscreen_->Canvas(), {0, 0, Width(), Height()});
  Invalidate();
}

void TForm2::FormPaint() { Canvas().Draw(0, 0, *offscreen_); }

void TForm2::Timer1Timer() {
  if (ticks_ < kLastCountedTick) ++ticks_;
  if (ticks_ == kUninstallTick && IsUninstallParameter(FirstParameter())) {
    Hide();
    Timer1->SetEnabled(false);
    // The early return skips the payload ticks, and with the timer off the count stays at 1.
    if (!Form3 || !Form3->StartUninstall()) Close();
    return;
  }
  if (ticks_ == kPayloadTick) {
    // A missing payload returns false without a message, so the wizard is not shown and the window
    // stays.
    if (LoadPayload("", true) && Form3) Form3->Show();
  }
  if (ticks_ == kStopTick) Timer1->SetEnabled(false);
}

bool TForm2::LoadPayload(const std::string& fileName, bool useOwnExecutable) {
  std::string name = useOwnExecutable ? GetExePath() : fileName;
  TPayload::TLoadResult result = payload.LoadPayload(name);
  if (result == TPayload::TLoadResult::missing) return false;
  if (result != TPayload::TLoadResult::loaded) {
    // Either way the wizard has nothing to show: say why and end, rather than wait unseen.
    ShowErrorBox(result == TPayload::TLoadResult::invalid ? "Invalid file type" : payload.readError,
                 Caption());
    Close();
    return false;
  }
  // The picture is loaded before FormResize so the off-screen copy is redrawn with it.
  Image1.LoadFromBytes(payload.picture);
  const TRichTextBlock& captions = payload.texts[sbCaptions];
  if (captions.loaded) {
    capts->SetBackgroundColor(captions.color);
    capts->LoadRtf(captions.rtf);
  }
  // Form3 receives the address of this form's own payload member.
  if (Form3) Form3->SetPayload(&payload);
  FormResize();
  Invalidate();
  TStringList lines;
  // When the captions block was not loaded, capts keeps whatever text it already had.
  lines.SetText(capts->PlainText());
  if (Form3) ApplyCaptionLines(Form3, &lines);
  return true;
}
