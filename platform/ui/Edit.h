#pragma once
#include <string>

#include "platform/ui/WinControl.h"

class QLineEdit;

enum TBorderStyle { bsNoBorder, bsSingleBorder };

// A line of text the user may edit. OnChange follows every change of Text, by the user or by
// code (not while loading).
class TEdit : public TWinControl {
public:
  explicit TEdit(TComponent* owner);

  std::string Text() const;
  void SetText(const std::string& text);
  bool ReadOnly() const;
  void SetReadOnly(bool readOnly);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle style);
  // 0 is no limit.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int length);
  void SelectAll();

  TNotifyEvent OnChange;

protected:
  void FontChanged() override;
  void EnabledChanged() override;
  void BoundsChanged(const TRect& old) override;
  virtual void Change() { Fire(OnChange, this); }

private:
  QLineEdit* edit_;
  TBorderStyle borderStyle_ = bsSingleBorder;
  int maxLength_ = 0;
};
