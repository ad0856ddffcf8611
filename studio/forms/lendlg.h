#pragma once
#include <string>

#include "platform/ui/Form.h"

class TAlphaButton;
class TEdit;
class TMZPanel;
class TSpinEdit;

// The project-length dialog: the project file's name, and minutes (0..99, changed by the
// arrows only) and seconds (0..59) of the project's length.
class Tmmldlg : public TForm {
public:
  explicit Tmmldlg(TComponent* owner);

  TMZPanel* panel = nullptr;
  TEdit* fname = nullptr;
  TSpinEdit* min = nullptr;
  TSpinEdit* sec = nullptr;
  TAlphaButton* btOK = nullptr;
  TAlphaButton* AlphaButton1 = nullptr;

  void FormCreate();
  void btOKClick(TObject* Sender) { SetModalResult(mrOk); }
  void AlphaButton1Click(TObject* Sender) { SetModalResult(mrCancel); }

private:
  void BuildLayout();
};

// The one length dialog of the program; made at start-up.
extern Tmmldlg* mmldlg;

// Shows the length dialog for the project file name with the length ms and answers the length
// chosen in milliseconds; any answer but OK gives ms unchanged.
int getmmlen(const std::string& name, int ms);
