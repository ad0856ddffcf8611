/*
 * Scrolls by moving the children: hpos_ and vpos_ are the offsets, and two Qt scroll bars on the
 * box's widget show them. UpdateScrollRange measures the visible children, picks the bars and sets
 * their ranges; ScrollTo shifts every unaligned child by the change of offset and sets the bars to
 * match. RangeWatcher filters the view and each child added to it, and calls UpdateScrollRange as
 * children change. The updating_ flag keeps the child moves made by scrolling itself from counting
 * as new content.
 */
#include "platform/ui/ScrollBox.h"

#include <QApplication>
#include <QChildEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>

#include "platform/core/ScopeGuard.h"
#include "platform/ui/Application.h"

namespace {
// Keeps the range up to date as the view's windowed children come, go, move and resize, and
// turns the wheel into vertical scrolling.
class RangeWatcher : public QObject {
public:
  RangeWatcher(QWidget* view, TScrollBox* box, QScrollBar* vbar)
      : QObject(view), view_(view), box_(box), vbar_(vbar) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::ChildAdded:
        // A child added to the view gets this filter too, so its later moves, resizes, shows and
        // hides reach Update.
        if (watched == view_) static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
        Update();
        break;
      case QEvent::ChildRemoved:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
        if (watched != view_) Update();
        break;
      case QEvent::Wheel:
        if (watched == view_) {
          // The vertical bar scrolls and emits valueChanged, which scrolls the box; returning true
          // keeps the view from handling the wheel as well.
          QApplication::sendEvent(vbar_, event);
          return true;
        }
        break;
      default: break;
    }
    return false;
  }

private:
  void Update() {
    RunGuarded([this] { box_->UpdateScrollRange(); });
  }
  QWidget* view_;
  TScrollBox* box_;
  QScrollBar* vbar_;
};
}  // namespace

TScrollBox::TScrollBox(TComponent* owner)
    : TCustomControl(owner),
      hbar_(new QScrollBar(Qt::Horizontal, Widget())),
      vbar_(new QScrollBar(Qt::Vertical, Widget())) {
  for (QScrollBar* bar : {hbar_, vbar_}) {
    bar->hide();
    bar->setSingleStep(8);
  }
  // The bars also emit this when ScrollTo sets them; that call comes back with the position
  // already held and ends at ScrollTo's no-change check.
  QObject::connect(hbar_, &QScrollBar::valueChanged,
                   [this](int v) { RunGuarded([&] { SetHorzPosition(v); }); });
  QObject::connect(vbar_, &QScrollBar::valueChanged,
                   [this](int v) { RunGuarded([&] { SetVertPosition(v); }); });
  watcher_ = new RangeWatcher(Widget(), this, vbar_);
  Widget()->installEventFilter(watcher_);
  SetBounds(0, 0, 185, 41);
}

int TScrollBox::ViewWidth() const {
  return std::max(0, Width() - (vbar_->isVisibleTo(Widget()) ? vbar_->sizeHint().width() : 0));
}

int TScrollBox::ViewHeight() const {
  return std::max(0, Height() - (hbar_->isVisibleTo(Widget()) ? hbar_->sizeHint().height() : 0));
}

void TScrollBox::UpdateScrollRange() {
  // Loaded recomputes once loading is done. While updating_ is set, the events this call causes,
  // and ScrollTo's child moves, do not re-enter.
  if (IsLoading() || updating_) return;
  const ScopedValue busy(updating_, true);
  // The children's extent as if nothing were scrolled.
  int contentWidth = 0, contentHeight = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible()) continue;
    // Adding the offset undoes the scroll: with hpos_ 40, a child at Left -10 and 100 wide reaches
    // 130.
    contentWidth = std::max(contentWidth, c->Left() + c->Width() + hpos_);
    contentHeight = std::max(contentHeight, c->Top() + c->Height() + vpos_);
  }
  int barWidth = vbar_->sizeHint().width(), barHeight = hbar_->sizeHint().height();
  // One bar takes room from the other's view, which may call for the other as well.
  bool horz = contentWidth > Width(), vert = contentHeight > Height();
  // Say the bars are 16 thick, the box is 185 by 41 and the content is 180 by 60. Then vert is
  // true, which leaves 169 across, so horz becomes true as well.
  horz = horz || (vert && contentWidth > Width() - barWidth);
  vert = vert || (horz && contentHeight > Height() - barHeight);
  int viewWidth = std::max(0, Width() - (vert ? barWidth : 0));
  int viewHeight = std::max(0, Height() - (horz ? barHeight : 0));
  hbar_->setGeometry(0, Height() - barHeight, viewWidth, barHeight);
  vbar_->setGeometry(Width() - barWidth, 0, barWidth, viewHeight);
  // The range is the overflow and a page is the view: content 180 wide in a view 169 wide gives 0
  // .. 11.
  hbar_->setRange(0, std::max(0, contentWidth - viewWidth));
  vbar_->setRange(0, std::max(0, contentHeight - viewHeight));
  hbar_->setPageStep(std::max(1, viewWidth));
  vbar_->setPageStep(std::max(1, viewHeight));
  hbar_->setVisible(horz);
  vbar_->setVisible(vert);
  hbar_->raise();
  vbar_->raise();
  ScrollTo(std::min(hpos_, hbar_->maximum()), std::min(vpos_, vbar_->maximum()));
}

void TScrollBox::SetHorzPosition(int position) { ScrollTo(std::clamp(position, 0, hbar_->maximum()), vpos_); }

void TScrollBox::SetVertPosition(int position) { ScrollTo(hpos_, std::clamp(position, 0, vbar_->maximum())); }

void TScrollBox::ScrollTo(int hpos, int vpos) {
  // Offsets grow as the content moves left and up: going from hpos_ 0 to 10 moves each child 10 to
  // the left. Aligned children stay where their alignment puts them.
  int dx = hpos_ - hpos, dy = vpos_ - vpos;
  if (dx == 0 && dy == 0) return;
  hpos_ = hpos, vpos_ = vpos;
  bool wasUpdating = updating_;
  updating_ = true;  // the children's moves are the scroll itself, not new content
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->Align() == alNone) c->SetBounds(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
  }
  updating_ = wasUpdating;
  hbar_->setValue(hpos_);
  vbar_->setValue(vpos_);
  Invalidate();
}

void TScrollBox::ScrollInView(TControl* control) {
  if (!control || control->Parent() != this) return;
  int h = hpos_, v = vpos_;
  // The right edge is brought into view first; if that pushes the left edge out, the left edge
  // wins. With a view 169 wide and hpos_ 0, a child at 150 and 50 wide gives h 31; a child at 20
  // and 300 wide gives 151, then 20.
  if (control->Left() + control->Width() > ViewWidth()) h += control->Left() + control->Width() - ViewWidth();
  if (control->Left() - (h - hpos_) < 0) h = hpos_ + control->Left();
  if (control->Top() + control->Height() > ViewHeight())
    v += control->Top() + control->Height() - ViewHeight();
  if (control->Top() - (v - vpos_) < 0) v = vpos_ + control->Top();
  ScrollTo(std::clamp(h, 0, hbar_->maximum()), std::clamp(v, 0, vbar_->maximum()));
}

// The widget goes later, with the windowed control, and its children's last events must not
// reach this part of the object once it is gone.
TScrollBox::~TScrollBox() { delete watcher_; }

void TScrollBox::Resize() {
  // The bars are fitted to the new size before the base class's Resize runs.
  UpdateScrollRange();
  TCustomControl::Resize();
}

void TScrollBox::Loaded() {
  TCustomControl::Loaded();
  UpdateScrollRange();
}
