/*
 * Carries out the main window's editing commands on the studio's selected track through the
 * timeline and the view interface. The pure rules come from Editing.h. Every selection change goes
 * through SetSelection and then FinishSelection. FinishSelection moves the cursor and calls
 * wscChange with SelectionFinished, which passes the selection to the track and to the selection
 * text. wscChange also seeks the video and syncs every track to the column.
 */
#include "studio/core/EditCommands.h"

#include <algorithm>
#include <functional>

#include "audio/WaveScale.h"
#include "platform/core/Numbers.h"
#include "studio/core/StudioController.h"

namespace {

// These bound the zoom step that Zoom accepts.
constexpr int kFinestStep = 1;
constexpr int kCoarsestStep = 8;
constexpr int kVolumeTag = 1;
constexpr int kPanTag = 2;
// btMarkClick sets a mark to this text. A mark value above 99 counts as already set, so pressing
// the button again clears it.
constexpr const char* kMarkText = "255";

}  // namespace

EditCommands::EditCommands(StudioController& studio, ITimeline& timeline, IEditView& view)
    : studio_(studio), timeline_(timeline), view_(view) {}

ITrack* EditCommands::Track() const { return studio_.SelectedTrack(); }

// The :: calls the free rule function from Editing.h, not this member.
void EditCommands::updtatetools() {
  ITrack* track = Track();
  view_.ShowToolStates(::updtatetools(track != nullptr, {timeline_.SelStart(), timeline_.SelStop()},
                                      track && track->HasUndo(), view_.ClipEmpty()));
}

// ---- Editing the selected track ------------------------------------------------------------------

// Each edit is followed by the track's scale shown again: the edit may have changed its columns.
void EditCommands::EditTrack(const std::function<void(ITrack&)>& edit) {
  ITrack* track = Track();
  if (!track) return;
  edit(*track);
  // The scale is shown again after any edit, even one that did nothing.
  timeline_.ShowTrackScale(track);
}

void EditCommands::btcopyClick() {
  EditTrack([this](ITrack& track) { track.clipCopy(timeline_.EditScale()); });
}

void EditCommands::btpasteClick() {
  EditTrack([this](ITrack& track) {
    // Paste stops selection playback first. It then moves the track's position to the cursor's
    // time before pasting.
    PlaySel(false);
    track.setMMPos(timeline_.CursorSeconds());
    track.clipPaste(timeline_.EditScale());
  });
}

void EditCommands::btToolsClick() {
  EditTrack([this](ITrack& track) {
    PlaySel(false);
    track.Clear(timeline_.EditScale());
  });
}

void EditCommands::btUndoClick() {
  EditTrack([](ITrack& track) {
    if (track.HasUndo()) track.Undo();
  });
}

// ---- Selection playback --------------------------------------------------------------------------

void EditCommands::PlaySel(bool on) {
  // Nothing happens when the button is already in the requested state, so playback is never
  // started or stopped twice.
  if (!Track() || view_.PlaySelDown() == on) return;
  view_.SetPlaySelDown(on);
  PlaySelection(on);
}

void EditCommands::btplayselClick() {
  if (!Track()) return;
  // This follows whatever down state the button has now.
  PlaySelection(view_.PlaySelDown());
}

void EditCommands::PlaySelection(bool on) {
  ITrack* track = Track();
  if (on) {
    track->playsel(true);
    return;
  }
  // Stopping also turns off the loop that playsel set up.
  track->Stop();
  track->setlooped(false);
}

// ---- Marks and selection -------------------------------------------------------------------------

void EditCommands::btMarkClick() {
  const int column = timeline_.Position();
  timeline_.SetMark(column, timeline_.getMark(column) > 99 ? "" : kMarkText);
  timeline_.drawitems(column, column);
}

// PrevMark answers -1 at column 0; the cursor goes no further left than 0.
void EditCommands::btprevmarkClick() { timeline_.SetPosition(std::max(timeline_.PrevMark(), 0), true); }

void EditCommands::btNextMarkClick() { timeline_.SetPosition(timeline_.NextMark(), true); }

void EditCommands::btBoxesClick() {
  // PrevMark may answer -1. SetSelection passes it on unchanged, and the timeline's setSel clamps
  // it.
  SetSelection(timeline_.PrevMark(), timeline_.NextMark());
  FinishSelection();
}

void EditCommands::btselAllClick() {
  // getLen is passed as the end; setSel clamps it to the last column.
  SetSelection(0, timeline_.getLen());
  FinishSelection();
}

