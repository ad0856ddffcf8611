/*
 * Keeps the editing rules as plain functions of ints. It covers stepping a selection end, the
 * selection-length text, the tools' enabled states, the studio key map and the pan, volume and
 * cursor keys. EditCommands calls them with the timeline's values.
 */
#include "studio/core/Editing.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kPanStep = 4;
constexpr int kVolumeStep = 4;
constexpr int kPanMax = 140;
constexpr int kVolumeMax = 100;
constexpr int kPageColumns = 100;

// When columns is 0, any column clamps to 0.
int ClampColumn(int column, int columns) { return std::max(0, std::min(column, columns - 1)); }

}  // namespace

Selection StepSelection(SelectionStep step, Selection sel, int cursor, int columns) {
  // The ends are put in order first. An unset selection {-1,-1} stays unset until a case fills it
  // from the cursor.
  if (sel.end < sel.start) std::swap(sel.start, sel.end);
  switch (step) {
    case SelectionStep::StartDown:
      if (sel.end < 0) sel.end = cursor;
      // With cursor 5 and nothing selected, StartDown gives {5,5} and then {4,5}.
      if (sel.start < 0) sel.start = cursor;
      if (sel.start > 0) --sel.start;
      break;
    case SelectionStep::StartUp:
      if (sel.end < 0) sel.end = cursor;
      if (sel.start < 0) sel.start = cursor;
      // The start may never move past the end.
      if (sel.start < sel.end) ++sel.start;
      break;
    case SelectionStep::EndUp:
      if (sel.start < 0) sel.start = cursor;
      if (sel.end < sel.start) sel.end = sel.start;
      // The end may reach columns here, but the final clamp brings it back to columns-1.
      if (sel.end < columns) ++sel.end;
      break;
    case SelectionStep::EndDown:
      if (sel.start < 0) sel.start = cursor;
      if (sel.end < sel.start) sel.end = sel.start;
      if (sel.start < sel.end) --sel.end;
      break;
  }
  return {ClampColumn(sel.start, columns), ClampColumn(sel.end, columns)};
}

std::string SelectionText(int lengthColumns, int resolution) {
  // At resolution 10, 754 columns make 75 seconds with 4 left over, which prints as "01:15.4".
  const int seconds = lengthColumns / resolution;
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d.%d", seconds / 60, seconds % 60, lengthColumns % resolution);
  return text;
}

ToolStates updtatetools(bool hasTrack, Selection sel, bool hasUndo, bool clipEmpty) {
  // Copy needs a selection of at least one column: end > start. An unset selection fails this
  // test.
  return {hasTrack && sel.end > sel.start, hasTrack && hasUndo, hasTrack && !clipEmpty};
}

KeyAction MapStudioKey(int keyCode) {
  // Codes 49..56 are the digit keys 1..8.
  if (keyCode >= 49 && keyCode <= 56) return KeyAction::SelectTrack;
  switch (keyCode) {
    case 8: return KeyAction::PrevMark;
    case 9: return KeyAction::NextMark;
    case 13: return KeyAction::PlayToggle;
    case 32: return KeyAction::PauseResume;
    case 33: return KeyAction::PageUp;
    case 34: return KeyAction::PageDown;
    case 35: return KeyAction::End;
    case 36: return KeyAction::Home;
    // 67, 76 and 82 are the letters C, L and R. The pan and volume keys each also have numpad and
    // punctuation codes.
    case 67:
    case 101:
    case 191: return KeyAction::PanCenter;
    case 76:
    case 100:
    case 188: return KeyAction::PanLeft;
    case 82:
    case 102:
    case 190: return KeyAction::PanRight;
    case 98:
    case 109:
    case 189: return KeyAction::VolumeDown;
    case 104:
    case 107:
    case 187: return KeyAction::VolumeUp;
    default: return KeyAction::None;
  }
}

int PanAfterKey(KeyAction action, int pan) {
  switch (action) {
    case KeyAction::PanCenter: return 0;
    // Left raises the pan value: 138 + 4 becomes 142, which clamps to 140.
    case KeyAction::PanLeft: return std::min(pan + kPanStep, kPanMax);
    case KeyAction::PanRight: return std::max(pan - kPanStep, -kPanMax);
    default: return pan;
  }
}

int VolumeAfterKey(KeyAction action, int volume) {
  switch (action) {
    // Volume never drops below 0: 2 - 4 gives 0.
    case KeyAction::VolumeDown: return std::max(volume - kVolumeStep, 0);
    case KeyAction::VolumeUp: return std::min(volume + kVolumeStep, kVolumeMax);
    default: return volume;
  }
}

int CursorAfterKey(KeyAction action, int cursor, int columns) {
  switch (action) {
    case KeyAction::PageUp: return std::max(cursor - kPageColumns, 0);
    // PageDown and End are not clamped above; the timeline limits them.
    case KeyAction::PageDown: return cursor + kPageColumns;
    case KeyAction::End: return columns;
    case KeyAction::Home: return 0;
    default: return -1;
  }
}
