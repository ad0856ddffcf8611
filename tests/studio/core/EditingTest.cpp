/*
 * Table tests for the editing helpers on a 50-column timeline: stepping selection ends, the
 * selection's time text, which tools are enabled, the map from key codes to studio actions, and
 * how pan, volume and cursor change under those actions.
 */
#include <gtest/gtest.h>

#include "studio/core/Editing.h"

namespace {

constexpr int kColumns = 50;

// An unset selection first takes the cursor at both ends, so StartDown at cursor 10 gives {9,10},
// while StartUp there stays {10,10} because start may not pass end. A reversed {20,5} is ordered
// to {5,20} before the step, and ends stop at 0 and at kColumns - 1 = 49.
TEST(Editing, SelectionStepsFillUnsetEndsOrderAndClamp) {
  using S = SelectionStep;
  struct Case {
    S step;
    Selection before;
    int cursor;
    Selection after;
  } cases[] = {
      {S::StartDown, {-1, -1}, 10, {9, 10}}, {S::StartUp, {-1, -1}, 10, {10, 10}},
      {S::EndUp, {-1, -1}, 10, {10, 11}},    {S::EndDown, {-1, -1}, 10, {10, 10}},
      {S::StartDown, {5, 20}, 0, {4, 20}},   {S::StartUp, {5, 20}, 0, {6, 20}},
      {S::EndUp, {5, 20}, 0, {5, 21}},       {S::EndDown, {5, 20}, 0, {5, 19}},
      {S::StartDown, {20, 5}, 0, {4, 20}},   {S::EndDown, {20, 5}, 0, {5, 19}},
      {S::StartDown, {0, 3}, 7, {0, 3}},     {S::StartDown, {-1, -1}, 0, {0, 0}},
      {S::EndUp, {40, 49}, 0, {40, 49}},     {S::EndUp, {-1, -1}, 49, {49, 49}},
      {S::StartUp, {7, 7}, 0, {7, 7}},       {S::EndDown, {7, 7}, 0, {7, 7}},
  };
  for (const Case& c : cases) {
    Selection got = StepSelection(c.step, c.before, c.cursor, kColumns);
    EXPECT_EQ(got.start, c.after.start)
        << static_cast<int>(c.step) << " from " << c.before.start << "," << c.before.end;
    EXPECT_EQ(got.end, c.after.end) << static_cast<int>(c.step) << " from " << c.before.start << ","
                                    << c.before.end;
  }
}

// Resolution is columns per second: 21 columns at 20 is 1 s and 1 column, "00:01.1". 119999 is
// 5999 s, that is 99 min 59 s, plus 19 columns; minutes are not folded into hours.
TEST(Editing, SelectionTextShowsTotalMinutesAndLeftoverColumns) {
  struct Case {
    int length, resolution;
    const char* text;
  } cases[] = {
      {0, 20, "00:00.0"},     {21, 20, "00:01.1"},     {30, 20, "00:01.10"},
      {72000, 20, "60:00.0"}, {119980, 20, "99:59.0"}, {119999, 20, "99:59.19"},
  };
  for (const Case& c : cases) EXPECT_EQ(SelectionText(c.length, c.resolution), c.text) << c.length;
}

// Copy needs a track and a start strictly below the end, so {5,5} and {6,5} give none. With no
// track every tool is off, even with undo and clipboard content.
TEST(Editing, ToolStatesFollowTrackSelectionUndoAndClip) {
  struct Case {
    bool track;
    Selection sel;
    bool undo, clipEmpty;
    ToolStates want;
  } cases[] = {
      {false, {0, 10}, true, false, {false, false, false}},
      {true, {5, 5}, false, true, {false, false, false}},
      {true, {5, 6}, false, true, {true, false, false}},
      {true, {6, 5}, true, false, {false, true, true}},
      {true, {-1, -1}, false, false, {false, false, true}},
  };
  for (const Case& c : cases) {
    ToolStates got = updtatetools(c.track, c.sel, c.undo, c.clipEmpty);
    EXPECT_EQ(got.copy, c.want.copy);
    EXPECT_EQ(got.undo, c.want.undo);
    EXPECT_EQ(got.paste, c.want.paste);
  }
}

// Codes 49 to 56 select a track and their neighbours 48 and 57 do nothing; 101 is listed twice,
// once written as 53 + 48.
TEST(Editing, KeyMapKeepsNumpadAndPunctuationCodesApart) {
  struct Case {
    int code;
    KeyAction action;
  } cases[] = {
      {8, KeyAction::PrevMark},        {9, KeyAction::NextMark},     {13, KeyAction::PlayToggle},
      {32, KeyAction::PauseResume},    {33, KeyAction::PageUp},      {36, KeyAction::Home},
      {49, KeyAction::SelectTrack},    {56, KeyAction::SelectTrack}, {48, KeyAction::None},
      {57, KeyAction::None},           {67, KeyAction::PanCenter},   {101, KeyAction::PanCenter},
      {191, KeyAction::PanCenter},     {188, KeyAction::PanLeft},    {102, KeyAction::PanRight},
      {109, KeyAction::VolumeDown},    {187, KeyAction::VolumeUp},   {104, KeyAction::VolumeUp},
      {53 + 48, KeyAction::PanCenter}, {65, KeyAction::None},        {97, KeyAction::None},
  };
  for (const Case& c : cases) EXPECT_EQ(MapStudioKey(c.code), c.action) << c.code;
}

// Pan stays within ±140 and volume within 0 to 100. CursorAfterKey stops PageUp at 0, the expected
// PageDown result 140 lies past kColumns, and an action that is not a cursor key gives -1.
TEST(Editing, PanVolumeAndCursorKeysClamp) {
  EXPECT_EQ(PanAfterKey(KeyAction::PanLeft, 138), 140);
  EXPECT_EQ(PanAfterKey(KeyAction::PanRight, -137), -140);
  EXPECT_EQ(PanAfterKey(KeyAction::PanCenter, 77), 0);
  EXPECT_EQ(VolumeAfterKey(KeyAction::VolumeUp, 98), 100);
  EXPECT_EQ(VolumeAfterKey(KeyAction::VolumeDown, 3), 0);
  EXPECT_EQ(CursorAfterKey(KeyAction::PageUp, 40, kColumns), 0);
  EXPECT_EQ(CursorAfterKey(KeyAction::PageDown, 40, kColumns), 140);
  EXPECT_EQ(CursorAfterKey(KeyAction::End, 3, kColumns), kColumns);
  EXPECT_EQ(CursorAfterKey(KeyAction::Home, 30, kColumns), 0);
  EXPECT_EQ(CursorAfterKey(KeyAction::PanLeft, 30, kColumns), -1);
}

}  // namespace
