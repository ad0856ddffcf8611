#pragma once
#include <string>

#include "platform/ui/Form.h"

class TAlphaButton;
class TImage;
class TLabel;
class TTimer;

// A small picture window that names the program, also its splash: created hidden with the
// other windows, it shows itself on the second tick of its one-second timer, stays in front
// and closes itself on the 16th tick after it showed. A click on the picture closes it at
// once; shown again later, it runs the same course. The box makes its controls; a program's box
// places them on its picture.
class TAboutbox : public TForm {
public:
  explicit TAboutbox(TComponent* owner);

  TImage* Image1 = nullptr;
  TLabel* lprog = nullptr;
  TLabel* lproginf = nullptr;
  // Opens the web page in the browser.
  TAlphaButton* SpeedButton1 = nullptr;
  TTimer* Timer1 = nullptr;

  // 1 lprog, 2 lproginf.
  void SetStr(int index, const std::string& text);
  // The page SpeedButton1 opens; only an http or https address opens.
  std::string WebAddress;

  void Image1Click(TObject* Sender);
  void FormShow(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void SpeedButton1Click(TObject* Sender);

  int Ticks() const { return ticks_; }

private:
  void CentreOnMainForm();
  int ticks_ = 0;
};

// Whether address is an http or https address, the only kind the about box opens.
bool IsWebAddress(const std::string& address);
