#pragma once
#include <array>
#include <string>
#include <vector>

#include "setup/payload/Payload.h"

// One file an installer carries: its name relative to the install folder ("\BIN\x", UTF-8,
// "/" taken as "\") and the file it is read from when packing.
struct TPackedFile {
  std::string name;
  std::string source;
};

// Everything a packed installer carries. Texts are UTF-8; they are stored in code page 1250.
struct TPayloadContents {
  std::string memo;
  std::string picture;                                         // enhanced metafile bytes
  std::array<TRichTextBlock, kLastRichTextBlock + 1> texts{};  // blocks 3 to 12
  std::vector<std::string> messages;                           // key=value lines
  std::vector<std::string> links;                              // target=caption lines
  std::vector<TPackedFile> files;
};

// Writes programImage followed by the payload and the trailer to output, made executable.
// The list entries carry each file's plain length as their number. Raises Exception naming
// the file for a name that is absolute after its leading "\", holds "..", is longer than 255
// bytes or has characters code page 1250 cannot hold, and for files that cannot be read.
void WriteInstaller(const std::string& programImage, const TPayloadContents& contents,
                    const std::string& output);

// The name as the list stores it: "\"-separated with one leading "\", in code page 1250.
// Raises Exception for the names WriteInstaller refuses.
std::string PackedName(const std::string& name);
