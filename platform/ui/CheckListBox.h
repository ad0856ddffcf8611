#pragma once
#include <vector>

#include "platform/ui/ListBox.h"

// A list box with a check box at the left of every row. A press on a row's box (or Space on
// the chosen row) chooses the row first, so handlers see it as ItemIndex, then toggles its
// check and fires OnClickCheck, then OnClick. Checks move with their rows.
//
// Owner-drawn rows get the area right of the box; the box is drawn before, so a handler may
// widen the rectangle CheckWidth pixels to the left and paint over it.
class TCheckListBox : public TListBox {
public:
  static constexpr int CheckWidth = 16;

  explicit TCheckListBox(TComponent* owner);

  bool Checked(int index) const;
  // Fires nothing, as code setting a check should not look like the user's click.
  void SetChecked(int index, bool checked);

  TNotifyEvent OnClickCheck;

protected:
  int ContentLeft() const override { return CheckWidth; }
  void DrawRowLead(int index, const TRect& row) override;
  void RowPressed(int index, int x) override;
  void KeyOnRow(uint16_t& key) override;
  void RowsChanged(TItemChange change, int index) override;
  virtual void ClickCheck() { Fire(OnClickCheck, this); }

private:
  void ToggleByUser(int index);
  std::vector<bool> checks_;
};
