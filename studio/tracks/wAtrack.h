#pragma once
#include <memory>

#include "studio/tracks/track.h"

class MediaGraph;
class SoundSystem;
class TOpenDialog;

// A strip that plays an audio file of any type the installed decoders read, through a media
// graph of its own, without editing or recording. Each operation that needs the graph does
// nothing while no file is rendered.
class TaTrack : public Tbtrack {
public:
  TaTrack(TComponent* owner, SoundSystem& sound);
  ~TaTrack() override;
  TrackKind Kind() const override { return TrackKind::Audio; }

  // Clamped to 0.2 .. 2.0.
  void setrate(double speed) override;
  void setMMPos(double seconds) override;
  double getMMPos() override;
  // -1 while no file is rendered.
  double getMMSize() override;
  bool prepared() override { return !empty(); }
  // An existing file only: renders it cued at its start and asks the owner to save (FileOpened).
  void setTrack(const std::string& fileName) override;
  void Load(TCustomIniFile& project, bool loadScale) override;
  void Store(TCustomIniFile& project) override;
  // The automation write flags are left as they are.
  void Start(bool paused, double seconds) override;
  void Stop() override;
  void pause() override;
  void restore() override;
  // Volume -40 x p hundredths of a decibel: fader 100 is -40 dB, not silence.
  void SetVol(int position, bool moveFader) override;
  // Balance v x 20 hundredths of a decibel.
  void SetPan(int value, bool moveKnob) override;

  std::unique_ptr<MediaGraph> fg;
  TOpenDialog* opend = nullptr;
  std::string fileName;

protected:
  CreateStep FormCreateStep() const override { return CreateStep::BeforePlacing; }
  void FormCreate() override;
  void CaptClick(TObject* Sender) override;
  void Open1Click(TObject* Sender);
  void AlphaButton1Click(TObject* Sender);
  void AlphaButton2Click(TObject* Sender);

private:
  bool Render(const std::string& name);
};
