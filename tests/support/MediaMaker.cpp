/*
 * Makes test videos whose frames each show their own number as nine black or white stripes, and
 * reads that number back from a decoded frame. MakeCountedVideo writes every frame as raw RGB into
 * a side file, then has gst-launch-1.0 encode it, optionally adding a sound branch into the same
 * muxer. The side file is removed whether or not encoding worked. FrameNumberOf samples the middle
 * of each stripe and rebuilds the number, highest bit first.
 */
#include "tests/support/MediaMaker.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "tests/support/RunProgram.h"

namespace {

// The frame number in binary, one black or white stripe a bit, the highest at the left: it
// survives lossy coding and any mapping of the grey range.
constexpr int kBits = 9;
// Maps a column to its stripe, 0 to 8. At width 160, columns 0 to 17 fall in stripe 0, since
// 17*9/160 is 0, and column 18 starts stripe 1.
int StripeOf(int x, int width) { return x * kBits / width; }
// Stripe 0 carries bit 8. Frame 5 (binary 000000101) lights stripes 6 and 8.
bool BitOf(int frame, int stripe) { return (frame >> (kBits - 1 - stripe)) & 1; }

std::string EncoderOf(VideoCoding coding) {
  switch (coding) {
    case VideoCoding::OggTheora: return "theoraenc";
    case VideoCoding::AviMjpeg: return "jpegenc";
  }
  return {};
}

}  // namespace

void MakeCountedVideo(const std::string& fileName, const VideoSpec& spec) {
  // Ten seconds at 25 fps give 250 frames. Nine bits hold frame numbers 0 to 511, so up to 512
  // frames pass.
  const int frames = static_cast<int>(std::lround(spec.seconds * spec.fps));
  if (frames > (1 << kBits)) throw std::runtime_error("a counted video holds at most 512 frames");
  const std::string raw = fileName + ".rgb";
  {
    std::ofstream out(raw, std::ios::binary);
    // Grey in RGB, so that the encoder's conversion to YUV and the player's back cancel out.
    std::vector<char> picture(static_cast<size_t>(spec.width) * spec.height * 3);
    for (int n = 0; n < frames; ++n) {
      for (size_t i = 0; i < picture.size(); ++i)
        picture[i] =
            static_cast<char>(BitOf(n, StripeOf(static_cast<int>(i / 3 % spec.width), spec.width)) ? 255 : 0);
      out.write(picture.data(), static_cast<std::streamsize>(picture.size()));
    }
  }
  std::vector<std::string> args = {"gst-launch-1.0",
                                   "-q",
                                   "filesrc",
                                   "location=" + raw,
                                   "!",
                                   "rawvideoparse",
                                   "width=" + std::to_string(spec.width),
                                   "height=" + std::to_string(spec.height),
                                   "format=rgb",
                                   "framerate=" + std::to_string(spec.fps) + "/1",
                                   "!",
                                   "videoconvert",
                                   "!",
                                   "video/x-raw,format=I420",
                                   "!",
                                   EncoderOf(spec.coding)};
  // At 25 fps a key frame comes every 250 frames, that is 10 s. keyframe-auto=false keeps Theora
  // from adding key frames of its own.
  const std::string gop = std::to_string(spec.fps * 10);
  std::string audioEncoder;
  switch (spec.coding) {
    case VideoCoding::OggTheora:
      args.insert(args.end(), {"keyframe-freq=" + gop, "keyframe-force=" + gop, "keyframe-auto=false", "!",
                               "oggmux", "name=m"});
      audioEncoder = "vorbisenc";
      break;
    // The MJPEG case has no audio encoder, so the sound branch feeds the AVI muxer raw audio.
    case VideoCoding::AviMjpeg: args.insert(args.end(), {"!", "avimux", "name=m"}); break;
  }
  args.insert(args.end(), {"!", "filesink", "location=" + fileName});
  // A WAV file takes the place of the tone whenever one is named, even when sound is false.
  if (spec.sound || !spec.soundWav.empty()) {
    if (!spec.soundWav.empty())
      args.insert(args.end(),
                  {"filesrc", "location=" + spec.soundWav, "!", "wavparse", "!", "audioconvert", "!"});
    else
      args.insert(args.end(),
                  {"audiotestsrc", "num-buffers=" + std::to_string(static_cast<int>(spec.seconds * 50)),
                   "samplesperbuffer=960", "freq=440", "!", "audio/x-raw,rate=48000,channels=2", "!",
                   "audioconvert", "!"});
    if (!audioEncoder.empty()) args.insert(args.end(), {audioEncoder, "!"});
    // m. links the sound branch into the muxer named m in the video branch of the same command
    // line.
    args.emplace_back("m.");
  }
  auto result = RunProgram(args);
  std::remove(raw.c_str());
  if (!result || result->exitStatus != 0)
    throw std::runtime_error("gst-launch-1.0 could not make " + fileName +
                             (result ? ": " + result->output : ": it is not installed"));
}

int FrameNumberOf(const QImage& frame) {
  if (frame.isNull()) return -1;
  int number = 0;
  for (int stripe = 0; stripe < kBits; ++stripe) {
    // Samples each stripe at its centre, on the middle row. At width 160, stripe 0 is read at x 8
    // and stripe 8 at x 151.
    const int x = (2 * stripe + 1) * frame.width() / (2 * kBits);
    number = number * 2 + (qGray(frame.pixel(x, frame.height() / 2)) > 128 ? 1 : 0);
  }
  return number;
}
