#pragma once
#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "library/MZControl.h"
#include "library/MZDesign.h"

// A form with one designer and one skinned button on it, and an event log.
inline std::unique_ptr<TBitmap> SolidBitmap(int w, int h, TColor color) {
  auto b = std::make_unique<TBitmap>(w, h);
  b->Canvas().Brush().SetColor(color);
  b->Canvas().FillRect({0, 0, w, h});
  return b;
}

// A mask: white key all round, black core, one grey-128 pixel in the core.
inline std::unique_ptr<TBitmap> CoreMask(int size) {
  auto mask = SolidBitmap(size, size, clWhite);
  mask->Canvas().Brush().SetColor(clBlack);
  mask->Canvas().FillRect({2, 2, size - 2, size - 2});
  mask->Canvas().SetPixels(3, 3, RGB(128, 128, 128));
  return mask;
}

inline TColor BufferPixel(TWinControl& window, int x, int y) {
  return FromQColor(QColor(window.BackBuffer()->pixel(x, y)));
}

// A button that counts its paints.
class CountingButton : public TAlphaButton {
public:
  using TAlphaButton::TAlphaButton;
  int paints = 0;

protected:
  void Paint() override {
    ++paints;
    TAlphaButton::Paint();
  }
};

class SkinTest : public testing::Test {
protected:
  void SetUp() override {
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 200, 120);
    form->SetColor(background);
    designer = new TMButtonDesigner(form);
    button = new CountingButton(form);
    button->SetParent(form);
    button->SetDsg(designer);
    button->SetLeft(10);
    button->SetTop(10);
    button->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("down"); };
    button->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("up"); };
    button->OnClick = [this](TObject*) { log.push_back("click"); };
  }
  void TearDown() override { delete form; }

  TColor background = RGB(40, 80, 120);
  TForm* form;
  TMButtonDesigner* designer;
  CountingButton* button;
  std::vector<std::string> log;
};
