/*
 * Checks a page switcher that keeps panels in numbered slots, slot 0 being the main panel that the
 * others are shown inside. A page is accepted only once a main panel exists and is then reparented
 * into it, and setIndex makes one page fill the main panel while hiding the rest.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

#include "library/Pages.h"
#include "platform/ui/Panel.h"

namespace {

struct PagesFixture : testing::Test {
  TPanel main{nullptr};
  // The pages are raw heap panels freed in TearDown; a test that deletes one sets its pointer to
  // null, so TearDown's delete does nothing.
  TPanel* first = new TPanel(nullptr);
  TPanel* second = new TPanel(nullptr);
  TPages pages{nullptr};
  void SetUp() override { main.SetBounds(0, 0, 200, 100); }
  void TearDown() override {
    delete first;
    delete second;
  }
};

TEST_F(PagesFixture, PagesWaitForTheMainPanel) {
  pages.setpanel(1, first);
  EXPECT_EQ(pages.getPanel(1), nullptr);
  EXPECT_EQ(first->Parent(), nullptr);
  pages.setpanel(0, &main);
  pages.setpanel(1, first);
  EXPECT_EQ(pages.getPanel(1), first);
  EXPECT_EQ(first->Parent(), &main);
  EXPECT_EQ(pages.getPanel(13), nullptr);
}

TEST_F(PagesFixture, TheChosenPageFillsTheMainPanel) {
  pages.setpanel(0, &main);
  pages.setpanel(1, first);
  pages.setpanel(2, second);
  pages.setIndex(2);
  EXPECT_TRUE(second->Visible());
  EXPECT_EQ(second->Align(), alClient);
  EXPECT_EQ(second->BoundsRect(), main.ClientRect());
  EXPECT_FALSE(first->Visible());
  EXPECT_EQ(first->Align(), alNone);
  EXPECT_EQ(first->BoundsRect(), Rect(0, 0, 0, 0));
  EXPECT_EQ(pages.PageIndex(), 2);

  pages.setIndex(13);
  EXPECT_FALSE(first->Visible());
  EXPECT_FALSE(second->Visible());
}

TEST_F(PagesFixture, PagesWithoutAMainPanelShowNoWindow) {
  pages.setpanel(0, &main);
  pages.setpanel(1, first);
  pages.setpanel(0, nullptr);
  EXPECT_EQ(first->Parent(), nullptr);
  pages.setIndex(1);
  EXPECT_FALSE(first->Widget()->isVisible());
}

TEST_F(PagesFixture, FreedPagesLeaveTheirSlot) {
  pages.setpanel(0, &main);
  pages.setpanel(1, first);
  delete first;
  first = nullptr;
  EXPECT_EQ(pages.getPanel(1), nullptr);
  // Showing a slot whose panel was freed must not touch the deleted panel.
  pages.setIndex(1);
}

}  // namespace
