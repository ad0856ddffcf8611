#pragma once
#include <QImage>

#include <string>

// Small videos made at test time with the installed GStreamer tools. Every frame shows its own
// number in black and white stripes.
enum class VideoCoding {
  OggTheora,  // long groups of pictures: key frames seconds apart
  AviMjpeg,   // every frame a key frame
};

struct VideoSpec {
  double seconds = 10;
  int width = 160;
  int height = 120;
  int fps = 25;
  bool sound = true;  // a 440 Hz tone, 48 kHz stereo
  VideoCoding coding = VideoCoding::OggTheora;
  std::string soundWav = {};  // a WAV file whose sound the video carries in place of the tone
};

// Writes the video to fileName; raises std::runtime_error when the tools cannot make it.
void MakeCountedVideo(const std::string& fileName, const VideoSpec& spec);

// The number a frame of such a video shows; -1 for a null image.
int FrameNumberOf(const QImage& frame);
