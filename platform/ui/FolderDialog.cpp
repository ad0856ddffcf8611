/*
 * Builds a folder request that starts in directory (or root when directory is empty) and passes it
 * to FileDialogHook; directory is overwritten only when the answer is a non-empty choice.
 */
#include "platform/ui/FolderDialog.h"

#include "platform/ui/FileDialog.h"

bool SelectDirectory(const std::string& caption, const std::string& root, std::string& directory) {
  TFileDialogRequest request;
  request.kind = fdFolder;
  request.title = caption;
  request.initialDir = directory.empty() ? root : directory;
  TFileDialogAnswer answer = FileDialogHook ? FileDialogHook(request) : TFileDialogAnswer{};
  if (!answer.chosen || answer.fileName.empty()) return false;
  directory = answer.fileName;
  return true;
}
