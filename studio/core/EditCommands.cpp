#include "studio/core/EditCommands.h"

#include "studio/core/StudioController.h"

EditCommands::EditCommands(StudioController& studio, ITimeline& timeline, IEditView& view)
    : studio_(studio), timeline_(timeline), view_(view) {}

void EditCommands::updtatetools() {}
void EditCommands::btcopyClick() {}
void EditCommands::btpasteClick() {}
void EditCommands::btToolsClick() {}
void EditCommands::btUndoClick() {}
void EditCommands::PlaySel(bool) {}
void EditCommands::btplayselClick() {}
void EditCommands::btMarkClick() {}
void EditCommands::btprevmarkClick() {}
void EditCommands::btNextMarkClick() {}
void EditCommands::btBoxesClick() {}
void EditCommands::btselAllClick() {}
void EditCommands::btlockselClick() {}
void EditCommands::SpinButton1DownClick() {}
void EditCommands::SpinButton1UpClick() {}
void EditCommands::SpinButton3DownClick() {}
void EditCommands::SpinButton3UpClick() {}
void EditCommands::AlphaButton18Click() {}
void EditCommands::AlphaButton16Click() {}
void EditCommands::btviewmixClick() {}
void EditCommands::Volume1Click(int) {}
void EditCommands::mninterpClick(int) {}
void EditCommands::btinterpanClick() {}
void EditCommands::wscChange(int, int) {}
void EditCommands::MixKey(KeyAction) {}
