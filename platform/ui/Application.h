#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Component.h"

class QTimer;
class TControl;
class TForm;

// Message box buttons, icons and answers, combined as the programs combine them.
constexpr uint32_t MB_OK = 0x00, MB_OKCANCEL = 0x01, MB_ABORTRETRYIGNORE = 0x02, MB_YESNOCANCEL = 0x03,
                   MB_YESNO = 0x04, MB_RETRYCANCEL = 0x05, MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20,
                   MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;

// Shows a message box and answers the button chosen. Replaceable, so tests can capture it.
using TMessageBoxHook =
    std::function<int(const std::string& text, const std::string& caption, uint32_t flags)>;
// Shows a tool-tip with text at the mouse pointer, or hides the one shown when text is empty.
// Replaceable, so tests can capture it.
using TToolTipHook = std::function<void(const std::string& text)>;
using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& error)>;

// The program: its forms in creation order, the event loop, the command line and the hint of
// the control under the mouse. Exactly one exists while the program runs (the global
// Application); it needs a QApplication made before it.
class TApplication : public TComponent {
public:
  TApplication();
  ~TApplication() override;

  // Creates a form owned by the application and sets ref before the form's layout runs, so
  // handlers that reach for the form's global find it. The first form is the main form.
  template <typename Form>
  void CreateForm(Form*& ref) {
    ref = new Form(this);
    FormCreated(ref);
  }
  TForm* MainForm() const { return mainForm_; }

  // Shows the main form and runs the event loop until Terminate or the main form closes.
  void Run();
  void ProcessMessages();
  void Terminate();
  bool Terminated() const { return terminated_; }

  // ParamStr(0) is the program as started; 1..ParamCount the arguments.
  int ParamCount() const;
  std::string ParamStr(int index) const;

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title) { title_ = title; }

  // The long part of the hint (after '|') of the control under the mouse, or of its nearest
  // parent with a hint; OnHint runs when it changes.
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  // The mouse came to another control: the long hint goes to Hint at once, the short one to a
  // tool-tip after HintPause (see ToolTipFor).
  void HintControlChanged(TControl* control);
  TNotifyEvent OnHint;

  // Tool-tips: the switch for the whole program, the delay in ms before one shows.
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool showHint);
  int HintPause() const { return hintPause_; }
  void SetHintPause(int ms) { hintPause_ = ms; }
  // The tool-tip text for the control under the mouse: the nearest control, from it up its
  // parents, whose ShowHint is on gives its hint (or its nearest parent's) before the '|'.
  // Empty when nothing would show.
  std::string ToolTipFor(const TControl* control) const;
  // Shows the waiting tool-tip now, as the end of HintPause does.
  void ActivateHint();
  // Hides the tool-tip and forgets the one waiting (the mouse left or pressed).
  void CancelHint();
  TToolTipHook ToolTipHook;

  // A modal message box through MessageBoxHook; flags are buttons | icon.
  int MessageBox(const std::string& text, const std::string& caption, uint32_t flags = MB_OK);

  // Every exception that reaches the event loop ends here: OnException when assigned, else
  // ShowException. The program carries on.
  void HandleException(const std::exception& error);
  void ShowException(const std::exception& error);
  TExceptionEvent OnException;
  TMessageBoxHook MessageBoxHook;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  void FormCreated(TForm* form);
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  std::string title_;
  std::string hint_;
  bool showHint_ = true;
  int hintPause_ = 500;
  std::string waitingToolTip_;
  bool toolTipShown_ = false;
  QTimer* hintTimer_;
};

extern TApplication* Application;

// An error box with one OK button, through the application's MessageBoxHook; nothing without an
// application (a tool or a test that runs none).
void ShowErrorBox(const std::string& text, const std::string& caption);

// Runs code called from Qt's event loop: any exception goes to the application's handler and
// no further.
void RunGuarded(const std::function<void()>& code);

// The long part of a hint: after the first '|', or all of it.
std::string GetLongHint(const std::string& hint);
std::string GetShortHint(const std::string& hint);

// Whether Qt has a display to open windows on: DISPLAY or WAYLAND_DISPLAY is set, or the
// platform is one that needs none (offscreen, vnc).
bool DisplayReachable();
