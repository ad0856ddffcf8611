#pragma once
#include <cstdint>
#include <vector>

// A PCM wave format record as WAV files and sound buffers describe it.
struct PcmFormat {
  static constexpr uint16_t kPcmTag = 1;

  uint16_t formatTag = kPcmTag;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;

  bool operator==(const PcmFormat&) const = default;
};

// The rates a sound buffer takes: 0.1 x 8 kHz up to 4 x 96 kHz need to fit.
constexpr uint32_t kMinBufferRate = 100;
constexpr uint32_t kMaxBufferRate = 400000;

PcmFormat MakePcmFormat(uint32_t rate, uint16_t bits, uint16_t channels);

// PCM, 1 or 2 channels, 8 or 16 bits, consistent block align and byte rate, a rate in range.
bool IsSoundBufferFormat(const PcmFormat& format);

// Every format a capture buffer offers, rate outermost, then bits, then channels.
std::vector<PcmFormat> CaptureFormats();
