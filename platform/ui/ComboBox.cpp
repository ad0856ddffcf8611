/*
 * Draws a combo box that only chooses from its items, plus a pop-up list box that does the
 * choosing. Each drop-down copies the items, row height, font and index into the list. The list's
 * choice comes back through ChooseByUser, which sets ItemIndex and then fires Change and Click.
 * Keys step the choice without opening the list. Both paint rows through DrawRow, the list by
 * pointing the combo's canvas at its own image for one row at a time.
 */
#include "platform/ui/ComboBox.h"

#include <QWidget>
#include <algorithm>

#include "platform/core/ScopeGuard.h"
#include "platform/ui/Keyboard.h"

namespace {
// Width of the arrow button at the right, inside the two one-pixel bevels.
constexpr int ButtonWidth = 17;
}

// The dropped list: a pop-up window that chooses for its combo box. A press chooses the row
// under it; the pointer and the arrow keys only mark a row; Return chooses the marked row and
// Escape closes without a choice.
class ComboDropDown : public TListBox {
public:
  explicit ComboDropDown(TComboBox* combo) : TListBox(combo), combo_(combo) {
    // A top-level pop-up window, which is why Open places it by screen coordinates.
    Widget()->setWindowFlags(Qt::Popup);
    // Owner-drawn, so that every row goes through DrawItem to the combo's own drawing.
    SetStyle(lbOwnerDrawFixed);
  }

  void Open() {
    // The rows are copied afresh each time, so item edits made while the list is closed show at
    // the next opening.
    Items().Clear();
    for (int i = 0; i < combo_->items_.Count(); ++i)
      Items().Add(combo_->items_[i], combo_->items_.Objects(i));
    SetItemHeight(combo_->itemHeight_);
    SetFont();
    // At least one row even for an empty list, and at most dropDownCount_; for example, 12 items
    // with a count of 8 give 8 rows.
    int rows = std::clamp(Items().Count(), 1, combo_->dropDownCount_);
    // The combo's bottom-left corner in screen coordinates puts the list directly below it, at the
    // same width.
    TPoint below = combo_->ClientToScreen({0, combo_->Height()});
    SetBounds(below.X, below.Y, combo_->Width(), rows * ItemHeight());
    SetItemIndex(combo_->itemIndex_);
    Widget()->show();
    Widget()->setFocus(Qt::PopupFocusReason);
  }
  void Close() { Widget()->hide(); }

protected:
  void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override {
    combo_->DrawListRow(Canvas(), PaintClip(), index, rect, state);
  }
  // Left empty: here only Choose reports a choice, and it reports it to the combo.
  void UserChose() override {}
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
    TListBox::MouseDown(button, shift, x, y);
    // The base press marks the row first, then a left press on a row chooses it; a press off every
    // row only goes to the base.
    if (button == mbLeft && ItemAtPos({x, y}, true) >= 0) Choose(ItemIndex());
  }
  void MouseMove(TShiftState shift, int x, int y) override {
    int index = ItemAtPos({x, y}, true);
    // Hovering only marks a row; nothing is chosen until a press or Return.
    if (index >= 0) SetItemIndex(index);
  }
  void KeyOnRow(uint16_t& key) override {
    if (key == VK_RETURN)
      Choose(ItemIndex());
    else if (key == VK_ESCAPE)
      Close();
  }

private:
  void SetFont() { Font().Assign(combo_->Font()); }
  void Choose(int index) {
    // Closing first means Change and Click handlers run with DroppedDown already false.
    Close();
    combo_->ChooseByUser(index);
  }
  TComboBox* combo_;
};

TComboBox::TComboBox(TComponent* owner) : TCustomControl(owner) {
  // Every edit of items_ passes through RowsChanged, so itemIndex_ is recomputed for each change.
  items_.OnChange = [this](TItemChange change, int index) { RowsChanged(change, index); };
  SetColor(clWindow);
  Font().SetColor(clWindowText);
  // A choice fires OnClick itself; a press and release alone is no click here.
  SetControlStyle(ControlStyle() & ~csClickEvents);
  SetTabStop(true);
  SetBounds(0, 0, 145, 21);
}

TComboBox::~TComboBox() = default;  // the dropped list is owned, and goes with the rest

void TComboBox::Notification(TComponent* component, TOperation operation) {
  // Clears the pointer when the owned list goes away, so DroppedDown and SetDroppedDown stop using
  // it.
  if (operation == opRemove && component == dropDown_) dropDown_ = nullptr;
  TCustomControl::Notification(component, operation);
}

void TComboBox::SetItemIndex(int index) {
  // Any out-of-range index, for example 5 in a 3-item list, becomes -1, meaning no choice.
  if (index < 0 || index >= items_.Count()) index = -1;
  if (index == itemIndex_) return;
  itemIndex_ = index;
  Invalidate();
}

std::string TComboBox::Text() const { return itemIndex_ < 0 ? std::string() : items_[itemIndex_]; }

void TComboBox::SetStyle(TComboBoxStyle style) {
  style_ = style;
  Invalidate();
}

void TComboBox::SetItemHeight(int height) {
  if (height >= 1) itemHeight_ = height;
}

void TComboBox::RowsChanged(TItemChange change, int index) {
  itemIndex_ = FollowRowChange(itemIndex_, change, index);
  Invalidate();
}

bool TComboBox::DroppedDown() const { return dropDown_ && dropDown_->Widget()->isVisible(); }

