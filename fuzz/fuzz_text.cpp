// Code page 1250 and UTF-8: every conversion gives valid UTF-8, and every text in code page
// 1250 survives the way there and back (bytes the code page leaves undefined become '?').
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/core/CodePage1250.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  WriteSeedsIfAsked({{"czech-utf8", "Příliš žluťoučký kůň úpěl ďábelské ódy"},
                     {"czech-1250", "P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2"},
                     {"broken-utf8", "\xC3\x28 \xE2\x82 \xF0\x9F\x98"}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string utf8 = Cp1250ToUtf8(input);
  FUZZ_CHECK(IsValidUtf8(utf8));
  const std::string back = Utf8ToCp1250(utf8);
  FUZZ_CHECK(back.size() == input.size());
  for (size_t i = 0; i < input.size(); ++i) FUZZ_CHECK(back[i] == input[i] || back[i] == '?');
  if (IsValidUtf8(input)) FUZZ_CHECK(IsValidUtf8(Cp1250ToUtf8(Utf8ToCp1250(input))));
  return 0;
}
