#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "platform/ui/Form.h"
#include "platform/ui/Keyboard.h"

namespace {

struct KeyCase {
  int qtKey;
  Qt::KeyboardModifiers modifiers;
  quint32 scanCode;
  uint16_t vk;
};

TEST(Keyboard, QtKeysMapToVirtualKeysAsOnAUsLayout) {
  const KeyCase cases[] = {
      {Qt::Key_A, Qt::NoModifier, 0, 'A'},
      {Qt::Key_Z, Qt::ShiftModifier, 0, 'Z'},
      {Qt::Key_5, Qt::NoModifier, 0, '5'},
      {Qt::Key_Exclam, Qt::ShiftModifier, 0, '1'},      // Shift+1
      {Qt::Key_ParenRight, Qt::ShiftModifier, 0, '0'},  // Shift+0
      {Qt::Key_Asterisk, Qt::ShiftModifier, 0, '8'},    // Shift+8 of the main block
      {Qt::Key_Asterisk, Qt::KeypadModifier, 0, VK_MULTIPLY},
      {Qt::Key_5, Qt::KeypadModifier, 0, VK_NUMPAD0 + 5},
      {Qt::Key_Plus, Qt::KeypadModifier, 0, VK_ADD},
      {Qt::Key_Minus, Qt::KeypadModifier, 0, VK_SUBTRACT},
      {Qt::Key_Period, Qt::KeypadModifier, 0, VK_DECIMAL},
      {Qt::Key_Slash, Qt::KeypadModifier, 0, VK_DIVIDE},
      {Qt::Key_Enter, Qt::KeypadModifier, 0, VK_RETURN},
      {Qt::Key_Left, Qt::KeypadModifier, 0, VK_LEFT},  // keypad without Num Lock
      {Qt::Key_Plus, Qt::ShiftModifier, 0, VK_OEM_PLUS},
      {Qt::Key_Minus, Qt::NoModifier, 0, VK_OEM_MINUS},
      {Qt::Key_BraceLeft, Qt::ShiftModifier, 0, VK_OEM_4},
      {Qt::Key_F1, Qt::NoModifier, 0, VK_F1},
      {Qt::Key_F12, Qt::NoModifier, 0, VK_F1 + 11},
      {Qt::Key_PageUp, Qt::NoModifier, 0, VK_PRIOR},
      {Qt::Key_Delete, Qt::NoModifier, 0, VK_DELETE},
      {Qt::Key_Space, Qt::NoModifier, 0, VK_SPACE},
      {Qt::Key_Backtab, Qt::ShiftModifier, 0, VK_TAB},
      {Qt::Key_Control, Qt::ControlModifier, 0, VK_CONTROL},
      {0x011A, Qt::NoModifier, 0, 0},  // Ě with no position known: no code
  };
  for (const KeyCase& c : cases)
    EXPECT_EQ(VirtualKeyFromQt(c.qtKey, c.modifiers, c.scanCode), c.vk)
        << "Qt key " << std::hex << c.qtKey << " modifiers " << c.modifiers.toInt();
}

// What an X server with a Czech layout sends: the key's X11 code and the character of the
// Czech layout. The key's place wins, also where the character is a key of its own elsewhere.
TEST(Keyboard, MainBlockKeysOfACzechLayoutMapByTheirPlace) {
  const KeyCase cases[] = {
      {Qt::Key_Plus, Qt::NoModifier, 10, '1'},  // "+" on the US "1"
      {Qt::Key_1, Qt::ShiftModifier, 10, '1'},  // Shift there types "1"
      {0x011A /* Ě */, Qt::NoModifier, 11, '2'},
      {Qt::Key_Aacute, Qt::NoModifier, 18, '9'},
      {Qt::Key_Equal, Qt::NoModifier, 20, VK_OEM_MINUS},  // "=" on the US "-"
      {Qt::Key_Percent, Qt::ShiftModifier, 20, VK_OEM_MINUS},
      {Qt::Key_Dead_Acute, Qt::NoModifier, 21, VK_OEM_PLUS},  // a dead key on the US "="
      {Qt::Key_Minus, Qt::NoModifier, 61, VK_OEM_2},          // "-" on the US "/"
      {Qt::Key_Comma, Qt::NoModifier, 59, VK_OEM_COMMA},
      {Qt::Key_Period, Qt::NoModifier, 60, VK_OEM_PERIOD},
      {Qt::Key_Uacute, Qt::NoModifier, 34, VK_OEM_4},
      {Qt::Key_Z, Qt::NoModifier, 29, 'Y'},  // QWERTZ: Z on the US "Y"
      {Qt::Key_C, Qt::NoModifier, 54, 'C'},
      {Qt::Key_Plus, Qt::KeypadModifier, 86, VK_ADD},  // the keypad keeps its codes
      {Qt::Key_Minus, Qt::KeypadModifier, 82, VK_SUBTRACT},
      {Qt::Key_5, Qt::KeypadModifier, 84, VK_NUMPAD0 + 5},
      {Qt::Key_Return, Qt::NoModifier, 36, VK_RETURN},  // keys outside the table by name
      {Qt::Key_Space, Qt::NoModifier, 65, VK_SPACE},
  };
  for (const KeyCase& c : cases)
    EXPECT_EQ(VirtualKeyFromQt(c.qtKey, c.modifiers, c.scanCode), c.vk)
        << "Qt key " << std::hex << c.qtKey << " modifiers " << c.modifiers.toInt();
}

TEST(Keyboard, ShiftStateCarriesModifiersAndButtons) {
  EXPECT_EQ(ShiftFromQt(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, Qt::LeftButton),
            ssShift | ssCtrl | ssAlt | ssLeft);
  EXPECT_EQ(ShiftFromQt(Qt::KeypadModifier, Qt::RightButton | Qt::MiddleButton), ssRight | ssMiddle);
}

// A key a handler changes reaches the next handler changed; a cleared key types nothing.
TEST(Keyboard, KeyPreviewAndHandlersMayChangeOrSwallowTheKey) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 50, 50);
  auto* box = new TCustomControl(&form);
  box->SetParent(&form);
  box->SetBounds(0, 0, 20, 20);
  box->SetTabStop(true);
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
  box->SetFocus();
  std::vector<uint16_t> seen;
  std::string typed;
  form.SetKeyPreview(true);
  form.OnKeyDown = [](TObject*, uint16_t& key, TShiftState) {
    if (key == 'A') key = 'B';
    if (key == VK_ESCAPE) key = 0;
  };
  box->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { seen.push_back(key); };
  box->OnKeyPress = [&](TObject*, std::string& key) { typed += key; };
  QTest::keyClick(box->Widget(), Qt::Key_A, Qt::NoModifier);
  QTest::keyClick(box->Widget(), Qt::Key_Escape, Qt::NoModifier);
  QTest::keyClick(box->Widget(), Qt::Key_C, Qt::NoModifier);
  EXPECT_EQ(seen, (std::vector<uint16_t>{'B', 'C'}));
  EXPECT_EQ(typed, "ac");
}

TEST(Keyboard, AFormWithNoFocusedControlGetsTheKeysOfItsWindow) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 50, 50);
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
  uint16_t seen = 0;
  form.OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { seen = key; };
  QTest::keyClick(form.Widget()->windowHandle(), Qt::Key_Right);
  EXPECT_EQ(seen, VK_RIGHT);
}

}  // namespace
