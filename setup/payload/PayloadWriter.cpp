#include "setup/payload/PayloadWriter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "library/compStrm.h"
#include "platform/core/CodePage1250.h"
#include "platform/core/Exception.h"
#include "platform/core/FileStream.h"
#include "platform/core/MemoryStream.h"
#include "setup/installlog/SetupNames.h"
#include "setup/payload/ZOConst.h"
#include "platform/core/LittleEndian.h"

namespace {

void AddBlock(TMemoryStream& plain, TStream& out, const std::string& what) {
  if (AddToCStream(&plain, &out) == 0) throw Exception("Cannot compress " + what);
}

void AddBytesBlock(const std::string& bytes, TStream& out, const std::string& what) {
  TMemoryStream plain;
  if (!bytes.empty()) plain.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  AddBlock(plain, out, what);
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string RichTextPlain(const TRichTextBlock& block) {
  std::string plain;
  AppendLe32(plain, static_cast<uint32_t>(block.color));
  return plain + std::string(kRichTextHeaderSize - 4, '\0') + block.rtf;
}

// The file record: the name, then the file's bytes read straight into place.
void AddFileBlock(const std::string& packedName, const std::string& source, TStream& out) {
  TFileStream file(source, fmOpenRead | fmShareDenyWrite);
  int64_t size = file.GetSize();
  TMemoryStream record;
  WriteShortName(record, packedName);
  int64_t header = record.GetSize();
  if (size > INT32_MAX - header - 64) throw Exception("Too large to pack: " + source);
  record.SetSize(static_cast<int32_t>(header + size));
  if (size > 0) file.ReadBuffer(static_cast<char*>(record.Memory()) + header, static_cast<int32_t>(size));
  AddBlock(record, out, source);
}

int64_t FileSize(const std::string& fileName) {
  struct stat info {};
  if (::stat(fileName.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    throw Exception("Cannot read " + fileName);
  return info.st_size;
}

}  // namespace

std::string PackedName(const std::string& name) {
  std::string text = name;
  std::replace(text.begin(), text.end(), '/', '\\');
  if (text.empty() || text[0] != '\\') text.insert(0, "\\");
  std::string converted = Utf8ToCp1250(text);
  bool lost = Cp1250ToUtf8(converted) != text;
  // The installer checks the same rule; refusing here tells the packer's user at once.
  if (lost || !IsPayloadFileName(text) || text.find(':') != std::string::npos || converted.size() > 255)
    throw Exception("Cannot pack the file name " + name);
  return converted;
}

void WriteInstaller(const std::string& programImage, const TPayloadContents& contents,
                    const std::string& output) {
  tzolist list;
  std::vector<std::string> names;
  for (const TPackedFile& file : contents.files) {
    names.push_back(PackedName(file.name));
    list.AddObject(names.back(), static_cast<int32_t>(std::min<int64_t>(FileSize(file.source), INT32_MAX)));
  }
  TFileStream out(output, fmCreate);
  {
    TFileStream image(programImage, fmOpenRead | fmShareDenyWrite);
    out.CopyFrom(image, image.GetSize());
  }
  int64_t payloadOffset = out.GetPosition();
  AddBytesBlock(Utf8ToCp1250(contents.memo), out, "the memo");
  AddBytesBlock(contents.picture, out, "the picture");
  for (int block = kFirstRichTextBlock; block <= kLastRichTextBlock; ++block)
    AddBytesBlock(RichTextPlain(contents.texts[static_cast<size_t>(block)]), out, "a text");
  AddBytesBlock(Utf8ToCp1250(JoinLines(contents.messages)), out, "the message table");
  AddBytesBlock(Utf8ToCp1250(JoinLines(contents.links)), out, "the link table");
  TMemoryStream listStream;
  list.SaveToStream(listStream);
  AddBlock(listStream, out, "the file list");
  for (size_t i = 0; i < contents.files.size(); ++i) AddFileBlock(names[i], contents.files[i].source, out);
  std::string trailer = MakeTrailer(payloadOffset);
  out.WriteBuffer(trailer.data(), kTrailerSize);
  ::fchmod(out.Handle(), 0755);
}
