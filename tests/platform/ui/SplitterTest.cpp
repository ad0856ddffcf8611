/*
 * Checks dragging a TSplitter and scrolling a TScrollBox. SplitLayout lays out a neighbour at one
 * edge, the 3-pixel splitter beyond it and a client panel filling the rest. Drag sends a press,
 * one move and a release through the splitter. The neighbour's new size must leave at least 30
 * pixels to itself and to the client.
 */
#include <gtest/gtest.h>

#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/Splitter.h"

namespace {

// Top and bottom splitters are dragged along y; left and right ones along x.
bool AcrossRows(TAlign align) { return align == alTop || align == alBottom; }

// A form 300 x 100: the neighbour at its edge, the splitter (3 pixels) beyond it, the rest
// filled by a client panel.
struct SplitLayout {
  SplitLayout(TAlign align, int size) {
    form.SetBounds(0, 0, 300, 100);
    neighbour = new TPanel(&form);
    neighbour->SetParent(&form);
    splitter = new TSplitter(&form);
    splitter->SetParent(&form);
    splitter->SetAlign(align);
    switch (align) {
      // Bounds are given before the align is set, so the neighbour starts at the requested size
      // with the splitter just beyond it.
      case alLeft: neighbour->SetBounds(0, 0, size, 100), splitter->SetBounds(size, 0, 3, 100); break;
      case alRight:
        // A right neighbour of 100 spans 200..300, and the splitter takes 197..200.
        neighbour->SetBounds(300 - size, 0, size, 100), splitter->SetBounds(297 - size, 0, 3, 100);
        break;
      case alTop: neighbour->SetBounds(0, 0, 300, size), splitter->SetBounds(0, size, 300, 3); break;
      default:
        neighbour->SetBounds(0, 100 - size, 300, size), splitter->SetBounds(0, 97 - size, 300, 3);
        break;
    }
    neighbour->SetAlign(align);
    client = new TPanel(&form);
    client->SetParent(&form);
    client->SetAlign(alClient);
  }
  // The size measured along the drag axis: height for top and bottom, width for left and right.
  int Size() const { return AcrossRows(splitter->Align()) ? neighbour->Height() : neighbour->Width(); }
  void Drag(int along) {
    // The press is at (1,1), and the move shifts only the coordinate on the drag axis.
    int x = 1 + (AcrossRows(splitter->Align()) ? 0 : along),
        y = 1 + (AcrossRows(splitter->Align()) ? along : 0);
    splitter->DeliverMouseDown(mbLeft, ssLeft, 1, 1);
    static_cast<TControl*>(splitter)->MouseMove(ssLeft, x, y);  // as the parent hands it on
    splitter->DeliverMouseUp(mbLeft, 0, x, y);
  }
  TForm form{nullptr};
  TPanel* neighbour;
  TSplitter* splitter;
  TPanel* client;
};

TEST(Splitter, DraggingResizesTheNeighbourLeavingMinSizeOnBothSides) {
  struct Case {
    TAlign align;
    int start;
    int along;
    int expected;
  } cases[] = {
      {alLeft, 100, 50, 150},   {alLeft, 100, -90, 30},  {alLeft, 100, 500, 300 - 3 - 30},
      {alRight, 100, -50, 150}, {alRight, 100, 60, 40},  {alRight, 100, -500, 300 - 3 - 30},
      {alTop, 50, 10, 60},      {alTop, 50, -40, 30},    {alTop, 50, 100, 100 - 3 - 30},
      {alBottom, 50, -10, 60},  {alBottom, 50, -30, 67}, {alBottom, 50, 40, 30},
  };
  for (const Case& c : cases) {
    SplitLayout layout(c.align, c.start);
    int moved = 0;
    layout.splitter->OnMoved = [&](TObject*) { ++moved; };
    ASSERT_EQ(layout.splitter->FindNeighbour(), layout.neighbour) << c.align;
    layout.Drag(c.along);
    EXPECT_EQ(layout.Size(), c.expected) << "align " << c.align << " by " << c.along;
    // One drag raises OnMoved once.
    EXPECT_EQ(moved, 1);
    // The splitter stays at the neighbour's edge, so a second drag finds it again.
    EXPECT_EQ(layout.splitter->FindNeighbour(), layout.neighbour) << c.align;
  }
}

TEST(ScrollBox, ScrollingMovesTheChildrenWithinTheirExtent) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  auto* box = new TScrollBox(&form);
  box->SetParent(&form);
  box->SetBounds(0, 0, 200, 100);
  auto* strip = new TPanel(&form);
  strip->SetParent(box);
  strip->SetBounds(0, 0, 500, 60);
  // Sets the scroll range from the 500-wide strip; the positions below depend on it.
  box->UpdateScrollRange();

  box->SetHorzPosition(100);
  EXPECT_EQ(strip->Left(), -100);
  box->SetHorzPosition(10000);  // no further than the strip's right edge
  // At the far end the strip's right edge lines up with the visible width.
  EXPECT_EQ(strip->Left() + strip->Width(), box->ViewWidth());
  EXPECT_EQ(box->VertPosition(), 0);
  box->ScrollInView(strip);
  // ScrollInView brings the strip's left edge back into view.
  EXPECT_EQ(strip->Left(), 0);
}

}  // namespace
