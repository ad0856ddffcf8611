/*
 * Maps TForm onto Qt windows. Without a menu, the form's own widget is the top-level window.
 * Setting a menu wraps that widget once in a FormFrame that holds a QMenuBar above it, and from
 * then on Window() returns the frame. Flags, size limits, opacity, title and state go to whichever
 * widget is the window. The frame's resize, move and close events return to the form. Close and
 * ShowModal share modalLoop_ and modalResult_, and a nested QEventLoop runs until a result is set
 * or the form closes.
 */
#include "platform/ui/Form.h"

#include <algorithm>

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "platform/ui/Application.h"
#include "platform/ui/MainMenu.h"
#include "platform/ui/ScreenPlace.h"

// The window of a form with a main menu: the bar on top, the form's own widget below it.
class FormFrame : public QWidget {
public:
  explicit FormFrame(TForm* form) : form_(form) {}

protected:
  void resizeEvent(QResizeEvent*) override {
    // The height here includes the bar; FrameResized takes it off again.
    RunGuarded([&] { form_->FrameResized(pos().x(), pos().y(), width(), height()); });
  }
  void moveEvent(QMoveEvent*) override {
    // A move changes only the position; the form keeps its own width and height.
    RunGuarded([&] { form_->FollowWindow(Bounds(pos().x(), pos().y(), form_->Width(), form_->Height())); });
  }
  void closeEvent(QCloseEvent* e) override {
    bool close = true;
    // TForm's CloseQuery runs Close and answers false, so the platform's close is ignored and
    // Close alone hides or frees the form.
    RunGuarded([&] { close = form_->FrameClosing(); });
    if (close)
      e->accept();
    else
      e->ignore();
  }

private:
  TForm* form_;
};

TForm::TForm(TComponent* owner) : TCustomControl(owner) {
  SetVisible(false);
  // The form still has no parent here, so it gets top-level window flags.
  ApplyWindowFlags();
}

TForm::~TForm() {
  if (!frame_) return;
  // The form's widget goes with the control itself, not with the frame.
  if (Widget()->parentWidget() == frame_) Widget()->setParent(nullptr);
  delete frame_;
}

// If the form's widget has since moved to another parent, the frame no longer counts as the
// window.
QWidget* TForm::Window() const { return frame_ && Widget()->parentWidget() == frame_ ? frame_ : Widget(); }

void TForm::SetMenu(TMainMenu* menu) {
  if (menu == menu_) return;
  menu_ = menu;
  if (menu_) {
    // Lets Notification forget the menu when the menu is destroyed.
    menu_->FreeNotification(this);
    MakeFrame();
  }
  RebuildMenu();
}

void TForm::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component == menu_) {
    menu_ = nullptr;
    RebuildMenu();
  }
  TCustomControl::Notification(component, operation);
}

void TForm::MakeFrame() {
  // A frame is made once, and only for a form whose widget has no parent.
  if (frame_ || Widget()->parentWidget()) return;
  // Visibility is read before setParent, because reparenting hides the widget.
  bool shown = Widget()->isVisible();
  frame_ = new FormFrame(this);
  bar_ = new QMenuBar(frame_);
  frame_->setWindowTitle(QString::fromStdString(Caption()));
  Widget()->setParent(frame_);
  Widget()->show();
  // The flags go again, now onto the frame.
  ApplyWindowFlags();
  PlaceWidget();
  if (shown) frame_->show();
}

void TForm::RebuildMenu() {
  if (!bar_) return;
  bar_->clear();
  // The drop-downs of the old entries go too; one may be closing right now.
  for (QMenu* old : bar_->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) old->deleteLater();
  if (menu_) menu_->BuildBar(*bar_);
  // With no menu the bar is hidden and BarHeight is 0.
  bar_->setVisible(menu_ != nullptr);
  PlaceWidget();
}

int TForm::BarHeight() const { return bar_ && menu_ ? bar_->sizeHint().height() : 0; }

void TForm::PlaceWidget() {
  if (Window() != frame_) {
    TCustomControl::PlaceWidget();
    return;
  }
  PlaceInFrame();
  frame_->move(Left(), Top());
  // For example, a client Height of 300 with a 24-pixel bar makes the frame 324 high.
  frame_->resize(Width(), Height() + BarHeight());
}

void TForm::PlaceInFrame() {
  const int bar = BarHeight();
  bar_->setGeometry(0, 0, Width(), bar);
  Widget()->setGeometry(0, bar, Width(), Height());
}

void TForm::CenterOnDesktop() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect free = screen->availableGeometry();
  // For a free area 1920 wide starting at 0, a Width of 800 gives a left edge of 560.
  SetBounds(free.left() + (free.width() - Width()) / 2, free.top() + (free.height() - Height()) / 2, Width(),
            Height());
  KeepOnScreen();
}

// The frame counts with the window system's border and title once the window has had them;
// before, with the menu bar alone.
void TForm::KeepOnScreen() {
  QWidget* window = Window();
  const QPoint middle(Left() + Width() / 2, Top() + Height() / 2);
  QScreen* screen = QGuiApplication::screenAt(middle);
  if (!screen) screen = window->screen();
  if (!screen) return;
  const QRect free = screen->availableGeometry();
  // The size of the decorations is zero until the window system has framed the window.
  const QSize border = window->frameGeometry().size() - window->geometry().size();
  const int extraWidth = border.width(), extraHeight = border.height() + BarHeight();
  const TRect kept = KeepInside(Bounds(Left(), Top(), Width() + extraWidth, Height() + extraHeight),
                                Bounds(free.x(), free.y(), free.width(), free.height()));
  SetBounds(kept.Left, kept.Top, kept.Width() - extraWidth, kept.Height() - extraHeight);
}

