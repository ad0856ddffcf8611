/*
 * Exercises Tmurvane, a clip component that converts a copied range of a source wave into its own
 * clip buffer, pastes that buffer into target streams and auditions it in a loop on a TDXSound
 * device. The fixture attaches a virtual 44100 Hz device in its constructor, copies from an
 * in-memory wave image given as bytes, and turns what the device plays into 16-bit stereo PCM
 * bytes for exact comparison. When clipbrd is set, the clip is mirrored to the clipboard under the
 * registered "SVWAV" format and read back from there. Copy must come before Paste, Play or
 * destsize give anything; an empty copy makes them all do nothing.
 */
#include "audio/clip/murvane.h"

#include "audio/clip/svclipbrd.h"
#include "audio/pack/AudioStream.h"
#include "audio/pack/DXSound.h"
#include "platform/sound/ManualNotifier.h"
#include "tests/audio/clip/ClipFixture.h"

namespace {

// 16-bit stereo frames whose left and right samples count up from first and from -first.
std::string StereoRamp(int frames, int first = 1) {
  // Frame i holds first + i on the left and -first - i on the right, so first 1 gives (1, -1), (2,
  // -2); each frame takes 4 bytes.
  std::vector<int16_t> samples;
  for (int i = 0; i < frames; ++i) {
    samples.push_back(int16_t(first + i));
    samples.push_back(int16_t(-first - i));
  }
  const std::vector<uint8_t> bytes = Pcm16(samples);
  return std::string(bytes.begin(), bytes.end());
}

// A clip component on a virtual device at the clip's own rate, so that what it plays comes out
// sample for sample.
class MurvaneTest : public ClipboardTest {
protected:
  MurvaneTest() { clip.SetDXSound(&dxSound); }

  // start and count are byte offsets into the source data, e.g. 0 and 404 for 101 frames of 16-bit
  // stereo.
  void CopyFrom(const std::string& image, int64_t start, int64_t count, double speed = 1.0) {
    MemoryWave source(image);
    const TWaveFormat format = source.wave().FormatRecord();
    clip.Copy(&format, source.wave(), start, count, speed);
  }
  std::string PasteInto(const TWaveFormat& target) {
    TMemoryStream out;
    clip.Paste(&target, out);
    return Contents(out);
  }
  // The stereo samples the device plays in that many frames, as PCM bytes.
  std::string Played(size_t frames) {
    // Each played frame is a pair of samples cut to 16 bits, so silence shows as 4 zero bytes per
    // frame.
    std::vector<int16_t> samples;
    for (const auto& [left, right] : sound.Play(frames)) {
      samples.push_back(int16_t(left));
      samples.push_back(int16_t(right));
    }
    const std::vector<uint8_t> bytes = Pcm16(samples);
    return std::string(bytes.begin(), bytes.end());
  }

