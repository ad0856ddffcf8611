/*
 * Panels are kept in a vector in display order, and every indexed access goes through At, which
 * raises ERangeError for a bad index. PanelRect places a panel by summing the widths before it.
 * Paint draws each panel's rect, or the whole bar for the simple text, as a sunken cell.
 */
#include "platform/ui/StatusBar.h"

#include "platform/core/Exception.h"

TStatusBar::TStatusBar(TComponent* owner) : TCustomControl(owner) {
  SetBounds(0, 0, 200, 19);
  SetAlign(alBottom);
}

TStatusBar::Panel& TStatusBar::At(int index) {
  // One bounds check serves both versions.
  return const_cast<Panel&>(static_cast<const TStatusBar*>(this)->At(index));
}

const TStatusBar::Panel& TStatusBar::At(int index) const {
  if (index < 0 || index >= PanelCount())
    throw ERangeError("status panel " + std::to_string(index) + " out of bounds (" +
                      std::to_string(PanelCount()) + " panels)");
  return panels_[static_cast<size_t>(index)];
}

int TStatusBar::AddPanel(int width, const std::string& text) {
  panels_.push_back({text, width, taLeftJustify});
  Invalidate();
  return PanelCount() - 1;
}

void TStatusBar::ClearPanels() {
  panels_.clear();
  Invalidate();
}

const std::string& TStatusBar::PanelText(int index) const { return At(index).text; }

void TStatusBar::SetPanelText(int index, const std::string& text) {
  if (At(index).text == text) return;
  At(index).text = text;
  // Only that panel is repainted, and none while the simple text covers the bar.
  if (!simplePanel_) InvalidateRect(PanelRect(index));
}

int TStatusBar::PanelWidth(int index) const { return At(index).width; }

void TStatusBar::SetPanelWidth(int index, int width) {
  At(index).width = std::max(0, width);
  Invalidate();
}

void TStatusBar::SetPanelAlignment(int index, TAlignment alignment) {
  At(index).alignment = alignment;
  Invalidate();
}

TRect TStatusBar::PanelRect(int index) const {
  // Called for its bounds check alone.
  At(index);
  int left = 0;
  for (int i = 0; i < index; ++i) left += panels_[static_cast<size_t>(i)].width;
  // With widths 50, 80 and 60 in a bar 200 wide, the third panel runs from 130 to 200; in a bar
  // 100 wide it is empty, from 130 to 130.
  int right =
      index == PanelCount() - 1 ? std::max(left, Width()) : left + panels_[static_cast<size_t>(index)].width;
  return {left, 0, right, Height()};
}

void TStatusBar::SetSimplePanel(bool simple) {
  simplePanel_ = simple;
  Invalidate();
}

void TStatusBar::SetSimpleText(const std::string& text) {
  if (text == simpleText_) return;
  simpleText_ = text;
  if (simplePanel_) Invalidate();
}

void TStatusBar::Paint() {
  if (simplePanel_) {
    DrawCell(ClientRect(), simpleText_, taLeftJustify);
    return;
  }
  for (int i = 0; i < PanelCount(); ++i)
    DrawCell(PanelRect(i), panels_[static_cast<size_t>(i)].text, panels_[static_cast<size_t>(i)].alignment);
}

void TStatusBar::DrawCell(const TRect& rect, const std::string& text, TAlignment alignment) {
  TCanvas& canvas = Canvas();
  // Two pixels are left above and to the right, so neighbouring cells stand apart.
  TRect r{rect.Left, rect.Top + 2, rect.Right - 2, rect.Bottom};
  Frame3D(canvas, r, clBtnShadow, clBtnHighlight, 1);
  canvas.Font().Assign(Font());
  canvas.Brush().SetStyle(bsClear);
  int width = canvas.TextWidth(text);
  // Left- and right-justified text keeps 2 pixels from the frame.
  int x = alignment == taRightJustify ? r.Right - 2 - width
          : alignment == taCenter     ? (r.Left + r.Right - width) / 2
                                      : r.Left + 2;
  canvas.TextRect(r, x, r.Top + (r.Height() - canvas.TextHeight(text)) / 2, text);
  canvas.Brush().SetStyle(bsSolid);
}