void TForm::FrameResized(int left, int top, int width, int height) {
  // Subtracting the bar gives the client height the form keeps.
  FollowWindow(Bounds(left, top, width, height - BarHeight()));
  PlaceInFrame();
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  if (style == borderStyle_) return;
  borderStyle_ = style;
  ApplyWindowFlags();
}

void TForm::SetFormStyle(TFormStyle style) {
  if (style == formStyle_) return;
  formStyle_ = style;
  ApplyWindowFlags();
}

void TForm::SetAlphaBlendValue(int alpha) {
  alphaBlendValue_ = std::clamp(alpha, 0, 255);
  Window()->setWindowOpacity(alphaBlendValue_ / 255.0);
}

void TForm::ApplyWindowFlags() {
  QWidget* w = Window();
  if (w->parentWidget()) return;
  // A dialog or tool style replaces the flags instead of adding to them.
  Qt::WindowFlags flags = Qt::Window;
  switch (borderStyle_) {
    case bsNone: flags |= Qt::FramelessWindowHint; break;
    case bsDialog: flags = Qt::Dialog; break;
    case bsToolWindow:
    case bsSizeToolWin: flags = Qt::Tool; break;
    default: break;
  }
  if (formStyle_ == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
  bool shown = w->isVisible();
  // setWindowFlags hides a shown window, so it is shown again below.
  w->setWindowFlags(flags);
  // Fixed styles lock the window to the client size plus the bar; the others are limited only by
  // MinHeight.
  bool fixed = borderStyle_ == bsSingle || borderStyle_ == bsDialog || borderStyle_ == bsToolWindow;
  if (fixed)
    w->setFixedSize(Width(), Height() + BarHeight());
  else
    w->setMinimumSize(0, minHeight_ ? minHeight_ + BarHeight() : 0),
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (shown) ShowInState(w);
}

void TForm::ShowInState(QWidget* window) {
  if (windowState_ == wsMaximized) {
    window->showMaximized();
    return;
  }
  KeepOnScreen();
  window->show();
}

void TForm::SetWindowState(TWindowState state) {
  if (state == windowState_) return;
  windowState_ = state;
  QWidget* w = Window();
  // A hidden or child window only records the state; ShowInState applies it on the next show.
  if (w->parentWidget() || !w->isVisible()) return;
  if (state == wsMaximized)
    w->showMaximized();
  else
    w->showNormal();
}

void TForm::SetMinHeight(int height) {
  minHeight_ = height;
  QWidget* w = Window();
  // A height of 0 clears the minimum.
  if (!w->parentWidget()) w->setMinimumHeight(height ? height + BarHeight() : 0);
}

void TForm::VisibleChanged() {
  QWidget* w = Window();
  if (w->parentWidget()) {
    TCustomControl::VisibleChanged();
    return;
  }
  if (Visible()) {
    // RebuildMenu ends in PlaceWidget, so both paths place the form before it is shown.
    if (w == frame_)
      RebuildMenu();
    else
      PlaceWidget();
    if (borderStyle_ == bsSingle || borderStyle_ == bsDialog || borderStyle_ == bsToolWindow)
      w->setFixedSize(Width(), Height() + BarHeight());
    ShowInState(w);
    Fire(OnShow, this);
  } else {
    w->hide();
    Fire(OnHide, this);
  }
}

void TForm::CaptionChanged() { Window()->setWindowTitle(QString::fromStdString(Caption())); }

void TForm::Close() {
  bool canClose = true;
  Fire(OnCloseQuery, this, canClose);
  // OnCloseQuery may set canClose to false to stop the close.
  if (!canClose) return;
  TCloseAction action = caHide;
  Fire(OnClose, this, action);
  if (action == caNone) return;
  // A modal form only ends its loop; ShowModal hides it and answers mrCancel unless a result was
  // set.
  if (modalLoop_) {
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
    modalLoop_->quit();
    return;
  }
  // Closing the main form ends the program whatever action OnClose chose, unless that action is
  // caNone.
  if (Application && Application->MainForm() == this) {
    Hide();
    Application->Terminate();
    return;
  }
  if (action == caMinimize)
    Window()->showMinimized();
  else
    Hide();
  // A form freeing itself on close goes once its own events are through.
  if (action == caFree) QTimer::singleShot(0, Widget(), [this] { delete this; });
}

bool TForm::CloseQuery() {
  Close();
  return false;  // The form hides (or goes) by itself; Qt's own close stays out of it.
}

void TForm::SetModalResult(TModalResult result) {
  modalResult_ = result;
  // Setting mrNone leaves the modal loop running.
  if (modalLoop_ && result != mrNone) modalLoop_->quit();
}

TModalResult TForm::ShowModal() {
  if (modalLoop_) throw EComponentError("form " + Name() + " is modal already");
  QEventLoop loop;
  modalLoop_ = &loop;
  modalResult_ = mrNone;
  Window()->setWindowModality(Qt::ApplicationModal);
  Show();
  // If a handler set a result during Show, the loop is skipped.
  if (modalResult_ == mrNone) loop.exec();
  modalLoop_ = nullptr;
  Hide();
  Window()->setWindowModality(Qt::NonModal);
  return modalResult_;
}
