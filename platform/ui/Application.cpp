/*
 * Runs the program's single application object on top of Qt: it holds the forms, starts and stops
 * the event loop, reads the command line and tracks hints. Message boxes and tool-tips go through
 * replaceable hooks, whose defaults defined here use QMessageBox and QToolTip. A single-shot timer
 * delays each tool-tip by HintPause; HintControlChanged arms it and CancelHint disarms it. Code
 * entered from the event loop goes through RunGuarded, which sends exceptions to HandleException.
 */
#include "platform/ui/Application.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <QToolTip>
#include <cstdlib>
#include <cstring>

#include "platform/core/Paths.h"
#include "platform/core/SyncCall.h"
#include "platform/ui/Control.h"
#include "platform/ui/Form.h"

TApplication* Application = nullptr;

namespace {

QMessageBox::StandardButtons Buttons(uint32_t flags) {
  // The low four bits choose the buttons and the next four (see Icon) the icon, so MB_YESNO |
  // MB_ICONQUESTION, 0x24, gives Yes and No here and Question there; an unknown value shows a
  // single OK.
  switch (flags & 0x0F) {
    case MB_OKCANCEL: return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_ABORTRETRYIGNORE: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MB_YESNOCANCEL: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO: return QMessageBox::Yes | QMessageBox::No;
    case MB_RETRYCANCEL: return QMessageBox::Retry | QMessageBox::Cancel;
    default: return QMessageBox::Ok;
  }
}

QMessageBox::Icon Icon(uint32_t flags) {
  switch (flags & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

int Answer(int button) {
  switch (button) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Abort: return IDABORT;
    case QMessageBox::Retry: return IDRETRY;
    case QMessageBox::Ignore: return IDIGNORE;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDCANCEL;  // also the window closed without a choice
  }
}

int ShowMessageBox(const std::string& text, const std::string& caption, uint32_t flags) {
  QMessageBox box(Icon(flags), QString::fromStdString(caption), QString::fromStdString(text), Buttons(flags));
  return Answer(box.exec());
}

void ShowToolTip(const std::string& text) {
  if (text.empty())
    QToolTip::hideText();
  else
    QToolTip::showText(QCursor::pos(), QString::fromStdString(text));
}

}  // namespace

TApplication::TApplication()
    : TComponent(nullptr), ToolTipHook(ShowToolTip), MessageBoxHook(ShowMessageBox), hintTimer_(new QTimer) {
  // A second application is refused, so the global Application always names the one made first.
  if (Application) throw EComponentError("the application exists already");
  Application = this;
  QStringList args = QCoreApplication::arguments();
  // The title defaults to the program's file name without folder or suffix, e.g. "editor" for
  // /opt/app/editor.bin.
  title_ = args.isEmpty() ? std::string() : QFileInfo(args[0]).baseName().toStdString();
  // Sound threads hand their refills and captures to this thread; the event loop runs them.
  SetUiThread();
  hintTimer_->setSingleShot(true);
  // The timer's end shows the waiting tool-tip, with any exception reported rather than left in
  // the event loop.
  QObject::connect(hintTimer_, &QTimer::timeout, [this] { RunGuarded([this] { ActivateHint(); }); });
  // The wake hook queues a lambda onto the application object's thread, so each wake-up runs
  // DrainSyncCalls and then RunPostedCalls from the event loop, the latter guarded.
  SetSyncCallWakeHook([] {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
          DrainSyncCalls();
          RunGuarded([] { RunPostedCalls(); });
        },
        Qt::QueuedConnection);
  });
}

TApplication::~TApplication() {
  // Cleared first, so nothing more is queued for the event loop while the application comes apart.
  SetSyncCallWakeHook(nullptr);
  // The forms go while the application is still the application.
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
  delete hintTimer_;
  // Cleared last, which lets a new TApplication be made afterwards.
  Application = nullptr;
}

void TApplication::FormCreated(TForm* form) {
  // Only the first form created becomes the main form; once it goes (see Notification), the next
  // form created takes its place.
  if (!mainForm_) mainForm_ = form;
}

void TApplication::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component == mainForm_) mainForm_ = nullptr;
  TComponent::Notification(component, operation);
}

