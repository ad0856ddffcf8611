// The skin loader: a skin file of the magic and any bytes loads into a panel with two skinned
// buttons and their designer, whole, in part, or not at all, and never asks for more than a
// control can hold.
#include <fstream>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "library/MZControl.h"
#include "library/MZDesign.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

namespace {

const std::string kMagic = "\xBE\xDA\x17\x11";

struct Layout {
  TForm* form = new TForm(nullptr);
  TMZPanel* panel = new TMZPanel(form);
  TAlphaButton* play = new TAlphaButton(form);
  TAlphaButton* stop = new TAlphaButton(form);
  TMButtonDesigner* designer = new TMButtonDesigner(form);
  Layout() {
    panel->SetName("Skin");
    panel->SetParent(form);
    panel->SetBounds(0, 0, 200, 100);
    play->SetName("Play");
    stop->SetName("Stop");
    designer->SetName("dPlay");
    for (TAlphaButton* b : {play, stop}) b->SetParent(panel);
    play->SetBounds(10, 5, 32, 32);
    stop->SetBounds(60, 7, 32, 32);
    play->SetDsg(designer);
  }
  ~Layout() { delete form; }
};

// A skin the panel itself saves, without its magic (the harness puts that in front).
std::string SavedSkin(const std::string& path, int left) {
  Layout layout;
  layout.play->SetLeft(left);
  TBitmap glyph(5, 4);
  layout.play->setGlyph(glyph);
  layout.panel->SetSkin(path);
  layout.panel->setskinMode(SKSave);
  std::ifstream file(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return bytes.size() > 4 ? bytes.substr(4) : "";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitGui();
  if (std::getenv("SV_FUZZ_SEEDS")) {
    const std::string path = FileWith("seed.skin", nullptr, 0);
    WriteSeedsIfAsked({{"layout", SavedSkin(path, 11)}, {"moved", SavedSkin(path, 70)}});
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 16)) return 0;
  static Layout* layout = new Layout;
  const std::string bytes = kMagic + std::string(reinterpret_cast<const char*>(data), size);
  const std::string path =
      FileWith("fuzz.skin", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  layout->panel->SetSkin(path);
  layout->panel->setskinMode(SKLoad);
  for (TControl* c : {static_cast<TControl*>(layout->panel), static_cast<TControl*>(layout->play),
                      static_cast<TControl*>(layout->stop)}) {
    FUZZ_CHECK(c->Width() >= 0 && c->Width() <= 16384 && c->Height() >= 0 && c->Height() <= 16384);
  }
  return 0;
}
