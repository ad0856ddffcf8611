#include <gtest/gtest.h>

#include <QMenu>

#include "platform/ui/ImageList.h"
#include "platform/ui/MenuItem.h"

namespace {

// A sub-item shows its picture from its parent's SubMenuImages, with the masked pixels left
// out; an index of -1, or one outside the list, shows none, and the list may go first.
TEST(MenuImages, SubItemsShowTheirPictureFromTheParentsList) {
  TMenuItem root(nullptr);
  auto* images = new TImageList(nullptr);
  TBitmap picture(32, 16);
  picture.Canvas().Brush().SetColor(clFuchsia);
  picture.Canvas().FillRect(Rect(0, 0, 32, 16));
  picture.Canvas().Brush().SetColor(clLime);
  picture.Canvas().FillRect(Rect(20, 4, 28, 12));
  images->AddMasked(picture, clFuchsia);
  root.SetSubMenuImages(images);
  for (int index : {1, -1, 5}) {
    auto* item = new TMenuItem(&root);
    item->SetCaption("item");
    item->SetImageIndex(index);
    root.Add(item);
  }
  QImage shown = images->Picture(1);
  EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
  EXPECT_EQ(shown.pixel(6, 6), 0xFF00FF00u);

  QMenu menu;
  root.BuildQtMenu(menu);
  ASSERT_EQ(menu.actions().size(), 3);
  EXPECT_FALSE(menu.actions()[0]->icon().isNull());
  EXPECT_TRUE(menu.actions()[1]->icon().isNull());
  EXPECT_TRUE(menu.actions()[2]->icon().isNull());

  delete images;
  EXPECT_EQ(root.SubMenuImages(), nullptr);
  QMenu again;
  root.BuildQtMenu(again);
  EXPECT_TRUE(again.actions()[0]->icon().isNull());
}

}  // namespace
