/*
 * Tests the about box: when its splash appears and closes, that a click closes it, which addresses
 * count as web addresses, and how its link button hands an address to the opener. Tick drives
 * Timer1 by hand and only while it runs, so extra ticks after the box stops its timer change
 * nothing. The link tests use the FakeOpener fixture, which records the arguments the opener
 * receives and can make it fail with a chosen exit code. Message boxes are caught by swapping
 * Application->MessageBoxHook for the length of one test.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "library/MZDesign.h"
#include "platform/core/ScopeGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Timer.h"
#include "studio/forms/uaboutSV.h"
#include "tests/support/FakeOpener.h"

namespace {

// One second of the box's timer, when it runs.
void Tick(Taboutsv& box, int seconds = 1) {
  // The timer is skipped once it has stopped, so a caller may pass more seconds than the box still
  // uses.
  for (int i = 0; i < seconds; ++i)
    if (box.Timer1->Running()) box.Timer1->Timer();
}

// From construction the box stays hidden for one tick and shows on the second, with its count back
// at 0. It then counts 1 to 15 and hides on the sixteenth tick, stopping its timer: 18 ticks in
// all.
TEST(AboutBox, SplashShowsOnTheSecondTickAndClosesOnTheSixteenthAfter) {
  Taboutsv box(nullptr);
  EXPECT_EQ(box.Width(), 400);
  EXPECT_EQ(box.Height(), 260);
  EXPECT_EQ(box.Caption(), "About Sonavox");
  EXPECT_EQ(box.lprog->Caption(), "Sonavox");
  EXPECT_TRUE(box.Timer1->Running());
  EXPECT_FALSE(box.Visible());
  Tick(box);
  EXPECT_FALSE(box.Visible());
  Tick(box);
  ASSERT_TRUE(box.Visible());
  EXPECT_EQ(box.Ticks(), 0);
  for (int tick = 1; tick <= 15; ++tick) {
    Tick(box);
    EXPECT_TRUE(box.Visible()) << tick;
    EXPECT_EQ(box.Ticks(), tick);
  }
  Tick(box);
  EXPECT_FALSE(box.Visible());
  EXPECT_FALSE(box.Timer1->Running());

  // Shown again (the help menu's command), it runs the same course.
  box.Show();
  // Show makes the box visible at once and restarts the timer, so 15 ticks keep it shown and the
  // sixteenth hides it, with no two-tick delay first.
  EXPECT_TRUE(box.Timer1->Running());
  Tick(box, 15);
  EXPECT_TRUE(box.Visible());
  Tick(box);
  EXPECT_FALSE(box.Visible());
}

TEST(AboutBox, ClickClosesItForGood) {
  Taboutsv early(nullptr);
  // A click before the splash has appeared also stops it for good: twenty ticks never show the
  // box.
  early.Image1Click(early.Image1);
  Tick(early, 20);
  EXPECT_FALSE(early.Visible());

  Taboutsv shown(nullptr);
  Tick(shown, 2);
  ASSERT_TRUE(shown.Visible());
  // A click through the control reaches the same handler as the direct call above.
  shown.Image1->Click();
  EXPECT_FALSE(shown.Visible());
  Tick(shown, 20);
  EXPECT_FALSE(shown.Visible());
}

// Only the http and https schemes count, in either letter case, and only with something after the
// two slashes. A leading blank, an empty string and any other scheme are refused.
TEST(AboutBox, OnlyWebAddressesOpen) {
  struct Case {
    const char* address;
    bool web;
  } cases[] = {{"https://sonavox.example/", true}, {"HTTP://a.example", true}, {"http://", false},
               {"file:///etc/passwd", false},      {"javascript:x", false},    {"", false},
               {" https://a.example", false},      {"mailto:a@b", false}};
  for (const Case& c : cases) EXPECT_EQ(IsWebAddress(c.address), c.web) << c.address;
}

using AboutBoxLink = FakeOpener;

TEST_F(AboutBoxLink, OpensTheAddressAsOneArgument) {
  Taboutsv box(nullptr);
  // The space, semicolon and $(x) must arrive unchanged as a single argument, so the address is
  // neither split nor expanded on its way to the opener.
  box.WebAddress = "https://a.example/my page?a=1;b=$(x)";
  box.SpeedButton1->Click();
  EXPECT_EQ(ArgumentsReceived(), std::vector<std::string>{"https://a.example/my page?a=1;b=$(x)"});
}

TEST_F(AboutBoxLink, AnAddressWithNoProgramToOpenItIsTold) {
  std::vector<std::string> shown;
  // The hook is restored when this scope ends. While it is set, each message text is recorded and
  // answered with IDOK.
  const ScopedValue<TMessageBoxHook> hook{Application->MessageBoxHook,
                                          [&](const std::string& text, const std::string&, uint32_t) {
                                            shown.push_back(text);
                                            return IDOK;
                                          }};
  FailWith(3);  // xdg-open: no program for the target
  Taboutsv box(nullptr);
  box.WebAddress = "https://a.example/";
  box.SpeedButton1->Click();
  // The failure report is not there yet when Click returns, so the test runs the event loop until
  // a message arrives or five seconds pass.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 5000));
  EXPECT_EQ(shown,
            std::vector<std::string>{"Cannot open \"https://a.example/\": no program to open it was found."});
}

}  // namespace
