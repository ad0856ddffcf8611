#pragma once
#include "platform/sound/SoundSystem.h"

#include <string>

// Plays a short WAV file once through the mixer, in place of the platform's play-sound call.
// A new sound ends the one still playing. With wait, returns once the sound has been played
// (or after its length and a second more, should the device not move); without, returns at
// once. Answers false, playing nothing, for a missing file, one that is no PCM WAV file a play
// buffer takes, or one without sound.
bool PlaySoundFile(const std::string& fileName, bool wait, SoundSystem& system = SoundSystem::Default());

// Ends the sound that a play without wait left playing.
void StopSoundFile();
