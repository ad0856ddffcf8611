#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"
#include "studio/StudioController.h"

class TCheckListBox;
class TComboBox;
class TImageList;
class TKRNewTimer;
class TLabel;
class TPanel;
class TPopupMenu;
class TScrollBox;
class TSplitter;
class TStatusBar;
class TTimer;
class TVWScale;
class Tmurvane;

// The studio's main window: the track strips in the mixer panel, the main timeline with the
// track list beside it, the recorder panel and the status line. Its logic lives in the
// controller (Studio()); the window binds its controls to it.
class TSonavox : public TForm, private ITrackListView, private IRecorderPanel {
public:
  explicit TSonavox(TComponent* owner);
  ~TSonavox() override;

  StudioController& Studio() { return *studio_; }

  // The regions and controls, named as in the stored layout.
  TStatusBar* pnhint = nullptr;
  TPanel* pntop = nullptr;
  TPanel* pwedit = nullptr;
  TVWScale* wsc = nullptr;
  TCheckListBox* tape = nullptr;
  TPanel* pneditbar = nullptr;
  TLabel* dsel = nullptr;
  TSplitter* Splitter1 = nullptr;
  TPanel* videopanel = nullptr;
  TPanel* dpanel = nullptr;
  TPanel* plower = nullptr;
  TScrollBox* ScrollBox1 = nullptr;
  TPanel* pmix = nullptr;
  TPanel* MZP1 = nullptr;
  TPanel* svrecorder = nullptr;
  TLabel* dTrack = nullptr;
  TLabel* dinfo = nullptr;
  TLabel* dlen = nullptr;
  TLabel* dsize = nullptr;
  TPanel* tdisplay = nullptr;
  TPanel* mmd = nullptr;
  TLabel* svSpeed = nullptr;
  TComboBox* lbsrc = nullptr;
  TLabel* lbrec = nullptr;
  TPopupMenu* msrc = nullptr;
  TTimer* mmt = nullptr;
  TTimer* Timer2 = nullptr;
  TKRNewTimer* krt = nullptr;
  TImageList* itape = nullptr;
  // The tracks' copy and paste clip; arrives with the wave clipboard.
  Tmurvane* murvane = nullptr;

  void FormCreate();
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormDestroy();
  void mmtTimer(TObject* Sender) { studio_->mmtTimer(); }
  void Timer2Timer(TObject* Sender) { studio_->Timer2Timer(); }
  void tapeDrawItem(TObject* Sender, int Index, TRect Rect, TOwnerDrawState State);
  void tapeClick(TObject* Sender) { studio_->tapeClick(); }
  void tapeClickCheck(TObject* Sender) { studio_->tapeClickCheck(); }
  void ApplicationEvents1Hint(TObject* Sender);

private:
  class Ports;

  void BuildLayout();
  void BuildRecorderPanel();
  void BuildEditArea();
  void BuildTrackIcons();

  // ITrackListView
  void ClearRows() override;
  void AddRow(const std::string& text) override;
  bool RowChecked(int row) const override;
  void SetRowChecked(int row, bool checked) override;
  int CurrentRow() const override;
  void SetCurrentRow(int row) override;
  void RepaintRows() override;
  // IRecorderPanel
  void SetText(RecorderText field, const std::string& text) override;
  bool RecLabelVisible() const override;
  void SetRecLabelVisible(bool visible) override;
  void SetInputs(const std::vector<std::string>& names) override;

  std::unique_ptr<Ports> ports_;
  std::unique_ptr<StudioController> studio_;
};

extern TSonavox* Sonavox;
