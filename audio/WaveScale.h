#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "audio/ColumnValue.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/ScrollBar.h"

class TCustomIniFile;

// A new column: volume 100, pan 0, no peaks.
constexpr uint32_t kNewColumnValue = ColumnValue().Bits();

struct TWaveColumn {
  std::string mark;  // any text marks the column
  uint32_t value = kNewColumnValue;
};

// The columns of a timeline, one for every 1/resolution second of a track; a value's bytes are
// those of ColumnValue, the pan kept within -127..127.
//
// A clamped index is lowered to Count() - 1 and raised to 0. The data lock keeps the list's
// length and the columns SetWav and SetMark write; the automation writers go through it.
class TWaveColumns {
public:
  int Count() const { return static_cast<int>(values_.size()); }
  TWaveColumn operator[](int i) const;
  bool Locked() const { return locked_; }
  void SetLocked(bool locked) { locked_ = locked; }
  // The shift of getrec and setrec.
  int offset = 0;

  // Leaves n + 1 columns (0 .. n) with column n new; negative n counts as 0.
  void SetLen(int n);
  void Clear();
  // Clears even while locked.
  void Drop();

  // 100 without columns.
  int getVol(int i) const;
  // Through getrec; -99999 without columns.
  int getPan(int i) const;
  // Out-of-range volumes, either way, are stored as 255.
  void setVol(int i, int v);
  void setPan(int i, int v);
  // Overwrites column i and clears its mark, or appends one column however far i lies past
  // the end.
  void SetWav(int i, int left, int right, int vol, int pan);
  void setrec(int i, uint32_t value);
  // 0 out of range.
  uint32_t getrec(int i) const;

  // 101 for a column with a mark, else 0; callers test for more than 99.
  int getMark(int i) const;
  void SetMark(int i, const std::string& text);
  // Every mark's text by its column.
  const std::map<int, std::string>& Marks() const { return marks_; }
  // Appends a marked column; false while locked.
  bool AddMark(const std::string& text);
  // The nearest marked column before from, else 0; -1 when from is 0.
  int PrevMark(int from) const;
  // The nearest marked column after from, else Count().
  int NextMark(int from) const;
  // Straight lines of volume and pan between columns a and b, rounded halves to even.
  void Interpolate(int a, int b, bool vol, bool pan);

  // VWCOUNT, VWFLAGS (the marks as CR LF lines) and VWVALUES (little-endian values), the
  // last two in the ini file's binary form.
  void Store(TCustomIniFile& ini, const std::string& section) const;
  // 0, or -1 when the number of columns read differs from VWCOUNT. Marks replace the columns
  // (values 0) only when there are any; the values then overlay the columns from the first.
  int Load(TCustomIniFile& ini, const std::string& section);

private:
  int Clamp(int i) const;
  void Append(uint32_t value, const std::string& mark);
  void Truncate(size_t count);
  // A long timeline has few marks: the values lie packed, the marks apart by column.
  std::vector<uint32_t> values_;
  std::map<int, std::string> marks_;
  bool locked_ = false;
};

// "nn:ss zzz": total minutes (three digits from 100 on), seconds and milliseconds rounded from
// the seconds given; a negative time shows as its absolute value.
std::string ScaleTimeText(double seconds);
// The parts of a ScaleTimeText that the displays and the ruler show: minutes and seconds, all
// the minutes' digits, and the hundredths.
std::string ScaleMinutesText(const std::string& timeText);
std::string ScaleHundredthsText(const std::string& timeText);

class TWaveScale;
// md: 1 press, 2 drag or notified cursor move, 3 release and after each keyboard move,
// 10 keyboard move.
// What moved the scale, as its change event tells it.
enum ScaleChange : int { ScaleClicked = 1, ScaleMoved = 2, SelectionFinished = 3, ScaleKeyMoved = 10 };
using TonWChange = std::function<void(TObject* Sender, int pos, int md)>;
using TWPaint = std::function<void(TObject* Sender, const TRect& R, TCanvas* cn)>;

// The colour indexes of getCl and setcl.
enum TWaveScaleColor { wcMarkL, wcMarkR, wcPointer, wcSelection, wcMark2, wcMark3, wcHighLight, wcTransp };

// An XOR outline in color; a rectangle under 2 pixels wide is a line down its left edge.
void DrawFrm(TCanvas& canvas, const TRect& rect, TColor color);
// An XOR fill in color, as the platform fills with a hollow pen: the last column and row stay.
void DrawRect(TCanvas& canvas, const TRect& rect, TColor color);

