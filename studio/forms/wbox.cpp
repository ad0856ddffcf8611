/*
 * Runs a borderless, stay-on-top, translucent countdown box: a pie gauge with the remaining
 * seconds drawn over it, driven by a 50 ms timer. waitbox primes remaining and ticks, centres the
 * box on the main window and runs it modal. mmtTimer then fills the pie one twentieth per step
 * and, on each whole second, lowers the count and plays the tick, closing with mrOk after the last
 * one. Cancel stops the timer and closes the box with mrCancel.
 */
#include "studio/forms/wbox.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "audio/pack/PlaySoundFile.h"
#include "library/DefaultSkin.h"
#include "platform/core/Paths.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Timer.h"

Twtbox* wtbox = nullptr;

namespace {
constexpr int kSize = 148;
constexpr int kStepsPerSecond = 20;
constexpr int kAlpha = 188;
// The count fills the middle of the pie.
constexpr int kCountHeight = 110;
// Label1's top is (148 - 110) / 2 = 19, so the count sits centred over the pie.
constexpr Placement kLayout[] = {
    {"gg", "", alClient, 0, 0, kSize, kSize},
    {"Label1", "", alNone, 0, (kSize - kCountHeight) / 2, kSize, kCountHeight},
};
}  // namespace

TPieGauge::TPieGauge(TComponent* owner) : TGraphicControl(owner) {}

void TPieGauge::SetMaxValue(int value) {
  // Kept at least 1 so the division in Paint never meets zero.
  maxValue_ = std::max(value, 1);
  Repaint();
}

void TPieGauge::SetProgress(int value) {
  // Out-of-range values are pinned: 25 with a maximum of 20 shows as 20, and -3 shows as 0.
  progress_ = std::clamp(value, 0, maxValue_);
  Repaint();
}

void TPieGauge::Paint() {
  TCanvas& canvas = Canvas();
  const double cx = Width() / 2.0, cy = Height() / 2.0;
  // The radius is one pixel short of the half size so the rim stays inside the control: for 148
  // square the centre is 74 and the radius 73.
  const double radius = std::min(cx, cy) - 1;
  canvas.Pen().SetColor(DefaultSkin::CountdownRim);
  canvas.Brush().SetColor(Color());
  std::vector<TPoint> circle;
  std::vector<TPoint> pie{Point(int(cx), int(cy))};
  constexpr int kSegments = 72;
  // Integer division rounds down: progress 1 of 20 fills 72 * 1 / 20 = 3 segments, and 20 of 20
  // fills all 72.
  const int filled = kSegments * progress_ / maxValue_;
  for (int i = 0; i <= kSegments; ++i) {
    const double angle = 2 * std::numbers::pi * i / kSegments;
    // Sine for x and minus cosine for y start at twelve o'clock and turn clockwise, because screen
    // y grows downward.
    const TPoint at = Point(int(std::lround(cx + radius * std::sin(angle))),
                            int(std::lround(cy - radius * std::cos(angle))));
    circle.push_back(at);
    if (i <= filled) pie.push_back(at);
  }
  canvas.Polygon(circle);
  // With nothing filled only the ring is painted.
  if (filled == 0) return;
  canvas.Brush().SetColor(DefaultSkin::CountdownPie);
  canvas.Polygon(pie);
}

Twtbox::Twtbox(TComponent* owner) : TForm(owner) {
  SetName("wtbox");
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
  SetBounds(0, 0, kSize, kSize);
  SetAlphaBlendValue(kAlpha);
  SetColor(DefaultSkin::CountdownFace);
  gg = new TPieGauge(this);
  gg->SetName("gg");
  gg->SetColor(DefaultSkin::CountdownGround);
  gg->SetMaxValue(kStepsPerSecond);
  Label1 = new TLabel(this);
  Label1->SetName("Label1");
  Label1->SetAutoSize(false);
  Label1->SetAlignment(taCenter);
  Label1->SetTransparent(true);
  Label1->Font().SetHeight(-96);
  Label1->Font().SetStyle(fsBold);
  Label1->Font().SetColor(DefaultSkin::CountdownText);
  Label1->SetCaption("3");
  PlaceControls(*this, kLayout);
  mmt = new TTimer(this);
  mmt->SetName("mmt");
  // 50 ms is 1000 / kStepsPerSecond, so twenty steps make one second.
  mmt->SetInterval(50);
  mmt->SetEnabled(false);
  mmt->SetOnTimer([this](TObject* sender) { mmtTimer(sender); });
  PlayTick = [](const std::string& fileName) { PlaySoundFile(fileName, true); };
}

std::string Twtbox::TickFile() const { return ExtractFilePath(GetExePath()) + "tick.wav"; }

// Trace for waitbox(3): remaining starts at 4 and ticks at 20. The first step pushes ticks to 21,
// so remaining drops to 3, the caption shows "3", the tick plays and the pie shows 1/20. Steps 1
// to 19 fill the pie to 20/20, and step 20 starts "2". When remaining reaches 0 the last tick
// plays and the box closes, which makes four ticks for three seconds.
void Twtbox::mmtTimer(TObject*) {
  ++ticks;
  if (ticks < kStepsPerSecond) {
    gg->SetProgress(ticks + 1);
    return;
  }
  --remaining;
  ticks = 0;
  if (remaining > 0) {
    Label1->SetCaption(std::to_string(remaining));
    if (PlayTick) PlayTick(TickFile());
    gg->SetProgress(1);
    return;
  }
  if (PlayTick) PlayTick(TickFile());
  SetModalResult(mrOk);
}

void Twtbox::Cancel() {
  mmt->SetEnabled(false);
  // The modal result is set only while the box shows, so a Cancel on a hidden box just stops the
  // timer.
  if (Visible()) SetModalResult(mrCancel);
}

bool waitbox(int seconds) {
  // Nothing is shown for a non-positive count or while the box does not exist yet.
  if (seconds <= 0 || !wtbox) return true;
  wtbox->remaining = seconds + 1;
  // With ticks already at kStepsPerSecond, the first timer step begins a new second at once.
  wtbox->ticks = kStepsPerSecond;
  if (TForm* main = Application ? Application->MainForm() : nullptr) {
    wtbox->SetLeft(main->Left() + (main->Width() - wtbox->Width()) / 2);
    wtbox->SetTop(main->Top() + (main->Height() - wtbox->Height()) / 2);
  }
  wtbox->mmt->SetEnabled(true);
  wtbox->ShowModal();
  // The timer goes off as soon as ShowModal returns, so it does not keep counting behind a hidden
  // box.
  wtbox->mmt->SetEnabled(false);
  return true;
}
