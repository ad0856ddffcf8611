/*
 * Puts a Qt line edit inside the control's own widget and hands it text, read-only state, frame
 * and length limit. Qt's textChanged signal calls Change, which fires OnChange, except while the
 * control is loading. Font, enabled-state and bounds changes on the control are copied onto the
 * inner edit, which fills the control.
 */
#include "platform/ui/Edit.h"

#include <QLineEdit>

#include "platform/ui/Application.h"

TEdit::TEdit(TComponent* owner) : TWinControl(owner), edit_(new QLineEdit(Widget())) {
  QObject::connect(edit_, &QLineEdit::textChanged, [this] {
    if (!IsLoading()) RunGuarded([this] { Change(); });
  });
  // Focus given to the control goes on to the line edit.
  Widget()->setFocusProxy(edit_);
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 121, 21);
}

std::string TEdit::Text() const { return edit_->text().toStdString(); }

void TEdit::SetText(const std::string& text) {
  QString value = QString::fromStdString(text);
  // Equal text is not set again, so Qt emits no textChanged and OnChange does not fire.
  if (value != edit_->text()) edit_->setText(value);
}

bool TEdit::ReadOnly() const { return edit_->isReadOnly(); }

void TEdit::SetReadOnly(bool readOnly) { edit_->setReadOnly(readOnly); }

void TEdit::SetBorderStyle(TBorderStyle style) {
  borderStyle_ = style;
  edit_->setFrame(style == bsSingleBorder);
}

void TEdit::SetMaxLength(int length) {
  maxLength_ = std::max(0, length);
  // A MaxLength of 0 reaches Qt as a limit of 32767.
  edit_->setMaxLength(maxLength_ == 0 ? 32767 : maxLength_);
}

void TEdit::SelectAll() { edit_->selectAll(); }

void TEdit::FontChanged() { edit_->setFont(Font().ToQFont()); }

void TEdit::EnabledChanged() {
  TWinControl::EnabledChanged();
  edit_->setEnabled(Enabled());
}

void TEdit::BoundsChanged(const TRect& old) {
  TWinControl::BoundsChanged(old);
  edit_->setGeometry(0, 0, Width(), Height());
}
