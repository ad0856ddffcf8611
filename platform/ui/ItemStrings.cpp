/*
 * Stores list rows as text and object pairs and reports each insert, delete, text change and clear
 * through OnChange with the affected index. A sorted list places rows with SortedPlace, a
 * case-insensitive upper bound, so each path that adds a row keeps the order. SetString and
 * SetSorted reuse Delete, Clear and Add, so listeners see those events rather than a move.
 */
#include "platform/ui/ItemStrings.h"

#include <QString>
#include <algorithm>

#include "platform/core/AsciiCase.h"
#include "platform/core/Exception.h"
#include "platform/core/StringList.h"

namespace {
// Case folds through QString, so letters beyond ASCII also compare without case here, unlike
// IndexOf.
bool SortsBefore(const std::string& a, const std::string& b) {
  return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
}
}  // namespace

// limit is Count() for existing rows and Count() + 1 where Insert may append.
void TItemStrings::CheckIndex(int index, int limit) const {
  if (index < 0 || index >= limit)
    throw ERangeError("list index " + std::to_string(index) + " out of bounds (" + std::to_string(Count()) +
                      " items)");
}

const std::string& TItemStrings::operator[](int index) const {
  CheckIndex(index, Count());
  return rows_[static_cast<size_t>(index)].text;
}

void TItemStrings::SetString(int index, const std::string& text) {
  CheckIndex(index, Count());
  if (sorted_) {
    // A new text may belong elsewhere: the row moves, its object with it.
    TObject* object = rows_[static_cast<size_t>(index)].object;
    // Listeners hear icDeleted and then icInserted, even when the row lands back at the same
    // index.
    Delete(index);
    Add(text, object);
    return;
  }
  rows_[static_cast<size_t>(index)].text = text;
  Changed(icChanged, index);
}

TObject* TItemStrings::Objects(int index) const {
  CheckIndex(index, Count());
  return rows_[static_cast<size_t>(index)].object;
}

void TItemStrings::SetObject(int index, TObject* object) {
  CheckIndex(index, Count());
  rows_[static_cast<size_t>(index)].object = object;
}

int TItemStrings::SortedPlace(const std::string& text) const {
  // After equal texts, so rows of one text keep the order they came in.
  auto it = std::upper_bound(rows_.begin(), rows_.end(), text,
                             [](const std::string& t, const Row& row) { return SortsBefore(t, row.text); });
  // Rows "a", "B", "c": adding "b" lands at 2, after "B".
  return static_cast<int>(it - rows_.begin());
}

int TItemStrings::Add(const std::string& text, TObject* object) {
  int index = sorted_ ? SortedPlace(text) : Count();
  rows_.insert(rows_.begin() + index, Row{text, object});
  Changed(icInserted, index);
  return index;
}

void TItemStrings::Insert(int index, const std::string& text, TObject* object) {
  if (sorted_) throw Exception("cannot insert at an index into a sorted list");
  CheckIndex(index, Count() + 1);
  rows_.insert(rows_.begin() + index, Row{text, object});
  Changed(icInserted, index);
}

void TItemStrings::Delete(int index) {
  CheckIndex(index, Count());
  rows_.erase(rows_.begin() + index);
  Changed(icDeleted, index);
}

void TItemStrings::Clear() {
  rows_.clear();
  Changed(icCleared, -1);
}

int TItemStrings::IndexOf(const std::string& text) const {
  for (int i = 0; i < Count(); ++i)
    if (SameTextAscii(rows_[static_cast<size_t>(i)].text, text)) return i;
  return -1;
}

int TItemStrings::IndexOfObject(const TObject* object) const {
  for (int i = 0; i < Count(); ++i)
    if (rows_[static_cast<size_t>(i)].object == object) return i;
  return -1;
}

void TItemStrings::SetSorted(bool sorted) {
  if (sorted == sorted_) return;
  sorted_ = sorted;
  if (!sorted_) return;
  // The rows are taken out before Clear, so listeners see icCleared and then one icInserted per
  // row at its sorted place.
  std::vector<Row> rows = std::move(rows_);
  Clear();
  for (Row& row : rows) Add(row.text, row.object);
}

std::string TItemStrings::Text() const {
  TStringList lines;
  for (const Row& row : rows_) lines.Add(row.text);
  return lines.Text();
}

void TItemStrings::SetText(const std::string& text) {
  TStringList lines;
  lines.SetText(text);
  Clear();
  // Each line comes back with a null object, placed by its text when the list is sorted.
  for (int i = 0; i < lines.Count(); ++i) Add(lines[i]);
}
