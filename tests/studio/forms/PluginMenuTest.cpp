#include <gtest/gtest.h>

#include "library/MZDesign.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/PopupMenu.h"
#include "studio/forms/usonavox.h"

namespace {

// The suite's three plug-ins, read from where the build puts them: the amplifier among the
// effects and tools, fade-out and clear among the editing functions, each with its icon.
TEST(MainWindow, PluginMenusShowTheBuiltPluginsWithTheirIcons) {
  TSonavox window(nullptr);
  window.FillPlgBar("../studio/plugins");
  struct Row {
    TPopupMenu* menu;
    std::vector<std::pair<std::string, int>> items;  // caption, image index
  };
  for (const Row& row :
       {Row{window.mnbox, {{"Amplifier", 0}}}, Row{window.mntool, {{"Clear selection", 1}, {"Fade out", 2}}},
        Row{window.mnoutput, {}}}) {
    SCOPED_TRACE(row.menu->Name());
    ASSERT_EQ(row.menu->Items()->Count(), static_cast<int>(row.items.size()));
    for (int i = 0; i < row.menu->Items()->Count(); ++i) {
      TMenuItem* item = row.menu->Items()->Items(i);
      EXPECT_EQ(item->Caption(), row.items[static_cast<size_t>(i)].first);
      EXPECT_EQ(item->Hint(), row.items[static_cast<size_t>(i)].first);
      EXPECT_EQ(item->ImageIndex(), row.items[static_cast<size_t>(i)].second);
    }
    EXPECT_EQ(row.menu->Items()->SubMenuImages(), window.imgtools);
  }
  EXPECT_EQ(window.imgtools->Count(), 3);
  EXPECT_EQ(window.btBoxes->DropdownMenu(), window.mnbox);
  EXPECT_EQ(window.btTools->DropdownMenu(), window.mntool);
  // Without a current track a click runs nothing and changes nothing.
  window.mntool->Items()->Items(1)->Click();
  EXPECT_EQ(window.mntool->Items()->Count(), 2);
}

}  // namespace
