#pragma once
#include "studio/tracks/track.h"

// The program's video window as the video track reaches it; nullptr until it exists.
extern IVideo* videoDisplay;

// The strip of the video's own sound: no file and no recording of its own; its fader and knob
// set the volume and balance of the video's sound, and its scale carries marks and automation
// like any strip's. It has content exactly while a video with a length is loaded.
class TvTrack : public Tbtrack {
public:
  explicit TvTrack(TComponent* owner) : Tbtrack(owner) {}
  TrackKind Kind() const override { return TrackKind::Video; }

  void updateTrack() override;
  double getMMPos() override { return 0; }
  double getMMSize() override;
  bool prepared() override { return !empty(); }
  void setTrack(const std::string& name) override { updateTrack(); }
  void Load(TCustomIniFile& project, bool loadScale) override;
  void Store(TCustomIniFile& project) override;
  std::string Trackname() override { return "ORIGIN_TRACK"; }
  void SetVol(int position, bool moveFader) override;
  void SetPan(int value, bool moveKnob) override;

  // The project's FNAME, only written back.
  std::string fileName;

protected:
  CreateStep FormCreateStep() const override { return CreateStep::BeforePlacing; }
  void FormCreate() override;
  void CaptClick(TObject* Sender) override {}
};
