#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/StringList.h"
#include "setup/payload/zoList.h"

class TStream;
class TMemoryStream;

// The setup blocks of an installer, in file order after the payload offset.
enum TSetupBlock {
  sbMemo = 1,
  sbPicture = 2,
  sbTitle = 3,
  sbWelcome = 4,
  sbUnused5 = 5,
  sbDestination = 6,
  sbOptions = 7,
  sbProgress = 8,
  sbFinish = 9,
  sbUnused10 = 10,
  sbCaptions = 11,
  sbUninstall = 12,
  sbMessages = 13,
  sbLinks = 14,
  sbFiles = 15,
};
constexpr int kFirstRichTextBlock = sbTitle;
constexpr int kLastRichTextBlock = sbUninstall;
// Plain data of a rich-text block: this header (int32 background colour at 0), then RTF.
constexpr int kRichTextHeaderSize = 592;

// A rich-text block: the colour of the edit that shows it and its RTF bytes.
struct TRichTextBlock {
  bool loaded = false;
  TColor color = clWindow;
  std::string rtf;
};

// What an installer file carries before its file blocks, read by LoadPayload. Texts of the
// strings blocks and the names of the file list are turned from code page 1250 into UTF-8.
class TPayload {
public:
  enum class TLoadResult { loaded, missing, unreadable, invalid };

  // Reads the trailer and the fifteen setup blocks. `invalid` ("Invalid file type") when the
  // file is no installer; when the blocks, setup and file blocks alike, do not lie whole and end
  // to end between the payload offset and the trailer, one file block for each list entry; or
  // when an essential block is damaged: an unreadable message table or
  // file list, or a table without the product name ("sprog") and key path ("skey"), or a
  // product name that is not one plain folder name. The cosmetic blocks 1 to 12 may fail.
  // `unreadable` when the file is there but cannot be opened; readError says why.
  TLoadResult LoadPayload(const std::string& fileName);

  std::string fileName;
  std::string readError;
  // Where the first file block starts.
  int64_t fileBlocksStart = 0;
  TStringList memo;
  std::string picture;  // enhanced metafile bytes; empty when the block failed
  std::array<TRichTextBlock, kLastRichTextBlock + 1> texts{};  // indexed by block number
  TStringList messages;
  TStringList links;
  tzolist files;
  std::string product;  // "sprog"
  std::string keyPath;  // "skey"
};

// Reads the next block as a rich-text block into block (or drops it when block is null).
// False when the block cannot be read or is shorter than its header.
bool LoadRichTextBlock(TRichTextBlock* block, TStream& file);
// Reads the next block as CR LF lines in code page 1250 into list (UTF-8), or drops it.
bool LoadStringsBlock(TStringList* list, TStream& file);

// Where a file record goes as it is read: its name first, then its data piece by piece.
class TFileRecordSink {
public:
  virtual ~TFileRecordSink() = default;
  // The record's name (code page 1250); false refuses the record, whose data is not read on.
  virtual bool Begin(const std::string& name) = 0;
  // The next piece of the file's data; false stops the record.
  virtual bool Data(const uint8_t* data, size_t size) = 0;
};

// Reads the next file block into sink as it is inflated, so a file of any size is never held
// whole. True when the whole record was read and taken; false when the block cannot be read,
// its name is malformed (Begin is not called then), sink refused or stopped it, or its data
// turned out bad after some pieces were handed over. The file is after the block either way,
// unless its header was unreadable.
bool ReadFileRecord(TStream& file, TFileRecordSink& sink);

// The same into memory: the data replaces dest's content (dest at position 0) and name gets
// the record's name. False, an empty dest and an empty name when the record cannot be read.
bool ReadFileRecord(TStream& file, TMemoryStream& dest, std::string& name);

// The value of key in a table of key=value lines (the first such line; key without case).
std::string TableValue(const TStringList& table, const std::string& key);
