/*
 * Tests how Application picks a control's tooltip text and when it shows it. Hints have the form
 * "short|long": the short part goes to the tooltip and the long part to Application->Hint().
 * ToolTipHook records each tooltip text instead of showing one, and an empty string means the
 * tooltip is hidden. TearDown resets the hint settings, because Application is shared by all
 * tests.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/GraphicControl.h"
#include "platform/ui/Panel.h"

namespace {

// A form that shows no hints, a panel on it that does, and controls on the panel.
class HintTest : public testing::Test {
protected:
  void SetUp() override {
    // The hook captures `this` and pushes every requested tooltip into `shown`.
    Application->ToolTipHook = [this](const std::string& text) { shown.push_back(text); };
    panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetHint("Mixer|The mixer of the tracks");
    panel->SetShowHint(true);
  }
  void TearDown() override {
    // A pending hint timer must not fire into a later test's hook.
    Application->CancelHint();
    Application->SetShowHint(true);
    Application->SetHintPause(500);
  }
  // Creates a graphic control owned by the form but parented to `parent`, with the given hint; its
  // ShowHint is left as it is.
  TGraphicControl* On(TWinControl* parent, const std::string& hint) {
    auto* control = new TGraphicControl(&form);
    control->SetParent(parent);
    control->SetHint(hint);
    return control;
  }
  TForm form{nullptr};
  TPanel* panel;
  std::vector<std::string> shown;
};

TEST_F(HintTest, TheToolTipTextComesFromTheNearestControlThatShowsHints) {
  TGraphicControl* own = On(panel, "Play|Starts playback");
  TGraphicControl* noBar = On(panel, "Stop");
  TGraphicControl* empty = On(panel, "");
  TGraphicControl* silent = On(panel, "Silent|Never shown");
  silent->SetShowHint(false);
  TGraphicControl* onForm = On(&form, "Form child");
  TGraphicControl* longOnly = On(panel, "|Only for the status line");

  EXPECT_EQ(Application->ToolTipFor(own), "Play");
  EXPECT_EQ(Application->ToolTipFor(noBar), "Stop");
  // An empty hint falls back to the nearest parent that shows hints.
  EXPECT_EQ(Application->ToolTipFor(empty), "Mixer") << "the parent's hint";
  EXPECT_EQ(Application->ToolTipFor(silent), "Mixer") << "the nearest parent showing hints";
  EXPECT_EQ(Application->ToolTipFor(onForm), "") << "the form shows none";
  // A hint with an empty short part gives no tooltip.
  EXPECT_EQ(Application->ToolTipFor(longOnly), "");

  form.SetShowHint(true);
  EXPECT_EQ(Application->ToolTipFor(onForm), "Form child");
  // ParentShowHint makes the panel take the form's ShowHint again, so a form that shows hints
  // keeps "Mixer" for `silent`.
  panel->SetParentShowHint(true);
  EXPECT_EQ(Application->ToolTipFor(silent), "Mixer") << "the panel follows the form again";
  form.SetShowHint(false);
  // With the form not showing hints, the panel follows it, so even a control's own hint gives no
  // tooltip.
  EXPECT_EQ(Application->ToolTipFor(own), "");

  form.SetShowHint(true);
  // The application-wide switch overrides every control.
  Application->SetShowHint(false);
  EXPECT_EQ(Application->ToolTipFor(own), "");
}

TEST_F(HintTest, TheShortHintWaitsForTheDelayTheLongOneGoesToTheStatusLineAtOnce) {
  TGraphicControl* play = On(panel, "Play|Starts playback");
  TGraphicControl* plain = On(&form, "");
  // Changing the hinted control sets the long hint at once; the tooltip waits.
  Application->HintControlChanged(play);
  EXPECT_EQ(Application->Hint(), "Starts playback");
  EXPECT_TRUE(shown.empty());
  Application->ActivateHint();
  EXPECT_EQ(shown, (std::vector<std::string>{"Play"}));

  Application->HintControlChanged(plain);
  // Moving to a control with no tooltip text sends "" to hide the old tooltip.
  Application->ActivateHint();
  EXPECT_EQ(shown, (std::vector<std::string>{"Play", ""})) << "hidden, and nothing new shown";

  Application->SetHintPause(5);
  Application->HintControlChanged(play);
  // With a 5 ms pause the timer shows the tooltip unaided; the wait for it is capped at 2000 ms.
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown.size() == 3; }, 2000));
  EXPECT_EQ(shown.back(), "Play");
}

TEST_F(HintTest, LeavingTheWindowCancelsTheWaitingToolTip) {
  TGraphicControl* play = On(panel, "Play|Starts playback");
  Application->SetHintPause(5);
  Application->HintControlChanged(play);
  // CancelHint stops the pending timer, so nothing is shown even after 30 ms.
  Application->CancelHint();
  QTest::qWait(30);
  EXPECT_TRUE(shown.empty());
}

}  // namespace
