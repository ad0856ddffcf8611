#pragma once
#include "studio/track.h"

// The editable wave track's strip; for now the bare strip of its kind.
class Twtrack : public Tbtrack {
public:
  using Tbtrack::Tbtrack;
  TrackKind Kind() const override { return TrackKind::Wave; }
};
