#pragma once
#include "platform/sound/SoundError.h"

// An audio stream asked to do what it cannot, such as playing without a wave stream.
class EAudioStreamError : public ESoundError {
public:
  using ESoundError::ESoundError;
};
inline const char* const kWaveStreamNotSet = "WaveStream not set";
