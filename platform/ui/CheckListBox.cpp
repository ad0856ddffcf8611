/*
 * Keeps one bool per row in checks_, in step with the rows through RowsChanged. Each row's lead
 * area gets a box, and a tick when checked. A press in that area, or Space on the chosen row,
 * toggles the check and then calls ClickCheck.
 */
#include "platform/ui/CheckListBox.h"

#include "platform/core/Exception.h"
#include "platform/ui/Keyboard.h"

TCheckListBox::TCheckListBox(TComponent* owner) : TListBox(owner) {}

bool TCheckListBox::Checked(int index) const {
  Items()[index];  // raises for a row that does not exist
  return checks_[static_cast<size_t>(index)];
}

void TCheckListBox::SetChecked(int index, bool checked) {
  Items()[index];
  // Returns early when nothing changes, so only a real flip repaints the row.
  if (checks_[static_cast<size_t>(index)] == checked) return;
  checks_[static_cast<size_t>(index)] = checked;
  InvalidateRect(ItemRect(index));
}

void TCheckListBox::RowsChanged(TItemChange change, int index) {
  switch (change) {
    // Each change is applied at the same index as the rows, so deleting row 0 moves row 2's check
    // to index 1 with its row.
    case icInserted: checks_.insert(checks_.begin() + index, false); break;
    case icDeleted: checks_.erase(checks_.begin() + index); break;
    case icCleared: checks_.clear(); break;
    case icChanged: break;
  }
  TListBox::RowsChanged(change, index);
}

void TCheckListBox::DrawRowLead(int index, const TRect& row) {
  TCanvas& canvas = Canvas();
  TRect lead{row.Left, row.Top, row.Left + CheckWidth, row.Bottom};
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(lead);
  // The 13-pixel box is centred in the 16-pixel lead. (16-13)/2 gives left = row.Left + 1, and a
  // 17-pixel row gives top = row.Top + 2.
  int size = 13, left = lead.Left + (CheckWidth - size) / 2, top = lead.Top + (lead.Height() - size) / 2;
  TRect box{left, top, left + size, top + size};
  canvas.Brush().SetColor(Enabled() ? clWindow : clBtnFace);
  canvas.FillRect(box);
  canvas.Brush().SetColor(clBtnShadow);
  canvas.FrameRect(box);
  if (!checks_[static_cast<size_t>(index)]) return;
  canvas.Pen().SetColor(Enabled() ? clWindowText : clGrayText);
  canvas.Pen().SetStyle(psSolid);
  // A tick two pixels thick.
  for (int dy = 0; dy < 2; ++dy) {
    // Box-relative, each pass draws a short stroke from (3,5) down to (5,7), then a long one up to
    // (10,2). LineTo leaves out each end point, and the next stroke starts from it.
    canvas.MoveTo(left + 3, top + 5 + dy);
    canvas.LineTo(left + 5, top + 7 + dy);
    canvas.LineTo(left + 10, top + 2 + dy);
  }
}

void TCheckListBox::ToggleByUser(int index) {
  SetChecked(index, !Checked(index));
  ClickCheck();
}

void TCheckListBox::RowPressed(int index, int x) {
  // Only presses within the first CheckWidth pixels toggle; a press on the text changes no check.
  if (x < CheckWidth) ToggleByUser(index);
}

void TCheckListBox::KeyOnRow(uint16_t& key) {
  if (key != VK_SPACE || ItemIndex() < 0) return;
  ToggleByUser(ItemIndex());
  // Space gets OnClickCheck through ToggleByUser and then Click; a press in the box gets no Click
  // from this class.
  Click();
}
