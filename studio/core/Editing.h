#pragma once
#include <string>

// The main window's editing rules kept apart from its controls, so that the selection
// buttons, the enabled states, the selection text and the keyboard map are testable
// without a window.

struct Selection {
  int start = -1;  // -1: unset
  int end = -1;
};

enum class SelectionStep { StartDown, StartUp, EndUp, EndDown };

// One press of a selection button: the ends are ordered first (unset ends stay -1 unless
// the rule fills them with the cursor), then moved; the result is what the timeline keeps,
// each end clamped to 0..columns-1 as the timeline's setSel does.
Selection StepSelection(SelectionStep step, Selection sel, int cursor, int columns);

// The selection length as "nn:ss." and the columns left over; minutes are total minutes,
// so an hour or more never reads as a time of day.
std::string SelectionText(int lengthColumns, int resolution);

struct ToolStates {
  bool copy = false;  // also the tool and box menus
  bool undo = false;
  bool paste = false;
};

ToolStates updtatetools(bool hasTrack, Selection sel, bool hasUndo, bool clipEmpty);

enum class KeyAction {
  None,
  PrevMark,
  NextMark,
  PlayToggle,
  PauseResume,
  PageUp,
  PageDown,
  End,
  Home,
  SelectTrack,
  PanCenter,
  PanLeft,
  PanRight,
  VolumeDown,
  VolumeUp
};

// The studio's key map by platform key code (numpad codes 96-111 and the US-position
// punctuation codes 187-191 included).
KeyAction MapStudioKey(int keyCode);

// Steps of the pan and volume keys, clamped to the knob's and the fader's ranges.
int PanAfterKey(KeyAction action, int pan);
int VolumeAfterKey(KeyAction action, int volume);

// The cursor after a navigation key, not below column 0 (the timeline clamps the upper end);
// -1 means the key moves no cursor.
int CursorAfterKey(KeyAction action, int cursor, int columns);
