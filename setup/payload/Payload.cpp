#include "setup/payload/Payload.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "library/compStrm.h"
#include "platform/core/AsciiCase.h"
#include "platform/core/CodePage1250.h"
#include "platform/core/Exception.h"
#include "platform/core/FileStream.h"
#include "platform/core/MemoryStream.h"
#include "platform/core/Paths.h"
#include "setup/installlog/SetupNames.h"
#include "setup/payload/ZOConst.h"
#include "platform/core/LittleEndian.h"

namespace {

std::string StreamText(TMemoryStream& stream) {
  return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.GetSize()));
}

// How many blocks lie end to end from the file's position up to end exactly; -1 when a header is
// damaged or a block runs past end. The file is back at its position afterwards.
int64_t BlocksUpTo(TStream& file, int64_t end) {
  int64_t start = file.GetPosition();
  int64_t count = 0;
  while (file.GetPosition() < end) {
    if (SkipPacket(&file, end) == 0) {
      count = -1;
      break;
    }
    ++count;
  }
  file.SetPosition(start);
  return count;
}

}  // namespace

bool LoadRichTextBlock(TRichTextBlock* block, TStream& file) {
  TMemoryStream stream;
  if (ReadPacket(&file, &stream) == 0 || stream.GetSize() < kRichTextHeaderSize) return false;
  if (!block) return true;
  block->color = static_cast<TColor>(GetLe32(stream.Memory()));
  block->rtf = StreamText(stream).substr(kRichTextHeaderSize);
  block->loaded = true;
  return true;
}

bool LoadStringsBlock(TStringList* list, TStream& file) {
  TMemoryStream stream;
  if (ReadPacket(&file, &stream) == 0) return false;
  if (list) list->SetText(Cp1250ToUtf8(StreamText(stream)));
  return true;
}

namespace {

// Parts the record's name from the start of its plain data, then passes the rest to the sink.
class RecordReader {
public:
  explicit RecordReader(TFileRecordSink& sink) : sink_(sink) {}

  // Gathers what may be the name (its lengths and at most 255 bytes) before anything goes on.
  bool Take(const uint8_t* data, size_t size) {
    if (state_ == State::gathering) {
      size_t taken = std::min(size, kLongestName - head_.size());
      head_.append(reinterpret_cast<const char*>(data), taken);
      data += taken;
      size -= taken;
      if (head_.size() < kLongestName) return true;
      if (!Start()) return false;
    }
    return size == 0 || sink_.Data(data, size);
  }
  // At the end of the block: a record shorter than the longest name starts only now.
  bool Finish() { return state_ == State::begun || (state_ == State::gathering && Start()); }

private:
  static constexpr size_t kLongestName = 4 + 1 + 255;
  enum class State { gathering, begun, refused };

  bool Start() {
    state_ = State::refused;
    TMemoryStream stream;
    if (!head_.empty()) stream.WriteBuffer(head_.data(), static_cast<int32_t>(head_.size()));
    stream.SetPosition(0);
    std::string name;
    if (!ReadShortName(stream, name) || !sink_.Begin(name)) return false;
    state_ = State::begun;
    size_t used = static_cast<size_t>(stream.GetPosition());
    return used == head_.size() ||
           sink_.Data(reinterpret_cast<const uint8_t*>(head_.data()) + used, head_.size() - used);
  }

  TFileRecordSink& sink_;
  std::string head_;
  State state_ = State::gathering;
};

class MemoryRecord : public TFileRecordSink {
public:
  explicit MemoryRecord(TMemoryStream& dest) : dest_(dest) {}
  bool Begin(const std::string& name) override {
    name_ = name;
    return true;
  }
  bool Data(const uint8_t* data, size_t size) override {
    dest_.WriteBuffer(data, static_cast<int32_t>(size));
    return true;
  }
  const std::string& Name() const { return name_; }

private:
  TMemoryStream& dest_;
  std::string name_;
};

}  // namespace

bool ReadFileRecord(TStream& file, TFileRecordSink& sink) {
  RecordReader reader(sink);
  auto take = [&](const uint8_t* data, size_t size) { return reader.Take(data, size); };
  return ReadPacketPieces(&file, take) != 0 && reader.Finish();
}

bool ReadFileRecord(TStream& file, TMemoryStream& dest, std::string& name) {
  dest.Clear();
  MemoryRecord record(dest);
  bool read = ReadFileRecord(file, record);
  name = read ? record.Name() : "";
  if (!read) dest.Clear();
  dest.SetPosition(0);
  return read;
}

std::string TableValue(const TStringList& table, const std::string& key) {
  for (int i = 0; i < table.Count(); ++i) {
    const std::string& line = table[i];
    size_t equals = line.find('=');
    if (equals != std::string::npos && SameTextAscii(line.substr(0, equals), key))
      return line.substr(equals + 1);
  }
  return "";
}

TPayload::TLoadResult TPayload::LoadPayload(const std::string& name) {
  if (!FileExists(name)) return TLoadResult::missing;
  fileName = name;
  std::unique_ptr<TFileStream> file;
  try {
    file = std::make_unique<TFileStream>(name, fmOpenRead | fmShareDenyWrite);
  } catch (const EStreamError& error) {
    readError = error.what();
    return TLoadResult::unreadable;
  }
  if (!ReadTrailer(file.get())) return TLoadResult::invalid;
  // Every block must lie before the trailer, one after the other, so that a damaged installer is
  // refused here rather than failing file by file during the installation.
  int64_t blocks = BlocksUpTo(*file, file->GetSize() - kTrailerSize);
  if (blocks < sbFiles) return TLoadResult::invalid;
  TMemoryStream stream;
  if (ReadPacket(file.get(), &stream) > 0) memo.SetText(Cp1250ToUtf8(StreamText(stream)));
  stream.Clear();
  if (ReadPacket(file.get(), &stream) > 0) picture = StreamText(stream);
  stream.Clear();
  for (int block = kFirstRichTextBlock; block <= kLastRichTextBlock; ++block) {
    bool dropped = block == sbUnused5 || block == sbUnused10;
    LoadRichTextBlock(dropped ? nullptr : &texts[static_cast<size_t>(block)], *file);
  }
  bool tableRead = LoadStringsBlock(&messages, *file);
  LoadStringsBlock(&links, *file);
  bool listRead = ReadPacket(file.get(), &stream) > 0;
  product = TableValue(messages, "sprog");
  keyPath = TableValue(messages, "skey");
  tzolist list;
  listRead = listRead && list.LoadFromStream(stream);
  if (!tableRead || !listRead || !IsProductName(product) || keyPath.size() < 2 || keyPath[0] != '\\' ||
      blocks != sbFiles + list.Count())
    return TLoadResult::invalid;
  files.Clear();
  for (int i = 0; i < list.Count(); ++i) files.AddObject(Cp1250ToUtf8(list[i].name), list[i].object);
  fileBlocksStart = file->GetPosition();
  return TLoadResult::loaded;
}
