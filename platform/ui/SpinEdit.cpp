/*
 * Wraps a QSpinBox that covers the whole control. Value, range, frame and read-only text are read
 * from and written to the spin box, and its valueChanged becomes OnChange.
 */
#include "platform/ui/SpinEdit.h"

#include <QLineEdit>
#include <QSpinBox>

#include "platform/ui/Application.h"

TSpinEdit::TSpinEdit(TComponent* owner) : TWinControl(owner), spin_(new QSpinBox(Widget())) {
  spin_->setRange(0, 100);
  QObject::connect(spin_, &QSpinBox::valueChanged, [this] {
    // Nothing fires while the control is loading, so values set from stored properties do not
    // reach OnChange.
    if (!IsLoading()) RunGuarded([this] { Fire(OnChange, this); });
  });
  // Focus given to the control goes on to the spin box.
  Widget()->setFocusProxy(spin_);
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 121, 22);
}

int TSpinEdit::Value() const { return spin_->value(); }
void TSpinEdit::SetValue(int value) { spin_->setValue(value); }
int TSpinEdit::MinValue() const { return spin_->minimum(); }
void TSpinEdit::SetMinValue(int value) { spin_->setMinimum(value); }
int TSpinEdit::MaxValue() const { return spin_->maximum(); }
void TSpinEdit::SetMaxValue(int value) { spin_->setMaximum(value); }
// The spin box's own line edit (Qt keeps its accessor protected).
static QLineEdit* TextOf(QSpinBox* spin) { return spin->findChild<QLineEdit*>(); }

bool TSpinEdit::EditorEnabled() const { return !TextOf(spin_)->isReadOnly(); }
void TSpinEdit::SetEditorEnabled(bool enabled) { TextOf(spin_)->setReadOnly(!enabled); }
bool TSpinEdit::Ctl3D() const { return spin_->hasFrame(); }
void TSpinEdit::SetCtl3D(bool on) { spin_->setFrame(on); }
// Qt moves the value by one single step and keeps it within the range.
void TSpinEdit::StepBy(bool up) { spin_->stepBy(up ? 1 : -1); }

void TSpinEdit::FontChanged() { spin_->setFont(Font().ToQFont()); }

void TSpinEdit::EnabledChanged() {
  TWinControl::EnabledChanged();
  spin_->setEnabled(Enabled());
}

void TSpinEdit::BoundsChanged(const TRect& old) {
  TWinControl::BoundsChanged(old);
  spin_->setGeometry(0, 0, Width(), Height());
}
