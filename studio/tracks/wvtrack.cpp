/*
 * The video track's strip, driven by the global video window: its scale length follows the video's
 * length, the strip shows only while the video has sound, and its fader and knob set the video's
 * volume and balance. A project keeps only the section's file name and mixer settings for it, and
 * its caption is always ORIGINAL.
 */
#include "studio/tracks/wvtrack.h"

#include <cstdlib>

#include "audio/WaveScale.h"
#include "library/ColorPanel.h"
#include "library/MZDesign.h"
#include "library/cpot.h"
#include "platform/core/IniFile.h"
#include "platform/core/Numbers.h"

IVideo* videoDisplay = nullptr;

void TvTrack::FormCreate() {
  undoStart = -1;
  undoLen = -1;
  mzp->SetHint("Originální zvuková stopa");
  btPlay->SetHint("Zapnutí originální stopy");
  tpan->SetInt(KnobInt::Radius, 12);
  mzp->SetEnabled(false);
  btrec->SetVisible(false);
}

// The video's length from getlen, divided by 1000; -1 while no video window exists.
double TvTrack::getMMSize() {
  return videoDisplay ? static_cast<double>(videoDisplay->getlen()) / 1000.0 : -1;
}

void TvTrack::updateTrack() {
  if (!videoDisplay) return;
  // Columns are seconds times the scale's resolution, rounded: getlen 90000 gives 90 s, and
  // resolution 20 makes 1800 columns.
  wsc->SetLen(static_cast<int>(Round(getMMSize() * wsc->resolution())));
  SetVisible(videoDisplay->issound());
}

void TvTrack::Load(TCustomIniFile& project, bool) {
  const std::string section = Trackname();
  fileName = LoadSection(project, section);
  capt->SetCaption("ORIGINAL");
  SetCaption("ORIGINAL");
  LoadMixer(project, section);
  updatect();
  Repaint();
  wsc->lock(false);
}

void TvTrack::Store(TCustomIniFile& project) { StoreSection(project, Trackname(), fileName); }

void TvTrack::SetVol(int position, bool moveFader) {
  Tbtrack::SetVol(position, moveFader);
  // The clamped fader value times -100: a clamped 30 gives -3000.
  if (videoDisplay) videoDisplay->setVolume(-100 * ClampFader(position));
}

void TvTrack::SetPan(int value, bool moveKnob) {
  Tbtrack::SetPan(value, moveKnob);
  // Squares the pan's size but keeps its sign: pan -20 gives -400, pan 20 gives 400.
  if (videoDisplay) videoDisplay->setPan(pan * std::abs(pan));
}
