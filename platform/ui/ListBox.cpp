/*
 * Draws the rows of a TItemStrings itself and scrolls them with a Qt scroll bar, shown only when
 * needed, whose value mirrors topIndex_. Row changes reach RowsChanged, which moves the chosen row
 * and refits the bar. User presses and keys go through ChooseByUser and UserChose, while
 * SetItemIndex only moves the choice. Subclasses hook in through ContentLeft, DrawRowLead,
 * RowPressed and KeyOnRow.
 */
#include "platform/ui/ListBox.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"

namespace {
// The list's window hands wheel turns to its bar, which scrolls the rows.
class WheelToBar : public QObject {
public:
  WheelToBar(QObject* parent, QScrollBar* bar) : QObject(parent), bar_(bar) {}
  // Returning true stops the list's window from handling the wheel itself after the bar has.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Wheel) return false;
    QApplication::sendEvent(bar_, event);
    return true;
  }

private:
  QScrollBar* bar_;
};
}  // namespace

TListBox::TListBox(TComponent* owner)
    : TCustomControl(owner), scrollBar_(new QScrollBar(Qt::Vertical, Widget())) {
  items_.OnChange = [this](TItemChange change, int index) { RowsChanged(change, index); };
  scrollBar_->hide();
  scrollBar_->setSingleStep(1);
  QObject::connect(scrollBar_, &QScrollBar::valueChanged,
                   [this](int value) { RunGuarded([&] { SetTopIndex(value); }); });
  Widget()->installEventFilter(new WheelToBar(Widget(), scrollBar_));
  SetColor(clWindow);
  Font().SetColor(clWindowText);
  // A choice fires OnClick itself; a press and release alone is no click here.
  SetControlStyle(ControlStyle() & ~csClickEvents);
  SetTabStop(true);
  SetBounds(0, 0, 121, 97);
}

void TListBox::SetItemIndex(int index) {
  // Out-of-range values, Count() included, become -1.
  if (index < 0 || index >= items_.Count()) index = -1;
  if (index == itemIndex_) return;
  itemIndex_ = index;
  ScrollIntoView(index);
  Invalidate();
}

void TListBox::SetItemHeight(int height) {
  if (height < 1 || height == itemHeight_) return;
  itemHeight_ = height;
  UpdateScrollBar();
  Invalidate();
}

void TListBox::SetStyle(TListBoxStyle style) {
  style_ = style;
  Invalidate();
}

// At least one row, so page steps stay positive; a height of 97 with rows 16 high gives 6.
int TListBox::VisibleRows() const { return std::max(1, Height() / itemHeight_); }

int TListBox::RowsWidth() const {
  return scrollBar_->isVisibleTo(Widget()) ? std::max(0, Width() - scrollBar_->sizeHint().width()) : Width();
}

void TListBox::SetTopIndex(int index) {
  // 10 rows with 6 visible allow tops 0 to 4, so the last page is full.
  index = std::clamp(index, 0, std::max(0, items_.Count() - VisibleRows()));
  if (index == topIndex_) return;
  topIndex_ = index;
  scrollBar_->setValue(index);
  Invalidate();
}

void TListBox::ScrollIntoView(int index) {
  if (index < 0) return;
  // With top 4 and 6 visible, row 12 makes 7 the top, showing it as the last visible row.
  if (index < topIndex_)
    SetTopIndex(index);
  else if (index >= topIndex_ + VisibleRows())
    SetTopIndex(index - VisibleRows() + 1);
}

void TListBox::UpdateScrollBar() {
  // Loaded calls this once the stored bounds and rows are in.
  if (IsLoading()) return;
  int hidden = std::max(0, items_.Count() - VisibleRows());
  scrollBar_->setRange(0, hidden);
  scrollBar_->setPageStep(VisibleRows());
  int width = scrollBar_->sizeHint().width();
  scrollBar_->setGeometry(Width() - width, 0, width, Height());
  scrollBar_->setVisible(hidden > 0);
  // Reclamps the top to the new count and size.
  SetTopIndex(topIndex_);
}

