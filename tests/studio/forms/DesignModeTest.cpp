/*
 * Checks skin design mode: a click on a transport button selects it in the design dialog MZObjDlg
 * and fills its position fields instead of running OnClick, and destroying the window releases the
 * dialog's hold on its panels. The dialog outlives the window, so the test deletes it at the end.
 */
#include <gtest/gtest.h>

#include "library/MZDesign.h"
#include "library/objDlg.h"
#include "studio/forms/usonavox.h"

TEST(StudioDesignMode, AClickOnATransportButtonSelectsItAndTheWindowMayGo) {
  ASSERT_TRUE(StartSkinDesignMode("designing"));
  {
    TSonavox window(nullptr);
    ASSERT_NE(MZObjDlg->DesignedPanel(), nullptr);  // the window's skinned panels bound it
    int clicks = 0;
    TAlphaButton* button = window.btToStart;
    button->OnClick = [&](TObject*) { ++clicks; };
    int x = button->Width() / 2, y = button->Height() / 2;
    button->DeliverMouseDown(mbLeft, ssLeft, x, y);
    button->DeliverMouseUp(mbLeft, 0, x, y);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(MZObjDlg->SelectedControl(), button);
    EXPECT_EQ(MZObjDlg->posx->Value(), button->Left());
    EXPECT_EQ(MZObjDlg->posh->Value(), button->Height());
  }
  // The window and its panels are gone; the dialog keeps its box.
  EXPECT_EQ(MZObjDlg->DesignedPanel(), nullptr);
  EXPECT_EQ(MZObjDlg->SelectedControl(), nullptr);
  EXPECT_EQ(MZObjDlg->ScB->Parent(), MZObjDlg->Panel1);
  delete MZObjDlg;
}