  SoundFixture sound{44100};
  ManualScheduler scheduler;
  TDXSound dxSound{sound.system()};
  Tmurvane clip{nullptr};
};

TEST_F(MurvaneTest, ACopyHoldsTheRangeConvertedToTheClipFormatLessOneFrame) {
  // 100 source frames are copied each time: at 44100 Hz 16-bit stereo they are 400 bytes less one
  // 4-byte frame, 396; 22050 Hz doubles the frames to 800 bytes less 8 for one source frame, 792;
  // speed 2.0 halves them to 200 less 4, 196.
  const struct {
    uint32_t rate;
    uint16_t bits, channels;
    double speed;
    int64_t length;
  } cases[] = {
      {44100, 16, 2, 1.0, 396},
      {22050, 16, 2, 1.0, 792},
      {22050, 8, 1, 1.0, 792},
      {44100, 16, 2, 2.0, 196},  // played twice as fast: half the frames
  };
  for (const auto& c : cases) {
    const TWaveFormat format = Format(c.rate, c.bits, c.channels);
    CopyFrom(WaveImage(c.rate, c.bits, c.channels, Pattern(200 * format.blockAlign)), 0,
             100 * format.blockAlign, c.speed);
    EXPECT_EQ(clip.ClipLength(), c.length) << c.rate << " Hz " << c.bits << " bits at " << c.speed;
    EXPECT_EQ(clip.Buffer().GetSize(), c.length);
    EXPECT_FALSE(clip.empty());
  }
  EXPECT_EQ(clip.destsize(nullptr), 0);
  const TWaveFormat mono8 = Format(22050, 8, 1);
  // 196 bytes are 49 frames at 44100 Hz, which are 24.5 frames at 22050 Hz; at one byte per frame
  // the estimate rounds to the even 24.
  EXPECT_EQ(clip.destsize(&mono8), 24) << "196 bytes are 24.5 at 22050 Hz 8-bit mono: the even neighbour";
}

TEST_F(MurvaneTest, TheClipPastesAgainAndAgainAtTheTargetsPosition) {
  const std::string frames = StereoRamp(101);
  // 404 bytes are 101 frames, and the buffer keeps the first 400.
  CopyFrom(WaveImage(44100, 16, 2, frames), 0, 404);
  EXPECT_EQ(Contents(clip.Buffer()), frames.substr(0, 400));
  const TWaveFormat target = Format(44100, 16, 2);
  TMemoryStream out;
  clip.Paste(&target, out);
  clip.Paste(&target, out);
  // Each paste writes the 400-byte buffer less one more frame, 396 bytes, and the second one
  // continues where the first left the target.
  EXPECT_EQ(out.GetPosition(), 792);
  EXPECT_EQ(Contents(out), frames.substr(0, 396) + frames.substr(0, 396));
}

TEST_F(MurvaneTest, ACopyOfNothingLeavesNoClipAndEveryUseDoesNothing) {
  const std::string image = WaveImage(44100, 16, 2, StereoRamp(100));
  CopyFrom(image, 0, 400);
  ASSERT_FALSE(clip.empty());
  // Start 399 with count 4 reaches a single byte of the 400 data bytes, count 0 reaches none, and
  // start -8 with count 8 ends at 0.
  const struct { int64_t start, count; } nothing[] = {{399, 4}, {0, 0}, {-8, 8}};
  const TWaveFormat target = Format(44100, 16, 2);
  for (const auto& c : nothing) {
    CopyFrom(image, c.start, c.count);
    EXPECT_TRUE(clip.empty()) << c.start << " " << c.count;
    EXPECT_EQ(clip.Audition(), nullptr);
    EXPECT_EQ(clip.destsize(&target), 0);
    EXPECT_EQ(PasteInto(target), "");
    clip.Play();
    clip.stop();
    // 10 silent frames are 40 zero bytes.
    EXPECT_EQ(Played(10), std::string(40, '\0'));
  }
}

TEST_F(MurvaneTest, MirroredTheClipboardHoldsTheBareBufferAndPastesAsTheClip) {
  // With the clipboard mirrored and empty, the clip counts as empty.
  clip.clipbrd = true;
  EXPECT_TRUE(clip.empty());
  const std::string frames = StereoRamp(100);
  CopyFrom(WaveImage(44100, 16, 2, frames), 0, 400);
  // The clipboard holds the converted buffer without a format record; a paste drops one more
  // frame, leaving 392.
  EXPECT_EQ(Block(RegisterClpFormat()), frames.substr(0, 396));
  EXPECT_EQ(PasteInto(Format(44100, 16, 2)), frames.substr(0, 392));

  // What the clipboard holds now is the clip, whoever put it there.
  Put(RegisterClpFormat(), StereoRamp(10, 500));
  // 10 frames put there by anyone else become the clip: the paste gives 9 frames, and the clip
  // length turns into 40 bytes.
  EXPECT_EQ(PasteInto(Format(44100, 16, 2)), StereoRamp(9, 500));
  EXPECT_EQ(clip.ClipLength(), 40);

  // Either form counts as "SVWAV" data; text does not, and a paste then keeps the clip.
  MemoryWave source(WaveImage(44100, 16, 2, frames));
  const TWaveFormat format = source.wave().FormatRecord();
  // copyWave writes the record form of the data, which counts as a clip as well.
  copyWave(&format, source.wave(), 0, 40, 1.0);
  EXPECT_FALSE(clip.empty());
  Put(CF_TEXT, "text");
  EXPECT_TRUE(clip.empty());
  EXPECT_EQ(PasteInto(Format(44100, 16, 2)), "");
  // Text on the clipboard makes the clip count as empty and pastes nothing, yet the length of 40
  // remains.
  EXPECT_EQ(clip.ClipLength(), 40);
}

TEST_F(MurvaneTest, TheAuditionLoopsTheClipUntilPlayedAgain) {
  const std::string frames = StereoRamp(101);
  CopyFrom(WaveImage(44100, 16, 2, frames), 0, 404);
  const std::string once = frames.substr(0, 400);
  clip.Play();
  // The 400-byte buffer is 100 frames, so 200 frames play it twice and 100 frames once more.
  EXPECT_EQ(Played(200), once + once);
  EXPECT_EQ(Played(100), once);
  // A second Play stops the audition instead of restarting it.
  clip.Play();
  EXPECT_FALSE(clip.Audition()->Playing());
  EXPECT_EQ(Played(100), std::string(400, '\0'));
  clip.Play();
  // After 300 played frames, three whole loops, the position is back at the start of the clip.
  EXPECT_EQ(Played(50), once.substr(0, 200)) << "from the audition's position, which no refill moved";
  clip.stop();
  EXPECT_EQ(Played(50), std::string(200, '\0'));
}

TEST_F(MurvaneTest, ACopyWhileAuditioningEndsTheOldAuditionCleanly) {
  CopyFrom(WaveImage(44100, 16, 2, StereoRamp(101)), 0, 404);
  clip.Play();
  // 2205 frames are 50 ms at 44100 Hz; ticking the scheduler runs whatever the audition has
  // pending.
  Played(2205);
  scheduler.TickAll();
  const std::string next = StereoRamp(11, 1000);
  // 44 bytes are 11 frames, of which the clip keeps 40 bytes, 10 frames.
  CopyFrom(WaveImage(44100, 16, 2, next), 0, 44);
  Played(2205);
  scheduler.TickAll();
  EXPECT_EQ(Played(10), std::string(40, '\0'));
  clip.Play();
  // 20 frames play the new 10-frame clip twice over.
  EXPECT_EQ(Played(20), next.substr(0, 40) + next.substr(0, 40));
}

TEST_F(MurvaneTest, WithoutASoundDeviceTheClipIsKeptAndTheAuditionDoesNothing) {
  Tmurvane silent(nullptr);
  MemoryWave source(WaveImage(44100, 16, 2, StereoRamp(11)));
  const TWaveFormat format = source.wave().FormatRecord();
  // Copying works without a device: 11 frames less one give 40 bytes.
  silent.Copy(&format, source.wave(), 0, 44, 1.0);
  EXPECT_EQ(silent.ClipLength(), 40);
  silent.Play();
  silent.stop();
  EXPECT_EQ(silent.Audition(), nullptr);
  {
    TDXSound going(sound.system());
    // The device is destroyed at the end of this scope, and the clip must drop its pointer to it.
    silent.SetDXSound(&going);
  }
  EXPECT_EQ(silent.DXSound(), nullptr) << "the device went";
}

}  // namespace
