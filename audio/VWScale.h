#pragma once
#include "audio/WaveScale.h"

// The main timeline: a scale linked to the current track's scale, whose own columns carry only
// the marks. Its Clear drops them even while the data lock is set.
class TVWScale : public TWaveScale {
public:
  using TWaveScale::TWaveScale;
  void Clear();
};
