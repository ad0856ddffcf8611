#include "setup/payload/Payload.h"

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

bool ReadFileRecord(TStream& file, TMemoryStream& dest, std::string& name) {
  name.clear();
  // The block is inflated straight into dest and the data moved to its front, so a large file
  // is held once, not twice.
  if (ReadPacket(&file, &dest) == 0) return false;
  std::string recordName;
  if (!ReadShortName(dest, recordName)) {
    dest.Clear();
    return false;
  }
  int64_t header = dest.GetPosition();
  int64_t data = dest.GetSize() - header;
  std::memmove(dest.Memory(), static_cast<char*>(dest.Memory()) + header, static_cast<size_t>(data));
  dest.SetSize(static_cast<int32_t>(data));
  dest.SetPosition(0);
  name = std::move(recordName);
  return true;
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
  if (!tableRead || !listRead || !IsProductName(product) || keyPath.size() < 2 || keyPath[0] != '\\')
    return TLoadResult::invalid;
  files.Clear();
  for (int i = 0; i < list.Count(); ++i) files.AddObject(Cp1250ToUtf8(list[i].name), list[i].object);
  fileBlocksStart = file->GetPosition();
  return TLoadResult::loaded;
}
