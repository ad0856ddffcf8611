#pragma once
#include "platform/ui/FileDialog.h"

// Asks for a file to write; a name typed without extension gets DefaultExt.
class TSaveDialog : public TFileDialog {
public:
  explicit TSaveDialog(TComponent* owner) : TFileDialog(owner, fdSave) {}
};