// The timeline: columns of TWaveColumns drawn left to right from the first visible one,
// `step` pixels each, with a cursor and a selection drawn over them in XOR, a scroll bar at the
// bottom that holds the keyboard focus, and the cursor time written into two text controls.
//
// Linked to another scale (SetWScale), it draws that scale's values under its own marks and
// moves that scale's cursor with its own.
//
// The selection is two stored ends, kept in the order they were set; SelStart and SelStop are
// the smaller and the larger. Mouse and keys leave a pending selection move that the next
// cursor move applies: both ends to the cursor (a click, an arrow) or the second end (a drag,
// Shift+arrow). It is cleared after every key and at every mouse release, so a cursor moved by
// playback never takes the user's selection with it.
class TWaveScale : public TCustomControl {
public:
  explicit TWaveScale(TComponent* owner);
  ~TWaveScale() override;

  // Columns and values (see TWaveColumns).
  int getLen() const { return columns_.Count(); }
  int Len() const { return getLen(); }
  // Then repaints.
  void SetLen(int n);
  void Clear() { columns_.Clear(); }
  int getVol(int i) const { return columns_.getVol(i); }
  int getPan(int i) const { return columns_.getPan(i); }
  void setVol(int i, int v) { columns_.setVol(i, v); }
  void setPan(int i, int v) { columns_.setPan(i, v); }
  void SetWav(int i, int left, int right, int vol, int pan) { columns_.SetWav(i, left, right, vol, pan); }
  void setrec(int i, uint32_t value) { columns_.setrec(i, value); }
  uint32_t getrec(int i) const { return columns_.getrec(i); }
  int getMark(int i) const { return columns_.getMark(i); }
  void SetMark(int i, const std::string& text) { columns_.SetMark(i, text); }
  const std::map<int, std::string>& Marks() const { return columns_.Marks(); }
  // Also stretches the scroll bar to the new count and, unless the selection is locked,
  // puts both selection ends on 0.
  void AddMark(const std::string& text);
  int PrevMark() const { return columns_.PrevMark(position_); }
  int NextMark() const { return columns_.NextMark(position_); }
  // Then repaints (not when a == b).
  void Interpolate(int a, int b, bool vol, bool pan);
  void store(TCustomIniFile& ini, const std::string& section) const { columns_.Store(ini, section); }
  int load(TCustomIniFile& ini, const std::string& section) { return columns_.Load(ini, section); }

  // The cursor.
  int Position() const { return position_; }
  // Lowered to the last column, raised to 0 when there are columns; scrolls the cursor into
  // view, applies the pending selection move and writes the time displays. Nothing happens
  // when v is the position already.
  void SetPos(int v);
  // SetPos, then OnChange with kind 2 when notify.
  void SetPosition(int v, bool notify);
  int mmToPos(double seconds) const;
  double getMMPos() const { return static_cast<double>(position_) / resolution_; }
  void setMMPos(double seconds) { SetPos(mmToPos(seconds)); }
  double MMPos() const { return getMMPos(); }
  double getmmOffset() const { return static_cast<double>(columns_.offset) / resolution_; }
  void setmmoffset(double seconds) { SetOffset(mmToPos(seconds)); }
  double MMOfs() const { return getmmOffset(); }
  int offset() const { return columns_.offset; }
  void SetOffset(int v);

  // The view.
  int vitems() const;
  int First() const { return first_; }
  // Kept within 0 .. count - vitems + resolution (the view may run a second past the end).
  void setFirst(int v);
  void updateSb();
  int resolution() const { return resolution_; }
  // 1 for v <= 0.
  void setres(int v);
  int step() const { return step_; }
  // Drawing takes a step below 1 as 1.
  void setStep(int v);
  int SBHeight() const { return sbHeight_; }
  void setSBH(int v);
  TScrollBar* ScrollBar() const { return sb_; }
  TWaveScale* WScale() const { return wscale_; }
  // nullptr unlinks; a scale cannot be linked to itself. The link goes when the other scale does.
  void SetWScale(TWaveScale* scale);

  // The selection.
  int getsel(int index) const;
  int SelStart() const { return getsel(1); }
  int SelStop() const { return getsel(2); }
  // Index 1 sets the first stored end, 2 the second, brought into 0 .. count - 1.
  void setSel(int index, int v);
  void SetSelStart(int v) { setSel(1, v); }
  void SetSelStop(int v) { setSel(2, v); }
  // Puts the stored ends in order.
  void updatesel();
  bool issel() const { return sel_[0] != sel_[1]; }
  void lock(bool flag) { columns_.SetLocked(flag); }
  bool locked() const { return columns_.Locked(); }
  void lockSel(bool flag) { selLocked_ = flag; }

