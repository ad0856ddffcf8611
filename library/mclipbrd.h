#pragma once
#include <cstdint>

// The five named clipboard formats every program of the suite registers as it starts. Nothing
// in the suite puts data under them or reads it; their numbers are kept here.
struct TSuiteClipboardFormats {
  uint32_t object = 0;        // "krobject"
  uint32_t skeleton = 0;      // "krskelet"
  uint32_t actor = 0;         // "krActor"
  uint32_t animateClip = 0;   // "krAnimateClip"
  uint32_t animateTrack = 0;  // "krAnimateTrack"
};

// Registers the five formats on the first call and answers their numbers, the same on every
// call.
const TSuiteClipboardFormats& RegisterSuiteClipboardFormats();
