#pragma once
#include <string>

#include "platform/core/IniFile.h"

// A project file in memory: read whole when made, changed in memory, written whole by
// UpdateFile through a temporary file renamed over the old one, so a failed save leaves the
// old file as it was. Written in UTF-8; a file whose bytes are not valid UTF-8 was written by
// the older studio in code page 1250 and is read as that. A missing or blank file reads as
// empty; a file that exists but cannot be read, or is no project (not text, or without any of
// the project's sections), raises EFOpenError naming it, so it is never written over.
class TProjectFile : public TCustomIniFile {
public:
  explicit TProjectFile(std::string fileName);
  void UpdateFile() override { SaveDocument(document_); }

protected:
  const TIniDocument& Current() override { return document_; }
  void Change(const std::function<void(TIniDocument&)>& edit) override { edit(document_); }

private:
  TIniDocument document_;
};
