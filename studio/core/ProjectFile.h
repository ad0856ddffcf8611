#pragma once
#include <optional>
#include <string>

#include "platform/core/Contents.h"
#include "platform/core/IniFile.h"

// A project file in memory: read whole when made, changed in memory, written whole by
// UpdateFile through a temporary file renamed over the old one, so a failed save leaves the
// old file as it was. Written in UTF-8; a file whose bytes are not valid UTF-8 was written by
// the older studio in code page 1250 and is read as that. A missing or blank file reads as
// empty; a file that exists but cannot be read, or is no project (not text, or without any of
// the project's sections), raises EFOpenError naming it, so it is never written over.
//
// The object knows the version of the file it last read or wrote, so that a project held
// open can be saved again without reading back megabytes it wrote itself.
class TProjectFile : public TCustomIniFile {
public:
  explicit TProjectFile(std::string fileName);
  void UpdateFile() override;
  // True while the file is the one this object last read or wrote (or is still absent), so
  // that its document holds what a fresh read would.
  bool Unchanged() const { return StampOfFile(FileName()) == stamp_; }

protected:
  const TIniDocument& Current() override { return document_; }
  void Change(const std::function<void(TIniDocument&)>& edit) override { edit(document_); }

private:
  TIniDocument document_;
  std::optional<FileStamp> stamp_;
};
