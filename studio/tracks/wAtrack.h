#pragma once
#include "studio/tracks/track.h"

// The audio file track's strip; for now the bare strip of its kind.
class TaTrack : public Tbtrack {
public:
  using Tbtrack::Tbtrack;
  TrackKind Kind() const override { return TrackKind::Audio; }
};
