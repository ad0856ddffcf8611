/*
 * Checks the main Sonavox window's project controls. These are the project button and its menu
 * layout, and the extensions and filters of the project dialogs. Save and a track event must write
 * the project file named by the global projectname. A failed save must show one message box and
 * leave the caption. The fixture restores the application's message-box hook after each test,
 * since a test replaces it, and clears projectname.
 */
#include <gtest/gtest.h>

#include "library/Infilter.h"
#include "library/MZDesign.h"
#include "platform/core/ScopeGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/OpenDialog.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/SaveDialog.h"
#include "studio/core/ProjectFile.h"
#include "studio/tracks/track.h"
#include "studio/forms/usonavox.h"
#include "tests/support/TempDir.h"

namespace {

class WindowProjectTest : public testing::Test {
protected:
  void TearDown() override { projectname.clear(); }
  TempDir dir;

private:
  // Keeps the hook as it was and restores it when the fixture goes, undoing the assignment in the
  // failed-save test.
  const ScopedValue<TMessageBoxHook> savedBox_{Application->MessageBoxHook};
};

TEST_F(WindowProjectTest, TheProjectButtonOpensTheProjectMenu) {
  TSonavox window(nullptr);
  EXPECT_EQ(window.AlphaButton2->Parent(), window.pntop);
  EXPECT_EQ(window.AlphaButton2->DropdownMenu(), window.prjmenu);
  EXPECT_EQ(window.AlphaButton2->Hint(), "Projekt");
  TMenuItem* items = window.prjmenu->Items();
  // Six entries: the new-project submenu, open, separator, save, separator and process.
  ASSERT_EQ(items->Count(), 6);
  EXPECT_EQ(items->Items(0)->Caption(), "Nový projekt");
  EXPECT_EQ(items->Items(0)->Items(0), window.Fromvideofile1);
  EXPECT_EQ(window.Fromvideofile1->Caption(), "Dabing MM klipu");
  EXPECT_EQ(items->Items(0)->Items(1), window.Soundonly1);
  EXPECT_EQ(window.Soundonly1->Caption(), "Zvukový");
  EXPECT_EQ(items->Items(1)->Caption(), "Otevřít projekt");
  EXPECT_EQ(items->Items(2)->Caption(), "-");
  EXPECT_EQ(items->Items(3), window.Save1);
  EXPECT_EQ(window.Save1->Caption(), "Uložit");
  EXPECT_EQ(items->Items(4)->Caption(), "-");
  EXPECT_EQ(items->Items(5), window.Proces1);
  EXPECT_EQ(window.Proces1->Caption(), "Proces");
  EXPECT_EQ(window.Proces1->Hint(), "Vytvoření výsledného zvukového souboru");
  EXPECT_EQ(window.saveprj->DefaultExt(), "svj");
  EXPECT_EQ(window.saveprj->Filter(), "Sonavox project (*.svj)|*.svj");
  // The two project dialogs spell the default extension differently, with and without the dot;
  // both are pinned as they stand.
  EXPECT_EQ(window.Openprj->DefaultExt(), ".svj");
  EXPECT_EQ(window.Openprj->Filter(), "Dabing project|*.svj");
  // The video dialog offers four filter entries.
  EXPECT_EQ(ParseFilter(window.openv->Filter()).size(), 4u);
}

TEST_F(WindowProjectTest, SaveAndTheTrackEventsWriteTheProject) {
  TSonavox window(nullptr);
  std::string path = dir.file("okno.svj");
  projectname = path;
  window.lbsrc->Items().Add("Line in");
  // With the first source selected, the save records INPUTDEVICE 0 and that source's name.
  window.lbsrc->SetItemIndex(0);
  window.Save1->Click();
  EXPECT_EQ(window.Caption(), "Sonavox:" + path);
  EXPECT_EQ(TProjectFile(path).ReadInteger("SETTINGS", "INPUTDEVICE", -1), 0);
  EXPECT_EQ(TProjectFile(path).ReadString("SETTINGS", "INPUTNAME", ""), window.lbsrc->Items()[0]);

  window.lbsrc->SetItemIndex(-1);
  // A FileOpened track event saves again, now with no source chosen, so INPUTDEVICE becomes -1;
  // the default of 0 in the read makes a missing key fail.
  window.Studio().onTrack(window.Studio().Track(0), TrackEventCode::FileOpened);
  EXPECT_EQ(TProjectFile(path).ReadInteger("SETTINGS", "INPUTDEVICE", 0), -1);
}

TEST_F(WindowProjectTest, AFailedSaveShowsAMessageBoxAndKeepsTheCaption) {
  TSonavox window(nullptr);
  std::vector<std::string> boxes;
  Application->MessageBoxHook = [&boxes](const std::string& text, const std::string&, uint32_t) {
    boxes.push_back(text);
    return IDOK;
  };
  projectname = dir.file("gone/okno.svj");
  window.Save1->Click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(projectname), std::string::npos) << boxes[0];
  // The caption stays the window's starting one, since no save succeeded.
  EXPECT_EQ(window.Caption(), "Sonavox");
}

}  // namespace
