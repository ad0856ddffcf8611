#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The system clipboard as the programs use it: blocks of bytes under named formats, each block
// exactly the size it was set with, and a set that replaces everything the clipboard held.
//
// Formats are numbers handed out by RegisterClipboardFormat; a name stands for the same data
// in every program of the suite. CF_TEXT is plain text.
constexpr uint32_t CF_TEXT = 1;

// One block read from the clipboard. Its bytes stay valid while the block lives, whatever the
// clipboard does meanwhile.
class TClipboardBlock {
public:
  virtual ~TClipboardBlock() = default;
  virtual const uint8_t* Data() const = 0;
  virtual size_t Size() const = 0;
};

// A block filled in place before it is set. Its bytes start undefined: a selection can be a tenth
// of a gigabyte, and zeroing it first would cost as much as filling it. The system clipboard
// serves it to other programs as it is, without a copy of its own.
class TClipboardBuffer : public TClipboardBlock {
public:
  explicit TClipboardBuffer(size_t size);
  ~TClipboardBuffer() override;
  TClipboardBuffer(const TClipboardBuffer&) = delete;
  TClipboardBuffer& operator=(const TClipboardBuffer&) = delete;

  // For filling before the block is set.
  uint8_t* Bytes();
  const uint8_t* Data() const override;
  size_t Size() const override;

  // The platform's own hold on the bytes.
  struct Storage;
  const Storage& Stored() const { return *storage_; }

private:
  std::unique_ptr<Storage> storage_;
};

class TClipboard {
public:
  virtual ~TClipboard() = default;
  virtual bool HasFormat(uint32_t format) = 0;
  // Replaces everything the clipboard held with this one block; an empty one leaves nothing.
  virtual void SetBlock(uint32_t format, std::shared_ptr<const TClipboardBlock> block) = 0;
  // The same with bytes at hand.
  void SetData(uint32_t format, std::vector<uint8_t> bytes);
  // The block of that format; null when the clipboard holds none (or an empty one).
  virtual std::shared_ptr<const TClipboardBlock> GetData(uint32_t format) = 0;
};

// The number of a named format, the same for the same name throughout the run; the first call
// for a name registers it. Names are compared exactly.
uint32_t RegisterClipboardFormat(const std::string& name);

// The clipboard the programs use: the system's unless a test has put another in its place.
// The system's needs the application object and raises without it.
TClipboard& Clipboard();
// Puts a clipboard in the system's place (nullptr: the system's again); answers the one before
// (nullptr for the system's). The caller keeps ownership.
TClipboard* SetClipboard(TClipboard* clipboard);

// A clipboard of the process's own, for tests and for programs without a display.
class TMemoryClipboard : public TClipboard {
public:
  bool HasFormat(uint32_t format) override;
  void SetBlock(uint32_t format, std::shared_ptr<const TClipboardBlock> block) override;
  std::shared_ptr<const TClipboardBlock> GetData(uint32_t format) override;

private:
  std::map<uint32_t, std::shared_ptr<const TClipboardBlock>> blocks_;
};
