/*
 * Builds installers for the setup tests in two ways. Pack writes a 300-byte stub and passes it
 * with the contents to the real writer, so payload reading can be checked against it.
 * HandMadeInstaller places a 200-byte image, compresses each given plain block as its own packet,
 * and ends with a trailer pointing at offset 200. The block builders assemble the plain blocks in
 * the order the reader expects, so single blocks can be damaged on purpose.
 */
#include "tests/setup/SetupFixture.h"

#include <filesystem>

#include "library/compStrm.h"
#include "platform/core/MemoryStream.h"
#include "setup/payload/ZOConst.h"
#include "platform/core/LittleEndian.h"

TPayloadContents SetupFixture::BasicContents() {
  TPayloadContents contents;
  contents.memo = "memo";
  contents.messages = {"sprog=p", "skey=\\software\\x"};
  contents.links = {"\\BIN\\studio=Studio"};
  contents.texts[sbUninstall] = {true, 0xFFFFFF, "{\\rtf1 bye}"};
  return contents;
}

void SetupFixture::AddFile(TPayloadContents& contents, const std::string& name, const std::string& bytes) {
  // Source files are named by their index under src, so every added file gets its own path.
  std::string source = dir.file("src/" + std::to_string(contents.files.size()));
  std::filesystem::create_directories(dir.file("src"));
  WriteFileBytes(source, bytes);
  contents.files.push_back({name, source});
}

std::string SetupFixture::Pack(const TPayloadContents& contents) {
  WriteFileBytes(dir.file("stub"), Stub());
  WriteInstaller(dir.file("stub"), contents, dir.file("setup"));
  return dir.file("setup");
}

std::string Le32(uint32_t value) {
  std::string bytes;
  AppendLe32(bytes, value);
  return bytes;
}

std::string RichTextPlain(uint32_t color, const std::string& rtf) {
  // The colour fills the first 4 bytes of the header; filler completes it before the RTF.
  return Le32(color) + std::string(kRichTextHeaderSize - 4, '\x5A') + rtf;
}

std::string HandMadeInstaller(const std::vector<std::string>& plainBlocks) {
  std::string image(200, 'I');
  TMemoryStream out;
  out.WriteBuffer(image.data(), static_cast<int32_t>(image.size()));
  for (const std::string& block : plainBlocks) {
    TMemoryStream plain;
    // An empty block still becomes a compressed packet, only without data.
    if (!block.empty()) plain.WriteBuffer(block.data(), static_cast<int32_t>(block.size()));
    AddToCStream(&plain, &out);
  }
  // The trailer points just past the image, where the first block begins.
  std::string trailer = MakeTrailer(static_cast<int64_t>(image.size()));
  out.WriteBuffer(trailer.data(), kTrailerSize);
  return std::string(static_cast<const char*>(out.Memory()), static_cast<size_t>(out.GetSize()));
}

std::vector<std::string> SetupBlocks(const std::string& messages, const std::string& links,
                                     const std::string& list) {
  // Memo, picture, the rich-text blocks, then the message table, link table and list: block
  // numbers 1 to 15 in order.
  std::vector<std::string> blocks = {"memo", "EMF"};
  for (int i = kFirstRichTextBlock; i <= kLastRichTextBlock; ++i)
    blocks.push_back(RichTextPlain(0xFFFFFF, "{\\rtf1}"));
  blocks.push_back(messages);
  blocks.push_back(links);
  blocks.push_back(list);
  return blocks;
}

std::string FileRecord(int32_t n, uint8_t lengthByte, const std::string& name, const std::string& data) {
  return Le32(static_cast<uint32_t>(n)) + std::string(1, static_cast<char>(lengthByte)) + name + data;
}

std::string ListOf(int count) {
  std::string list = Le32(static_cast<uint32_t>(count));
  // Each entry is an object of 0 followed by the name part of a record: length 6, length byte 6
  // and the 6-character name.
  for (int i = 0; i < count; ++i) list += Le32(0) + FileRecord(6, 6, "\\entry", "");
  return list;
}

std::string InstallerWithRecords(const std::vector<std::string>& records) {
  std::vector<std::string> blocks =
      SetupBlocks("sprog=p\r\nskey=\\software\\x\r\n", "", ListOf(static_cast<int>(records.size())));
  blocks.insert(blocks.end(), records.begin(), records.end());
  return HandMadeInstaller(blocks);
}
