#pragma once
#include <string>
#include <vector>

class TStream;

// A list of text lines with the platform's text form: joined, every line ends with CR LF;
// split, CR LF, LF and CR each end a line, and a break at the very end adds no empty line.
// Lines are byte strings, kept as they are.
class TStringList {
public:
  int Count() const { return static_cast<int>(lines_.size()); }
  // Raise ERangeError for an index outside 0 .. Count() - 1.
  const std::string& operator[](int index) const;
  std::string& operator[](int index);

  // Returns the index of the new line.
  int Add(const std::string& line);
  // index may be Count(), which appends.
  void Insert(int index, const std::string& line);
  void Delete(int index);
  void Clear() { lines_.clear(); }
  // The first line equal to line with ASCII letters compared without case; -1 when none.
  int IndexOf(const std::string& line) const;

  std::string Text() const;
  void SetText(const std::string& text);

  // A missing or unreadable file raises EFOpenError.
  void LoadFromFile(const std::string& fileName);
  // Replaces the file atomically; failures raise naming the file.
  void SaveToFile(const std::string& fileName) const;
  // From the stream's position to its end.
  void LoadFromStream(TStream& stream);
  // At the stream's position.
  void SaveToStream(TStream& stream) const;

private:
  void CheckIndex(int index, int limit) const;

  std::vector<std::string> lines_;
};
