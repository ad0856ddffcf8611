#pragma once
#include <functional>
#include <string>

#include "studio/core/Editing.h"

class ITimeline;
class ITrack;
class StudioController;

// What the editing commands need of the window: the states of its check buttons, the
// selection-length text, the editing buttons' enabled states and the clip.
class IEditView {
public:
  virtual ~IEditView() = default;
  virtual bool PlaySelDown() const = 0;
  virtual void SetPlaySelDown(bool down) = 0;
  virtual bool LockSelDown() const = 0;
  virtual bool ViewMixDown() const = 0;
  virtual void SetSelectionText(const std::string& text) = 0;  // dsel
  virtual void ShowToolStates(const ToolStates& states) = 0;
  virtual bool ClipEmpty() const = 0;  // murvane
};

// The main window's editing commands on the selected track through the main timeline: copy,
// paste, silence and undo, selection playback, marks and the selection buttons, zoom,
// automation, the timeline's change event and the pan and volume keys. Each does nothing
// without a selected track where a track is needed.
class EditCommands {
public:
  EditCommands(StudioController& studio, ITimeline& timeline, IEditView& view);

  void updtatetools();
  void btcopyClick();
  void btpasteClick();
  void btToolsClick();  // silence over the selection
  void btUndoClick();
  void PlaySel(bool on);
  void btplayselClick();
  void btMarkClick();
  void btprevmarkClick();
  void btNextMarkClick();
  void btBoxesClick();  // select between marks
  void btselAllClick();
  void btlockselClick();
  void SpinButton1DownClick();  // selection start - 1
  void SpinButton1UpClick();    // selection start + 1
  void SpinButton3DownClick();  // selection end - 1
  void SpinButton3UpClick();    // selection end + 1
  void AlphaButton18Click();    // zoom in
  void AlphaButton16Click();    // zoom out
  void btviewmixClick();
  void Volume1Click(int tag);   // write: 1 volume, 2 pan
  void mninterpClick(int tag);  // interpolate: 1 volume, 2 pan
  void btinterpanClick();
  void wscChange(int column, int kind);
  // A pan or volume key of the studio's key map on the selected track.
  void MixKey(KeyAction action);

private:
  ITrack* Track() const;
  void EditTrack(const std::function<void(ITrack&)>& edit);
  // The selected track plays its selection looped, or stops and leaves the loop.
  void PlaySelection(bool on);
  void StepSel(SelectionStep step);
  void SetSelection(int first, int last);
  void FinishSelection();
  // One pixel a column more or less, within 1..8.
  void Zoom(int change);
  void Interpolate(bool volume, bool pan);

  StudioController& studio_;
  ITimeline& timeline_;
  IEditView& view_;
};
