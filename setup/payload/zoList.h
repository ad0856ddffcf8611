#pragma once
#include <cstdint>
#include <string>
#include <vector>

class TStream;

// The installer's file list: strings (relative file names in code page 1250) each with a
// number. Its stream form: int32 count, then per entry int32 object value, int32 length n
// (0 to 255) and n + 1 bytes of length-prefixed string.
class tzolist {
public:
  struct Entry {
    std::string name;
    int32_t object = 0;
  };

  int Count() const { return static_cast<int>(entries_.size()); }
  const Entry& operator[](int index) const { return entries_.at(static_cast<size_t>(index)); }
  void AddObject(const std::string& name, int32_t object) { entries_.push_back({name, object}); }
  void Clear() { entries_.clear(); }

  // Names longer than 255 bytes are cut to their first 255.
  void SaveToStream(TStream& stream) const;
  // Empties the list, then reads the entries. An empty stream, or one too short for the count,
  // gives an empty list and true. A count that the bytes left cannot hold, a length outside
  // 0..255, a length byte that differs from it, or a short entry gives false and an empty list.
  bool LoadFromStream(TStream& stream);

private:
  std::vector<Entry> entries_;
};

// The length-prefixed name of a list entry or a file record: an int32 n (0 to 255), then one
// length byte equal to n and n bytes. False (and an empty name) for anything else.
bool ReadShortName(TStream& stream, std::string& name);
void WriteShortName(TStream& stream, const std::string& name);
