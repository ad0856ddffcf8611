// One paint of a 1920 x 200 shaded panel with edge bands, shading ramps and a picture strip,
// from its settings to the window's back buffer; with the tint step off and on.
#include <benchmark/benchmark.h>

#include "library/Infilter.h"
#include "platform/ui/Form.h"

namespace {

void BM_ShadedPanelPaint(benchmark::State& state) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 1920, 200);
  auto* panel = new TInFilter(&form);
  panel->SetParent(&form);
  panel->SetBounds(0, 0, 1920, 200);
  panel->SetColor(RGB(90, 100, 120));
  panel->SetBorder(true);
  panel->SetTag(1);
  panel->SetShading(2);
  panel->SetGradientH(40);
  panel->SetGradientV(20);
  panel->setInt(ShadeInt::Colorize, static_cast<int>(state.range(0)));
  TBitmap left(60, 200), middle(40, 200), right(60, 200);
  panel->LoadGlyph(ShadePicture::Glyph, &left);
  panel->LoadGlyph(ShadePicture::Glyph1, &middle);
  panel->LoadGlyph(ShadePicture::Glyph2, &right);
  for (auto _ : state) panel->Repaint();
}
BENCHMARK(BM_ShadedPanelPaint)->ArgName("colorize")->Arg(0)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace
