/*
 * Builds an installer file: the program image copied whole, then compressed blocks for the memo,
 * the picture, rich texts 3 to 12, the message and link tables and the file list, then one block
 * per packed file, then the trailer. This order and block count are what TPayload::LoadPayload
 * checks, so setup blocks with empty content are still written. Names are converted and source
 * sizes taken before output is created.
 */
#include "setup/payload/PayloadWriter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "library/BlockWriter.h"
#include "library/compStrm.h"
#include "platform/core/CodePage1250.h"
#include "platform/core/Exception.h"
#include "platform/core/FileStream.h"
#include "platform/core/MemoryStream.h"
#include "setup/installlog/SetupNames.h"
#include "setup/payload/ZOConst.h"
#include "platform/core/LittleEndian.h"

namespace {

// At most this many bytes of a source file (1 MiB) are held at once while packing.
constexpr int64_t kReadPiece = 1 << 20;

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
  // Every line, the last one too, ends in CR LF: {"a=1", "b"} gives "a=1\r\nb\r\n".
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string RichTextPlain(const TRichTextBlock& block) {
  std::string plain;
  AppendLe32(plain, static_cast<uint32_t>(block.color));
  // The 592-byte header holds the colour as a little-endian int32 at byte 0, then 588 zero bytes;
  // LoadRichTextBlock reads the colour there and the RTF from byte 592 on.
  return plain + std::string(kRichTextHeaderSize - 4, '\0') + block.rtf;
}

// The file record: the name, then the file's bytes, deflated into the output a piece at a time
// as they are read, so packing holds no more of a file than one piece.
void AddFileBlock(const std::string& packedName, const std::string& source, TStream& out) {
  TFileStream file(source, fmOpenRead | fmShareDenyWrite);
  TMemoryStream name;
  WriteShortName(name, packedName);
  int64_t left = file.GetSize();
  // The name record plus the data must fit in an int32 size, and this is checked before anything
  // is written.
  if (left > INT32_MAX - name.GetSize()) throw Exception("Too large to pack: " + source);
  TBlockWriter block(out);
  bool ok = block.Write(name.Memory(), name.GetSize());
  // Sized to the smaller of the file and one piece; an empty file gives an empty buffer, and the
  // loop never runs.
  std::vector<char> piece(static_cast<size_t>(std::min<int64_t>(left, kReadPiece)));
  while (ok && left > 0) {
    int32_t n = static_cast<int32_t>(std::min<int64_t>(left, kReadPiece));
    file.ReadBuffer(piece.data(), n);
    ok = block.Write(piece.data(), n);
    left -= n;
  }
  if (!ok || block.Finish() == 0) throw Exception("Cannot compress " + source);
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
  // A character with no code page 1250 form does not survive the round trip back to UTF-8.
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
    // The number is the size capped at INT32_MAX; AddFileBlock later refuses files that large.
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
  // File blocks follow the list order, one per entry, as LoadPayload's block count expects.
  for (size_t i = 0; i < contents.files.size(); ++i) AddFileBlock(names[i], contents.files[i].source, out);
  std::string trailer = MakeTrailer(payloadOffset);
  out.WriteBuffer(trailer.data(), kTrailerSize);
  ::fchmod(out.Handle(), 0755);
}
