// Ini texts: any bytes parse; every section and key found reads its value; the text written back
// parses to the same text; a value written is read back as written.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/core/IniDocument.h"
#include "platform/core/StringList.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  WriteSeedsIfAsked({{"settings", "[SETTINGS]\r\nLASTPROJECT=/home/u/film.svj\r\nSPEED=1\r\n"},
                     {"odd", "; comment\n[a]\nk=v\n[A]\nK = w\n[b\nnoequals\n=empty key\n"},
                     {"czech", "[TRACK_1]\r\nCAPTION=Stopa \xC5\xBE\r\n"}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 18)) return 0;
  TIniDocument document;
  document.SetText(std::string(reinterpret_cast<const char*>(data), size));
  TStringList sections;
  document.ReadSections(sections);
  for (int i = 0; i < sections.Count(); ++i) {
    FUZZ_CHECK(document.SectionExists(sections[i]));
    TStringList keys;
    document.ReadSection(sections[i], keys);
    for (int k = 0; k < keys.Count(); ++k) {
      std::string value;
      FUZZ_CHECK(document.Find(sections[i], keys[k], value));
    }
  }
  const std::string text = document.Text();
  TIniDocument again;
  again.SetText(text);
  FUZZ_CHECK(again.Text() == text);
  again.Write("FUZZ", "KEY", "value=1");
  std::string value;
  FUZZ_CHECK(again.Find("FUZZ", "KEY", value) && value == "value=1");
  return 0;
}
