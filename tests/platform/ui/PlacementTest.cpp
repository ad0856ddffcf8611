/*
 * Checks PlaceControls, which applies a table of Placement rows (control, parent, align, left,
 * top, width, height) to a form's named children. An empty parent name means the form itself. A
 * control or parent that can't be found, or a parent that can't hold controls, raises a
 * runtime_error naming it and the form. NamedForm gives each case a fresh "Probe" form whose
 * children are owned but not yet parented.
 */
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

#include "platform/ui/Button.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Placement.h"

namespace {

struct NamedForm {
  NamedForm() {
    form.SetName("Probe");
    form.SetBounds(0, 0, 400, 300);
    // Owned by the form but given no parent: placing them is the job of PlaceControls.
    bar = new TPanel(&form);
    bar->SetName("bar");
    ok = new TButton(&form);
    ok->SetName("ok");
    title = new TLabel(&form);
    title->SetName("title");
  }
  TForm form{nullptr};
  TPanel* bar;
  TButton* ok;
  TLabel* title;  // holds no controls
};

TEST(Placement, PutsEachControlIntoItsParentWithAlignAndBounds) {
  NamedForm f;
  constexpr std::array<Placement, 2> table{
      {{"bar", "", alTop, 0, 0, 400, 42}, {"ok", "bar", alNone, 8, 6, 60, 30}}};
  PlaceControls(f.form, table);
  EXPECT_EQ(f.bar->Parent(), &f.form);
  EXPECT_EQ(f.bar->Align(), alTop);
  // The height of 42 comes from the row, since alTop only fixes the width.
  EXPECT_EQ(f.bar->Height(), 42);
  EXPECT_EQ(f.ok->Parent(), f.bar);
  EXPECT_EQ(f.ok->BoundsRect(), Bounds(8, 6, 60, 30));
}

TEST(Placement, AMissingControlOrParentIsNamedInTheError) {
  struct Case {
    Placement row;
    const char* named;
  };
  for (const Case& c : {Case{{"cancel", "", alNone, 0, 0, 10, 10}, "cancel"},
                        Case{{"ok", "toolbar", alNone, 0, 0, 10, 10}, "toolbar"},
                        Case{{"ok", "title", alNone, 0, 0, 10, 10}, "title"}}) {
    NamedForm f;
    try {
      // A span over the one row, so each case fails on its own.
      PlaceControls(f.form, std::span(&c.row, 1));
      // Reached only if nothing was thrown.
      ADD_FAILURE() << c.named;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("Probe"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
