#pragma once
#include "library/MZControl.h"

// The skinned button the windows place: its size and hit shape are its designer's alpha mask.
class TAlphaButton : public TMZControl {
public:
  explicit TAlphaButton(TComponent* owner);
};
