/*
 * Checks TScrollBar, whose Qt slider is reached as the focus proxy of its widget. It covers
 * clamping to Min..Max-PageSize+1, OnChange only on a real change, and keys passing OnKeyDown
 * before they move the bar and raise OnScroll. It also covers slider actions going through
 * OnScroll, and the groove colour being asked of OnGetColor as the focus changes.
 */
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <vector>

#include "platform/ui/Form.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ScrollBar.h"

namespace {

// Keys, focus and grabs go to this inner slider, not to the outer widget.
QWidget* Slider(TScrollBar& bar) { return bar.Widget()->focusProxy(); }

TEST(ScrollBar, PositionStaysInRangeAndEveryChangeIsReported) {
  TScrollBar bar(nullptr);
  int changes = 0;
  bar.OnChange = [&](TObject*) { ++changes; };
  bar.SetPosition(150);
  // 150 is clamped to the default maximum of 100.
  EXPECT_EQ(bar.Position(), 100);
  bar.SetPosition(100);
  EXPECT_EQ(changes, 1);  // no change, no event
  bar.SetMax(40);         // a smaller range carries the position along
  EXPECT_EQ(bar.Position(), 40);
  EXPECT_EQ(changes, 2);
  // With Max 40 and PageSize 11 the last page starts at 40-11+1=30.
  bar.SetPageSize(11);  // the last page starts at Max - PageSize + 1
  EXPECT_EQ(bar.Position(), 30);
  // A Min above Max is refused with an exception.
  EXPECT_THROW(bar.SetMin(41), EComponentError);
}

// Keys go through OnKeyDown first; only what the handler leaves moves the bar.
TEST(ScrollBar, KeysMoveTheBarUnlessTheHandlerChangedOrClearedThem) {
  TScrollBar bar(nullptr);
  bar.SetMax(1000);
  bar.SetPosition(500);
  bar.SetSmallChange(2);
  bar.SetLargeChange(100);
  std::vector<TScrollCode> codes;
  bar.OnScroll = [&](TObject*, TScrollCode code, int&) { codes.push_back(code); };
  bar.OnKeyDown = [](TObject*, uint16_t& key, TShiftState) {
    // Left is cleared so it neither moves the bar nor raises OnScroll; Up is turned into Page
    // Down.
    if (key == VK_LEFT) key = 0;
    if (key == VK_UP) key = VK_NEXT;
  };
  struct Step {
    Qt::Key key;
    int position;
  } steps[] = {
      {Qt::Key_Left, 500}, {Qt::Key_Right, 502}, {Qt::Key_Up, 602}, {Qt::Key_PageUp, 502},
      {Qt::Key_Down, 504}, {Qt::Key_End, 1000},  {Qt::Key_Home, 0},
  };
  for (const Step& s : steps) {
    QTest::keyClick(Slider(bar), s.key);
    EXPECT_EQ(bar.Position(), s.position) << "after key " << std::hex << s.key;
    // The Qt slider's value follows the bar's Position after each key.
    EXPECT_EQ(static_cast<QScrollBar*>(Slider(bar))->value(), s.position);
  }
  EXPECT_EQ(codes, (std::vector<TScrollCode>{scLineDown, scPageDown, scPageUp, scLineDown, scBottom, scTop}));
}

TEST(ScrollBar, MouseActionsOfTheSliderGoThroughOnScroll) {
  TScrollBar bar(nullptr);
  bar.SetMax(1000);
  bar.SetLargeChange(100);
  bar.OnScroll = [](TObject*, TScrollCode code, int& pos) {
    // OnScroll may change the target: the page step from 0 gives 100 and the handler makes it 101.
    if (code == scPageDown) pos += 1;
  };
  static_cast<QScrollBar*>(Slider(bar))->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(bar.Position(), 101);
  EXPECT_EQ(static_cast<QScrollBar*>(Slider(bar))->value(), 101);
}

// A bar of height 0 still takes the focus; the groove's colour is asked for again as the focus
// comes and goes.
TEST(ScrollBar, AZeroHeightBarTakesTheFocusAndAsksForItsGrooveColour) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 80, 40);
  auto* bar = new TScrollBar(&form);
  bar->SetParent(&form);
  bar->SetAlign(alBottom);
  bar->SetHeight(0);
  // Asked every time GrooveColor is read, so the answer follows the current focus.
  bar->OnGetColor = [bar](TObject*, TColor& color) {
    if (bar->Focused()) color = clRed;
  };
  std::vector<std::string> seen;
  bar->OnEnter = [&](TObject*) { seen.push_back("enter"); };
  bar->OnExit = [&](TObject*) { seen.push_back("exit"); };
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
  Slider(*bar)->clearFocus();  // the window gave its only focusable control the focus
  // Clearing the focus would have recorded an exit; only the enter and exit below are wanted.
  seen.clear();
  // Without focus the handler leaves the colour alone, so the groove shows the bar's Color as RGB.
  EXPECT_EQ(bar->GrooveColor(), ColorToRGB(bar->Color()));
  bar->SetFocus();
  EXPECT_TRUE(bar->Focused());
  EXPECT_EQ(bar->GrooveColor(), clRed);
  Slider(*bar)->clearFocus();
  EXPECT_EQ(bar->GrooveColor(), ColorToRGB(bar->Color()));
  EXPECT_EQ(seen, (std::vector<std::string>{"enter", "exit"}));
}

TEST(ScrollBar, TheGrooveIsDrawnInItsColour) {
  TScrollBar bar(nullptr);
  bar.SetBounds(0, 0, 200, 16);
  bar.SetMax(1000);
  bar.SetLargeChange(100);
  bar.SetColor(clRed);
  QImage image = Slider(bar)->grab().toImage();
  EXPECT_EQ(FromQColor(image.pixelColor(150, 8)), clRed);  // right of the thumb
}

}  // namespace
