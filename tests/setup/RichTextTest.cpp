/*
 * Tests the rich-text and picture code behind the installer's screens. Plain text is converted to
 * RTF and read back into plain text, HTML and a list of links. The reader is also fed hand-written
 * RTF, including malformed fragments. A rich edit reports which link was clicked, and a metafile
 * wrapping a bitmap is loaded and stretched onto a target bitmap, including cut-short and
 * extreme-coordinate input.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "platform/ui/Bitmap.h"
#include "platform/ui/Bmp.h"
#include "platform/ui/Metafile.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/RtfReader.h"

TEST(RtfReaderTest, PackedTextReadsBackWithHeadingAndExactLinks) {
  // A line starting with "# " becomes a bold heading without the marker. The trailing period after
  // the mail address is left out of the link, and the upper-case MAILTO is still found.
  std::string rtf =
      PlainTextToRtf("# Vítejte\nNavštivte www.sonavox.cz nebo mailto:a@b.cz.\nMAILTO:X@Y a {x}\\ 日");
  EXPECT_EQ(rtf.find("Vítejte"), std::string::npos);  // stored in the code page, escaped
  TRichText text = ReadRtf(rtf);
  // Braces, the backslash and a character outside the code page survive the round trip, and the
  // reader ends the text with a newline.
  EXPECT_EQ(text.plain, "Vítejte\nNavštivte www.sonavox.cz nebo mailto:a@b.cz.\nMAILTO:X@Y a {x}\\ 日\n");
  EXPECT_EQ(text.links, (std::vector<std::string>{"www.sonavox.cz", "mailto:a@b.cz", "MAILTO:X@Y"}));
  EXPECT_NE(text.html.find("font-weight:bold"), std::string::npos);
  // Links in the HTML point at their zero-based index, so the third link is "#2".
  EXPECT_NE(text.html.find("<a href=\"#2\">MAILTO:X@Y</a>"), std::string::npos);
}

TEST(RtfReaderTest, SkipsDestinationsAndAppliesColoursAndEscapes) {
  const std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}"
      "{\\*\\generator Riched20;}{\\info{\\title T}}\\pard\\cf1 \\'e8erven\\'e1\\cf0  \\uc1\\u269?\\'3f\\par"
      "{\\b http://x.cz/a?b}, \\i https://Y\\i0\\line next}";
  TRichText text = ReadRtf(rtf);
  EXPECT_EQ(text.plain, "červená č?\nhttp://x.cz/a?b, https://Y\nnext\n");
  EXPECT_NE(text.html.find("color:#ff0000"), std::string::npos);
  // The query "?b" stays in the first link, and the second ends where the italic group closes.
  EXPECT_EQ(text.links, (std::vector<std::string>{"http://x.cz/a?b", "https://Y"}));
  EXPECT_EQ(ReadRtf("").links.size(), 0u);
  // Truncated escapes and unbalanced braces must not throw.
  EXPECT_NO_THROW(ReadRtf("{\\rtf1 \\'f"));
  EXPECT_NO_THROW(ReadRtf("}}}{\\u"));
}

TEST(RichEditTest, AClickHandsOverTheLinksOwnText) {
  TRichEdit edit(nullptr);
  std::vector<std::string> clicked;
  edit.OnURLClick = [&](TObject*, const std::string& text) { clicked.push_back(text); };
  edit.LoadRtf(PlainTextToRtf("MAILTO:a@b and mailto:c@d"));
  // Index 7 has no link and is ignored, so only two clicks are reported, each with the link text
  // in its original case.
  edit.ClickLink(0);
  edit.ClickLink(1);
  edit.ClickLink(7);
  EXPECT_EQ(clicked, (std::vector<std::string>{"MAILTO:a@b", "mailto:c@d"}));
  edit.AddLine("Error: /a<b>&c >x");
  // Characters that are markup in HTML appear literally in the plain text.
  EXPECT_NE(edit.PlainText().find("\nError: /a<b>&c >x"), std::string::npos) << edit.PlainText();
}

TEST(MetafileTest, OurMetafileDrawsItsBitmapStretched) {
  QImage image(2, 1, QImage::Format_RGB888);
  image.setPixelColor(0, 0, QColor(255, 0, 0));
  image.setPixelColor(1, 0, QColor(0, 0, 255));
  // The 2x1 image, red then blue, is stretched to 4x2, so the left half is red and the right half
  // blue.
  std::string emf = MakeMetafile(WriteBmp(image));
  TMetafile picture;
  ASSERT_TRUE(picture.LoadFromBytes(emf));
  TBitmap target(4, 2);
  picture.StretchDrawOn(target.Canvas(), {0, 0, 4, 2});
  EXPECT_EQ(target.Image().pixelColor(0, 1), QColor(255, 0, 0));
  EXPECT_EQ(target.Image().pixelColor(3, 0), QColor(0, 0, 255));
  // Each truncated copy fails and leaves the picture empty, even after the earlier successful
  // load.
  for (size_t cut : {emf.size() - 30, size_t{100}, size_t{10}}) {
    EXPECT_FALSE(picture.LoadFromBytes(emf.substr(0, cut))) << cut;
    EXPECT_TRUE(picture.Empty());
  }
  EXPECT_FALSE(picture.LoadFromBytes("not a metafile at all, but long enough to hold a header record....."));
}

// A damaged picture block may give any 32-bit coordinates: the picture still loads and draws,
// its places brought into range rather than overflowing (the asan preset's UBSan catches that).
TEST(MetafileTest, ExtremeCoordinatesDrawWithoutOverflow) {
  QImage image(2, 1, QImage::Format_RGB888);
  image.fill(QColor(0, 255, 0));
  const std::string emf = MakeMetafile(WriteBmp(image));
  // Writes each 32-bit value little-endian at its offset in a fresh copy of the metafile.
  auto patched = [&](std::initializer_list<std::pair<size_t, uint32_t>> values) {
    std::string bytes = emf;
    for (auto [at, value] : values)
      for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
    return bytes;
  };
  // Header bounds at 8 (left, top, right, bottom); the picture's record at 88, with its place
  // at 24 and 28 from the record and its size at 72 and 76.
  const size_t record = 88;
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"place and size at the top", patched({{record + 24, 0x7FFFFFF0},
                                             {record + 72, 0x7FFFFFFF},
                                             {record + 28, 0x7FFFFFF0},
                                             {record + 76, 0x7FFFFFFF}})},
      {"place and size at the bottom", patched({{record + 24, 0x80000000},
                                                {record + 72, 0x80000000},
                                                {record + 28, 0x80000001},
                                                {record + 76, 0x80000000}})},
      {"bounds over the whole range",
       patched({{8, 0x80000000}, {16, 0x7FFFFFFF}, {12, 0x80000000}, {20, 0x7FFFFFFF}})},
      {"bounds reversed", patched({{8, 0x7FFFFFFF}, {16, 0x80000000}})},
  };
  // The cases only require that loading succeeds and drawing finishes; no pixels are checked.
  for (const Case& c : cases) {
    TMetafile picture;
    ASSERT_TRUE(picture.LoadFromBytes(c.bytes)) << c.what;
    TBitmap target(4, 2);
    picture.StretchDrawOn(target.Canvas(), {0, 0, 4, 2});
  }
}
