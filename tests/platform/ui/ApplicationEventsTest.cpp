/*
 * Tests the key hook of TApplicationEvents over Qt windows. Keys typed into a key window reach the
 * hook before the form, and a key the hook marks handled goes no further. Text fields, windows
 * under a modal dialog and unrelated windows keep their keys. An exception from the handler goes
 * to Application->OnException instead of escaping. The fixture shows each form and waits until it
 * is active before sending keys.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/ScopeGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationEvents.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Keyboard.h"

namespace {

struct HookedForm : ::testing::Test {
  void SetUp() override {
    form.SetBounds(0, 0, 120, 80);
    events.SetKeyWindow(&form);
    // Records every key and marks all but 'Q' handled, so only Q should reach form.OnKeyDown.
    events.SetOnKeyDown([this](uint16_t key, bool& handled) {
      seen.push_back(key);
      handled = key != 'Q';
    });
    form.OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) { formSaw.push_back(key); };
  }
  void ShowActive(TForm& window) {
    window.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.Widget()));
  }

  TForm form{nullptr};
  TApplicationEvents events{nullptr};
  std::vector<uint16_t> seen, formSaw;
};

TEST_F(HookedForm, KeysOfTheWindowReachTheHookFirstAndHandledOnesStopThere) {
  ShowActive(form);
  QWindow* window = form.Widget()->windowHandle();
  QTest::keyClick(window, Qt::Key_1);
  // The keypad 5 arrives as VK_NUMPAD0 + 5, not as '5'.
  QTest::keyClick(window, Qt::Key_5, Qt::KeypadModifier);
  QTest::keyClick(window, Qt::Key_Q);
  EXPECT_EQ(seen, (std::vector<uint16_t>{'1', VK_NUMPAD0 + 5, 'Q'}));
  EXPECT_EQ(formSaw, (std::vector<uint16_t>{'Q'}));
}

TEST_F(HookedForm, ATextFieldKeepsItsKeys) {
  TEdit edit(&form);
  edit.SetParent(&form);
  ShowActive(form);
  edit.SetFocus();
  QWidget* field = QApplication::focusWidget();
  ASSERT_NE(field, nullptr);
  // Neither the characters nor Return reach the hook, and the edit keeps the text.
  QTest::keyClicks(field, "R1");
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(edit.Text(), "R1");
}

TEST_F(HookedForm, NoKeyReachesTheHookWhileAModalWindowRuns) {
  ShowActive(form);
  TForm dialog(nullptr);
  dialog.SetBounds(10, 10, 60, 40);
  // Owned by the hooked window, as the program's dialogs are: only the modality keeps the keys.
  dialog.Widget()->setParent(form.Widget(), Qt::Dialog);
  // Application modality is what keeps the dialog's keys from the hook, though its parent is the
  // key window.
  dialog.Widget()->setWindowModality(Qt::ApplicationModal);
  ShowActive(dialog);
  QTest::keyClick(dialog.Widget()->windowHandle(), Qt::Key_R);
  QTest::keyClick(dialog.Widget()->windowHandle(), Qt::Key_Return);
  EXPECT_TRUE(seen.empty());
}

// The hook runs outside any control's event: an exception from its handler would leave the
// event loop and end the program.
TEST_F(HookedForm, AHandlerThatThrowsIsReportedAndTheKeyStaysTaken) {
  ASSERT_NE(Application, nullptr);
  std::vector<std::string> reported;
  // Restores the previous OnException when the test ends.
  const ScopedValue<TExceptionEvent> report(
      Application->OnException,
      [&reported](TObject*, const std::exception& error) { reported.push_back(error.what()); });
  events.SetOnKeyDown([](uint16_t, bool& handled) {
    handled = true;
    throw std::runtime_error("Cannot change \"take.wav\": the file is read-only");
  });
  bool handled = false;
  // KeyDown returns the handled flag the handler set before it threw.
  EXPECT_NO_THROW(handled = events.KeyDown(VK_RETURN));
  EXPECT_TRUE(handled);
  EXPECT_EQ(reported, (std::vector<std::string>{"Cannot change \"take.wav\": the file is read-only"}));
}

// A window that floats free of the key window (the studio's video window) is named as one.
TEST_F(HookedForm, AWindowAddedAsAKeyWindowGivesItsKeysToTheHookUntilItGoes) {
  auto floating = std::make_unique<TForm>(nullptr);
  floating->SetBounds(200, 0, 60, 40);
  events.AddKeyWindow(floating.get());
  ShowActive(*floating);
  QTest::keyClick(floating->Widget()->windowHandle(), Qt::Key_R);
  EXPECT_EQ(seen, (std::vector<uint16_t>{'R'}));

  // Deleting the form must remove it from the key windows: another window at the same place then
  // gives the hook nothing.
  floating.reset();
  TForm other(nullptr);
  other.SetBounds(200, 0, 60, 40);
  ShowActive(other);
  QTest::keyClick(other.Widget()->windowHandle(), Qt::Key_R);
  EXPECT_EQ(seen.size(), 1u) << "the freed window is forgotten";
}

TEST_F(HookedForm, OtherWindowsKeepTheirKeys) {
  TForm other(nullptr);
  other.SetBounds(200, 0, 60, 40);
  ShowActive(other);
  QTest::keyClick(other.Widget()->windowHandle(), Qt::Key_R);
  EXPECT_TRUE(seen.empty());
}

}  // namespace