void TComboBox::SetDroppedDown(bool dropped) {
  // Returns when already in the asked state; so the close below runs only while the list is shown,
  // which needs dropDown_ to exist.
  if (dropped == DroppedDown()) return;
  if (!dropped) {
    dropDown_->Close();
    return;
  }
  // Fires before the list is made or filled, so a handler may still change the items and see them
  // in the list.
  Fire(OnDropDown, this);
  // Made once and then reused; the combo is its owner.
  if (!dropDown_) dropDown_ = new ComboDropDown(this);
  dropDown_->Open();
}

void TComboBox::ChooseByUser(int index) {
  SetItemIndex(index);
  // An index that ends as -1 fires nothing; it may still have cleared an earlier choice silently.
  if (itemIndex_ < 0) return;
  Change();
  Click();
}

void TComboBox::StepByUser(int index) {
  // Stepping onto the current row fires nothing, so Up on row 0 stays at row 0 quietly.
  if (index != itemIndex_) ChooseByUser(index);
}

void TComboBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Takes focus before the base handler; after it, each left press opens or closes the list.
  SetFocus();
  TCustomControl::MouseDown(button, shift, x, y);
  if (button == mbLeft) SetDroppedDown(!DroppedDown());
}

void TComboBox::KeyDown(uint16_t& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  int last = items_.Count() - 1;
  switch (key) {
    // From no choice (-1), Up gives max(0, -2) = 0, the first row. On an empty list, row 0 is out
    // of range, so nothing is chosen.
    case VK_UP: StepByUser(std::max(0, itemIndex_ - 1)); break;
    case VK_DOWN:
      // Alt+Down only opens the list. Plain Down steps, clamped to last; on an empty list last is
      // -1, and stepping to -1 from -1 fires nothing.
      if (shift & ssAlt)
        SetDroppedDown(true);
      else
        StepByUser(std::min(last, itemIndex_ + 1));
      break;
    case VK_HOME: StepByUser(0); break;
    case VK_END: StepByUser(last); break;
    case VK_F1 + 3: SetDroppedDown(!DroppedDown()); break;
    default: break;
  }
}

void TComboBox::Paint() {
  TCanvas& canvas = Canvas();
  TRect r = ClientRect();
  // The two bevels shrink r by 2 on each side: the default 145x21 bounds leave 141x17, of which
  // the right 17 columns become the button.
  Frame3D(canvas, r, clBtnShadow, clBtnHighlight, 1);
  Frame3D(canvas, r, cl3DDkShadow, cl3DLight, 1);
  TRect button{r.Right - ButtonWidth, r.Top, r.Right, r.Bottom};
  DrawButton(button);
  TRect face{r.Left, r.Top, button.Left, r.Bottom};
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(face);
  // With no choice, only the empty face is drawn.
  if (itemIndex_ < 0) return;
  bool focused = Focused();
  canvas.Font().Assign(Font());
  if (focused) {
    canvas.Brush().SetColor(clHighlight);
    canvas.Font().SetColor(clHighlightText);
  }
  // odComboBoxEdit tells OnDrawItem this is the face, not a list row; a focused box draws its
  // choice highlighted.
  TOwnerDrawState state =
      odComboBoxEdit | (focused ? odSelected | odFocused : 0) | (Enabled() ? 0 : odDisabled);
  // The row sits one pixel inside the face.
  DrawRow(itemIndex_, {face.Left + 1, face.Top + 1, face.Right - 1, face.Bottom - 1}, state);
}

void TComboBox::DrawButton(const TRect& rect) {
  TCanvas& canvas = Canvas();
  TRect r = rect;
  Frame3D(canvas, r, clBtnHighlight, cl3DDkShadow, 1);
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(clBtnFace);
  canvas.FillRect(r);
  // The arrow is a downward triangle 6 pixels wide and 3 high around the button's centre, filled
  // and outlined in the same colour.
  int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
  TColor arrow = Enabled() ? clBtnText : clGrayText;
  canvas.Brush().SetColor(arrow);
  canvas.Pen().SetColor(arrow);
  canvas.Pen().SetStyle(psSolid);
  canvas.Polygon({{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}});
}

void TComboBox::DrawRow(int index, const TRect& rect, TOwnerDrawState state) {
  // In the owner-draw style with a handler, the handler paints the whole row. Otherwise the row is
  // filled with the current brush, and the text is drawn 2 pixels in, clipped to the row.
  if (style_ == csOwnerDrawFixed && OnDrawItem) {
    OnDrawItem(this, index, rect, state);
    return;
  }
  TCanvas& canvas = Canvas();
  canvas.FillRect(rect);
  canvas.TextRect(rect, rect.Left + 2, rect.Top, items_[index]);
}

void TComboBox::DrawListRow(TCanvas& listCanvas, const TRect& clip, int index, const TRect& rect,
                            TOwnerDrawState state) {
  TCanvas& canvas = Canvas();
  // Points the combo's own canvas at the list's image, clip, brush, font and repaint callback.
  // DrawRow and any OnDrawItem handler draw on Canvas(), so their output lands in the list.
  canvas.SetImage(listCanvas.Image());
  canvas.SetDeviceClip(clip);
  canvas.OnDrawn = listCanvas.OnDrawn;
  canvas.Brush().SetColor(listCanvas.Brush().Color());
  canvas.Brush().SetStyle(listCanvas.Brush().Style());
  canvas.Font().Assign(listCanvas.Font());
  // The guard puts the canvas back on the combo's back buffer and its ShowDrawn callback when this
  // returns, or when drawing raises.
  const ScopeGuard restore([this, &canvas] {
    canvas.SetImage(BackBuffer());
    canvas.OnDrawn = [this](const TRect& r) { ShowDrawn(r); };
  });
  DrawRow(index, rect, state);
}
