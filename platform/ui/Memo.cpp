/*
 * Shows a list of strings in a read-only QPlainTextEdit that fills the control. The lines_ list
 * holds the content, and the editor's text is rebuilt from it on SetLines and Clear.
 */
#include "platform/ui/Memo.h"

#include <QPlainTextEdit>

TMemo::TMemo(TComponent* owner) : TWinControl(owner), edit_(new QPlainTextEdit(Widget())) {
  edit_->setReadOnly(true);
  SetBounds(0, 0, 185, 89);
}

void TMemo::SetLines(const TStringList& lines) {
  // The stored copy is what Lines() returns; Show then replaces the editor's whole text.
  lines_ = lines;
  Show();
}

void TMemo::Add(const std::string& line) {
  lines_.Add(line);
  // Appends to the editor directly instead of rebuilding all text, so lines_ and the editor stay
  // in step.
  edit_->appendPlainText(QString::fromStdString(line));
}

void TMemo::Clear() {
  lines_.Clear();
  Show();
}

void TMemo::Show() {
  QString text;
  // Joins with a newline between lines and none at the end, e.g. {"a","b"} gives "a\nb"; an empty
  // list gives empty text.
  for (int i = 0; i < lines_.Count(); ++i) text += (i ? "\n" : "") + QString::fromStdString(lines_[i]);
  edit_->setPlainText(text);
}

void TMemo::FontChanged() { edit_->setFont(Font().ToQFont()); }

void TMemo::BoundsChanged(const TRect& old) {
  TWinControl::BoundsChanged(old);
  // The editor always covers the control's whole client area at its origin.
  edit_->setGeometry(0, 0, Width(), Height());
}
