#pragma once
#include "platform/ui/Form.h"
#include "platform/ui/WinControl.h"

class QPushButton;

// A push button of the desktop, drawn by Qt. A click (mouse, or Space while focused) runs
// Click: OnClick, and a ModalResult other than mrNone is handed to the button's form.
class TButton : public TWinControl {
public:
  explicit TButton(TComponent* owner);

  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result) { modalResult_ = result; }
  void Click() override;

protected:
  void CaptionChanged() override;
  void FontChanged() override;
  void BoundsChanged(const TRect& old) override;

private:
  QPushButton* button_;
  TModalResult modalResult_ = mrNone;
};
