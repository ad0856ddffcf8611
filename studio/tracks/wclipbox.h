#pragma once
#include <string>

#include "studio/tracks/wetrack.h"

class TAlphaButton;
class TColorPanel;
class TGaugeBar;
class TLabel;
class TOpenDialog;
class TPanel;

// The clip box: a wave track on a window of its own. One WAV file is opened in it and edited
// in place; its selection is played looped, copied to the system clipboard and overwritten from
// it; the scale zooms, the speed changes, and the window may stay on top of all others.
// Everything done to the file goes through the wave track's own operations.
//
// Made by construction alone (not through the strips' factory): the box is no strip of a
// mixer. Its clip is its own mirrored wave clip until the studio points it elsewhere.
class Twcbox : public Twtrack {
public:
  explicit Twcbox(TComponent* owner);
  Twcbox(TComponent* owner, SoundSystem& system);
  ~Twcbox() override;

  // Speed bar positions and the speeds they give: the square of position / 100.
  static constexpr int kSlowest = 50, kNormal = 100, kFastest = 160;
  // Zoom: pixels a column.
  static constexpr int kFinestStep = 1, kCoarsestStep = 5;

  // Commits the file's header where it stands, the file staying open at the same place.
  void CommitFile();

  // The handlers, bound to the controls under their stored names.
  // Opens an existing WAV file, or has the new-recording dialog make one under a new name.
  void btopenClick(TObject* Sender);
  void AlphaButton4Click(TObject* Sender);
  void AlphaButton5Click(TObject* Sender);
  void btPlaySelClick(TObject* Sender);
  void AlphaButton8Click(TObject* Sender);
  void AlphaButton7Click(TObject* Sender);
  void wscChange(TObject* Sender, int position, int kind);
  void speedChange(TObject* Sender);
  void AlphaButton3Click(TObject* Sender);
  void btstaytopClick(TObject* Sender);

  TColorPanel* ColorPanel1 = nullptr;
  TAlphaButton* btopen = nullptr;
  TAlphaButton* AlphaButton4 = nullptr;
  TAlphaButton* AlphaButton5 = nullptr;
  TAlphaButton* btPlaySel = nullptr;
  TLabel* Label2 = nullptr;
  TGaugeBar* speed = nullptr;
  TPanel* cpspeed = nullptr;
  TAlphaButton* AlphaButton3 = nullptr;
  TColorPanel* ColorPanel3 = nullptr;
  TAlphaButton* AlphaButton8 = nullptr;
  TAlphaButton* AlphaButton7 = nullptr;
  TPanel* displ = nullptr;
  TPanel* mmd = nullptr;
  TAlphaButton* btstaytop = nullptr;
  TOpenDialog* od = nullptr;
  Tmurvane* murvane = nullptr;

protected:
  void FormCreate() override;

private:
  void BuildLayout();
  void BuildTopBar();
  void BuildBottomBar();
  void BindEvents();
  // Gives every control of the box its parent, alignment and bounds.
  void PlaceLayout();
  TAlphaButton* BarButton(const std::string& name, TMButtonDesigner* designer, const std::string& hint);
  // The file the dialog names, made first by the new-recording dialog when it does not exist;
  // empty when that dialog was cancelled.
  std::string FileToOpen(const std::string& chosen);
};

// The studio's clip box, made at start-up and kept for the whole run.
extern Twcbox* wcbox;
