/*
 * Checks that a track strip's project section survives a store and a load. One strip is given a
 * file name, caption, fader, pan knob and a scale of volume and pan records, then writes itself to
 * an ini file; a fresh strip with the same number reads it back. SectionStrip sends Store and Load
 * through the base class's StoreSection, LoadSection and LoadMixer. It also logs every SetVol and
 * SetPan call in heard, so a test can tell what a load applied to the sound apart from which
 * controls it moved. The second test gives the mixer a section with an unreadable volume and no
 * pan.
 */
#include <gtest/gtest.h>

#include <string>

#include "audio/WaveScale.h"
#include "library/ColorPanel.h"
#include "library/cpot.h"
#include "library/potvert.h"
#include "platform/core/IniFile.h"
#include "platform/ui/Panel.h"
#include "studio/tracks/track.h"
#include "tests/support/TempDir.h"

namespace {

// A kind that keeps its section as the wave, video and audio tracks do, with a file name of its
// own, and keeps what the strip made heard.
class SectionStrip : public Tbtrack {
public:
  using Tbtrack::Tbtrack;
  double getMMSize() override { return 5; }
  void Store(TCustomIniFile& project) override { StoreSection(project, Trackname(), fileName); }
  void Load(TCustomIniFile& project, bool) override {
    wsc->Clear();
    fileName = LoadSection(project, Trackname());
    // Opening the file sizes the scale to the file's own length, unless the section's was kept.
    wsc->SetLen(3);
    LoadMixer(project, Trackname());
    wsc->lock(false);
  }
  void SetVol(int position, bool moveFader) override {
    Tbtrack::SetVol(position, moveFader);
    // heard logs the clamped position and whether the fader was asked to move. A load is expected
    // to pass false, so " moved" is left out.
    heard += "vol " + std::to_string(ClampFader(position)) + (moveFader ? " moved; " : "; ");
  }
  void SetPan(int value, bool moveKnob) override {
    Tbtrack::SetPan(value, moveKnob);
    heard += "pan " + std::to_string(pan) + (moveKnob ? " moved; " : "; ");
  }
  std::string fileName;
  std::string heard;
};

TEST(ProjectSection, StoredKeysLoadIntoAFreshStrip) {
  TempDir dir;
  TPanel panel(nullptr);
  auto* source = Tbtrack::Create<SectionStrip>(&panel, nullptr, clBlack, 3);
  source->fileName = dir.file("film_AUDIO/TRACK_3.wav");
  source->SetCaptionText("Dialog ž");
  source->SetVol(37, true);
  source->tpan->SetInt(1, 99);
  // The knob's position 99 is turned into the strip's pan by the change handler; after the load,
  // the test expects pan 71 from position 99.
  source->tpan->onChange(source->tpan);
  // SetLen(9) gives ten records, as the loop below fills and as VWCOUNT=10 in the stored section
  // shows.
  source->wsc->SetLen(9);
  for (int c = 0; c < 10; ++c) {
    source->wsc->setVol(c, 10 * c);
    source->wsc->setPan(c, 127 - 25 * c);
  }
  source->wsc->SetMark(4, "255");
  {
    TMemIniFile project(dir.file("film.svj"));
    source->Store(project);
    project.UpdateFile();
  }
  const std::string text = ReadFileBytes(dir.file("film.svj"));
  size_t at = text.find("[TRACK_3]");
  // Each key is searched for from where the one before it was found, so the test also fixes the
  // order of the keys in the section. A key that is missing or out of order yields npos and fails
  // the assertion.
  for (const char* key : {"FNAME=", "VOLUME=37", "PAN=99", "CAPTION=Dialog ž", "VWCOUNT=10", "VWFLAGS=", "VWVALUES="}) {
    size_t next = text.find(key, at);
    ASSERT_NE(next, std::string::npos) << key << " after its predecessor";
    at = next;
  }

  TPanel otherPanel(nullptr);
  auto* loaded = Tbtrack::Create<SectionStrip>(&otherPanel, nullptr, clBlack, 3);
  TMemIniFile project(dir.file("film.svj"));
  loaded->Load(project, true);
  EXPECT_EQ(loaded->fileName, source->fileName);
  EXPECT_EQ(loaded->CaptionText(), "Dialog ž");
  EXPECT_EQ(loaded->tvol->Position(), 37);
  EXPECT_EQ(loaded->tpan->Position(), 99);
  EXPECT_EQ(loaded->pan, 71);
  // Neither entry says " moved": the loaded values reach the sound while the controls are only
  // set, not moved.
  EXPECT_EQ(loaded->heard, "vol 37; pan 71; ") << "applied to the sound, the controls left where they are";
  ASSERT_EQ(loaded->wsc->getLen(), 10) << "a scale whose count matches is kept while the file opens";
  for (int c = 0; c < 10; ++c) EXPECT_EQ(loaded->wsc->getrec(c), source->wsc->getrec(c)) << c;
  EXPECT_GT(loaded->wsc->getMark(4), 99);
}

TEST(ProjectSection, MissingMixerKeysKeepTheControlsWhereTheyAre) {
  TempDir dir;
  TPanel panel(nullptr);
  auto* strip = Tbtrack::Create<SectionStrip>(&panel, nullptr, clBlack, 2);
  strip->SetVol(60, true);
  strip->SetPan(-30, true);
  strip->heard.clear();
  TMemIniFile project(dir.file("none.svj"));
  // VOLUME cannot be read as a number and PAN is missing. The controls keep 60 and -42, the
  // position that pan -30 gave, and the values already held are applied to the sound again.
  project.WriteString("TRACK_2", "VOLUME", "loud");
  strip->LoadMixer(project, "TRACK_2");
  EXPECT_EQ(strip->tvol->Position(), 60);
  EXPECT_EQ(strip->tpan->Position(), -42);
  EXPECT_EQ(strip->heard, "vol 60; pan -30; ");
}

}  // namespace
