/*
 * Turns a TFileDialog's settings into a TFileDialogRequest, passes it to the replaceable
 * FileDialogHook (by default a modal Qt dialog) and copies the answer back. The filter string
 * "Name|patterns|..." is parsed into entries and written for Qt as "Name (patterns)". The Qt
 * filter string the user picked is matched back to its index counted from 1. After a choice, a
 * name without an extension gets the default extension, unless a file that exists as named is
 * being opened.
 */
#include "platform/ui/FileDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>

// When this is empty, Execute and SelectDirectory answer as if the user cancelled.
TFileDialogHook FileDialogHook = ShowDesktopFileDialog;

namespace {
// Always yields at least one part: "a||b" gives "a", "", "b", and an empty text gives a single
// empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  // Only spaces and tabs are trimmed; a text of nothing else gives the empty string.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "svj" and ".svj" name the same extension.
std::string BareExt(const std::string& ext) {
  // For "..svj", find_first_not_of gives 2, so the result is "svj". For "..." it gives npos, which
  // is clamped to the size, so substr returns "" and does not throw.
  return ext.substr(std::min(ext.find_first_not_of('.'), ext.size()));
}

QString StartFolder(const TFileDialogRequest& request) {
  if (!request.initialDir.empty()) return QString::fromStdString(request.initialDir);
  return QFileInfo(QString::fromStdString(request.fileName)).absolutePath();
}
}  // namespace

std::vector<TFilterEntry> ParseFilter(const std::string& filter) {
  std::vector<TFilterEntry> entries;
  if (filter.empty()) return entries;
  std::vector<std::string> parts = Split(filter, '|');
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    // An entry whose patterns are all empty is still kept, with no patterns.
    TFilterEntry entry{parts[i], {}};
    // Some stored filters list their patterns with commas.
    for (const std::string& group : Split(parts[i + 1], ';'))
      for (const std::string& pattern : Split(group, ','))
        if (std::string p = Trim(pattern); !p.empty()) entry.patterns.push_back(p);
    entries.push_back(entry);
  }
  return entries;
}

std::vector<std::string> QtNameFilters(const std::vector<TFilterEntry>& filters) {
  std::vector<std::string> result;
  for (const TFilterEntry& entry : filters) {
    std::string patterns;
    for (const std::string& pattern : entry.patterns)
      patterns += (patterns.empty() ? "" : " ") + (pattern == "*.*" ? std::string("*") : pattern);
    result.push_back(entry.name + " (" + patterns + ")");
  }
  return result;
}

std::string WithDefaultExt(const std::string& fileName, const std::string& defaultExt) {
  std::string ext = BareExt(defaultExt);
  // Only '/' separates folders here.
  size_t slash = fileName.find_last_of('/');
  std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  // An empty extension, or a name ending in '/', leaves the name as given.
  if (ext.empty() || base.empty()) return fileName;
  size_t dot = base.find_last_of('.');
  // dot > 0 means ".profile" with "txt" becomes ".profile.txt", while "a.b" stays as it is.
  if (dot != std::string::npos && dot > 0) return fileName;
  return fileName + "." + ext;
}

TFileDialogAnswer ShowDesktopFileDialog(const TFileDialogRequest& request) {
  QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(request.title),
                     StartFolder(request));
  std::vector<std::string> filters = QtNameFilters(request.filters);
  if (request.kind == fdFolder) {
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
  } else {
    bool save = request.kind == fdSave;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    bool mustExist = !save && (request.options & ofFileMustExist);
    dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Qt asks before overwriting unless DontConfirmOverwrite is set, so that option is set
    // whenever ofOverwritePrompt is absent.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.options & ofOverwritePrompt));
    QStringList names;
    for (const std::string& f : filters) names << QString::fromStdString(f);
    if (!names.isEmpty()) dialog.setNameFilters(names);
    // An index outside 1 .. the filter count leaves Qt's own first choice.
    if (request.filterIndex >= 1 && request.filterIndex <= names.size())
      dialog.selectNameFilter(names[request.filterIndex - 1]);
    dialog.setDefaultSuffix(QString::fromStdString(BareExt(request.defaultExt)));
    if (!request.fileName.empty())
      dialog.selectFile(QFileInfo(QString::fromStdString(request.fileName)).fileName());
  }
  TFileDialogAnswer answer;
  // A cancel, or an accept with no file, gives the default answer with chosen false.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return answer;
  answer.chosen = true;
  answer.fileName = dialog.selectedFiles().first().toStdString();
  // The selected Qt string is looked up among the strings given to Qt; a folder dialog gets none,
  // so it keeps the request's index.
  auto chosenFilter = std::find(filters.begin(), filters.end(), dialog.selectedNameFilter().toStdString());
  answer.filterIndex = chosenFilter == filters.end() ? request.filterIndex
                                                     : static_cast<int>(chosenFilter - filters.begin()) + 1;
  return answer;
}

TFileDialog::TFileDialog(TComponent* owner, TFileDialogKind kind) : TComponent(owner), kind_(kind) {}

std::string TFileDialog::ChosenName(const std::string& answered) const {
  // A name typed without extension is the default extension's file, unless the file as named
  // exists and is being opened.
  if (kind_ == fdOpen && std::filesystem::exists(std::filesystem::u8path(answered))) return answered;
  return WithDefaultExt(answered, defaultExt_);
}

bool TFileDialog::Execute() {
  TFileDialogRequest request{kind_,        title_,      initialDir_, fileName_, ParseFilter(filter_),
                             filterIndex_, defaultExt_, options_};
  TFileDialogAnswer answer = FileDialogHook ? FileDialogHook(request) : TFileDialogAnswer{};
  if (!answer.chosen || answer.fileName.empty()) return false;
  fileName_ = ChosenName(answer.fileName);
  filterIndex_ = answer.filterIndex;
  return true;
}
