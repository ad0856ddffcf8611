/*
 * The studio's main window: it keeps a pointer for each control of the stored layout, passes the
 * control events on to a StudioController or a ProjectCommands object, and implements three view
 * interfaces. Through those interfaces the two objects read and change the track list, the
 * recorder panel and the window itself. The handlers pass nothing of Sender on, and the track and
 * project state sits behind studio_ and project_. None of the handlers or accessors checks those
 * pointers, so both objects must exist before any of them runs.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"
#include "studio/ProjectCommands.h"
#include "studio/StudioController.h"

class TAlphaButton;
class TCheckListBox;
class TComboBox;
class TImageList;
class TKRNewTimer;
class TLabel;
class TMenuItem;
class TOpenDialog;
class TPanel;
class TPopupMenu;
class TSaveDialog;
class TScrollBox;
class TSplitter;
class TStatusBar;
class TTimer;
class TVWScale;
class Tmurvane;

// The studio's main window: the track strips in the mixer panel, the main timeline with the
// track list beside it, the recorder panel and the status line. Its logic lives in the
// controller (Studio()); the window binds its controls to it.
class TSonavox : public TForm, private ITrackListView, private IRecorderPanel, private IProjectWindow {
public:
  explicit TSonavox(TComponent* owner);
  ~TSonavox() override;

  // Both accessors dereference their unique_ptr without a check, so they are valid only while the
  // controller objects exist.
  StudioController& Studio() { return *studio_; }
  ProjectCommands& Project() { return *project_; }

  // The regions and controls, named as in the stored layout.
  TStatusBar* pnhint = nullptr;
  // Every control pointer starts null, so anything that reads one before the layout is built gets
  // null.
  TPanel* pntop = nullptr;
  TAlphaButton* AlphaButton2 = nullptr;
  TLabel* lbvideo = nullptr;
  TPopupMenu* prjmenu = nullptr;
  TMenuItem* Newproject1 = nullptr;
  TMenuItem* Fromvideofile1 = nullptr;
  TMenuItem* Soundonly1 = nullptr;
  TMenuItem* Openproject1 = nullptr;
  TMenuItem* Save1 = nullptr;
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
  // Each timer and list handler ignores Sender and hands the event to the matching controller
  // method.
  void mmtTimer(TObject* Sender) { studio_->mmtTimer(); }
  void Timer2Timer(TObject* Sender) { studio_->Timer2Timer(); }
  void tapeDrawItem(TObject* Sender, int Index, TRect Rect, TOwnerDrawState State);
  void tapeClick(TObject* Sender) { studio_->tapeClick(); }
  void tapeClickCheck(TObject* Sender) { studio_->tapeClickCheck(); }
  void ApplicationEvents1Hint(TObject* Sender);

  // The project commands.
  void OpenProject(const std::string& path, bool fromVideo) { project_->OpenProject(path, fromVideo); }
  void SaveProject() { project_->SaveProject(); }
  void newprj() { project_->newprj(); }
  void openVideo() { project_->openVideo(); }
  void setmmLen(int ms) { project_->setmmLen(ms); }
  // Opening from a video or a project file goes through the dialog variants, while Soundonly1Click
  // starts an empty project through newprj.
  void Fromvideofile1Click(TObject* Sender) { project_->OpenVideoWithDialog(); }
  void Soundonly1Click(TObject* Sender) { newprj(); }
  void AlphaButton5Click(TObject* Sender) { project_->OpenProjectWithDialog(); }
  void Save1Click(TObject* Sender) { SaveProject(); }

private:
  // Ports is only forward declared, so ports_ is a unique_ptr to an incomplete type, and the
  // out-of-line destructor must see the full type.
  class Ports;

  void BuildLayout();
  void BuildRecorderPanel();
  void BuildEditArea();
  void BuildTrackIcons();
  void BuildProjectMenu();
  void BuildProjectDialogs();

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
  void ShowVideoArea(bool visible) override;
  void SetVideoName(const std::string& name) override;
  void FocusTimeline() override;

  // Members are destroyed in reverse order of declaration: project_ goes first, then studio_, then
  // ports_.
  std::unique_ptr<Ports> ports_;
  std::unique_ptr<StudioController> studio_;
  std::unique_ptr<ProjectCommands> project_;
};

// A global pointer to the window; this header only declares it.
extern TSonavox* Sonavox;
