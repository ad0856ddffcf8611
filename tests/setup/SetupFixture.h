#pragma once
#include <string>
#include <vector>

#include "setup/payload/PayloadWriter.h"
#include "tests/support/TempDir.h"

// Tiny installers for the tests: a few hundred bytes stand in for the program image.
struct SetupFixture {
  TempDir dir;

  // A payload with product "p", key path "\software\x", one link row and no files.
  static TPayloadContents BasicContents();
  // Writes source files named after the entries (under dir/src) and adds them to contents.
  void AddFile(TPayloadContents& contents, const std::string& name, const std::string& bytes);
  // Packs contents into dir/setup and answers its path.
  std::string Pack(const TPayloadContents& contents);
  std::string Stub() const { return std::string(300, 'S'); }
};

// The bytes of an installer: image, the given plain blocks compressed in order, a trailer.
std::string HandMadeInstaller(const std::vector<std::string>& plainBlocks);
std::string RichTextPlain(uint32_t color, const std::string& rtf);
// The plain setup blocks 1 to 15 with the given message table, link table and list stream.
std::vector<std::string> SetupBlocks(const std::string& messages, const std::string& links,
                                     const std::string& list);
// The plain data of a file record; n and the length byte may be given apart to make it bad.
std::string FileRecord(int32_t n, uint8_t lengthByte, const std::string& name, const std::string& data);
// A list stream of count entries named "\entry" (the installer reads names from the records).
std::string ListOf(int count);
// A hand-made installer with the message table "p" / "\software\x", no links, and records.
std::string InstallerWithRecords(const std::vector<std::string>& records);
std::string Le32(uint32_t value);