void TListBox::Resize() {
  UpdateScrollBar();
  TCustomControl::Resize();
}

void TListBox::Loaded() {
  TCustomControl::Loaded();
  UpdateScrollBar();
}

void TListBox::RowsChanged(TItemChange change, int index) {
  itemIndex_ = FollowRowChange(itemIndex_, change, index);
  // A clear starts again from the first row, before the bar is refitted.
  if (change == icCleared) topIndex_ = 0;
  UpdateScrollBar();
  Invalidate();
}

int TListBox::ItemAtPos(TPoint point, bool existing) const {
  if (point.X < 0 || point.X >= Width() || point.Y < 0) return -1;
  // Top 3 with rows 16 high: y = 40 gives row 5.
  int index = topIndex_ + point.Y / itemHeight_;
  if (index < items_.Count()) return index;
  return existing ? -1 : items_.Count();
}

TRect TListBox::ItemRect(int index) const {
  int top = (index - topIndex_) * itemHeight_;
  return {0, top, RowsWidth(), top + itemHeight_};
}

void TListBox::Paint() {
  TRect clip = PaintClip();
  // The + 1 takes in a partly shown row at the bottom.
  int last = std::min(items_.Count(), topIndex_ + Height() / itemHeight_ + 1);
  for (int i = topIndex_; i < last; ++i) {
    TRect row = ItemRect(i);
    if (row.Intersect(clip).IsEmpty()) continue;
    DrawRowLead(i, row);
    TOwnerDrawState state = 0;
    if (i == itemIndex_) state |= odSelected | (Focused() ? odFocused : 0);
    if (!Enabled()) state |= odDisabled;
    TCanvas& canvas = Canvas();
    canvas.Font().Assign(Font());
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(state & odSelected ? clHighlight : Color());
    if (state & odSelected) canvas.Font().SetColor(clHighlightText);
    // The item's rect starts at ContentLeft, leaving the lead area to DrawRowLead.
    DrawItem(i, {ContentLeft(), row.Top, row.Right, row.Bottom}, state);
  }
}

void TListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  if (style_ == lbOwnerDrawFixed && OnDrawItem)
    OnDrawItem(this, index, rect, state);
  else
    DrawItemText(index, rect);
}

void TListBox::DrawItemText(int index, const TRect& rect) {
  TCanvas& canvas = Canvas();
  canvas.FillRect(rect);
  canvas.TextRect(rect, rect.Left + 2, rect.Top, items_[index]);
}

void TListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (TabStop()) SetFocus();
  TCustomControl::MouseDown(button, shift, x, y);
  // Only a left single press chooses; the second press of a double click does not.
  if (button != mbLeft || (shift & ssDouble)) return;
  int index = ItemAtPos({x, y}, true);
  if (index < 0) return;
  SetItemIndex(index);
  RowPressed(index, x);
  UserChose();
}

void TListBox::ChooseByUser(int index) {
  if (index < 0 || index >= items_.Count()) return;
  SetItemIndex(index);
  UserChose();
}

void TListBox::KeyDown(uint16_t& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  if (key == 0 || items_.Count() == 0) return;
  // One row less than a page, so the previous last row stays in view.
  int page = std::max(1, VisibleRows() - 1);
  int target;
  switch (key) {
    // With no choice (-1), Up and Down both choose row 0.
    case VK_UP: target = std::max(0, itemIndex_ - 1); break;
    case VK_DOWN: target = std::min(items_.Count() - 1, itemIndex_ + 1); break;
    case VK_HOME: target = 0; break;
    case VK_END: target = items_.Count() - 1; break;
    case VK_PRIOR: target = std::max(0, itemIndex_ - page); break;
    case VK_NEXT: target = std::min(items_.Count() - 1, itemIndex_ + page); break;
    default: KeyOnRow(key); return;
  }
  // No click when the key leaves the choice where it is, as Up on row 0.
  if (target != itemIndex_) ChooseByUser(target);
}
