#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "audio/player/waveplayer.h"
#include "platform/core/FileStream.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "studio/tracks/wetrack.h"
#include "tests/audio/player/PlayerFixture.h"

// What a track reported, in order.
using Events = std::vector<TrackEventCode>;

// Wave tracks docked in a window, playing through a virtual device at 8000 Hz with refills
// ticked by hand, with the project film.svj in a fresh folder, a scripted new-recording dialog
// and the message boxes captured.
class WaveTrackTest : public ::testing::Test {
protected:
  WaveTrackTest() {
    projectname = dir.file("film.svj");
    Twtrack::NewRecording = [this](const std::string& proposed) {
      asked.push_back(proposed);
      return answer(proposed);
    };
    Application->MessageBoxHook = [this](const std::string& text, const std::string&, uint32_t) {
      messages.push_back(text);
      return IDOK;
    };
  }
  ~WaveTrackTest() override {
    projectname.clear();
    Twtrack::NewRecording = nullptr;
    Application->MessageBoxHook = nullptr;
  }

  Twtrack& MakeTrack(int number) {
    auto* track = new Twtrack(&host, f.sound().system());
    track->createpanel(&host, nullptr, clBlack, number);
    track->SetTrackEvent([this](ITrack*, TrackEventCode code) { events.push_back(code); });
    return *track;
  }
  std::string WriteWav(const std::string& name, const std::string& image) {
    WriteFileBytes(dir.file(name), image);
    return dir.file(name);
  }
  // A track holding a file of that image.
  Twtrack& TrackWith(int number, const std::string& name, const std::string& image) {
    Twtrack& track = MakeTrack(number);
    track.setTrack(WriteWav(name, image));
    events.clear();
    return track;
  }
  TAudioFileStream& Stream(Twtrack& track) { return *track.APLayer->AudioStream(); }
  TCustomWaveStream& Wave(Twtrack& track) { return *Stream(track).WaveStream(); }
  // The track's wave data as it stands.
  std::string Data(Twtrack& track) {
    TCustomWaveStream& wave = Wave(track);
    std::string bytes(static_cast<size_t>(wave.GetSize()), '\0');
    wave.SetPosition(0);
    wave.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
  }

  // The dialog's answers: OK makes the file as the real dialog does (created afresh, so it is
  // refused while anyone holds the file), an empty 8000 Hz 16-bit mono WAV.
  static TNewRecording Cancel(const std::string&) { return {}; }
  static TNewRecording Ok(const std::string& proposed) {
    TFileStream file(proposed, fmCreate);
    WavBuilder().Riff().Fmt(8000, 16, 1).Chunk("data", "").WriteTo(file);
    return {proposed, "Voice"};
  }

  PlayFixture f;
  TempDir dir;
  TForm host{nullptr};
  Events events;
  std::vector<std::string> asked;
  std::vector<std::string> messages;
  std::function<TNewRecording(const std::string&)> answer = Cancel;
};
