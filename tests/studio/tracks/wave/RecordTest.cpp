/*
 * Checks how a wave track records. prepareRec pads a short file with silence up to a second past
 * the cursor, and StopRecord commits a take whose header matches the bytes on disk and resumes the
 * player's settings. OnFillBuf appends captured blocks and draws their levels into the scale
 * columns they reach. A take is refused, with a message, on read-only or unwalkable files, and a
 * truncated file opens with a status hint. DataOf checks each file's RIFF and data sizes before
 * the bytes are compared.
 */
#include "WaveTrackFixture.h"
#include "audio/WaveScale.h"
#include "audio/pack/SoundCaptureStream.h"

#include <sys/stat.h>

#include "tests/support/WavBuilder.h"

namespace {

using Record = WaveTrackTest;

// Bytes that are never all silence, whatever the sample size.
std::string Pattern(size_t count) {
  std::string bytes(count, '\0');
  // Bytes run 1 to 97, so none equals either silence byte (0 or 0x80). They can never spell "data"
  // either, since 'd' is 100.
  for (size_t i = 0; i < count; ++i) bytes[i] = char(1 + i % 97);
  return bytes;
}

// The data chunk of a WAV file's bytes, with its size checked against the file: the header
// says what lies on disk.
std::string DataOf(const std::string& file) {
  const size_t header = file.find("data");
  EXPECT_NE(header, std::string::npos);
  // The RIFF size field at offset 4 counts everything after the tag and the field itself, 8 bytes.
  EXPECT_EQ(ReadU32(file, 4), file.size() - 8) << "RIFF size";
  EXPECT_EQ(ReadU32(file, header + 4), file.size() - header - 8) << "data size";
  return file.substr(header + 8);
}

TEST_F(Record, PrepareRecPadsWithSilenceToASecondPastTheCursor) {
  const struct {
    uint16_t bits, channels;
    char silence;
  } formats[] = {{8, 1, '\x80'}, {16, 2, '\0'}};
  int number = 0;
  for (const auto& format : formats) {
    SCOPED_TRACE(format.bits);
    // One second in bytes: 8000 for 8-bit mono, 32000 for 16-bit stereo.
    const size_t second = 8000u * format.bits / 8 * format.channels;
    const std::string original = Pattern(10 * second);
    const std::string name = "pad" + std::to_string(format.bits) + ".wav";
    Twtrack& track = TrackWith(++number, name, WavOf(8000, format.bits, format.channels, original));

    // A 10 s file with the cursor at 12.5 s grows to 13.5 s, that is 13 seconds plus half a second
    // of bytes (108000 for 8-bit mono).
    ASSERT_TRUE(track.prepareRec(12.5));
    EXPECT_DOUBLE_EQ(track.WaveAudio()->seconds, 13.5);
    EXPECT_DOUBLE_EQ(track.getMMPos(), 12.5);
    track.APLayer->Close();

    const std::string data = DataOf(ReadFileBytes(dir.file(name)));
    ASSERT_EQ(data.size(), 13 * second + second / 2);
    EXPECT_EQ(data.substr(0, original.size()), original);
    // 8-bit samples are unsigned, so their silence is 0x80; 16-bit silence is 0.
    EXPECT_EQ(data.substr(original.size()), std::string(data.size() - original.size(), format.silence));
  }
}

TEST_F(Record, PrepareRecInsideTheFileOnlyPositionsAndWithoutAFileAnswersFalse) {
  // 20 s file: 12.5 s lies inside it, so nothing is written.
  const std::string image = WavOf(8000, 8, 1, Pattern(20 * 8000));
  Twtrack& track = TrackWith(1, "long.wav", image);
  ASSERT_TRUE(track.prepareRec(12.5));
  EXPECT_DOUBLE_EQ(track.getMMPos(), 12.5);
  track.APLayer->Close();
  EXPECT_EQ(ReadFileBytes(dir.file("long.wav")), image);

  // A track with no file cannot be prepared.
  EXPECT_FALSE(MakeTrack(2).prepareRec(12.5));
}

TEST_F(Record, ACommittedRecordingHasATrueHeaderAndPlaysOnWithTheControlsSettings) {
  Twtrack& track = TrackWith(1, "take.wav", RampWav(16000));
  track.SetVol(30, true);
  track.SetPan(-50, true);
  // Rate 0.5 halves 8000 Hz to the 4000 Hz checked below; volume and pan follow the same scales as
  // in playback.
  track.setrate(0.5);
  track.SetPlayDown(true);
  track.Start(false, 0.25);
  f.Run(2);
  const int64_t position = track.APLayer->position();

  track.StartRecord();
  EXPECT_TRUE(track.isRecording) << "set after the stop that ends playback";
  EXPECT_FALSE(track.isPlaying);
  TCustomWaveStream& wave = Wave(track);
  wave.Seek(0, soFromEnd);
  for (int block = 0; block < 3; ++block) wave.WriteBuffer(Pattern(1000).data(), 1000);

  track.StopRecord();
  EXPECT_FALSE(track.isRecording);
  ASSERT_TRUE(track.prepared());
  // The player returns to where playback had stopped before the take.
  EXPECT_EQ(track.APLayer->position(), position);
  EXPECT_EQ(track.APLayer->volume(), -3000);
  EXPECT_EQ(track.APLayer->pan(), -2500);
  EXPECT_EQ(track.APLayer->frequency(), 4000);
  // The ramp's data ends at byte 32000, and the three 1000-byte blocks bring it to 35000.
  EXPECT_EQ(track.WaveAudio()->bytes, 35000);

  const std::string data = DataOf(ReadFileBytes(dir.file("take.wav")));
  EXPECT_EQ(data.size(), 35000u);
  EXPECT_EQ(data.substr(32000, 1000), Pattern(1000));
}

// The capture is appended at the file's position; each new column the file reaches gets the
// block's level, divided by 128, under its own automation.
TEST_F(Record, OnFillBufAppendsTheCaptureAndDrawsItsLevelIntoTheColumnReached) {
  answer = Ok;
  Twtrack& track = MakeTrack(1);
  track.setTrack("");
  ASSERT_TRUE(track.prepared());
  f.sound().device().SelectInput(VirtualDevice::kSignal);
  f.sound().device().SetSignal([](uint64_t) { return std::array<int16_t, 2>{1280, 1280}; });
  TSoundCaptureStream capture(f.sound().system());
  capture.SetOnFilledBuffer([&](TSoundCaptureStream&) { track.OnFillBuf(); });
  TWaveFormat format;
  MakePCMWaveFormatEx(format, 8000, 16, 1);
  capture.Start(format);
  f.Run(1);
  // With no capStream set, OnFillBuf reads nothing, though the capture has filled 800 bytes (400
  // 16-bit mono frames).
  EXPECT_EQ(track.WaveAudio()->bytes, 0) << "no capture source: nothing is read";
  EXPECT_EQ(capture.FilledSize(), 800);

  track.wsc->SetLen(10);
  track.wsc->setVol(3, 60);
  track.wsc->setPan(3, -20);
  track.capStream = &capture;
  track.StartRecord();
  f.Run(3);
  // 3200 bytes: four fills of 400 frames at 2 bytes.
  EXPECT_EQ(track.WaveAudio()->bytes, 2 * 4 * 400);
  EXPECT_EQ(track.lastCol, 4);
  EXPECT_EQ(track.wsc->Position(), 4);
  // Column 3 keeps its automation 60 and -20 with level 1280 / 128 = 10; column 4 gets the
  // defaults 100 and 0.
  EXPECT_EQ(ColumnValue(track.wsc->getrec(3)), ColumnValue::Of(60, -20, 10, 10));
  EXPECT_EQ(ColumnValue(track.wsc->getrec(4)), ColumnValue::Of(100, 0, 10, 10));
}

// A file the user may not change, or whose chunks cannot be walked, is played but never recorded
// into; a file that holds less than its header says opens with a note on the status line.
TEST_F(Record, ReadOnlyAndDamagedFilesRefuseATakeWithAMessage) {
  // The LIST header claims 90000 bytes but only INFO follows, so walking the chunks cannot reach
  // data.
  const std::string damaged = WavBuilder()
                                  .Riff()
                                  .Fmt(8000, 16, 1)
                                  .ChunkHeader("LIST", 90000)
                                  .Raw("INFO")
                                  .Chunk("data", Pattern(400))
                                  .str();
  const struct {
    const char* file;
    std::string image;
    bool readOnly;
    const char* why;
  } cases[] = {{"locked.wav", RampWav(800), true, "read-only"}, {"damaged.wav", damaged, false, "damaged"}};
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string file = WriteWav(c.file, c.image);
    if (c.readOnly) {
      ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    }
    Twtrack& track = MakeTrack(++number);
    track.setTrack(file);
    ASSERT_TRUE(track.prepared()) << "it plays";
    messages.clear();
    track.StartRecord();
    EXPECT_FALSE(track.isRecording);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(c.why), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find(file), std::string::npos) << messages[0];
    track.APLayer->Close();
    // A refused take leaves the file byte for byte as it was.
    EXPECT_EQ(ReadFileBytes(file), c.image);
  }

  // The data header claims 0x7FFFFFF0 bytes but only 400 follow; the track opens with those 400
  // and hints that the file is truncated.
  Twtrack& cut =
      TrackWith(3, "cut.wav",
                WavBuilder().Riff().Fmt(8000, 16, 1).ChunkHeader("data", 0x7FFFFFF0).Raw(Pattern(400)).str());
  ASSERT_TRUE(cut.prepared());
  EXPECT_EQ(cut.WaveAudio()->bytes, 400);
  EXPECT_NE(Application->Hint().find("truncated"), std::string::npos) << Application->Hint();
}

}  // namespace
