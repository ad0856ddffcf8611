// Building a form of 100 skinned buttons on a skinned panel and 60 designers, in the order a
// stored window builds: every designer gets its pictures, colours and filters, then every
// button its bounds, caption and designer. Once in the loading state, where the form paints once at the
// end, and once without, where every designer write refreshes the form's controls. Both end
// with one full paint, so they finish in the same visible state.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "library/DefaultSkin.h"
#include "library/MZDesign.h"
#include "platform/ui/Form.h"

namespace {

constexpr int kButtons = 100, kDesigners = 60;

// The pictures a stored window would carry; made once, outside the measurement.
struct Pictures {
  TMButtonDesigner source{nullptr};
  std::unique_ptr<TBitmap> panel = DefaultSkin::PanelPicture(800, 600);
  Pictures() { DefaultSkin::ApplyLook(source, DefaultSkin::Look::Button); }
};

const Pictures& SharedPictures() {
  static Pictures pictures;
  return pictures;
}

void SetUpDesigner(TMZDesigner& d, const Pictures& p, int i) {
  d.SetBitmap(DesignerBitmap::AlphaMask, p.source.AlphaMask());
  d.SetBitmap(DesignerBitmap::Image, p.source.Image());
  d.SetBitmap(DesignerBitmap::ImageDn, p.source.ImageDn());
  d.SetBitmap(DesignerBitmap::ImageUp, p.source.ImageUp());
  for (DesignerColor index :
       {DesignerColor::Text, DesignerColor::TextUp, DesignerColor::TextDown, DesignerColor::TextDisabled})
    d.setColor(index, RGB(200, 200, i));
  d.setInt(DesignerInt::TextX, 0);
  d.setInt(DesignerInt::TextY, 0);
  d.SetAlignment(taCenter);
  d.SetAppFlt(FltBkg | FltCaption | FltImage);
  d.FilterDown().setInt(FilterInt::Alpha, 255);
  d.FilterDown().setInt(FilterInt::OffsetY, 1);
  d.FilterDown().setBool(FilterBool::Enabled, true);
  d.FilterDis().setInt(FilterInt::Alpha, 170);
}

void BuildForm(bool loading) {
  const Pictures& p = SharedPictures();
  auto form = std::make_unique<TForm>(nullptr);
  if (loading) form->BeginLoad();
  form->SetBounds(0, 0, 800, 600);
  auto* panel = new TMZPanel(form.get());
  panel->SetParent(form.get());
  panel->SetBounds(0, 0, 800, 600);
  panel->Setbmp(*p.panel);
  // A stored window lists its designers first, so they are filled before any button exists.
  std::vector<TMZDesigner*> designers;
  for (int i = 0; i < kDesigners; ++i) {
    designers.push_back(new TMButtonDesigner(form.get()));
    SetUpDesigner(*designers.back(), p, i);
  }
  for (int i = 0; i < kButtons; ++i) {
    auto* b = new TAlphaButton(form.get());
    b->SetParent(panel);
    b->SetBounds(10 + 78 * (i % 10), 10 + 30 * (i / 10), 76, 24);
    b->SetCaption("Key " + std::to_string(i));
    b->SetDsg(designers[i % kDesigners]);
  }
  if (loading) form->EndLoad();
  form->Repaint();
}

void BM_BuildForm(benchmark::State& state) {
  const bool loading = state.range(0) != 0;
  SharedPictures();
  for (auto _ : state) BuildForm(loading);
  state.SetLabel(loading ? "loading state" : "no loading state");
  state.counters["forms/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BuildForm)->ArgName("loading")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
