#pragma once
#include <string>
#include <vector>

#include "platform/ui/CustomControl.h"

// A line of texts at the bottom of a window. Panels lie left to right, each Width pixels wide
// and the last to the right edge; with SimplePanel set the bar shows SimpleText alone instead.
class TStatusBar : public TCustomControl {
public:
  struct Panel {
    std::string text;
    int width = 50;
    TAlignment alignment = taLeftJustify;
  };

  explicit TStatusBar(TComponent* owner);

  int PanelCount() const { return static_cast<int>(panels_.size()); }
  // Returns the index of the new panel.
  int AddPanel(int width, const std::string& text = {});
  void ClearPanels();
  // Raise ERangeError for a panel that does not exist.
  const std::string& PanelText(int index) const;
  void SetPanelText(int index, const std::string& text);
  int PanelWidth(int index) const;
  void SetPanelWidth(int index, int width);
  void SetPanelAlignment(int index, TAlignment alignment);
  // Where a panel lies in the bar.
  TRect PanelRect(int index) const;

  bool SimplePanel() const { return simplePanel_; }
  void SetSimplePanel(bool simple);
  const std::string& SimpleText() const { return simpleText_; }
  void SetSimpleText(const std::string& text);

protected:
  void Paint() override;

private:
  Panel& At(int index);
  const Panel& At(int index) const;
  void DrawCell(const TRect& rect, const std::string& text, TAlignment alignment);

  std::vector<Panel> panels_;
  bool simplePanel_ = false;
  std::string simpleText_;
};
