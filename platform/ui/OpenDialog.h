#pragma once
#include "platform/ui/FileDialog.h"

// Asks for a file to read.
class TOpenDialog : public TFileDialog {
public:
  explicit TOpenDialog(TComponent* owner) : TFileDialog(owner, fdOpen) {}
};
