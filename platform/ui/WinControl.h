#pragma once
#include <QImage>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/Control.h"

class QWidget;
class QKeyEvent;
class QMouseEvent;
class ControlWidget;

// A control with a window of its own: a Qt widget. It keeps a back buffer that code may draw
// on at any moment through Canvas; the screen shows the buffer.
//
// Painting, on Invalidate (at the next pass of the event loop) or Repaint (at once), within the
// invalid rectangle only: erase in Color, Paint, then each visible windowless child's Paint in
// z-order with its origin and clip, then show the buffer. Showing never repaints the buffer,
// so drawing done outside Paint (XOR outlines) stays until it is drawn again or invalidated.
//
// Windowless children get their mouse input from here: the top-most visible enabled child
// under the pointer that accepts the point, kept from press to release (capture); enter and
// leave follow the pointer, as do the cursor and the application's hint.
class TWinControl : public TControl {
public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  QWidget* Widget() const;
  // The control whose window widget is; null for a widget this layer did not make (a message
  // box, a file dialog).
  static TWinControl* OfWidget(const QWidget* widget);
  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const;
  TCanvas& Canvas();
  QImage* BackBuffer();

  void SetParent(TWinControl* parent) override;

  void Invalidate() override;
  // Paints what was invalidated into the back buffer and shows it.
  void Update() override;
  // Whether controls whose window was never shown paint when updated. They do, so that tests can
  // read what they drew; a fuzz harness that never looks turns it off, since painting would take
  // most of its time. What stays invalid is painted once the window shows.
  static void PaintWhileHidden(bool paint);
  // Client coordinates.
  void InvalidateRect(const TRect& rect);
  // Lays the aligned children out again (not while loading), then fits an auto-sized
  // control to them.
  void Realign();
  // With AutoSize the control takes the size of its visible children's extent, measured from
  // its top left: both sides when it is not aligned (or custom-aligned), the height when
  // aligned to the top or bottom, the width when aligned to the left or right, neither with
  // alClient.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);
  // Places a custom-aligned child: bounds holds its place on entry and where it goes on return.
  std::function<void(TWinControl* Sender, TControl* control, TRect& bounds)> OnAlignPosition;

  bool Focused() const;
  void SetFocus();
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool tabStop);

  // Keys as virtual-key codes (see Keyboard.h); a handler may change Key or set it to 0.
  virtual void KeyDown(uint16_t& key, TShiftState shift);
  virtual void KeyUp(uint16_t& key, TShiftState shift);
  virtual void KeyPress(std::string& key);

  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

  // The paint under way: its clip in client coordinates, empty outside a paint.
  const TRect& PaintClip() const { return paintClip_; }
  // Shows buffer pixels drawn outside a paint at the next pass of the event loop.
  void ShowDrawn(const TRect& clientRect);

protected:
  // Draws the control itself on Canvas; the base draws nothing.
  virtual void Paint() {}
  void Loaded() override;
  // The widget moves itself, so the parent's buffer below it needs no repaint; the back buffer
  // and the aligned children follow a new size.
  void BoundsChanged(const TRect& old) override;
  // Puts the widget where the bounds say. A window (a widget without a parent) stands where its
  // frame does, as the platform places windows: the window system's border and title lie
  // inside Left and Top, and Width and Height are the client area's.
  virtual void PlaceWidget();
  // A window's client area, wherever the window system has put it.
  TPoint ScreenOrigin() const override;
  // Takes the place and size the window system gave the window, without placing it again: a
  // window put back at its old corner after the window system sized it (maximized it) would
  // leave the place it was given, and the maximized state with it.
  void FollowWindow(const TRect& bounds);
  void VisibleChanged() override;
  void EnabledChanged() override;
  void FontChanged() override;
  // The widget's window is asked to close; windows that can close (forms) override.
  virtual bool CloseQuery() { return true; }
  // A top-level window that sees the keys of its controls before they do (a form's KeyPreview).
  virtual bool PreviewsKeys() const { return false; }

private:
  friend class TControl;
  friend class ControlWidget;
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  void SetZOrder(TControl* control, bool top);
  void CursorChanged(TControl* control);
  void AlignControls();
  void PlaceAlignedChildren();
  void FitToChildren();
  void ResizeBuffer();
  bool EnsureBuffer();
  void PaintBuffer();
  TControl* ControlAt(int x, int y);
  void UpdateHover(int x, int y);
  void ApplyWidgetVisibility();

  // Called by the widget, each inside the layer's exception guard.
  void WidgetPaint(const TRect& rect);
  void WidgetResized(int width, int height);
  void WidgetMoved(int left, int top);
  void WidgetMouse(QMouseEvent* event);
  void WidgetEnter(int x, int y);
  void WidgetLeave();
  void WidgetKey(QKeyEvent* event);
  void WidgetFocus(bool in);

  ControlWidget* widget_;
  std::vector<TControl*> controls_;
  QImage buffer_;
  TCanvas canvas_;
  TRect invalid_;
  TRect paintClip_;
  bool inWidgetPaint_ = false;
  bool aligning_ = false;
  bool autoSize_ = false;
  bool followingWindow_ = false;
  bool tabStop_ = false;
  TControl* captured_ = nullptr;
  TControl* hovered_ = nullptr;
};
