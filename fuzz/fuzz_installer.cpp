// The installer's readers of its own file: the payload (trailer, setup blocks, file list and
// every file record, read piece by piece), then every text block through the rich-text reader
// and the picture through the metafile reader and its drawing. The two readers also get the
// input itself, which reaches them far more often than texts the fuzzer must first compress.
#include <QImage>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/core/Contents.h"
#include "platform/core/FileStream.h"
#include "platform/core/LittleEndian.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Bmp.h"
#include "platform/ui/Metafile.h"
#include "platform/ui/RtfReader.h"
#include "setup/payload/Payload.h"
#include "setup/payload/PayloadWriter.h"
#include "setup/payload/ZOConst.h"

namespace {

// Takes a record's data without keeping it, as an installation that writes nothing.
class CountingSink : public TFileRecordSink {
public:
  bool Begin(const std::string&) override { return true; }
  bool Data(const uint8_t*, size_t size) override {
    bytes += static_cast<int64_t>(size);
    return true;
  }
  int64_t bytes = 0;
};

void DrawPicture(const std::string& bytes) {
  TMetafile picture;
  if (!picture.LoadFromBytes(bytes)) return;
  TBitmap target(64, 48);
  picture.StretchDrawOn(target.Canvas(), {0, 0, 64, 48});
}

void ReadPayload(const std::string& fileName, int64_t size) {
  TPayload payload;
  if (payload.LoadPayload(fileName) == TPayload::TLoadResult::loaded) {
    TFileStream file(fileName, fmOpenRead);
    file.SetPosition(payload.fileBlocksStart);
    for (int i = 0; i < payload.files.Count(); ++i) {
      CountingSink sink;
      ReadFileRecord(file, sink);
      // Every block was checked to end before the trailer.
      FUZZ_CHECK(file.GetPosition() <= size - kTrailerSize);
    }
  }
  for (const TRichTextBlock& text : payload.texts)
    if (text.loaded) ReadRtf(text.rtf);
  DrawPicture(payload.picture);
}

std::string PackedSeed() {
  QImage image(3, 2, QImage::Format_RGB888);
  image.fill(QColor(10, 200, 30));
  TPayloadContents contents;
  contents.memo = "memo";
  contents.picture = MakeMetafile(WriteBmp(image));
  for (int block = kFirstRichTextBlock; block <= kLastRichTextBlock; ++block)
    contents.texts[static_cast<size_t>(block)] = {true, 0xFFFFFF, PlainTextToRtf("# Vítejte\nwww.x.cz")};
  contents.messages = {"sprog=sonavox", "skey=\\software\\x"};
  contents.links = {"\\BIN\\studio=Studio"};
  const std::string program =
      "\x7F"
      "ELF program";
  contents.files = {
      {"\\BIN\\studio", FileWith("studio", reinterpret_cast<const uint8_t*>(program.data()), program.size())},
      {"\\doc\\a.txt", FileWith("a.txt", reinterpret_cast<const uint8_t*>("text"), 4)}};
  std::string stub = FileWith("stub", reinterpret_cast<const uint8_t*>("stub"), 4);
  std::string output = FileWith("seed", nullptr, 0);
  WriteInstaller(stub, contents, output);
  TFileStream file(output, fmOpenRead);
  return ReadStreamToEnd(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitGui();
  QImage image(2, 2, QImage::Format_RGB888);
  image.fill(QColor(200, 0, 0));
  if (std::getenv("SV_FUZZ_SEEDS")) {
    std::string emf = MakeMetafile(WriteBmp(image));
    // The picture's place and size (at 24 and 72 in its record, after the 88-byte header) at
    // the top of the range, where their sum once overflowed.
    std::string extremes = emf;
    PutLe32(extremes.data() + 88 + 24, 0x7FFFFFF0);
    PutLe32(extremes.data() + 88 + 72, 0x7FFFFFFF);
    WriteSeedsIfAsked({{"installer", PackedSeed()},
                       {"rtf", PlainTextToRtf("# Nadpis\nNavštivte www.sonavox.cz nebo mailto:a@b.cz")},
                       {"emf", emf},
                       {"emf-extremes", extremes}});
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  ReadPayload(FileWith("setup", data, size), static_cast<int64_t>(size));
  const std::string input(reinterpret_cast<const char*>(data), size);
  ReadRtf(input);
  DrawPicture(input);
  return 0;
}
