#pragma once
#include "studio/tracks/track.h"

// The video sound track's strip; for now the bare strip of its kind.
class TvTrack : public Tbtrack {
public:
  using Tbtrack::Tbtrack;
  TrackKind Kind() const override { return TrackKind::Video; }
};
