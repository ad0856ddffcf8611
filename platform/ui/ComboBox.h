#pragma once
#include "platform/ui/CustomControl.h"
#include "platform/ui/ItemStrings.h"
#include "platform/ui/ListBox.h"

class ComboDropDown;

// csOwnerDrawFixed: the face and the list rows are drawn by OnDrawItem, when assigned.
enum TComboBoxStyle { csDropDownList, csOwnerDrawFixed };

// A choice of one row from a list that drops down below the face. There is no typing: the
// face shows the chosen row.
//
// The user's choice fires OnChange, then OnClick: a press on a row of the dropped list always,
// even on the row shown (choosing it again applies it again), an arrow, Home or End key on the
// face only when it moves ItemIndex. Code that sets ItemIndex fires nothing. ItemIndex follows
// the rows as in a list box: an index outside them chooses none, and deleting the chosen row
// or clearing the list leaves none chosen.
//
// OnDrawItem draws on the combo box's Canvas both for the face (State has odComboBoxEdit) and
// for the rows of the dropped list, during which Canvas draws on the list.
class TComboBox : public TCustomControl {
public:
  explicit TComboBox(TComponent* owner);
  ~TComboBox() override;

  TItemStrings& Items() { return items_; }
  const TItemStrings& Items() const { return items_; }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  // The chosen row's text, empty when none.
  std::string Text() const;
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle style);
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int height);
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int count) { dropDownCount_ = std::max(1, count); }
  bool Sorted() const { return items_.Sorted(); }
  void SetSorted(bool sorted) { items_.SetSorted(sorted); }

  bool DroppedDown() const;
  void SetDroppedDown(bool dropped);

  TNotifyEvent OnChange;
  TNotifyEvent OnDropDown;
  TDrawItemEvent OnDrawItem;

protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  virtual void Change() { Fire(OnChange, this); }
  void Notification(TComponent* component, TOperation operation) override;

private:
  friend class ComboDropDown;
  void RowsChanged(TItemChange change, int index);
  void ChooseByUser(int index);
  // A key's move: a choice only when it leaves the row shown.
  void StepByUser(int index);
  // Draws a row on the canvas of the dropped list, lending it to this control's Canvas.
  void DrawListRow(TCanvas& listCanvas, const TRect& clip, int index, const TRect& rect,
                   TOwnerDrawState state);
  void DrawRow(int index, const TRect& rect, TOwnerDrawState state);
  void DrawButton(const TRect& rect);

  TItemStrings items_;
  int itemIndex_ = -1;
  int itemHeight_ = 16;
  int dropDownCount_ = 8;
  TComboBoxStyle style_ = csDropDownList;
  ComboDropDown* dropDown_ = nullptr;
};
