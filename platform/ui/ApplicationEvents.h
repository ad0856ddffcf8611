#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Component.h"

class TForm;
class KeyHook;

// The program's key hook: key-down events reach OnKeyDown before the focused control does,
// as virtual-key codes (numpad keys keep their own codes, punctuation is taken by its US-layout
// position). A handler that sets handled takes the key from the control. Keys reach the hook
// only while the window given to SetKeyWindow (or a window it owns, or one added with
// AddKeyWindow) is active, no modal dialog runs and the focused control is not a text field, so
// typing into a field is never taken. A handler that throws is reported as a widget event's.
class TApplicationEvents : public TComponent {
public:
  using KeyDownEvent = std::function<void(uint16_t key, bool& handled)>;

  explicit TApplicationEvents(TComponent* owner);
  ~TApplicationEvents() override;

  void SetKeyWindow(TForm* form) { keyWindow_ = form; }
  // A window that is the key window's without being owned by it (one that floats free).
  void AddKeyWindow(TForm* form);
  void SetOnKeyDown(KeyDownEvent handler) { onKeyDown_ = std::move(handler); }

  // Whether a key pressed now would reach the hook.
  bool KeysReachHook() const;
  // A key-down as the hook sees it; true when the handler took it.
  bool KeyDown(uint16_t key);

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  std::unique_ptr<KeyHook> hook_;
  TForm* keyWindow_ = nullptr;
  std::vector<TForm*> otherKeyWindows_;
  KeyDownEvent onKeyDown_;
};
