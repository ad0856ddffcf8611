#pragma once
#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/ui/BasicAction.h"
#include "platform/ui/Component.h"
#include "platform/ui/ControlActionLink.h"
#include "platform/ui/GraphicTools.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/Types.h"

class TWinControl;

// alTop and alBottom take the full width of what is left of the parent, alLeft and alRight
// the full height, in that order (tops, bottoms, lefts, rights); alClient takes the rest.
// alCustom is placed by the parent's OnAlignPosition, after the others; without one it stays
// where it is.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

using TCursor = int;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
                  crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11,
                  crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15, crNo = -18, crAppStart = -19,
                  crHelp = -20, crHandPoint = -21, crSizeAll = -22;

using TControlStyle = uint32_t;
// csCaptureMouse: keeps the mouse from press to release. csClickEvents: a left press and
// release inside makes a Click. csOpaque: covers its whole area, so nothing is erased below.
constexpr TControlStyle csCaptureMouse = 1, csClickEvents = 2, csDoubleClicks = 4, csOpaque = 8;

// What every control has: a place in its parent, visibility, colours and the mouse.
// Coordinates are the parent's client pixels; Width and Height are the client size.
class TControl : public TComponent {
public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int left) { SetBounds(left, top_, width_, height_); }
  void SetTop(int top) { SetBounds(left_, top, width_, height_); }
  void SetWidth(int width) { SetBounds(left_, top_, width, height_); }
  void SetHeight(int height) { SetBounds(left_, top_, width_, height); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
  TRect ClientRect() const { return {0, 0, width_, height_}; }
  int ClientWidth() const { return width_; }
  int ClientHeight() const { return height_; }
  TPoint ClientToScreen(TPoint p) const;
  TPoint ScreenToClient(TPoint p) const;

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TFont& Font() { return font_; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint) { hint_ = hint; }
  // Whether the hint shows in a tool-tip. While ParentShowHint is set (the default) the
  // control answers its parent's setting; SetShowHint gives it one of its own.
  bool ShowHint() const;
  void SetShowHint(bool showHint);
  bool ParentShowHint() const { return parentShowHint_; }
  void SetParentShowHint(bool parentShowHint) { parentShowHint_ = parentShowHint; }

  // The action whose state the control shows and whose Execute its click runs; not owned,
  // dropped when the action goes.
  TBasicAction* Action() const { return actionLink_ ? actionLink_->Action() : nullptr; }
  void SetAction(TBasicAction* action);
  TControlActionLink* ActionLink() const { return actionLink_.get(); }
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);
  // Not owned; forgotten when the menu goes.
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* menu);
  TControlStyle ControlStyle() const { return controlStyle_; }
  void SetControlStyle(TControlStyle style) { controlStyle_ = style; }

  // Among the parent's children; a window of its own goes above the program's other windows.
  void BringToFront();
  void SendToBack();

  // Invalidate repaints at the next pass of the event loop, Repaint at once (into the back
  // buffer; the screen follows at the next pass). Both do nothing while loading.
  virtual void Invalidate();
  virtual void Repaint();
  virtual void Update();

  // Mouse input, in client coordinates, as the window layer delivers it. Shift holds the
  // buttons down after the event: a press includes its button, a release not.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual void Click();
  virtual void DblClick();
  // Whether a point of the client area takes the mouse; the parent asks before handing input.
  virtual bool HitTest(int x, int y) const { return true; }

  // The window layer's entry points: the platform's click rules, then the virtual handlers.
  void DeliverMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void DeliverMouseUp(TMouseButton button, TShiftState shift, int x, int y);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnResize;

protected:
  void Notification(TComponent* component, TOperation operation) override;
  // Also takes the action's state again, keeping values of the stored layout.
  void Loaded() override;
  // Takes the action's state: caption, enabled, hint, visible, and an OnClick that executes
  // it. With checkDefaults (the action or the control loads) only values still at their
  // defaults are taken, so a stored value wins.
  virtual void ActionChange(TObject* sender, bool checkDefaults);
  // The kind of link this control uses.
  virtual TControlActionLinkClass GetActionLinkClass() const { return &MakeActionLink<TControlActionLink>; }
  // After the size changed; fires OnResize.
  virtual void Resize();
  // The bounds are stored; a windowed control moves its widget, a windowless one repaints.
  // Runs before Resize, so that a resize handler finds the control whole at its new size.
  virtual void BoundsChanged(const TRect& old);
  // Where the client area's origin lies on the screen for a control without a parent.
  virtual TPoint ScreenOrigin() const { return {left_, top_}; }
  virtual void VisibleChanged();
  virtual void EnabledChanged() {}
  virtual void FontChanged() { Invalidate(); }
  virtual void CaptionChanged() { Invalidate(); }
  // Asks the parent to lay out its aligned children again.
  void RequestAlign();
  // Whether this control's place or size lays out its parent: it is aligned, or the parent
  // fits its size to its children.
  bool ShapesParent() const;

private:
  friend class TWinControl;
  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = alNone;
  bool visible_ = true;
  bool enabled_ = true;
  bool clicked_ = false;
  TColor color_ = clBtnFace;
  TFont font_;
  std::string caption_;
  std::string hint_;
  bool showHint_ = false;
  bool parentShowHint_ = true;
  std::unique_ptr<TControlActionLink> actionLink_;
  TCursor cursor_ = crDefault;
  TPopupMenu* popupMenu_ = nullptr;
  TControlStyle controlStyle_ = csCaptureMouse | csClickEvents | csDoubleClicks;
};
