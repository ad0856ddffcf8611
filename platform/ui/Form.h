#pragma once
#include <functional>

#include "platform/ui/CustomControl.h"

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TFormStyle { fsNormal, fsStayOnTop };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TWindowState { wsNormal, wsMaximized };

using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                       mrNo = 7;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class QEventLoop;
class QMenuBar;
class FormFrame;
class TMainMenu;

// A window of the program. Hidden until shown; without a parent it is a top-level window whose
// Left and Top are the screen place of its frame, as the platform places windows (the window
// system's border and title bar lie inside them), while Width and Height are those of its
// client area. Border style and always-on-top are window flags, which Qt can only change by
// hiding the window: set them before showing.
//
// A main menu puts a bar above the client area: the form's Width and Height stay those of the
// client area, which its aligned controls fill, and the window grows by the bar's height (the
// bar lies outside the client area, as the title bar does). A form shows menus only as a
// window of its own, not inside another control.
class TForm : public TCustomControl {
public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle style);
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle style);
  // 255 opaque .. 0 clear; shows only where a compositor blends windows.
  int AlphaBlendValue() const { return alphaBlendValue_; }
  void SetAlphaBlendValue(int alpha);
  // A maximized window fills the desktop when shown; its bounds stay those it restores to.
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState state);
  // The least client height the user can size a sizeable window to.
  int MinHeight() const { return minHeight_; }
  void SetMinHeight(int height);
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool preview) { keyPreview_ = preview; }

  // OnCloseQuery may refuse; then OnClose chooses the action (caHide by default). Closing the
  // main form ends the program.
  void Close();
  // Shows the form modal and runs the event loop until ModalResult is set or the form closes
  // (which gives mrCancel); answers ModalResult and hides the form.
  TModalResult ShowModal();
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result);

  // Not owned; forgotten when the menu goes.
  TMainMenu* Menu() const { return menu_; }
  void SetMenu(TMainMenu* menu);
  // Takes the menu's bar entries again after code changed them.
  void RebuildMenu();
  // The window on the desktop: the client area's own widget, or the frame holding the bar.
  QWidget* Window() const;
  // Places the form in the middle of the desktop's free area, inside it.
  void CenterOnDesktop();

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

protected:
  void Notification(TComponent* component, TOperation operation) override;
  void VisibleChanged() override;
  void CaptionChanged() override;
  bool CloseQuery() override;
  bool PreviewsKeys() const override { return keyPreview_; }
  // With a main menu the frame holding the bar is the window that stands by its frame.
  void PlaceWidget() override;

private:
  friend class FormFrame;
  void ApplyWindowFlags();
  // A window shown in the normal state, as after a restore, lies inside its screen's free area,
  // moved in and then shrunk as far as needed.
  void ShowInState(QWidget* window);
  void KeepOnScreen();
  void MakeFrame();
  int BarHeight() const;
  // The window system sized (and may have moved) the frame: the form follows, the bar and the
  // client area fill the frame again.
  void FrameResized(int left, int top, int width, int height);
  void PlaceInFrame();
  bool FrameClosing() { return CloseQuery(); }
  TFormBorderStyle borderStyle_ = bsSizeable;
  TFormStyle formStyle_ = fsNormal;
  TWindowState windowState_ = wsNormal;
  int minHeight_ = 0;
  bool keyPreview_ = false;
  int alphaBlendValue_ = 255;
  TModalResult modalResult_ = mrNone;
  QEventLoop* modalLoop_ = nullptr;
  TMainMenu* menu_ = nullptr;
  FormFrame* frame_ = nullptr;
  QMenuBar* bar_ = nullptr;
};
