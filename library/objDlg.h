#pragma once
#include <string>

#include "library/MZControl.h"
#include "library/ScBox.h"
#include "library/pothorizPn.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/Timer.h"
#include "platform/ui/TrackBar.h"

// The skin object dialog of design mode: a click on a skinned control selects it, the
// position box ScB in the panel under design moves and sizes it, and the number fields show
// its bounds; typing x or y moves it to the four fields.
class TMZObjDlg : public TForm, public TSkinObjectDialog {
public:
  explicit TMZObjDlg(TComponent* owner);
  ~TMZObjDlg() override;

  TPanel* Panel1;
  TSpinEdit* posx;
  TSpinEdit* posy;
  TSpinEdit* posw;
  TSpinEdit* posh;
  TScBox* ScB;
  TPageControl* PageControl1;
  TTabSheet* TabSheet1;
  TImage* Image2;
  TPanel* Panel2;
  TPotenciometr* Potenciometr1;
  TTrackBar* TrackBar1;
  TTabSheet* TabSheet2;
  TTabSheet* TabSheet3;
  TImage* Image1;
  TMButtonDesigner* MButtonDesigner1;
  TImageList* ImageList1;

  // The panel under design: Image1 shows a copy of its bitmap and ScB moves into it.
  void SetMZPanel(TMZPanel* panel) override;
  // Selects control and fits ScB round it, which fills the number fields.
  void setctrl(TMZControl* control) override;
  // ScB's move report: the fields take the selected control's bounds, moving nothing.
  void ScBMove(TObject* sender, int x, int y, int mode);
  // x or y typed: the selected control takes the four fields and ScB is fitted again.
  void posxChange(TObject* sender);

  TMZPanel* DesignedPanel() const { return panel_; }
  TControl* SelectedControl() const { return control_; }

protected:
  // A panel under design hands ScB back before it goes, so ScB is never freed with it.
  void Notification(TComponent* component, TOperation operation) override;

private:
  void BringBoxHome();
  // Once the event loop runs, the program's windows are up: the dialog goes above them.
  void RaiseOnceShown();

  TMZPanel* panel_ = nullptr;
  TControl* control_ = nullptr;
  // False while the dialog fills the number fields itself.
  bool fieldsMove_ = true;
  TTimer* raiser_;
};

// The program's one skin object dialog; nullptr outside design mode.
extern TMZObjDlg* MZObjDlg;

// Creates the dialog (owned by the application, never its main form), makes it the design
// mode's dialog and shows it.
void openDsg();

// What linking the position box to another control does to the one linked so far: the
// installer's build leaves it as it is.
enum class TUnlinkedControl { Enabled, Untouched };

// Design mode when firstParameter is exactly "designing" (case and blanks count); answers
// whether design mode is on.
bool StartSkinDesignMode(const std::string& firstParameter,
                         TUnlinkedControl unlinked = TUnlinkedControl::Enabled);
// The same for the program's own first parameter. Every program with skinned controls calls
// it once, after its application object exists and before it creates its windows; a plug-in
// with skinned controls calls it before it creates its window, and so shares the dialog of the
// program that loads it (calling it again does nothing).
void InitSkinDesignMode(TUnlinkedControl unlinked = TUnlinkedControl::Enabled);
