#pragma once
#include <string>

#include "platform/sound/SoundSystem.h"
#include "platform/ui/Form.h"
#include "studio/tracks/wetrack.h"

class TAlphaButton;
class TColorPanel;
class TComboBox;
class TEdit;
class TMButtonDesigner;
class TMZControl;
class TMZPanel;
class TWaveRecorder;

// The modal dialog that creates a track's file before anything is recorded into it: it shows
// the file name, lets the user edit the track's caption and pick the capture device and
// format, and on OK creates the file empty in that format.
class Tnwdlg : public TForm {
public:
  explicit Tnwdlg(TComponent* owner, SoundSystem& system = SoundSystem::Default());
  ~Tnwdlg() override;

  // Shows fileName and its proposed caption and runs modal; answers the created file's name
  // after OK, otherwise an empty name.
  std::string Execute(const std::string& fileName);
  // The file OK created; empty after Cancel.
  const std::string& ChosenFile() const { return chosenFile_; }
  // The caption the user left in capt, without line breaks: it ends up as one line of the
  // project file.
  std::string TrackCaption() const;

  // OK: creates the file named by fname in the format chosen in ComboBox2, empty. A file that
  // holds anything but an empty recording is replaced only when the user agrees. A failure
  // leaves the dialog open, so the user can cancel.
  void SpeedButton3Click(TObject* sender);
  // Cancel.
  void SpeedButton2Click(TObject* sender);

  TColorPanel* ColorPanel1;
  TMZPanel* MZPanel1;
  TEdit* fname;
  TEdit* capt;
  TComboBox* ComboBox1;
  TComboBox* ComboBox2;
  TMButtonDesigner* MZ9;
  TMZControl* SpeedButton3;
  TMZControl* SpeedButton2;
  TAlphaButton* btOK;
  TAlphaButton* btNextMark;
  TWaveRecorder* wavrec;

private:
  void CreateLayout(SoundSystem& system);
  template <typename Button>
  Button* NamedButton(const std::string& name, TNotifyEvent click);
  void CenterOverMainForm();
  // Whether the file may be replaced by an empty one: it holds no recording, or the user says so.
  bool MayReplace(const std::string& path);

  std::string chosenFile_;
};

// The dialog, created by the first newTrack when the program has not made it.
extern Tnwdlg* nwdlg;

// Asks for a new, empty track file named fileName; answers its name, or an empty name when the
// user cancelled. The caller then reads the caption from nwdlg->TrackCaption().
std::string newTrack(const std::string& fileName);

// The wave tracks' new-recording dialog: newTrack with the caption the user left in it.
TNewRecording AskNewRecording(const std::string& proposed);

// The file name without folder and extension, every "_" a blank: TRACK_3.wav is "TRACK 3".
std::string ProposedCaption(const std::string& fileName);
