/*
 * Tests TBitmap's pixel storage and the BMP reader and writer. It covers the scan-line layout,
 * growing a bitmap, and round trips of several images back to back in one buffer or stream. It
 * also covers a paletted, top-down file built by hand, and a table of damaged files each of which
 * must be refused with EInvalidGraphic. Fill, Put32, Bytes and Read are shared by all the tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/ui/Bitmap.h"
#include "platform/ui/Bmp.h"
#include "platform/core/MemoryStream.h"

namespace {

// A 3 x 2 bitmap (odd width: rows need padding) with distinct pixels.
void Fill(TBitmap& bitmap) {
  // Three pixels of 3 bytes make 9-byte rows, which BMP pads to 12.
  bitmap.SetSize(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) bitmap.Canvas().SetPixels(x, y, RGB(10 * x + 1, 20 * y + 2, 30 + x + y));
}

void Put32(std::string& s, size_t at, uint32_t v) {
  // Writes v little-endian at offset `at`; the string must already be long enough.
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string Bytes(const TBitmap& bitmap) { return WriteBmp(bitmap.Image()); }

// `used` receives the number of bytes the image took, which lets the next image be read from
// there.
QImage Read(const std::string& bytes, size_t& used) {
  return ReadBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), used);
}

TEST(Bitmap, ScanLineHoldsBlueGreenRedFromTheTopRow) {
  TBitmap bitmap;
  Fill(bitmap);
  const uint8_t* row = bitmap.ScanLine(1);
  // Offset 3 is the second 3-byte pixel of row 1, stored blue, green, red.
  EXPECT_EQ(row[3], 30 + 1 + 1);  // pixel (1, 1): blue first
  EXPECT_EQ(row[4], 22);
  EXPECT_EQ(row[5], 11);
  // Only rows 0 and 1 exist.
  EXPECT_THROW(bitmap.ScanLine(2), ERangeError);
}

TEST(Bitmap, GrowingKeepsThePixelsAndPaintsTheRestWhite) {
  TBitmap bitmap;
  Fill(bitmap);
  bitmap.SetSize(5, 3);
  // Pixel (2, 1) keeps (21, 22, 33) from Fill; (4, 2) lies in the grown area.
  EXPECT_EQ(bitmap.Canvas().Pixels(2, 1), RGB(21, 22, 33));
  EXPECT_EQ(bitmap.Canvas().Pixels(4, 2), clWhite);
}

TEST(Bmp, WrittenImagesReadBackAndTwoInARowEachTakeTheirOwnBytes) {
  TBitmap a, b;
  Fill(a);
  b.SetSize(1, 1);
  std::string first = Bytes(a);
  // A 54-byte header plus 2 rows of 12 bytes.
  EXPECT_EQ(first.size(), 54u + 2 * 12);  // 3 pixels = 9 bytes, padded to 12
  std::string both = first + Bytes(b);
  size_t used;
  QImage image = Read(both, used);
  // Only the first image's bytes are used, so the second read starts at substr(used).
  EXPECT_EQ(used, first.size());
  EXPECT_EQ(image, a.Image());
  QImage second = Read(both.substr(used), used);
  EXPECT_EQ(second, b.Image());
}

TEST(Bmp, AnEmptyBitmapIsAHeaderOnlyZeroByZeroImage) {
  TBitmap empty;
  std::string bytes = Bytes(empty);
  EXPECT_EQ(bytes.size(), 54u);
  size_t used;
  // An empty bitmap reads back as a null image and uses only its 54-byte header, leaving "next"
  // unread.
  EXPECT_TRUE(Read(bytes + "next", used).isNull());
  EXPECT_EQ(used, 54u);
}

TEST(Bmp, PalettedAndTopDownImagesReadAsTwentyFourBits) {
  // 2 x 2, 8 bits a pixel, top-down, palette of two entries.
  std::string bmp(14 + 40 + 8 + 8, '\0');
  bmp[0] = 'B', bmp[1] = 'M';
  // The pixels start at 62, right after the palette.
  Put32(bmp, 10, 14 + 40 + 8);
  Put32(bmp, 14, 40);
  Put32(bmp, 18, 2);
  // A negative height marks rows stored from the top.
  Put32(bmp, 22, static_cast<uint32_t>(-2));
  // One plane at offset 26, 8 bits a pixel at 28.
  bmp[26] = 1, bmp[28] = 8;
  Put32(bmp, 46, 2);                                       // colours used
  Put32(bmp, 54, 0x00FF0000), Put32(bmp, 58, 0x000000FF);  // red, blue (B, G, R, 0)
  // Row 0 holds indexes 1, 0 (blue, red) and row 1 holds 0, 1 (red, blue).
  bmp[62] = 1, bmp[63] = 0, bmp[66] = 0, bmp[67] = 1;      // rows, top first
  size_t used;
  QImage image = Read(bmp, used);
  ASSERT_FALSE(image.isNull());
  // The mask drops the alpha byte.
  EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0x0000FFu);  // blue
  EXPECT_EQ(image.pixel(1, 0) & 0xFFFFFF, 0xFF0000u);  // red
  EXPECT_EQ(image.pixel(1, 1) & 0xFFFFFF, 0x0000FFu);
}

struct HostileCase {
  const char* name;
  std::function<void(std::string&)> damage;
};
// Names the case in gtest's failure output.
void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostileBmp : public testing::TestWithParam<HostileCase> {};

// Each damage is refused before anything is allocated from the headers' numbers.
TEST_P(HostileBmp, IsRefusedWithAnError) {
  TBitmap bitmap;
  Fill(bitmap);
  std::string bytes = Bytes(bitmap);
  // Each damage is applied to a valid 3 x 2 file, so only the damage can cause the refusal.
  GetParam().damage(bytes);
  size_t used;
  EXPECT_THROW(Read(bytes, used), EInvalidGraphic) << GetParam().name;
}

// Test names use the case's index, because gtest names cannot hold the spaces in the case names.
INSTANTIATE_TEST_SUITE_P(
    Bmp, HostileBmp,
    testing::Values(
        HostileCase{"empty", [](std::string& s) { s.clear(); }},
        HostileCase{"cut inside the header", [](std::string& s) { s.resize(30); }},
        HostileCase{"cut inside the pixels", [](std::string& s) { s.resize(s.size() - 1); }},
        HostileCase{"no signature", [](std::string& s) { s[0] = 'X'; }},
        HostileCase{"header size past the end", [](std::string& s) { Put32(s, 14, 0x7FFFFFFF); }},
        HostileCase{"huge width", [](std::string& s) { Put32(s, 18, 0x7FFFFFFF); }},
        HostileCase{"huge negative height", [](std::string& s) { Put32(s, 22, 0x80000000); }},
        HostileCase{"width times height beyond the limit",
                    [](std::string& s) { Put32(s, 18, 60000), Put32(s, 22, 60000); }},
        HostileCase{"negative width", [](std::string& s) { Put32(s, 18, static_cast<uint32_t>(-3)); }},
        HostileCase{"pixel offset past the end", [](std::string& s) { Put32(s, 10, 0xFFFFFFF0); }},
        HostileCase{"pixel offset inside the header", [](std::string& s) { Put32(s, 10, 20); }},
        HostileCase{"palette past the end", [](std::string& s) { s[28] = 8, Put32(s, 46, 0); }},
        HostileCase{"unknown bit count", [](std::string& s) { s[28] = 7; }},
        HostileCase{"run-length compression", [](std::string& s) { s[28] = 8, Put32(s, 30, 1); }}),
    [](const testing::TestParamInfo<HostileCase>& test) { return std::to_string(test.index); });

}  // namespace

namespace {

// Three images, one empty, are followed by "tail"; each load must take only its own bytes.
TEST(BitmapStream, EachImageReadsItsOwnBytesAndLeavesThePositionAfterThem) {
  TBitmap a, empty, b, read;
  Fill(a);
  b.SetSize(2, 2);
  b.Canvas().SetPixels(1, 1, clRed);
  TMemoryStream stream;
  a.SaveToStream(stream);
  empty.SaveToStream(stream);
  b.SaveToStream(stream);
  stream.Write("tail", 4);
  stream.SetPosition(0);
  read.LoadFromStream(stream);
  EXPECT_EQ(read.Image(), a.Image());
  read.LoadFromStream(stream);
  EXPECT_TRUE(read.Empty());
  read.LoadFromStream(stream);
  EXPECT_EQ(read.Canvas().Pixels(1, 1), clRed);
  // The stream is left just before the 4 tail bytes.
  EXPECT_EQ(stream.GetPosition(), stream.GetSize() - 4);
}

TEST(BitmapStream, NoBytesLeftReadsAsEmptyAndAnImageLongerThanTheStreamIsRefused) {
  TBitmap bitmap;
  Fill(bitmap);
  TMemoryStream stream;
  // A stream with no bytes left loads as an empty bitmap, not an error.
  bitmap.LoadFromStream(stream);
  EXPECT_TRUE(bitmap.Empty());
  Fill(bitmap);
  bitmap.SaveToStream(stream);
  // Two bytes cut from the pixels make the image longer than the stream.
  stream.SetSize(static_cast<int32_t>(stream.GetSize() - 2));
  stream.SetPosition(0);
  EXPECT_THROW(bitmap.LoadFromStream(stream), EInvalidGraphic);
}

}  // namespace
