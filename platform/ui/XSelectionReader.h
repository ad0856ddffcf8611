#pragma once
#include <memory>
#include <string>

#include "platform/ui/Clipboard.h"

// Reads another program's X clipboard in one format over a connection of its own, straight into
// one block: large data comes in pieces (the INCR protocol), and each piece is copied once, into
// its place in a block sized from the owner's announcement. Qt's own reader grows its array as
// the pieces come and copies the whole again on the way out, which for a tenth of a gigabyte
// costs more than the transfer.
class XSelectionReader {
public:
  // Connects to the display named (the environment's DISPLAY when empty); Usable() tells whether
  // that worked.
  explicit XSelectionReader(const std::string& display);
  ~XSelectionReader();
  XSelectionReader(const XSelectionReader&) = delete;
  XSelectionReader& operator=(const XSelectionReader&) = delete;

  bool Usable() const;
  // The clipboard's data under the X target named (a media type), null when the owner has none,
  // refuses or stops answering for the timeout.
  std::shared_ptr<const TClipboardBlock> Read(const std::string& target, int timeoutMs = 5000);

private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
};
