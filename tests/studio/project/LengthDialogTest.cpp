/*
 * Tests getmmlen's length dialog. The dialog shows a project's length as minutes and seconds and
 * answers the chosen length in milliseconds on OK, or the given length unchanged on Cancel.
 * AskLength makes a dialog on its own stack, points the global mmldlg at it and queues a
 * zero-delay callback. That callback runs inside getmmlen's modal loop, records what the dialog
 * shows and then lets the user's function act.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <functional>

#include "library/MZDesign.h"
#include "platform/ui/Edit.h"
#include "platform/ui/SpinEdit.h"
#include "studio/forms/lendlg.h"

namespace {

struct Shown {
  std::string name;
  // -1 marks values the callback never recorded.
  int min = -1, sec = -1;
};

// Runs getmmlen; while the dialog is up, notes what it shows and lets the user act.
int AskLength(const std::string& name, int ms, Shown& shown, const std::function<void(Tmmldlg&)>& user) {
  Tmmldlg dialog(nullptr);
  mmldlg = &dialog;
  // A zero delay still waits for the event loop, which runs only once getmmlen has shown the
  // dialog.
  QTimer::singleShot(0, [&] {
    shown = {dialog.fname->Text(), dialog.min->Value(), dialog.sec->Value()};
    user(dialog);
  });
  int result = getmmlen(name, ms);
  // The dialog is destroyed when the function returns, so the global must not keep pointing at it.
  mmldlg = nullptr;
  return result;
}

void PressOK(Tmmldlg& dialog) { dialog.btOK->Click(); }

TEST(LengthDialog, ShowsTheLengthAndAnswersTheChosenOne) {
  struct Case {
    int ms, min, sec, answer;
  } cases[] = {{0, 0, 0, 0}, {30000, 0, 30, 30000}, {61500, 1, 1, 61000}, {5999000, 99, 59, 5999000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    Shown shown;
    EXPECT_EQ(AskLength("/p/film.svj", c.ms, shown, PressOK), c.answer);
    EXPECT_EQ(shown.name, "/p/film.svj");
    EXPECT_EQ(shown.min, c.min);
    EXPECT_EQ(shown.sec, c.sec);
  }
}

TEST(LengthDialog, CancelAnswersTheLengthUnchanged) {
  Shown shown;
  auto changeThenCancel = [](Tmmldlg& dialog) {
    dialog.sec->SetValue(10);
    dialog.AlphaButton1->Click();
  };
  // Cancel returns 61500 with its half second, not the 61000 the fields would give.
  EXPECT_EQ(AskLength("x.svj", 61500, shown, changeThenCancel), 61500);
}

TEST(LengthDialog, MinutesChangeByTheArrowsOnlyAndStayInRange) {
  Shown shown;
  auto user = [](Tmmldlg& dialog) {
    EXPECT_FALSE(dialog.min->EditorEnabled());
    EXPECT_TRUE(dialog.sec->EditorEnabled());
    EXPECT_FALSE(dialog.min->Ctl3D());
    EXPECT_TRUE(dialog.fname->ReadOnly());
    EXPECT_EQ(dialog.Width(), 340);
    EXPECT_EQ(dialog.Height(), 192);
    // Minutes go from 0 to 1 by the arrow, and 75 seconds is held at 59, so OK answers 60000 +
    // 59000 = 119000 ms.
    dialog.min->StepBy(true);
    dialog.sec->SetValue(75);  // held at 59
    dialog.btOK->Click();
  };
  EXPECT_EQ(AskLength("x.svj", 30000, shown, user), 60000 + 59000);
  EXPECT_EQ(AskLength("x.svj", 5999000, shown,
                      [](Tmmldlg& dialog) {
                        // At 99:59 the arrow changes nothing, so the answer is the given length.
                        dialog.min->StepBy(true);  // held at 99
                        dialog.btOK->Click();
                      }),
            5999000);
}

}  // namespace
