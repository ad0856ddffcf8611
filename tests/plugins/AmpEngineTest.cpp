#include <gtest/gtest.h>

#include "plugins/svamplifier/ampengine.h"
#include "tests/plugins/TestHost.h"

namespace {

std::vector<uint8_t> Constant(int64_t frames, int left, int right) {
  return Frames(std::vector<std::pair<int, int>>(static_cast<size_t>(frames), {left, right}));
}

const AmpSettings kShipped{-25, -111, -40, true, true};

TEST(AmpEnvelope, ShippedPresetOnTenSeconds) {
  AmpEnvelope e = MakeEnvelope(441000, kShipped);
  EXPECT_EQ(e.attLen, 4410);
  EXPECT_EQ(e.decStart, 385868);
  EXPECT_EQ(e.decLen, 55131);
  EXPECT_NEAR(e.g, 0.674745, 5e-7);

  std::vector<uint8_t> backup = Constant(441000, 10000, -10000), buffer(backup.size());
  AmpProcessor amp;
  EXPECT_TRUE(amp.Process(buffer.data(), static_cast<int64_t>(buffer.size()), backup, kShipped, nullptr));
  auto samples = Samples(buffer);
  EXPECT_EQ(samples[0], std::make_pair(0, 0));
  EXPECT_EQ(samples[4410], std::make_pair(6747, -6747));
  EXPECT_EQ(samples.back(), std::make_pair(0, 0));
}

struct EnvelopeCase {
  int64_t frames;
  AmpSettings settings;
  std::vector<std::pair<int, int>> expected;  // every frame, from 1000 / -1000
};

TEST(AmpEnvelope, ShortBuffersAndTheLimits) {
  const EnvelopeCase cases[] = {
      // Gain 0 with both ramps from the original level changes nothing.
      {4, {0, 1, 1, false, false}, {{1000, -1000}, {1000, -1000}, {1000, -1000}, {1000, -1000}}},
      // One frame: the attack's first factor, 0 from silence, 1 from the original level.
      {1, kShipped, {{0, 0}}},
      {1, {-25, -111, -40, false, false}, {{1000, -1000}}},
      // Gain x4 saturates instead of wrapping; a one-frame decay ends at silence.
      {3, {140, -139, -139, false, true}, {{4000, -4000}, {4000, -4000}, {0, 0}}},
  };
  for (const EnvelopeCase& c : cases) {
    std::vector<uint8_t> backup = Constant(c.frames, 1000, -1000), buffer(backup.size());
    AmpProcessor amp;
    EXPECT_TRUE(amp.Process(buffer.data(), static_cast<int64_t>(buffer.size()), backup, c.settings, nullptr));
    EXPECT_EQ(Samples(buffer), c.expected);
  }
  EXPECT_EQ(ScaleSample(10000, 4), 32767);
  EXPECT_EQ(ScaleSample(-10000, 4), -32768);
  EXPECT_EQ(ScaleSample(1, 0.5), 0);
  EXPECT_EQ(ScaleSample(3, 0.5), 2);

  AmpEnvelope whole = MakeEnvelope(100000, {0, 140, 1, false, false});
  EXPECT_EQ(whole.attLen, 100000);
  EXPECT_LT(whole.decLen, 1);

  std::vector<uint8_t> three{1, 2, 3};
  AmpProcessor amp;
  EXPECT_FALSE(amp.Process(three.data(), 3, three, kShipped, nullptr));
  EXPECT_EQ(three, (std::vector<uint8_t>{1, 2, 3}));
}

// A pass started from inside another's progress report ends the other for good: the result
// is one clean pass with the new settings, no frame scaled twice.
TEST(AmpProcessor, APassStartedDuringAnotherEndsIt) {
  std::vector<uint8_t> backup = Constant(2000, 1000, -1000), buffer(backup.size()), clean(backup.size());
  const AmpSettings second{60, -139, -139, false, false};
  AmpProcessor reference;
  reference.Process(clean.data(), static_cast<int64_t>(clean.size()), backup, second, nullptr);

  AmpProcessor amp;
  int64_t outerReportsAfter = 0;
  bool inner = false, innerDone = false;
  auto size = static_cast<int64_t>(buffer.size());
  bool outer = amp.Process(buffer.data(), size, backup, kShipped, [&](int64_t, int64_t i) {
    if (innerDone) ++outerReportsAfter;
    if (i == 500 && !inner) {
      inner = true;
      EXPECT_TRUE(amp.Process(buffer.data(), size, backup, second, nullptr));
      innerDone = true;
    }
  });
  EXPECT_FALSE(outer);
  EXPECT_EQ(outerReportsAfter, 0);
  EXPECT_EQ(buffer, clean);

  // A stopped pass leaves the buffer part done; the next starts from the original.
  amp.Process(buffer.data(), size, backup, kShipped, [&](int64_t, int64_t i) {
    if (i == 10) amp.Stop();
  });
  EXPECT_TRUE(amp.Process(buffer.data(), size, backup, second, nullptr));
  EXPECT_EQ(buffer, clean);
}

}  // namespace
