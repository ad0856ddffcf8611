#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Component.h"

using TOpenOptions = uint32_t;
// ofOverwritePrompt: saving over an existing file asks first. ofFileMustExist: an open takes
// only existing files. ofPathMustExist: the folder of the name must exist.
constexpr TOpenOptions ofOverwritePrompt = 1, ofFileMustExist = 2, ofPathMustExist = 4;

enum TFileDialogKind { fdOpen, fdSave, fdFolder };

// One choice of a filter: "Text files|*.txt;*.asc" gives the name "Text files" and the
// patterns "*.txt" and "*.asc".
struct TFilterEntry {
  std::string name;
  std::vector<std::string> patterns;
  bool operator==(const TFilterEntry&) const = default;
};

// What a file or folder dialog is asked. FilterIndex counts from 1.
struct TFileDialogRequest {
  TFileDialogKind kind = fdOpen;
  std::string title;
  std::string initialDir;
  std::string fileName;
  std::vector<TFilterEntry> filters;
  int filterIndex = 1;
  std::string defaultExt;
  TOpenOptions options = 0;
};

struct TFileDialogAnswer {
  bool chosen = false;
  std::string fileName;
  int filterIndex = 1;
};

// Shows a file or folder dialog and answers the user's choice. Replaceable, so tests answer
// dialogs without a screen; the default is the desktop's dialog through Qt, which asks about
// overwriting and refuses missing files itself as the options say.
using TFileDialogHook = std::function<TFileDialogAnswer(const TFileDialogRequest& request)>;
extern TFileDialogHook FileDialogHook;
TFileDialogAnswer ShowDesktopFileDialog(const TFileDialogRequest& request);

// "Name|patterns|Name|patterns..."; patterns are split at ';' and ',' and trimmed, empty ones
// dropped.
// A name without patterns at the end is dropped.
std::vector<TFilterEntry> ParseFilter(const std::string& filter);
// Qt's form, "Name (patterns)". "*.*" becomes "*", since for Qt it needs a dot in the name.
std::vector<std::string> QtNameFilters(const std::vector<TFilterEntry>& filters);
// Adds "." and the default extension (leading dots dropped) when the name's last part has no
// extension of its own; a leading dot only marks a hidden file.
std::string WithDefaultExt(const std::string& fileName, const std::string& defaultExt);

// The common part of the open and save dialogs. Execute shows the dialog through
// FileDialogHook and answers whether the user chose; only then FileName and FilterIndex change.
class TFileDialog : public TComponent {
public:
  TFileDialog(TComponent* owner, TFileDialogKind kind);

  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& name) { fileName_ = name; }
  const std::string& Filter() const { return filter_; }
  void SetFilter(const std::string& filter) { filter_ = filter; }
  int FilterIndex() const { return filterIndex_; }
  void SetFilterIndex(int index) { filterIndex_ = index; }
  const std::string& DefaultExt() const { return defaultExt_; }
  void SetDefaultExt(const std::string& ext) { defaultExt_ = ext; }
  const std::string& InitialDir() const { return initialDir_; }
  void SetInitialDir(const std::string& dir) { initialDir_ = dir; }
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title) { title_ = title; }
  TOpenOptions Options() const { return options_; }
  void SetOptions(TOpenOptions options) { options_ = options; }

  bool Execute();

private:
  std::string ChosenName(const std::string& answered) const;

  TFileDialogKind kind_;
  std::string fileName_;
  std::string filter_;
  int filterIndex_ = 1;
  std::string defaultExt_;
  std::string initialDir_;
  std::string title_;
  TOpenOptions options_ = 0;
};
