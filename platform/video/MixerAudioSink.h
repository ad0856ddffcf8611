#pragma once
#include <gst/gst.h>

class SoundSystem;

// A GStreamer audio sink that plays into one buffer of the sound system's mixer, beside the
// tracks. Its clock is the frames the mixer has taken from it, so a pipeline that uses this
// sink runs on the mixer's clock; the buffer's own volume and pan carry the video's volume and
// balance (hundredths of a decibel, as the mixer takes them).
GstElement* MakeMixerAudioSink(SoundSystem& sound);
void SetMixerSinkVolume(GstElement* sink, int millibels);
void SetMixerSinkPan(GstElement* sink, int pan);