void TApplication::Run() {
  // A Terminate before Run keeps the loop from starting, and once exec returns the application
  // stays terminated, so a second Run returns at once.
  if (terminated_) return;
  if (mainForm_) mainForm_->Show();
  QApplication::exec();
  terminated_ = true;
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TApplication::Terminate() {
  terminated_ = true;
  QCoreApplication::quit();
}

int TApplication::ParamCount() const {
  // The first argument is the program itself; an empty list gives 0 rather than -1.
  return std::max<int>(0, static_cast<int>(QCoreApplication::arguments().size()) - 1);
}

std::string TApplication::ParamStr(int index) const {
  // The program's own entry is its full path, wherever it was started from.
  if (index == 0) return GetExePath();
  QStringList args = QCoreApplication::arguments();
  // Negative or too large indices answer an empty string.
  if (index < 0 || index >= args.size()) return {};
  return args[index].toStdString();
}

void TApplication::SetHint(const std::string& hint) {
  if (hint == hint_) return;
  hint_ = hint;
  // OnHint fires only on a real change.
  Fire(OnHint, this);
}

void TApplication::HintControlChanged(TControl* control) {
  CancelHint();
  waitingToolTip_ = ToolTipFor(control);
  // With a hint "Open|Opens a file", the tool-tip "Open" shows after HintPause (a negative pause
  // counts as 0) and Hint becomes "Opens a file" at once. The parent walk below looks only at
  // Hint, not ShowHint, and with no hint anywhere Hint becomes empty.
  if (!waitingToolTip_.empty()) hintTimer_->start(std::max(0, hintPause_));
  while (control && control->Hint().empty()) control = control->Parent();
  SetHint(control ? GetLongHint(control->Hint()) : std::string());
}

void TApplication::SetShowHint(bool showHint) {
  showHint_ = showHint;
  if (!showHint) CancelHint();
}

std::string TApplication::ToolTipFor(const TControl* control) const {
  if (!showHint_) return {};
  while (control && !control->ShowHint()) control = control->Parent();
  while (control && control->Hint().empty()) control = control->Parent();
  // The first walk finds the nearest control with ShowHint on, and the second goes on from there
  // to one with a hint, which need not have ShowHint on itself; a button with ShowHint on but no
  // hint, inside a panel hinted "Save|Saves the file", shows "Save".
  return control ? GetShortHint(control->Hint()) : std::string();
}

void TApplication::ActivateHint() {
  // Stopped here as well, because ActivateHint may be called before the timer fires.
  hintTimer_->stop();
  if (waitingToolTip_.empty() || !ToolTipHook) return;
  ToolTipHook(waitingToolTip_);
  toolTipShown_ = true;
}

void TApplication::CancelHint() {
  hintTimer_->stop();
  waitingToolTip_.clear();
  // The hook is asked to hide only when a tool-tip was shown, so cancelling with nothing shown
  // makes no hook call.
  if (!toolTipShown_) return;
  toolTipShown_ = false;
  if (ToolTipHook) ToolTipHook(std::string());
}

void TApplication::HandleException(const std::exception& error) {
  if (OnException)
    OnException(this, error);
  else
    ShowException(error);
}

void TApplication::ShowException(const std::exception& error) { ShowErrorBox(error.what(), title_); }

int TApplication::MessageBox(const std::string& text, const std::string& caption, uint32_t flags) {
  // Without a hook, every box answers IDCANCEL, as if it had been closed.
  return MessageBoxHook ? MessageBoxHook(text, caption, flags) : IDCANCEL;
}

void ShowErrorBox(const std::string& text, const std::string& caption) {
  if (Application) Application->MessageBox(text, caption, MB_OK | MB_ICONERROR);
}

void RunGuarded(const std::function<void()>& code) {
  try {
    code();
  } catch (const std::exception& error) {
    if (!Application) return;
    try {
      Application->HandleException(error);
    } catch (...) {
      // A failing handler must not take the event loop down either.
    }
  } catch (...) {
    // A non-standard exception becomes a runtime_error, and reporting it goes through RunGuarded
    // again, so a handler that throws is caught there too.
    if (Application) RunGuarded([] { Application->HandleException(std::runtime_error("unknown error")); });
  }
}

std::string GetLongHint(const std::string& hint) {
  size_t bar = hint.find('|');
  // A hint "A|B|C" gives the long part "B|C" and the short part "A"; a hint without '|' is the
  // same in both.
  return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

std::string GetShortHint(const std::string& hint) {
  size_t bar = hint.find('|');
  return bar == std::string::npos ? hint : hint.substr(0, bar);
}

// Qt aborts when it cannot reach a display; the programs say so plainly instead.
bool DisplayReachable() {
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  // These are prefix comparisons, so any platform value that begins with "offscreen" or "vnc"
  // counts; otherwise DISPLAY or WAYLAND_DISPLAY must be set and non-empty.
  if (platform && (std::strncmp(platform, "offscreen", 9) == 0 || std::strncmp(platform, "vnc", 3) == 0))
    return true;
  return set("DISPLAY") || set("WAYLAND_DISPLAY");
}
