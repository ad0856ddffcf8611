#pragma once
#include <span>
#include <string_view>

#include "platform/ui/Control.h"

class TComponent;

// One control's place in a form: found by name among the owner's components, put into its
// parent (empty: the form itself), aligned, then given its bounds. A form's layout is a
// table of these, so that the layout reads as data and every name is checked.
struct Placement {
  std::string_view name;
  std::string_view parent;
  TAlign align = alNone;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// Places each control in table order (parents before their children). Throws naming the
// form and the control when a name, or a parent that can hold controls, is missing.
void PlaceControls(TComponent& owner, std::span<const Placement> table);
