/*
 * Feeds key presses from the whole program to one handler ahead of the focused widget. KeyHook, an
 * event filter on the QApplication, turns each widget key press into a virtual-key code and asks
 * TApplicationEvents whether keys may reach the hook now. KeyDown then runs the handler guarded,
 * and its handled flag decides whether Qt delivers the key any further. Forms added as extra key
 * windows leave the list through free notification when they are destroyed.
 */
#include "platform/ui/ApplicationEvents.h"

#include <algorithm>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Keyboard.h"

class KeyHook : public QObject {
public:
  explicit KeyHook(TApplicationEvents& events) : events_(events) { qApp->installEventFilter(this); }
  ~KeyHook() override {
    // qApp is null once the QApplication is gone, and then there is no filter left to remove.
    if (qApp) qApp->removeEventFilter(this);
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The filter sees every event of the program: the type is checked first.
    if (event->type() != QEvent::KeyPress) return false;
    if (!watched->isWidgetType()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const uint16_t code = VirtualKeyFromQt(key->key(), key->modifiers(), key->nativeScanCode());
    // A zero code passes the key on untouched, as does any key that may not reach the hook now;
    // returning true swallows the event.
    if (!code || !events_.KeysReachHook()) return false;
    return events_.KeyDown(code);
  }

private:
  TApplicationEvents& events_;
};

namespace {

bool IsTextField(const QWidget* widget) {
  if (!widget) return false;
  if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
      qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget))
    return true;
  const auto* combo = qobject_cast<const QComboBox*>(widget);
  // A combo box counts only when it is editable, since only then does it take typed text.
  return combo && combo->isEditable();
}

bool OwnedBy(const QWidget* window, const QWidget* owner) {
  // A window is owned when it is the owner or has the owner among its parent widgets; a null
  // active window is owned by nothing.
  for (const QWidget* w = window; w; w = w->parentWidget())
    if (w == owner) return true;
  return false;
}

}  // namespace

TApplicationEvents::TApplicationEvents(TComponent* owner)
    : TComponent(owner), hook_(std::make_unique<KeyHook>(*this)) {}

TApplicationEvents::~TApplicationEvents() = default;

void TApplicationEvents::AddKeyWindow(TForm* form) {
  if (!form) return;
  // FreeNotification makes the form's destruction call Notification, which takes it off the list;
  // a form added twice is listed twice, and removal erases every copy.
  FreeNotification(form);
  otherKeyWindows_.push_back(form);
}

void TApplicationEvents::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove)
    otherKeyWindows_.erase(std::remove(otherKeyWindows_.begin(), otherKeyWindows_.end(), component),
                           otherKeyWindows_.end());
  TComponent::Notification(component, operation);
}

bool TApplicationEvents::KeysReachHook() const {
  // The checks run from cheapest to dearest: no key window or no handler, then a modal dialog,
  // then a focused text field each keep keys from the hook.
  if (!keyWindow_ || !onKeyDown_) return false;
  if (QApplication::activeModalWidget()) return false;
  if (IsTextField(QApplication::focusWidget())) return false;
  const QWidget* active = QApplication::activeWindow();
  if (OwnedBy(active, keyWindow_->Widget())) return true;
  for (const TForm* form : otherKeyWindows_)
    if (OwnedBy(active, form->Widget())) return true;
  return false;
}

// A handler that throws is reported as any widget event's is: the exception must not leave
// the event loop, which would end the program.
bool TApplicationEvents::KeyDown(uint16_t key) {
  bool handled = false;
  // handled stays false unless the handler sets it; if the handler throws after setting it, the
  // value it set still stands.
  if (onKeyDown_) RunGuarded([&] { onKeyDown_(key, handled); });
  return handled;
}
