#include "studio/core/ProjectFile.h"

#include "platform/core/CodePage1250.h"
#include "platform/core/Contents.h"

TProjectFile::TProjectFile(std::string fileName) : TCustomIniFile(std::move(fileName)) {
  std::string text;
  ReadFileContents(FileName(), text);
  document_.SetText(IsValidUtf8(text) ? text : Cp1250ToUtf8(text));
}
