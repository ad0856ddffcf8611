// The "SVWAV" clipboard record, which any program may offer: the first byte chooses the target
// format a paste converts into, the rest is the clipboard's block. A block that is no record the
// suite writes pastes nothing; one that is pastes at most the size it was measured at.
#include <string>

#include "audio/Wave.h"
#include "audio/clip/svclipbrd.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/MemoryStream.h"
#include "platform/ui/Clipboard.h"

namespace {

TWaveFormat Target(uint8_t choice) {
  static constexpr uint32_t kRates[] = {8000, 11025, 22050, 44100, 48000, 96000, 1000, 384000};
  TWaveFormat format;
  MakePCMWaveFormatEx(format, kRates[choice & 7], (choice & 8) ? 16 : 8, (choice & 16) ? 2 : 1);
  return format;
}

// The record copyWave puts on the clipboard for these bytes of a wave in that format.
std::string Record(const TWaveFormat& format, const std::string& pcm, double speed) {
  TMemoryClipboard board;
  TClipboard* previous = SetClipboard(&board);
  TMemoryStream source;
  source.WriteBuffer(pcm.data(), static_cast<int32_t>(pcm.size()));
  copyWave(&format, source, 0, static_cast<int64_t>(pcm.size()), speed);
  const auto block = board.GetData(RegisterClpFormat());
  SetClipboard(previous);
  return block ? std::string(reinterpret_cast<const char*>(block->Data()), block->Size()) : "";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pcm(4000, '\0');
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<char>(i * 29 + i / 7);
  WriteSeedsIfAsked({
      {"mono8-to-stereo16", std::string(1, '\x1B') + Record(Target(0), pcm, 1.0)},
      {"stereo16-to-mono8", std::string(1, '\x00') + Record(Target(0x1B), pcm, 1.0)},
      {"stereo16-faster", std::string(1, '\x1B') + Record(Target(0x1B), pcm, 1.5)},
      {"record-only", std::string(1, '\x0B') + Record(Target(0x0B), "", 1.0)},
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1 << 20)) return 0;
  static TMemoryClipboard board;
  static const bool installed = (SetClipboard(&board), true);
  (void)installed;
  board.SetData(RegisterClpFormat(), std::vector<uint8_t>(data + 1, data + size));
  const TWaveFormat target = Target(data[0]);
  const int64_t room = getdestsize(&target);
  FUZZ_CHECK(room >= 0);
  TMemoryStream pasted;
  PasteWave(&target, pasted);
  FUZZ_CHECK(pasted.GetSize() <= room);
  // Taken once: a second paste writes nothing.
  TMemoryStream again;
  PasteWave(&target, again);
  FUZZ_CHECK(again.GetSize() == 0);
  return 0;
}
