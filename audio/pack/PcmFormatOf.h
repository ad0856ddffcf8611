#pragma once
#include "audio/Wave.h"
#include "platform/sound/PcmFormat.h"

// The wave streams' format record as the sound buffers take it.
inline PcmFormat PcmFormatOf(const TWaveFormat& record) {
  PcmFormat format;
  format.formatTag = record.formatTag;
  format.channels = record.channels;
  format.samplesPerSec = record.samplesPerSec;
  format.avgBytesPerSec = record.avgBytesPerSec;
  format.blockAlign = record.blockAlign;
  format.bitsPerSample = record.bitsPerSample;
  return format;
}
