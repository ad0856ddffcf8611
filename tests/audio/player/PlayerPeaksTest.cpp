#include "PlayerFixture.h"

#include "audio/WaveScale.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace {

// 8-bit mono at 1000 Hz whose level is the number of the tenth of a second: frame n holds
// 128 + n / 100.
std::string TenthsWav(int frames) {
  std::string data;
  for (int n = 0; n < frames; ++n) data += char(128 + n / 100);
  return WavOf(1000, 8, 1, data);
}

// Over a minute and a half of 16-bit stereo noise at 44100 Hz: long enough to be read by
// several threads.
std::string NoiseWav() {
  std::string data(17'000'003, '\0');
  uint32_t seed = 11;
  for (char& byte : data) byte = char((seed = seed * 1103515245 + 12345) >> 16);
  return WavOf(44100, 16, 2, data);
}

uint32_t Column(int vol, int pan, int left, int right) {
  return ColumnValue::Of(vol, pan, left, right).Bits();
}

class PlayerPeaks : public PlayerTest {
protected:
  std::unique_ptr<TWaveScale> scale = std::make_unique<TWaveScale>(nullptr);
};

TEST_F(PlayerPeaks, LevelsAreTheLargestOfFramesOneToTwentyFour) {
  const struct {
    const char* name;
    uint16_t bits, channels;
    std::string frame1;  // frame 0 and frame 25 are loud, the rest silent
    TWavePeaks peaks;
  } cases[] = {
      {"16-bit extremes", 16, 2, std::string("\x00\x80\xff\x7f", 4), {256, 255}},
      {"16-bit div truncates", 16, 2, std::string("\x7f\xff\x7f\x00", 4), {1, 0}},
      {"16-bit mono", 16, 1, std::string("\x00\x80", 2), {256, 256}},
      {"8-bit mono", 8, 1, std::string("\x00", 1), {128, 128}},
      {"8-bit stereo", 8, 2, std::string("\xff\x80", 2), {127, 0}},
  };
  for (const auto& c : cases) {
    const size_t frameBytes = c.frame1.size();
    const char silence = c.bits == 8 ? '\x80' : '\0';
    const std::string loud =
        c.bits == 8 ? std::string(frameBytes, '\0') : std::string("\x00\x80\x00\x80", frameBytes);
    std::string data = loud + c.frame1;
    for (int n = 2; n < 25; ++n) data += std::string(frameBytes, silence);
    data += loud;
    std::unique_ptr<tAudioPlayer> player = OpenPlayer("peaks.wav", WavOf(8000, c.bits, c.channels, data));
    EXPECT_EQ(player->getVolume(0), c.peaks) << c.name;
  }
}

TEST_F(PlayerPeaks, FramesPastTheDataCountAsSilence) {
  std::unique_ptr<tAudioPlayer> loud = OpenPlayer("loud.wav", WavOf(8000, 8, 1, std::string(300, '\0')));
  EXPECT_EQ(loud->getVolume(0), (TWavePeaks{128, 128}));
  std::unique_ptr<tAudioPlayer> quiet = OpenPlayer("quiet.wav", WavOf(8000, 8, 1, std::string(10, '\x80')));
  EXPECT_EQ(quiet->getVolume(0), TWavePeaks{}) << "not another read's bytes, nor zero bytes read as 8-bit";
}

// Column i holds the peaks at (i + 1) / resolution seconds, the time summed step by step: one
// second at 20 columns a second sums past 1.0 on its 20th step.
TEST_F(PlayerPeaks, UpdateScaleWritesAColumnForEveryStepSummedUpToTheLength) {
  std::unique_ptr<tAudioPlayer> player = OpenPlayer("tenths.wav", TenthsWav(1000));
  const struct { int resolution, columns; } cases[] = {{10, 10}, {20, 19}};
  for (const auto& c : cases) {
    scale->Clear();
    scale->setres(c.resolution);
    player->setScale(scale.get());
    EXPECT_EQ(scale->getLen(), c.columns) << c.resolution;
  }

  scale->Clear();
  scale->setres(10);
  player->UpdateScale();
  for (int i = 0; i < 9; ++i) EXPECT_EQ(scale->getrec(i), Column(100, 0, i + 1, i + 1)) << "column " << i;
  EXPECT_EQ(scale->getrec(9), Column(100, 0, 0, 0)) << "read at the end of the data";
}

