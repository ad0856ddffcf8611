#pragma once
#include <functional>

#include "library/drawObj.h"
#include "platform/ui/GraphicControl.h"

// What a point's handles do: ptnone keeps what there is, ptNormal has none, the others have
// two; in ptSmooth moving one handle swings the other to the opposite side of the point.
enum tPtMode { ptnone, ptNormal, ptBezi, ptSmooth, pt90, pt270, ptFX };

// A point or box reports its drags: mode 0 the press, 1 a move (also a box fitted to its
// linked control), 2 the release.
using MovePT = std::function<void(TObject* Sender, int x, int y, int mode)>;

// A small rectangle marking one point, dragged with the mouse. It draws straight onto its
// parent's back buffer: while dragged, an outline by exclusive-or that each move erases and
// draws again, so the point itself moves only on the release.
class tScPoint : public TGraphicControl {
public:
  explicit tScPoint(TComponent* owner);
  ~tScPoint() override;

  tPtMode Mode() const { return mode_; }
  void setPtMode(tPtMode mode);
  bool Active() const { return active_; }
  // Red when active, white otherwise; the handles show only while active.
  void setActive(bool active);
  // The bearing of handle 1 from the point in whole degrees, clockwise from straight up; 0
  // without handles.
  int FAngle() const;
  // Puts handle 1 at that bearing, at its distance; nothing without handles.
  void setAngle(int degrees);
  // The mapping used for snapping and world positions; not owned.
  TScr* Scr() const { return scr_; }
  void SetScr(TScr* scr) { scr_ = scr; }

  virtual TPoint getPos();
  virtual void SetPos(TPoint p);
  // World positions; without a mapping getRPos leaves w alone and SetRPos does nothing.
  void getRPos(TDPoint& w);
  void SetRPos(const TDPoint& w);
  // Paints the point on the parent's canvas; x and y are not used here.
  virtual void Draw(TCanvas& dc, int x, int y, TColor color);

  // The position kept while dragging (the centre; a box keeps its top left).
  TPoint FPos() const { return pos_; }
  void SetFPos(TPoint p) { pos_ = p; }
  // Where the mouse was pressed, in the control's coordinates.
  TPoint FOfs() const { return ofs_; }
  bool Dragging() const { return drag_ != 0; }
  tScPoint* FMaster() const { return master_; }
  tScPoint* FAux1() const { return aux1_; }
  tScPoint* FAux2() const { return aux2_; }

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

  MovePT OnMove;

protected:
  // Not idle: draws or erases the drag outline by exclusive-or on the parent.
  void Paint() override;
  void Notification(TComponent* component, TOperation operation) override;
  // A handle answers its master's mapping.
  TScr* GetScr() const;
  void FireMove(int mode) { Fire(OnMove, this, pos_.X, pos_.Y, mode); }

  TPoint pos_;
  TPoint ofs_;
  int drag_ = 0;

private:
  tScPoint* createAux();
  void removeAux(tScPoint*& handle);
  void AuxMove(tScPoint* handle, int mode);
  // The master's move handed to a handle: it follows by the same offset.
  void mmove(TPoint mouse);

  tPtMode mode_ = ptnone;
  bool active_ = false;
  TScr* scr_ = nullptr;
  tScPoint* master_ = nullptr;
  tScPoint* aux1_ = nullptr;
  tScPoint* aux2_ = nullptr;
};

// A box with eight sizing handles that moves and resizes the control it is linked to. The
// control's bounds are the box grown by PtSize div 2 on every side, so the handles, centred on
// the box's edges, lie inside it. Both the box and the linked control change on the release.
class TScBox : public tScPoint {
public:
  explicit TScBox(TComponent* owner);
  ~TScBox() override;

  int PtSize() const { return ptSize_; }
  void SetPtSize(int size) { ptSize_ = size; }
  // Edges snap to multiples of step when it is above 1.
  int step() const { return step_; }
  void SetStep(int step) { step_ = step; }
  // Not owned; forgotten when it goes.
  TControl* lcontrol() const { return lcontrol_; }
  void setcontrol(TControl* control);
  // Whether linking another control enables the one linked so far (the installer's build
  // leaves it as it is).
  void SetEnablesUnlinked(bool enables) { enablesUnlinked_ = enables; }

  TPoint getPos() override;
  void SetPos(TPoint p) override;
  void Draw(TCanvas& dc, int x, int y, TColor color) override;

  // The box in parent coordinates: the bounds shrunk by FHalf.
  TRect frect() const;
  void setrect(const TRect& r);
  // The first handle (1 to 8) whose square holds the point, 0 for none; a hit keeps the
  // point's offset in the square in FOfs.
  int InPt(int x, int y);
  // Lays the box out for the grabbed part moved to (x, y).
  void RSize(int x, int y);
  // Fits the box round the linked control and reports it (mode 1).
  void start();
  // The linked control takes the box.
  void finish();

  int FHalf() const { return ptSize_ / 2; }
  int FHit() const { return hit_; }
  const TRect& FPts(int index) const { return pts_[index - 1]; }
  const TRect& FBox() const { return box_; }

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
  void Resize() override;
  void Notification(TComponent* component, TOperation operation) override;

private:
  int gstep(int value) const { return step_ > 1 ? value / step_ * step_ : value; }

  int ptSize_ = 0;
  int step_ = 0;
  TControl* lcontrol_ = nullptr;
  bool enablesUnlinked_ = true;
  int hit_ = 0;
  TRect pts_[8];
  TRect box_;
};
