#include <gtest/gtest.h>

#include "library/DefaultSkin.h"
#include "library/ubmFuncs.h"
#include "tests/library/skin/SkinFixture.h"

namespace {

using DefaultSkin::Look;

// Each look shapes its buttons by a mask keyed on white with a soft (grey) edge, and draws
// the three states apart, so hot and pressed keys can be told from normal ones.
TEST_F(SkinTest, EveryLookShapesItsButtonsWithASoftEdgeAndTellsItsStatesApart) {
  for (Look look : {Look::Button, Look::Transport, Look::Toggle, Look::Tab, Look::Display}) {
    SCOPED_TRACE(static_cast<int>(look));
    DefaultSkin::ApplyLook(*designer, look);
    const TPoint size = DefaultSkin::LookSize(look);
    EXPECT_EQ(button->Width(), size.X);
    EXPECT_EQ(button->Height(), size.Y);
    const QImage& mask = designer->AlphaMask().Image();
    EXPECT_EQ(mask.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_TRUE(button->Shape().Contains(size.X / 2, size.Y / 2));
    EXPECT_FALSE(button->Shape().Contains(0, 0));
    int soft = 0;
    for (int y = 0; y < size.Y; ++y)
      for (int x = 0; x < size.X; ++x) soft += qRed(mask.pixel(x, y)) % 255 != 0;
    EXPECT_GT(soft, size.X);
    EXPECT_EQ(designer->ChangeKind(), 0);
    if (look == Look::Display) continue;  // a read-out has one face
    EXPECT_NE(designer->Image().Image(), designer->ImageUp().Image());
    EXPECT_NE(designer->Image().Image(), designer->ImageDn().Image());
  }
}

}  // namespace
