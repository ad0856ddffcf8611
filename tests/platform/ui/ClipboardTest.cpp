/*
 * Tests the clipboard layer over Qt's system clipboard and its in-memory replacement. Data goes in
 * as a byte list through SetData or as a shared buffer through SetBlock. It comes back from
 * GetData as a shared block, and each write replaces every format held before. A name registered
 * through RegisterClipboardFormat is read under an application media type, as the SVTEST and SVWAV
 * cases show.
 */
#include "platform/ui/Clipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstring>

#include "platform/core/Exception.h"

namespace {

std::string Bytes(const std::shared_ptr<const TClipboardBlock>& block) {
  return block ? std::string(reinterpret_cast<const char*>(block->Data()), block->Size()) : "<none>";
}

// The system's clipboard (in-process under the offscreen platform).
TEST(SystemClipboard, ABlockComesBackWithItsExactSizeAndReplacesEverything) {
  TClipboard& board = Clipboard();
  const uint32_t format = RegisterClipboardFormat("SVTEST");
  QGuiApplication::clipboard()->setText("text");
  // The payload begins and ends with zero bytes. A read that stopped at a zero or trimmed trailing
  // zeros would fail the comparison.
  board.SetData(format, {0, 1, 2, 0, 0});
  EXPECT_TRUE(board.HasFormat(format));
  EXPECT_FALSE(board.HasFormat(CF_TEXT));
  EXPECT_EQ(Bytes(board.GetData(format)), std::string("\0\1\2\0\0", 5));
  EXPECT_EQ(Bytes(board.GetData(CF_TEXT)), "<none>");

  // A block kept from before stays as it was when the clipboard changes.
  const auto kept = board.GetData(format);
  // Writing CF_TEXT puts the bytes on Qt's clipboard as text and drops the custom format along
  // with it.
  board.SetData(CF_TEXT, {'h', 'i'});
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "hi");
  EXPECT_FALSE(board.HasFormat(format));
  EXPECT_EQ(Bytes(kept), std::string("\0\1\2\0\0", 5));
}

// What another program reads is served from the filled buffer itself, and stays whole when the
// clipboard is replaced while it reads.
TEST(SystemClipboard, AFilledBufferIsServedAsItIsAndOutlivesItsReplacement) {
  const uint32_t format = RegisterClipboardFormat("SVTEST");
  // The buffer is filled through Bytes() after it is made. Its Data() address is later compared
  // with what Qt serves, which must be that same memory.
  auto buffer = std::make_shared<TClipboardBuffer>(4);
  std::memcpy(buffer->Bytes(), "\x01\x00\x02\x03", 4);
  const uint8_t* filled = buffer->Data();
  Clipboard().SetBlock(format, buffer);
  EXPECT_EQ(Clipboard().GetData(format).get(), buffer.get());
  const QByteArray served = QGuiApplication::clipboard()->mimeData()->data("application/x-svtest");
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(served.constData()), filled) << "the buffer was copied";
  // Dropping the test's reference and replacing the clipboard must leave served holding the same
  // four bytes.
  buffer.reset();
  Clipboard().SetData(CF_TEXT, {'x'});
  EXPECT_EQ(served, QByteArray("\x01\x00\x02\x03", 4));

  // A zero-size block counts as no data, and GetData then returns null.
  Clipboard().SetBlock(format, std::make_shared<TClipboardBuffer>(0));
  EXPECT_EQ(Bytes(Clipboard().GetData(format)), "<none>");
}

TEST(SystemClipboard, DataAnotherWriterPutUnderTheFormatsMediaTypeIsRead) {
  const uint32_t format = RegisterClipboardFormat("SVWAV");
  auto* data = new QMimeData;
  data->setData("application/x-svwav", QByteArray("\x01\x00\x02", 3));
  QGuiApplication::clipboard()->setMimeData(data);
  EXPECT_TRUE(Clipboard().HasFormat(format));
  EXPECT_EQ(Bytes(Clipboard().GetData(format)), std::string("\x01\x00\x02", 3));
  // A number that was never registered makes HasFormat throw rather than answer false.
  EXPECT_THROW(Clipboard().HasFormat(0xBEEF), Exception);
}

TEST(MemoryClipboard, StandsInForTheSystemsUntilTakenAway) {
  TMemoryClipboard memory;
  // SetClipboard returns the clipboard installed before it. Null here means none was, and passing
  // it back later restores the system one.
  TClipboard* before = SetClipboard(&memory);
  EXPECT_EQ(before, nullptr);
  const uint32_t format = RegisterClipboardFormat("SVTEST");
  Clipboard().SetData(format, {7});
  EXPECT_TRUE(memory.HasFormat(format));
  Clipboard().SetData(CF_TEXT, {'a'});
  // Each SetData replaces the memory clipboard's whole contents, just as with the system
  // clipboard.
  EXPECT_FALSE(memory.HasFormat(format));
  Clipboard().SetBlock(format, std::make_shared<TClipboardBuffer>(0));
  EXPECT_FALSE(memory.HasFormat(format)) << "an empty block was kept";
  EXPECT_EQ(SetClipboard(before), &memory);
  EXPECT_NE(&Clipboard(), &memory);
}

}  // namespace
