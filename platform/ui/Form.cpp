#include "platform/ui/Form.h"

#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include "platform/ui/Application.h"

TForm::TForm(TComponent* owner) : TCustomControl(owner) {
  SetVisible(false);
  ApplyWindowFlags();
}

TForm::~TForm() = default;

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

void TForm::ApplyWindowFlags() {
  QWidget* w = Widget();
  if (w->parentWidget()) return;
  Qt::WindowFlags flags = Qt::Window;
  switch (borderStyle_) {
    case bsNone: flags |= Qt::FramelessWindowHint; break;
    case bsDialog: flags = Qt::Dialog; break;
    case bsToolWindow: case bsSizeToolWin: flags = Qt::Tool; break;
    default: break;
  }
  if (formStyle_ == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
  bool shown = w->isVisible();
  w->setWindowFlags(flags);
  bool fixed = borderStyle_ == bsSingle || borderStyle_ == bsDialog || borderStyle_ == bsToolWindow;
  if (fixed) w->setFixedSize(Width(), Height());
  else w->setMinimumSize(0, 0), w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (shown) w->show();
}

void TForm::VisibleChanged() {
  QWidget* w = Widget();
  if (w->parentWidget()) {
    TCustomControl::VisibleChanged();
    return;
  }
  if (Visible()) {
    w->setGeometry(Left(), Top(), Width(), Height());
    if (borderStyle_ == bsSingle || borderStyle_ == bsDialog || borderStyle_ == bsToolWindow)
      w->setFixedSize(Width(), Height());
    w->show();
    Fire(OnShow, this);
  } else {
    w->hide();
    Fire(OnHide, this);
  }
}

void TForm::CaptionChanged() { Widget()->setWindowTitle(QString::fromStdString(Caption())); }

void TForm::Close() {
  bool canClose = true;
  Fire(OnCloseQuery, this, canClose);
  if (!canClose) return;
  TCloseAction action = caHide;
  Fire(OnClose, this, action);
  if (action == caNone) return;
  if (modalLoop_) {
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
    modalLoop_->quit();
    return;
  }
  if (Application && Application->MainForm() == this) {
    Hide();
    Application->Terminate();
    return;
  }
  if (action == caMinimize) Widget()->showMinimized();
  else Hide();
  // A form freeing itself on close goes once its own events are through.
  if (action == caFree) QTimer::singleShot(0, Widget(), [this] { delete this; });
}

bool TForm::CloseQuery() {
  Close();
  return false;  // The form hides (or goes) by itself; Qt's own close stays out of it.
}

void TForm::SetModalResult(TModalResult result) {
  modalResult_ = result;
  if (modalLoop_ && result != mrNone) modalLoop_->quit();
}

TModalResult TForm::ShowModal() {
  if (modalLoop_) throw EComponentError("form " + Name() + " is modal already");
  QEventLoop loop;
  modalLoop_ = &loop;
  modalResult_ = mrNone;
  Widget()->setWindowModality(Qt::ApplicationModal);
  Show();
  if (modalResult_ == mrNone) loop.exec();
  modalLoop_ = nullptr;
  Hide();
  Widget()->setWindowModality(Qt::NonModal);
  return modalResult_;
}
