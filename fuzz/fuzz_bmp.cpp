// The suite's own BMP reader: any bytes load or fail cleanly, and what loads writes back and
// loads again as the same picture.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/core/MemoryStream.h"
#include "platform/ui/Bitmap.h"

namespace {

std::string Saved(const TBitmap& bitmap) {
  TMemoryStream stream;
  bitmap.SaveToStream(stream);
  return Bytes(stream);
}

std::string Picture(int width, int height) {
  TBitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bitmap.Canvas().SetPixels(x, y, RGB(x * 9, y * 5, x ^ y));
  return Saved(bitmap);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitGui();
  WriteSeedsIfAsked({{"3x2", Picture(3, 2)}, {"17x5", Picture(17, 5)}, {"1x1", Picture(1, 1)}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Inputs over 1 MiB are skipped, which also keeps the size within the int32_t that WriteBuffer
  // takes.
  if (size > (1 << 20)) return 0;
  TMemoryStream stream;
  stream.WriteBuffer(data, static_cast<int32_t>(size));
  stream.SetPosition(0);
  TBitmap bitmap;
  try {
    bitmap.LoadFromStream(stream);
  } catch (const std::exception&) {
    return 0;
  }
  // An empty picture has nothing to compare, so only a picture with width and height nonzero goes
  // on to the round trip.
  if (bitmap.Width() == 0 || bitmap.Height() == 0) return 0;
  const std::string saved = Saved(bitmap);
  TMemoryStream again;
  again.WriteBuffer(saved.data(), static_cast<int32_t>(saved.size()));
  again.SetPosition(0);
  TBitmap reread;
  // There is no try here: bytes the saver wrote must load, so an exception surfaces as a crash the
  // fuzzer reports.
  reread.LoadFromStream(again);
  FUZZ_CHECK(reread.Width() == bitmap.Width() && reread.Height() == bitmap.Height());
  // Saving the reread picture must give the bytes of the first save exactly.
  FUZZ_CHECK(Saved(reread) == saved);
  return 0;
}
