/*
 * Checks how the main window's layout binds its controls. A hook set on OnBoundEvent records each
 * handler the window would run as a Reached pair of the sender's name and the member pointer, and
 * the tests compare that record with an expected sequence. Cases cover direct clicks, timer ticks
 * and list changes, a check-list click, drop-down buttons, the top bar's clipping, the state at
 * start and lookup of every control by name. Tests that click through Qt show the window first
 * with its timers off.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

#include "audio/VWScale.h"
#include "library/Infilter.h"
#include "library/MZDesign.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/Timer.h"
#include "studio/forms/usonavox.h"
#include "tests/support/Soon.h"

namespace {

// Defaulted equality compares both the name and the handler, so a control reaching the wrong
// handler fails.
struct Reached {
  std::string control;
  TSonavox::Handler handler;
  bool operator==(const Reached&) const = default;
};

// Prints only the name, so a failing comparison lists controls readably.
std::ostream& operator<<(std::ostream& out, const Reached& reached) { return out << reached.control; }

// The window with its bound events recorded instead of run.
class LayoutTest : public testing::Test {
protected:
  LayoutTest() {
    // Senders that are not components are recorded with an empty name.
    window.OnBoundEvent = [this](TSonavox::Handler handler, TObject* sender) {
      auto* component = dynamic_cast<TComponent*>(sender);
      reached.push_back({component ? component->Name() : "", handler});
    };
  }

  // Its timers stopped: their ticks would be recorded too while a menu's loop runs.
  void ShowWindow() {
    window.mmt->SetEnabled(false);
    window.Timer2->SetEnabled(false);
    window.SetWindowState(wsNormal);
    window.Show();
    // Waits until the window is exposed so the synthetic mouse events reach laid-out widgets.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.Widget()));
  }

  template <typename T>
  T& Find(const std::string& name) {
    // Throws with the name rather than returning null, so a missing or mistyped control fails the
    // test with its name.
    auto* component = dynamic_cast<T*>(window.FindComponent(name));
    if (!component) throw std::runtime_error("no " + name);
    return *component;
  }

  TSonavox window{nullptr};
  std::vector<Reached> reached;
};

TEST_F(LayoutTest, EachControlsEventReachesItsHandler) {
  using W = TSonavox;
  // Several controls share a handler: all four delay items run btwait0Click, Volume1 and Ballance1
  // both run Volume1Click, btLockInput, btautorewind and btstartpause all run btLockInputClick,
  // and both tvol controls run tvolRClick.
  const std::pair<const char*, TSonavox::Handler> clicks[] = {
      {"btcopy", &W::btcopyClick},
      {"btUndo", &W::btUndoClick},
      {"btpaste", &W::btpasteClick},
      {"btoutput", &W::btoutputClick},
      {"Fromvideofile1", &W::Fromvideofile1Click},
      {"Soundonly1", &W::Soundonly1Click},
      {"Openproject1", &W::AlphaButton5Click},
      {"Save1", &W::Save1Click},
      {"Proces1", &W::Process1Click},
      {"mnundo", &W::btUndoClick},
      {"mncopy", &W::btcopyClick},
      {"mnpaste", &W::btpasteClick},
      {"Manual1", &W::Manual1Click},
      {"AboutSonavox1", &W::AboutSonavox1Click},
      {"mndelay0", &W::btwait0Click},
      {"mndelay1", &W::btwait0Click},
      {"mndelay3", &W::btwait0Click},
      {"mndelay5", &W::btwait0Click},
      {"Volume1", &W::Volume1Click},
      {"Ballance1", &W::Volume1Click},
      {"Volume2", &W::mninterpClick},
      {"Ballance2", &W::mninterpClick},
      {"btvideo", &W::btvideoClick},
      {"btplay", &W::btPlayClick},
      {"btstop", &W::btstopClick},
      {"btpause", &W::btpauseClick},
      {"btToStart", &W::btToStartClick},
      {"btOrigin", &W::btOriginClick},
      {"btPlus", &W::btPlusClick},
      {"btMinus", &W::btMinusClick},
      {"btLockInput", &W::btLockInputClick},
      {"btautorewind", &W::btLockInputClick},
      {"btstartpause", &W::btLockInputClick},
      {"tvolL", &W::tvolRClick},
      {"tvolR", &W::tvolRClick},
      {"btlocksel", &W::btlockselClick},
      {"btviewmix", &W::btviewmixClick},
      {"btplaysel", &W::btplayselClick},
      {"btinterpan", &W::btinterpanClick},
      {"AlphaButton16", &W::AlphaButton16Click},
      {"AlphaButton18", &W::AlphaButton18Click},
      {"AlphaButton19", &W::SpinButton1DownClick},
      {"AlphaButton20", &W::SpinButton1UpClick},
      {"AlphaButton21", &W::SpinButton3DownClick},
      {"AlphaButton22", &W::SpinButton3UpClick},
      {"btselAll", &W::btselAllClick},
      {"btMark", &W::btMarkClick},
      {"btprevmark", &W::btprevmarkClick},
      {"btNextMark", &W::btNextMarkClick},
      {"AlphaButton13", &W::btBoxesClick},
  };
  std::vector<Reached> expected;
  for (const auto& [name, handler] : clicks) {
    // Menu items are clicked through TMenuItem; anything else must be a TControl. The expected
    // list is built in click order, so the comparison also checks the order.
    if (auto* item = dynamic_cast<TMenuItem*>(window.FindComponent(name)))
      item->Click();
    else
      Find<TControl>(name).Click();
    expected.push_back({name, handler});
  }
  // Timers and the source list are fired directly rather than through input, and their handlers
  // are expected after all the clicks.
  window.mmt->Timer();
  window.Timer2->Timer();
  window.lbsrc->OnChange(window.lbsrc);
  expected.insert(expected.end(),
                  {{"mmt", &W::mmtTimer}, {"Timer2", &W::Timer2Timer}, {"lbsrc", &W::srcselClick}});
  EXPECT_EQ(reached, expected);
}

TEST_F(LayoutTest, ACheckInTheTrackListReachesItsCheckThenItsClick) {
  ShowWindow();
  // Half of CheckWidth from the left and the middle of row 0 put the click on the first item's
  // check box.
  const TRect row = window.tape->ItemRect(0);
  QTest::mouseClick(window.tape->Widget(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(TCheckListBox::CheckWidth / 2, row.Top + row.Height() / 2));
  // The check handler runs before the click handler.
  EXPECT_EQ(reached,
            (std::vector<Reached>{{"tape", &TSonavox::tapeClickCheck}, {"tape", &TSonavox::tapeClick}}));
}

// A press on a drop-down button opens its menu and then runs no handler, whatever its click
// is bound to.
TEST_F(LayoutTest, DropDownButtonsOpenTheirMenuAndRunNoHandler) {
  ShowWindow();
  // Each drop-down button paired with the popup menu it should open.
  const std::pair<const char*, const char*> dropdowns[] = {
      {"AlphaButton2", "prjmenu"},    {"btTools", "mntool"},  {"btBoxes", "mnbox"},
      {"AlphaButton3", "PopupMenu1"}, {"btwait0", "mndelay"}, {"AlphaButton8", "menuvp"},
      {"btintervol", "menuvp1"}};
  for (const auto& [button, menu] : dropdowns) {
    SCOPED_TRACE(button);
    std::string opened;
    // The name is copied into the lambda because the OnPopup that stores it outlives this
    // iteration.
    Find<TPopupMenu>(menu).OnPopup = [&opened, menu = std::string(menu)](TObject*) { opened = menu; };
    auto& control = Find<TMZControl>(button);
    // Enabled so the press reaches the button.
    control.SetEnabled(true);
    // The lambda given to Soon closes an open popup with Escape and reports whether one was open,
    // so the menu's loop ends and the press below returns.
    Soon([] {
      QWidget* popup = QApplication::activePopupWidget();
      if (popup) QTest::keyClick(popup, Qt::Key_Escape);
      return popup != nullptr;
    });
    // The centre is in the parent's coordinates, since the press goes to the parent widget.
    const QPoint centre(control.Left() + control.Width() / 2, control.Top() + control.Height() / 2);
    QWidget* parent = control.Parent()->Widget();
    QTest::mousePress(parent, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseRelease(parent, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_EQ(opened, menu);
    EXPECT_TRUE(reached.empty());
  }
}

TEST_F(LayoutTest, StartsIdleWithTheDefaultsDown) {
  for (TAlphaButton* idle : {window.btpause, window.btstop}) EXPECT_FALSE(idle->Enabled()) << idle->Name();
  for (TAlphaButton* down : {window.btOrigin, window.btvideo}) EXPECT_TRUE(down->getdown()) << down->Name();
  EXPECT_TRUE(Find<TMenuItem>("mndelay0").Checked());
  for (const char* other : {"mndelay1", "mndelay3", "mndelay5"})
    EXPECT_FALSE(Find<TMenuItem>(other).Checked());
  EXPECT_EQ(window.wsc->PopupMenu(), window.PopupMenu2);
  EXPECT_EQ(window.WindowState(), wsMaximized);
  EXPECT_EQ(window.MinHeight(), 580);
}

// Along the top bar's lowest row only the 2 pixels of btUndo answer a press; btoutput, placed
// below the bar, answers none anywhere in it.
TEST_F(LayoutTest, TheTopBarCutsOffWhatLiesBelowIt) {
  ShowWindow();
  // Both buttons are enabled so a missed press cannot come from a disabled button.
  window.btUndo->SetEnabled(true);
  window.btoutput->SetEnabled(true);
  QWidget* bar = window.pntop->Widget();
  // The bar is 42 pixels high, so rows 40 and 41 are its two lowest; every fourth pixel across
  // both is pressed.
  for (int y : {40, 41})
    for (int x = 0; x < bar->width(); x += 4)
      QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
  // Guards the loop below, which would pass vacuously on an empty record.
  ASSERT_FALSE(reached.empty());
  // Every recorded press is btUndo's, so btoutput, lying below the bar, answered none.
  for (const Reached& one : reached) EXPECT_EQ(one, (Reached{"btUndo", &TSonavox::btUndoClick}));
  EXPECT_EQ(window.pntop->Height(), 42);
}

TEST_F(LayoutTest, EveryControlCarriesItsName) {
  // Looks each name up with FindComponent; a control missing from the layout or renamed fails with
  // its name.
  for (const char* name : {"pnhint",        "pntop",         "AlphaButton2",
                           "btcopy",        "btUndo",        "btpaste",
                           "btTools",       "btBoxes",       "AlphaButton3",
                           "btoutput",      "pwedit",        "wsc",
                           "tape",          "dsel",          "AlphaButton16",
                           "AlphaButton18", "btviewmix",     "AlphaButton19",
                           "AlphaButton20", "AlphaButton21", "AlphaButton22",
                           "btlocksel",     "btMark",        "btprevmark",
                           "btNextMark",    "AlphaButton13", "btselAll",
                           "btplaysel",     "AlphaButton8",  "btintervol",
                           "btinterpan",    "videopanel",    "btvideo",
                           "dpanel",        "pmix",          "MZP1",
                           "svrecorder",    "dTrack",        "dinfo",
                           "dlen",          "dsize",         "tdisplay",
                           "mmd",           "Peakd1",        "svSpeed",
                           "lbsrc",         "lbrec",         "btMinus",
                           "btOrigin",      "btPlus",        "btwait0",
                           "btstartpause",  "btautorewind",  "btLockInput",
                           "tvolL",         "tvolR",         "ledrec",
                           "btToStart",     "btplay",        "btpause",
                           "btstop",        "murvane",       "editclip",
                           "dxs",           "peak",          "krt",
                           "mmt",           "Timer2",        "ApplicationEvents1",
                           "saveprj",       "Openprj",       "openv",
                           "itape",         "imgtools",      "msgFinish",
                           "questAvi",      "prjmenu",       "PopupMenu2",
                           "mnundo",        "mncopy",        "mnpaste",
                           "PopupMenu1",    "mndelay",       "menuvp",
                           "menuvp1",       "mnbox",         "mntool",
                           "mnoutput"})
    EXPECT_NE(window.FindComponent(name), nullptr) << name;
}

}  // namespace