void EditCommands::SetSelection(int first, int last) {
  // Index 1 of setSel sets the start and index 2 the end.
  timeline_.setSel(1, first);
  timeline_.setSel(2, last);
}

void EditCommands::btlockselClick() { timeline_.lockSel(view_.LockSelDown()); }

void EditCommands::SpinButton1DownClick() { StepSel(SelectionStep::StartDown); }
void EditCommands::SpinButton1UpClick() { StepSel(SelectionStep::StartUp); }
void EditCommands::SpinButton3DownClick() { StepSel(SelectionStep::EndDown); }
void EditCommands::SpinButton3UpClick() { StepSel(SelectionStep::EndUp); }

void EditCommands::StepSel(SelectionStep step) {
  // The selection is refreshed from the timeline before it is read.
  timeline_.updatesel();
  const Selection sel = StepSelection(step, {timeline_.SelStart(), timeline_.SelStop()}, timeline_.Position(),
                                      timeline_.getLen());
  SetSelection(sel.start, sel.end);
  FinishSelection();
}

// The selected track takes the new selection ("Sel" plays it), and dsel shows it, through the
// change handler's selection-finished kind, with the cursor at the selection's start.
void EditCommands::FinishSelection() {
  // wscChange then receives the cursor after this move, which is the selection's start.
  timeline_.SetPos(timeline_.SelStart());
  wscChange(timeline_.Position(), SelectionFinished);
}

// ---- Zoom and automation -------------------------------------------------------------------------

void EditCommands::AlphaButton18Click() { Zoom(+1); }

void EditCommands::AlphaButton16Click() { Zoom(-1); }

void EditCommands::Zoom(int change) {
  // A step outside 1..8 is ignored, for example 8 + 1 = 9.
  const int step = timeline_.step() + change;
  if (step < kFinestStep || step > kCoarsestStep) return;
  timeline_.setStep(step);
  // The cursor is set again so it is placed at the new scale.
  timeline_.SetPos(timeline_.Position());
}

void EditCommands::btviewmixClick() { timeline_.SetViewMix(view_.ViewMixDown()); }

// A long selection is written column by column and shown once.
void EditCommands::Volume1Click(int tag) {
  ITrack* track = Track();
  if (!track) return;
  // A tag other than 1 or 2 writes with both flags false.
  const bool volume = tag == kVolumeTag, pan = tag == kPanTag;
  const int first = timeline_.SelStart(), last = timeline_.SelStop();
  // With no selection, only the cursor's column is written. Otherwise every column from first to
  // last, inclusive, is written.
  if (first < 0)
    track->writeMix(timeline_.Position(), volume, pan);
  else
    for (int column = first; column <= last; ++column) track->writeMix(column, volume, pan);
  timeline_.Repaint();
}

void EditCommands::mninterpClick(int tag) { Interpolate(tag == kVolumeTag, tag == kPanTag); }

void EditCommands::btinterpanClick() { Interpolate(false, true); }

void EditCommands::Interpolate(bool volume, bool pan) {
  ITrack* track = Track();
  if (!track) return;
  track->Interpolate(timeline_.SelStart(), timeline_.SelStop(), volume, pan);
  timeline_.Repaint();
}

// ---- The main timeline's change ------------------------------------------------------------------

void EditCommands::wscChange(int column, int kind) {
  if (IVideo* video = studio_.Video())
    video->startSeek(static_cast<int>(Round(static_cast<double>(column) * 1000 / timeline_.resolution())));
  ITrack* track = Track();
  // While the transport plays, the track's position and selection are left alone.
  if (track && !studio_.Transport().playing) {
    track->setMMPos(timeline_.CursorSeconds());
    if (kind == SelectionFinished) {
      const int first = timeline_.SelStart(), last = timeline_.SelStop();
      track->setsel(first, last);
      view_.SetSelectionText(SelectionText(last - first, timeline_.resolution()));
    }
  }
  // When the column is the one last applied, the sync over every track is skipped.
  if (column == studio_.LastAppliedColumn()) return;
  studio_.ForEach([column](ITrack& each) { each.sync(column); });
}

// ---- Pan and volume keys -------------------------------------------------------------------------

void EditCommands::MixKey(KeyAction action) {
  ITrack* track = Track();
  if (!track) return;
  switch (action) {
    case KeyAction::PanCenter:
    case KeyAction::PanLeft:
    case KeyAction::PanRight: track->TurnPanKnob(PanAfterKey(action, track->PanKnob())); break;
    case KeyAction::VolumeDown:
    case KeyAction::VolumeUp: track->MoveVolumeFader(VolumeAfterKey(action, track->VolumeFader())); break;
    default: break;
  }
}