// The scale's columns are read a block at a time, a long file's by a few threads side by side:
// every column, the ones whose window straddles a block's or a thread's end and the last ones
// near the end of the data included, is what a read of its window alone gives.
TEST_F(PlayerPeaks, EveryColumnOfALongFileIsItsOwnWindowsPeaks) {
  std::unique_ptr<tAudioPlayer> player = OpenPlayer("noise.wav", NoiseWav());
  for (const int resolution : {100, 7}) {
    scale->Clear();
    scale->setres(resolution);
    player->setScale(scale.get());
    ASSERT_GT(scale->getLen(), 100);
    std::vector<uint32_t> columns;
    for (int i = 0; i < scale->getLen(); ++i) columns.push_back(scale->getrec(i));
    double t = 1.0 / resolution;
    for (int i = 0; i < scale->getLen(); ++i, t += 1.0 / resolution) {
      const TWavePeaks peaks = player->getVolume(t);
      // A column holds a peak of 256 as 255.
      const uint32_t expected = Column(100, 0, std::min(peaks.left, 255), std::min(peaks.right, 255));
      ASSERT_EQ(columns[size_t(i)], expected) << resolution << ", column " << i;
    }
  }
}

// Threads that cannot be started cost no column and end no program: their runs of columns are
// read on the calling thread, and the threads that did start are joined.
TEST_F(PlayerPeaks, ALongFileIsReadWholeWhenThreadsCannotBeStarted) {
  std::unique_ptr<tAudioPlayer> player = OpenPlayer("noise.wav", NoiseWav());
  const auto columns = [&] {
    scale->Clear();
    scale->setres(100);
    player->setScale(scale.get());
    std::vector<uint32_t> all;
    for (int i = 0; i < scale->getLen(); ++i) all.push_back(scale->getrec(i));
    return all;
  };
  const std::vector<uint32_t> threaded = columns();
  for (const int allowed : {0, 1, 2}) {
    int started = 0;
    player->SetThreadStarter([&](std::function<void()> work) {
      if (started == allowed)
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      ++started;
      return std::thread(std::move(work));
    });
    EXPECT_EQ(columns(), threaded) << allowed << " threads could be started";
    EXPECT_EQ(started, allowed);
  }
}

TEST_F(PlayerPeaks, UpdateScaleKeepsAutomationCursorAndPlayPosition) {
  std::unique_ptr<tAudioPlayer> player = OpenPlayer("tenths.wav", TenthsWav(1000));
  scale->SetLen(9);
  scale->setVol(3, 55);
  scale->setPan(3, -20);
  scale->SetPos(5);
  player->setposition(400);
  player->setScale(scale.get());
  EXPECT_EQ(scale->getrec(3), Column(55, -20, 4, 4));
  EXPECT_EQ(scale->Position(), 5);
  EXPECT_EQ(player->position(), 400);
  EXPECT_DOUBLE_EQ(player->mmPos(), 1.0) << "the wave stream is left where the last read ended";

  auto other = std::make_unique<TWaveScale>(nullptr);
  player->setScale(other.get());
  EXPECT_EQ(scale->getLen(), 0) << "the scale left behind is cleared";
}

TEST_F(PlayerPeaks, AFileShorterThanAStepStillGetsColumnZero) {
  std::unique_ptr<tAudioPlayer> player = OpenPlayer("short.wav", TenthsWav(50));
  player->setScale(scale.get());
  EXPECT_EQ(scale->getLen(), 1);
  EXPECT_EQ(scale->getrec(0), Column(100, 0, 0, 0));
}

// UpdateSel's column is Round(resolution x t): one column before UpdateScale's for the same time.
TEST_F(PlayerPeaks, UpdateSelRewritesItsColumnsEvenAnEmptyRange) {
  std::unique_ptr<tAudioPlayer> player = OpenPlayer("tenths.wav", TenthsWav(2000));
  player->setScale(scale.get());
  ASSERT_EQ(scale->getrec(10), Column(100, 0, 11, 11));
  scale->setrec(9, Column(1, 2, 3, 4));
  scale->setrec(10, Column(7, 5, 99, 99));
  scale->setrec(11, Column(1, 2, 3, 4));

  player->UpdateSel(1.0, 1.0);
  EXPECT_EQ(scale->getrec(10), Column(7, 5, 10, 10));
  EXPECT_EQ(scale->getrec(9), Column(1, 2, 3, 4));
  EXPECT_EQ(scale->getrec(11), Column(1, 2, 3, 4));

  player->UpdateSelColumns(3, 5);
  EXPECT_EQ(scale->getrec(3), Column(100, 0, 3, 3));
  EXPECT_EQ(scale->getrec(4), Column(100, 0, 4, 4));
}

}  // namespace
