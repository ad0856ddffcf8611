#pragma once
#include <functional>

#include "platform/ui/CustomControl.h"
#include "platform/ui/ItemStrings.h"

class QScrollBar;

// lbOwnerDrawFixed rows are drawn by OnDrawItem (when assigned), all ItemHeight high.
enum TListBoxStyle { lbStandard, lbOwnerDrawFixed };

using TOwnerDrawState = uint32_t;
// odComboBoxEdit: the row is drawn in a combo box's face, not in its list.
constexpr TOwnerDrawState odSelected = 1, odDisabled = 2, odFocused = 4, odComboBoxEdit = 8;

// Rect is the row's area in the control's client coordinates; draw on the control's Canvas,
// whose brush and font are set for the row's state (highlighted when selected).
using TDrawItemEvent = std::function<void(TObject* Sender, int Index, TRect Rect, TOwnerDrawState State)>;

// A list of rows, one of which may be chosen (ItemIndex, -1 for none). The control draws the
// rows itself on its Canvas and scrolls them with a vertical bar at the right that shows when
// the rows do not fit.
//
// A press on a row (or an arrow, Home, End, Page key) chooses it and fires OnClick; code that
// sets ItemIndex fires nothing. The chosen row moves with inserts and deletes before it and is
// lost when it is deleted itself.
class TListBox : public TCustomControl {
public:
  explicit TListBox(TComponent* owner);

  TItemStrings& Items() { return items_; }
  const TItemStrings& Items() const { return items_; }
  int ItemIndex() const { return itemIndex_; }
  // An index outside the rows chooses none.
  void SetItemIndex(int index);
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int height);
  TListBoxStyle Style() const { return style_; }
  void SetStyle(TListBoxStyle style);
  bool Sorted() const { return items_.Sorted(); }
  void SetSorted(bool sorted) { items_.SetSorted(sorted); }
  // The first row shown; kept so that the last page is full.
  int TopIndex() const { return topIndex_; }
  void SetTopIndex(int index);

  // The row under a client point; -1 below the last row unless existing is false, which gives
  // Count() there.
  int ItemAtPos(TPoint point, bool existing) const;
  // The row's whole area, check box included.
  TRect ItemRect(int index) const;

  TDrawItemEvent OnDrawItem;

protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void Resize() override;
  void Loaded() override;

  // Left of the text part of a row; a check list keeps its boxes before it.
  virtual int ContentLeft() const { return 0; }
  // Draws what lies left of ContentLeft.
  virtual void DrawRowLead(int index, const TRect& row) {}
  // A press on a row, after it was chosen and before OnClick; x in client coordinates.
  virtual void RowPressed(int index, int x) {}
  virtual void KeyOnRow(uint16_t& key) {}
  // The rows changed; the base moves ItemIndex with them.
  virtual void RowsChanged(TItemChange change, int index);
  // OnDrawItem for owner-drawn rows, else the row's text.
  virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state);
  void DrawItemText(int index, const TRect& rect);
  // Chooses a row as the user did: ItemIndex, then the reactions to a choice.
  void ChooseByUser(int index);
  virtual void UserChose() { Click(); }
  int VisibleRows() const;
  int RowsWidth() const;

private:
  void UpdateScrollBar();
  void ScrollIntoView(int index);

  TItemStrings items_;
  int itemIndex_ = -1;
  int itemHeight_ = 16;
  int topIndex_ = 0;
  TListBoxStyle style_ = lbStandard;
  QScrollBar* scrollBar_;
};