  // Colours; setting one repaints.
  TColor getCl(int index) const;
  void setcl(int index, TColor color);
  TColor clMarkL() const { return getCl(wcMarkL); }
  void SetclMarkL(TColor c) { setcl(wcMarkL, c); }
  TColor clMarkR() const { return getCl(wcMarkR); }
  void SetclMarkR(TColor c) { setcl(wcMarkR, c); }
  TColor clPointer() const { return getCl(wcPointer); }
  void SetclPointer(TColor c) { setcl(wcPointer, c); }
  TColor clSelection() const { return getCl(wcSelection); }
  void SetclSelection(TColor c) { setcl(wcSelection, c); }
  TColor clMark2() const { return getCl(wcMark2); }
  void SetclMark2(TColor c) { setcl(wcMark2, c); }
  TColor clMark3() const { return getCl(wcMark3); }
  void SetclMark3(TColor c) { setcl(wcMark3, c); }
  TColor clHighLight() const { return getCl(wcHighLight); }
  void SetclHighLight(TColor c) { setcl(wcHighLight, c); }
  TColor clTransp() const { return getCl(wcTransp); }
  void SetclTransp(TColor c) { setcl(wcTransp, c); }

  // The controls that show the cursor time: "nn:ss" and the hundredths. Forgotten when they go.
  TWinControl* TDisplay() const { return tdisplay_; }
  void SetTDisplay(TWinControl* control);
  TWinControl* mmDisplay() const { return mmdisplay_; }
  void SetmmDisplay(TWinControl* control);

  // Drawing. DrawItem draws column a and answers 0, or -1 before the first visible column or
  // past the last one, or 1 beyond the right edge.
  virtual int DrawItem(int a);
  void drawitems(int first, int last);
  // Toggles the cursor and the selection; Drawsel the selection alone. Showing lowers the
  // cursor and the selection ends to the last column and raises the cursor to 0, for good.
  void DrawPtr();
  void Drawsel();
  std::string ltimestr() const { return ScaleTimeText(getMMPos()); }
  // Half the drawing height, less 20 in the automation view.
  int dw() const;
  // The scroll bar's groove: red while it has the focus.
  TColor wmctlcolor() const;

  bool viewMix = false;  // the automation view
  int TopIndent = 0;     // pixels above the peaks
  TonWChange OnChange;
  // After a paint that drew columns. (Keys reach OnKeyDown from the scroll bar, with the scale
  // as sender.)
  TWPaint OnPaint;

protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  // Keys reach the scale through its scroll bar only.
  void KeyDown(uint16_t& key, TShiftState shift) override {}
  void Notification(TComponent* component, TOperation operation) override;
  // Transparent text; colour 0 keeps the font's colour.
  void DrawStr(int x, int y, const std::string& text, TColor color);

  TWaveColumns columns_;

private:
  // One XOR figure as last drawn, so hiding erases exactly what showing drew.
  struct Shown {
    bool on = false;
    TRect rect;
    TColor color = 0;
  };

  int DrawStep() const { return step_ < 1 ? 1 : step_; }
  int X(int column) const { return (column - first_) * DrawStep(); }
  int OverlayWidth() const { return std::max(DrawStep() - 1, 1); }
  int ColumnHeight() const { return Height() - sb_->Height(); }
  void Fill(const TRect& rect, TColor color);
  void DrawSecondMarks(int first, int last);
  void RedrawCrossingLabels(int first, int last);
  void RepaintColumns(int first, int last);
  int LabelReach();
  void ScrollView(int first);
  void ShowCursor();
  void HideCursor();
  void ShowSel();
  void HideSel();
  void HideOverlay();
  void ShowOverlay();
  void ApplyPendingMove();
  void ShowTime();
  void sbKeyDn(uint16_t& key, TShiftState shift);
  void OnSB();
  void OnEx();

  TScrollBar* sb_;
  int position_ = 0;
  std::array<int, 2> sel_{0, 0};
  int pending_ = 0;  // 0 none, 1 first end, 2 second end, 3 both ends to the cursor
  bool selLocked_ = false;
  int first_ = 0;
  // The canvas holds a whole paint, which a scroll may move.
  bool pictureValid_ = false;
  int resolution_ = 10;
  int step_ = 2;
  int sbHeight_ = 0;
  int d_ = 0;  // drawing height of the last paint
  TWaveScale* wscale_ = nullptr;
  std::array<TColor, 8> colors_{clBlack, clGreen, clLime, clBlack, clBlack, clBlack, clBlack, clBlack};
  TWinControl* tdisplay_ = nullptr;
  TWinControl* mmdisplay_ = nullptr;
  std::string lastTime_;
  bool updatingSb_ = false;
  bool inSetPos_ = false;
  Shown cursor_;
  Shown band_;
  Shown selection_;
};
