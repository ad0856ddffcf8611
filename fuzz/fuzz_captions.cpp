// The caption dictionary: a file of any bytes beside a window is applied to it (read as UTF-8,
// or as code page 1250 when it is not) or reported; the window's texts stay valid UTF-8, and the
// dictionary written from it afterwards applies again.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "library/STOREPROP.h"
#include "platform/core/CodePage1250.h"
#include "platform/core/StringList.h"
#include "platform/ui/Action.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/Panel.h"
#include "tests/support/gui/NamedComponent.h"

namespace {

// A window with one of each kind of component the dictionary reads or skips.
struct Window {
  TForm form{nullptr};
  TLabel* label;
  TEdit* edit;
  Window() {
    form.SetName("Form1");
    label = MakeNamed<TLabel>(&form, "Label1", "PAN");
    MakeNamed<TMenuItem>(&form, "File1", "&File")->SetHint("Soubor");
    TAction* action = MakeNamed<TAction>(&form, "Action1", "Uložit");
    MakeNamed<TButton>(&form, "Button1", "")->SetAction(action);
    TPanel* frame = MakeNamed<TPanel>(&form, "Frame1", "Rámeček");
    MakeNamed<TLabel>(frame, "Deep1", "Deep");
    edit = new TEdit(&form);
    edit->SetName("Edit1");
    edit->SetText("abc");
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  WriteSeedsIfAsked({
      {"utf8",
       "Label1.Caption=Stopa \xC5\xBE\r\nFile1.Hint=Soubor\r\nEdit1.Text=text\r\nFrame1.Caption=R\r\n"},
      {"cp1250", "Label1.Caption=Stopa \x9E\r\nAction1.Caption=Ulo\x9Eit\r\n"},
      {"odd-lines",
       "=\r\n.\r\nLabel1.=x\r\n.Caption=y\r\nLabel1.Caption\r\nNone1.Caption=z\nLabel1.Caption=a=b\r"},
  });
  InitGui();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 16)) return 0;
  Window window;
  LoadCaptsFrom(&window.form, FileWith("form.cap", data, size));
  FUZZ_CHECK(IsValidUtf8(window.label->Caption()));
  FUZZ_CHECK(IsValidUtf8(window.edit->Text()));
  // What the window now shows is written as a dictionary and applies to a fresh window the same
  // (a caption that compares no greater than "-" is not written).
  TStringList lines;
  getcomp(&window.form, lines);
  Window other;
  setcomp(&other.form, lines);
  FUZZ_CHECK(window.label->Caption() <= "-" || other.label->Caption() == window.label->Caption());
  return 0;
}
