/*
 * Builds PCM format records from rate, depth and channel count, checks that a record is one a
 * sound buffer can play, and lists the formats offered for capture.
 */
#include "platform/sound/PcmFormat.h"

PcmFormat MakePcmFormat(uint32_t rate, uint16_t bits, uint16_t channels) {
  PcmFormat format;
  format.channels = channels;
  format.samplesPerSec = rate;
  format.bitsPerSample = bits;
  // Bytes per frame: 16-bit stereo gives 2 * 16 / 8 = 4, so at 44100 Hz the byte rate is 176400.
  format.blockAlign = uint16_t(channels * bits / 8);
  format.avgBytesPerSec = rate * format.blockAlign;
  return format;
}

bool IsSoundBufferFormat(const PcmFormat& f) {
  return f.formatTag == PcmFormat::kPcmTag && (f.channels == 1 || f.channels == 2) &&
         (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
         f.blockAlign == f.channels * f.bitsPerSample / 8 && f.samplesPerSec >= kMinBufferRate &&
         f.samplesPerSec <= kMaxBufferRate && f.avgBytesPerSec == uint64_t(f.blockAlign) * f.samplesPerSec;
}

std::vector<PcmFormat> CaptureFormats() {
  // Wider samples are left out: the wave streams read nothing wider than 16 bits.
  static const uint32_t rates[] = {8000, 11025, 22050, 33075, 44100, 48000, 96000};
  std::vector<PcmFormat> formats;
  // Seven rates times two depths times two channel counts make 28 formats.
  for (uint32_t rate : rates)
    for (uint16_t bits : {8, 16})
      for (uint16_t channels : {1, 2}) formats.push_back(MakePcmFormat(rate, bits, channels));
  return formats;
}
