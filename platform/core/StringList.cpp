/*
 * Keeps the lines in a vector and converts them to and from text. Text joins the lines with CR LF,
 * and SetText splits through ForEachLine. Loading from a file or stream goes through SetText, and
 * saving goes through Text.
 */
#include "platform/core/StringList.h"

#include "platform/core/AsciiCase.h"
#include "platform/core/Contents.h"
#include "platform/core/Exception.h"
#include "platform/core/Stream.h"

void TStringList::CheckIndex(int index, int limit) const {
  // limit is inclusive: Insert passes Count() so that appending is allowed, while access and
  // Delete pass Count() - 1, so on an empty list every access raises.
  if (index < 0 || index > limit)
    throw ERangeError("List index out of bounds (" + std::to_string(index) + ")");
}

const std::string& TStringList::operator[](int index) const {
  CheckIndex(index, Count() - 1);
  return lines_[index];
}

std::string& TStringList::operator[](int index) {
  CheckIndex(index, Count() - 1);
  return lines_[index];
}

int TStringList::Add(const std::string& line) {
  lines_.push_back(line);
  return Count() - 1;
}

void TStringList::Insert(int index, const std::string& line) {
  CheckIndex(index, Count());
  lines_.insert(lines_.begin() + index, line);
}

void TStringList::Delete(int index) {
  CheckIndex(index, Count() - 1);
  lines_.erase(lines_.begin() + index);
}

int TStringList::IndexOf(const std::string& line) const {
  for (int i = 0; i < Count(); ++i)
    if (SameTextAscii(lines_[i], line)) return i;
  return -1;
}

std::string TStringList::Text() const {
  size_t length = 0;
  // Each line adds two bytes for its CR LF, so the text is built after a single reservation.
  for (const std::string& line : lines_) length += line.size() + 2;
  std::string text;
  text.reserve(length);
  for (const std::string& line : lines_) {
    text += line;
    text += "\r\n";
  }
  return text;
}

void TStringList::SetText(const std::string& text) {
  lines_.clear();
  // Each string_view points into text, so each one is copied into a new string.
  ForEachLine(text, [this](std::string_view line) { lines_.emplace_back(line); });
}

void TStringList::LoadFromFile(const std::string& fileName) {
  std::string contents;
  if (!ReadFileContents(fileName, contents))
    throw EFOpenError("Cannot open " + fileName + ": the file does not exist");
  SetText(contents);
}

void TStringList::SaveToFile(const std::string& fileName) const { WriteFileAtomically(fileName, Text()); }

void TStringList::LoadFromStream(TStream& stream) { SetText(ReadStreamToEnd(stream)); }

void TStringList::SaveToStream(TStream& stream) const {
  std::string text = Text();
  // The whole text goes out in one WriteBuffer call, which raises EWriteError when the stream
  // takes fewer bytes.
  stream.WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
}
