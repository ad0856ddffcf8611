#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Types.h"

enum TItemChange { icInserted, icDeleted, icChanged, icCleared };

// Where a chosen row is after a change at row `at`: it moves with the rows before it, and is
// lost (-1) when it is deleted itself or the rows are cleared.
inline int FollowRowChange(int chosen, TItemChange change, int at) {
  switch (change) {
    case icInserted: return chosen >= at ? chosen + 1 : chosen;
    case icDeleted: return chosen == at ? -1 : chosen > at ? chosen - 1 : chosen;
    case icCleared: return -1;
    case icChanged: return chosen;
  }
  return chosen;
}

// The rows of a list control: a text and an object pointer each (not owned; the object travels
// with its row through inserts and deletes). The control hears of every change through
// OnChange, so its own per-row state (checks, the chosen row) moves with the rows.
// A sorted list places each new row by its text, ignoring case; Insert at an index is then
// refused, since it would break the order.
class TItemStrings {
public:
  int Count() const { return static_cast<int>(rows_.size()); }
  // Raise ERangeError for an index outside 0 .. Count() - 1.
  const std::string& operator[](int index) const;
  void SetString(int index, const std::string& text);
  TObject* Objects(int index) const;
  void SetObject(int index, TObject* object);

  // Returns the index of the new row.
  int Add(const std::string& text, TObject* object = nullptr);
  // index may be Count(), which appends.
  void Insert(int index, const std::string& text, TObject* object = nullptr);
  void Delete(int index);
  void Clear();
  // ASCII letters compared without case; -1 when none.
  int IndexOf(const std::string& text) const;
  int IndexOfObject(const TObject* object) const;

  bool Sorted() const { return sorted_; }
  // Sorting an unsorted list reorders it at once, objects with their rows.
  void SetSorted(bool sorted);

  // One row a line, as a stored layout or a text file gives them; objects are cleared.
  std::string Text() const;
  void SetText(const std::string& text);

  std::function<void(TItemChange change, int index)> OnChange;

private:
  struct Row {
    std::string text;
    TObject* object = nullptr;
  };
  void CheckIndex(int index, int limit) const;
  int SortedPlace(const std::string& text) const;
  void Changed(TItemChange change, int index) { Fire(OnChange, change, index); }

  std::vector<Row> rows_;
  bool sorted_ = false;
};
