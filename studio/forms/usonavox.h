#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"
#include "studio/core/EditCommands.h"
#include "studio/core/PluginHost.h"
#include "studio/core/Mixdown.h"
#include "studio/core/ProjectCommands.h"
#include "studio/core/StudioController.h"
#include "studio/core/Transport.h"

class SoundSystem;
class TAlphaButton;
class TApplicationEvents;
class TCheckListBox;
class TComboBox;
class TDXSound;
class TImageList;
class TInFilter;
class TKRNewTimer;
class TLabel;
class TMZPanel;
class TMenuItem;
class TPeakDisplay;
class TPeakMeter;
class TOpenDialog;
class TPanel;
class TPopupMenu;
class TSaveDialog;
class TScrollBox;
class TSplitter;
class TStatusBar;
class TTimer;
class TVWScale;
class Tbtrack;
class Tmurvane;
class tPotVert;
class tled;

// The studio's main window: the track strips in the mixer panel, the main timeline with the
// track list beside it, the recorder panel and the status line. Its logic lives in the
// controller (Studio()); the window binds its controls to it.
class TSonavox : public TForm,
                 private ITrackListView,
                 private IRecorderPanel,
                 private IProjectWindow,
                 private IMixdownWindow,
                 private IEditView {
public:
  // The window plays, and its tracks and level meter run, on that sound system.
  TSonavox(TComponent* owner, SoundSystem& sound);
  explicit TSonavox(TComponent* owner);
  ~TSonavox() override;

  StudioController& Studio() { return *studio_; }
  SoundSystem& Sound() { return sound_; }
  ProjectCommands& Project() { return *project_; }

  // The regions and controls, named as in the stored layout.
  TStatusBar* pnhint = nullptr;
  // The top bar: the shaded panel, showing only its picture strip.
  TInFilter* pntop = nullptr;
  TAlphaButton* AlphaButton2 = nullptr;
  TAlphaButton* AlphaButton3 = nullptr;
  // Placed below the top bar's visible height: it cannot be pressed.
  TAlphaButton* btoutput = nullptr;
  TLabel* lbvideo = nullptr;
  TPopupMenu* prjmenu = nullptr;
  TMenuItem* Newproject1 = nullptr;
  TMenuItem* Fromvideofile1 = nullptr;
  TMenuItem* Soundonly1 = nullptr;
  TMenuItem* Openproject1 = nullptr;
  TMenuItem* Save1 = nullptr;
  TMenuItem* Proces1 = nullptr;
  // The mixdown's two message texts, hidden, so that the caption dictionary can replace them.
  TLabel* msgFinish = nullptr;
  TLabel* questAvi = nullptr;
  TSaveDialog* saveprj = nullptr;
  TOpenDialog* Openprj = nullptr;
  TOpenDialog* openv = nullptr;
  TPanel* pwedit = nullptr;
  TVWScale* wsc = nullptr;
  TCheckListBox* tape = nullptr;
  TPanel* pneditbar = nullptr;
  TLabel* dsel = nullptr;
  TSplitter* Splitter1 = nullptr;
  TPanel* videopanel = nullptr;
  TAlphaButton* btvideo = nullptr;
  TPanel* dpanel = nullptr;
  TPanel* plower = nullptr;
  TScrollBox* ScrollBox1 = nullptr;
  TPanel* pmix = nullptr;
  TMZPanel* MZP1 = nullptr;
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
  TPeakDisplay* Peakd1 = nullptr;
  // The transport.
  TAlphaButton* btToStart = nullptr;
  TAlphaButton* btplay = nullptr;
  TAlphaButton* btpause = nullptr;
  TAlphaButton* btstop = nullptr;
  tled* ledrec = nullptr;
  // Speed, countdown and the recording input's levels.
  TAlphaButton* btMinus = nullptr;
  TAlphaButton* btOrigin = nullptr;
  TAlphaButton* btPlus = nullptr;
  TAlphaButton* btwait0 = nullptr;
  TPopupMenu* mndelay = nullptr;
  TAlphaButton* btstartpause = nullptr;
  TAlphaButton* btautorewind = nullptr;
  TAlphaButton* btLockInput = nullptr;
  tPotVert* tvolL = nullptr;
  tPotVert* tvolR = nullptr;
  TPopupMenu* msrc = nullptr;
  TTimer* mmt = nullptr;
  TTimer* Timer2 = nullptr;
  TApplicationEvents* ApplicationEvents1 = nullptr;
  TKRNewTimer* krt = nullptr;
  // The level meter on the recording input.
  TPeakMeter* peak = nullptr;
  TImageList* itape = nullptr;
  // The sound device of the clips' auditions.
  TDXSound* dxs = nullptr;
  // The tracks' clip, mirrored on the system clipboard: its empty tells whether the clipboard
  // holds audio to paste.
  Tmurvane* murvane = nullptr;
  // The plug-ins' edit buffer, not mirrored.
  Tmurvane* editclip = nullptr;
  // The plug-ins' menus: effects and tools, editing functions, and a third that no control
  // opens; their icons.
  TPopupMenu* mnbox = nullptr;
  TPopupMenu* mntool = nullptr;
  TPopupMenu* mnoutput = nullptr;
  TImageList* imgtools = nullptr;
  TAlphaButton* btBoxes = nullptr;
  TAlphaButton* btTools = nullptr;
  // The editing buttons of the top bar and the timeline's button bar.
  TAlphaButton* btcopy = nullptr;
  TAlphaButton* btUndo = nullptr;
  TAlphaButton* btpaste = nullptr;
  TAlphaButton* btplaysel = nullptr;
  TAlphaButton* btlocksel = nullptr;
  TAlphaButton* btviewmix = nullptr;
  TAlphaButton* btinterpan = nullptr;
  TAlphaButton* AlphaButton8 = nullptr;
  TAlphaButton* btintervol = nullptr;
  TAlphaButton* AlphaButton13 = nullptr;
  TAlphaButton* AlphaButton16 = nullptr;
  TAlphaButton* AlphaButton18 = nullptr;
  TAlphaButton* AlphaButton19 = nullptr;
  TAlphaButton* AlphaButton20 = nullptr;
  TAlphaButton* AlphaButton21 = nullptr;
  TAlphaButton* AlphaButton22 = nullptr;
  TAlphaButton* btselAll = nullptr;
  TAlphaButton* btMark = nullptr;
  TAlphaButton* btprevmark = nullptr;
  TAlphaButton* btNextMark = nullptr;
  // The timeline's pop-up, the help menu, and what the automation buttons write and interpolate.
  TPopupMenu* PopupMenu2 = nullptr;
  TMenuItem* mnundo = nullptr;
  TMenuItem* mncopy = nullptr;
  TMenuItem* mnpaste = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* Manual1 = nullptr;
  TMenuItem* AboutSonavox1 = nullptr;
  TPopupMenu* menuvp = nullptr;
  TPopupMenu* menuvp1 = nullptr;

  // The handlers that the binding table gives the controls' events.
  using Handler = void (TSonavox::*)(TObject* Sender);
  // When set, a bound event comes here in place of its handler: it shows which handler each
  // control's event reaches without running it.
  std::function<void(Handler handler, TObject* Sender)> OnBoundEvent;

  // The plug-ins: the menus from the folder beside the program, and a run of the item's
  // plug-in on the current track's selection.
  void FillPlgBar(const std::string& folder);
  void runToll(TObject* Sender);
  void runApp(TObject* Sender) { runToll(Sender); }
  PluginHost& Plugins() { return *plugins_; }

  void FormCreate();
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormDestroy();
  void mmtTimer(TObject* Sender) { studio_->mmtTimer(); }
  void Timer2Timer(TObject* Sender) { studio_->Timer2Timer(); }
  void tapeDrawItem(TObject* Sender, int Index, TRect Rect, TOwnerDrawState State);
  void tapeClick(TObject* Sender) { studio_->tapeClick(); }
  void tapeClickCheck(TObject* Sender) { studio_->tapeClickCheck(); }
  void ApplicationEvents1Hint(TObject* Sender);
  // The studio's key map.
  void ApplicationEvents1Message(uint16_t key, bool& handled);
  // Shows the about box without waiting for it.
  void AboutSonavox1Click(TObject* Sender);
  void Manual1Click(TObject* Sender);
  // The video window shows while btvideo is down.
  void btvideoClick(TObject* Sender);
  void btoutputClick(TObject* Sender);

  // The project commands.
  void OpenProject(const std::string& path, bool fromVideo) { project_->OpenProject(path, fromVideo); }
  void SaveProject() { project_->SaveProject(); }
  void newprj() { project_->newprj(); }
  void openVideo() { project_->openVideo(); }
  void setmmLen(int ms) { project_->setmmLen(ms); }
  void Fromvideofile1Click(TObject* Sender) { project_->OpenVideoWithDialog(); }
  void Soundonly1Click(TObject* Sender) { newprj(); }
  void AlphaButton5Click(TObject* Sender) { project_->OpenProjectWithDialog(); }
  void Save1Click(TObject* Sender) { SaveProject(); }

  // The editing commands (their logic is Editing()).
  EditCommands& Editing() { return *editing_; }
  void updtatetools() { editing_->updtatetools(); }
  void btcopyClick(TObject* Sender) { editing_->btcopyClick(); }
  void btpasteClick(TObject* Sender) { editing_->btpasteClick(); }
  void btToolsClick(TObject* Sender) { editing_->btToolsClick(); }
  void btUndoClick(TObject* Sender) { editing_->btUndoClick(); }
  void PlaySel(bool on) { editing_->PlaySel(on); }
  void btplayselClick(TObject* Sender) { editing_->btplayselClick(); }
  void btMarkClick(TObject* Sender) { editing_->btMarkClick(); }
  void btprevmarkClick(TObject* Sender) { editing_->btprevmarkClick(); }
  void btNextMarkClick(TObject* Sender) { editing_->btNextMarkClick(); }
  void btBoxesClick(TObject* Sender) { editing_->btBoxesClick(); }
  void btselAllClick(TObject* Sender) { editing_->btselAllClick(); }
  void btlockselClick(TObject* Sender) { editing_->btlockselClick(); }
  void SpinButton1DownClick(TObject* Sender) { editing_->SpinButton1DownClick(); }
  void SpinButton1UpClick(TObject* Sender) { editing_->SpinButton1UpClick(); }
  void SpinButton3DownClick(TObject* Sender) { editing_->SpinButton3DownClick(); }
  void SpinButton3UpClick(TObject* Sender) { editing_->SpinButton3UpClick(); }
  void AlphaButton18Click(TObject* Sender) { editing_->AlphaButton18Click(); }
  void AlphaButton16Click(TObject* Sender) { editing_->AlphaButton16Click(); }
  void btviewmixClick(TObject* Sender) { editing_->btviewmixClick(); }
  void Volume1Click(TObject* Sender);
  void mninterpClick(TObject* Sender);
  void btinterpanClick(TObject* Sender) { editing_->btinterpanClick(); }
  void wscChange(TObject* Sender, int column, int kind) { editing_->wscChange(column, kind); }

  // The mixdown (its logic is Mixdowns()).
  Mixdown& Mixdowns() { return *mixdown_; }
  void Process1Click(TObject* Sender) { createfinal(); }
  void createfinal() { mixdown_->createfinal(); }
  void linkAvi() { mixdown_->linkAvi(); }

  // The transport (its logic is Transport()).
  Transport& transport() { return *transport_; }
  void btPlayClick(TObject* Sender) { transport_->btPlayClick(); }
  void btstopClick(TObject* Sender) { transport_->btstopClick(); }
  void btpauseClick(TObject* Sender) { transport_->btpauseClick(); }
  void btToStartClick(TObject* Sender) { transport_->btToStartClick(); }
  void stop() { transport_->stop(); }
  void pause() { transport_->pause(); }
  void restore() { transport_->restore(); }
  bool prepareRec() { return transport_->prepareRec(); }
  // The controls that must not be used while the transport runs are enabled when on.
  void enablectl(bool on);
  void btOriginClick(TObject* Sender) { transport_->btOriginClick(); }
  void btPlusClick(TObject* Sender) { transport_->btPlusClick(); }
  void btMinusClick(TObject* Sender) { transport_->btMinusClick(); }
  void btwait0Click(TObject* Sender);
  void srcselClick(TObject* Sender) { transport_->srcselClick(); }
  void lbsrcDrawItem(TObject* Sender, int Index, TRect Rect, TOwnerDrawState State);
  void tvolRClick(TObject* Sender) { transport_->tvolRClick(); }
  void tvolLmousemove(TObject* Sender, TShiftState Shift, int X, int Y);
  void btLockInputClick(TObject* Sender) { transport_->btLockInputClick(); }
  void peakProgress(TObject* Sender, int64_t bytes, uint32_t levels, double seconds) {
    transport_->peakProgress(bytes, levels, seconds);
  }

private:
  class Ports;

  void BuildLayout();
  void CreateControls();
  void ApplySkin();
  void SetUpControls();
  void BuildTrackIcons();
  void BuildMenus();
  void BuildDialogs();
  void BindEvents();
  // The component of that name; throws naming it when there is none.
  TComponent& Part(std::string_view name);
  // Metering that cannot start is said once in the status line; the studio plays on without.
  void ReportMeter(const std::string& message);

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
  // IProjectWindow
  void SetWindowCaption(const std::string& caption) override { SetCaption(caption); }
  int ChosenInput() const override;
  void ChooseInput(int index) override;
  std::vector<std::string> ListedInputs() const override;
  void ShowVideoArea(bool visible) override;
  void SetVideoName(const std::string& name) override;
  void FocusTimeline() override;
  // IMixdownWindow
  std::string FinishText() const override;
  std::string QuestionText() const override;
  void Inform(const std::string& text) override;
  bool Ask(const std::string& text) override;
  void ReportError(const std::string& text) override;
  void EnableWindow() override;
  void CloseWindow() override { Close(); }
  void ShowInput(int index) override;
  // IEditView
  bool PlaySelDown() const override;
  void SetPlaySelDown(bool down) override;
  bool LockSelDown() const override;
  bool ViewMixDown() const override;
  void SetSelectionText(const std::string& text) override;
  void ShowToolStates(const ToolStates& states) override;
  bool ClipEmpty() const override;

  SoundSystem& sound_;
  bool meterReported_ = false;
  std::unique_ptr<Ports> ports_;
  std::unique_ptr<StudioController> studio_;
  std::unique_ptr<ProjectCommands> project_;
  std::unique_ptr<Transport> transport_;
  std::unique_ptr<PluginHost> plugins_;
  std::unique_ptr<Mixdown> mixdown_;
  std::unique_ptr<EditCommands> editing_;
};

extern TSonavox* Sonavox;
