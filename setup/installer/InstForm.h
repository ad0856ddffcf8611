#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Form.h"
#include "platform/ui/Metafile.h"
#include "setup/payload/Payload.h"

class TBitmap;
class TRichEdit;
class TTimer;

// The installer's main window: it reads the payload from its own file, paints the picture
// and starts the wizard (or the uninstall mode) from its start-up timer.
class TForm2 : public TForm {
public:
  explicit TForm2(TComponent* owner);
  ~TForm2() override;

  TMetafile Image1;
  TRichEdit* capts = nullptr;
  TTimer* Timer1 = nullptr;
  // The file list and the rest of the setup blocks.
  TPayload payload;

  void FormResize();
  void FormPaint();
  void Timer1Timer();
  // Reads the payload of the named file, or of the program's own file. An installer that is
  // damaged shows "Invalid file type", one that cannot be read shows the reason; either closes
  // the window, which ends the program. False
  // when nothing was loaded.
  bool LoadPayload(const std::string& fileName, bool useOwnExecutable);
  int Ticks() const { return ticks_; }

  // The first command-line parameter; tests replace it.
  std::function<std::string()> FirstParameter;

protected:
  void BoundsChanged(const TRect& old) override;

private:
  void BuildLayout();
  std::unique_ptr<TBitmap> offscreen_;
  int ticks_ = 0;
};

extern TForm2* Form2;
