// The compressed-block codec: a chain of blocks of any bytes reads block by block or stops
// cleanly, and any bytes packed into a block read back the same.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "library/compStrm.h"
#include "platform/core/MemoryStream.h"

namespace {

std::string Packed(const std::string& plain) {
  TMemoryStream source, block;
  source.WriteBuffer(plain.data(), static_cast<int32_t>(plain.size()));
  AddToCStream(&source, &block);
  return Bytes(block);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += static_cast<char>('a' + i % 7);
  WriteSeedsIfAsked(
      {{"one", Packed("hello, blocks")}, {"two", Packed(text) + Packed("second")}, {"empty", Packed("")}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  TMemoryStream chain;
  chain.WriteBuffer(data, static_cast<int32_t>(size));
  chain.SetPosition(0);
  TMemoryStream record;
  int blocks = 0;
  for (int64_t end; (end = ReadPacket(&chain, &record)) != 0; record.Clear()) {
    FUZZ_CHECK(end <= static_cast<int64_t>(size));
    FUZZ_CHECK(++blocks <= static_cast<int>(size));
  }
  TMemoryStream unpacked;
  unpacked.WriteBuffer(data, static_cast<int32_t>(size));
  unpacked.SetPosition(0);
  if (!UnpackStream(&unpacked)) FUZZ_CHECK(Bytes(unpacked) == input);  // a failure keeps the content

  const std::string block = Packed(input);
  TMemoryStream packed;
  packed.WriteBuffer(block.data(), static_cast<int32_t>(block.size()));
  packed.SetPosition(0);
  TMemoryStream plain;
  FUZZ_CHECK(ReadPacket(&packed, &plain) == static_cast<int64_t>(block.size()));
  FUZZ_CHECK(Bytes(plain) == input);
  return 0;
}
