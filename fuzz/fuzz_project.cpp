// Project files: any bytes are read as a project or refused with a message; what is read is
// written back whole and reads again as the same keys.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/core/Contents.h"
#include "platform/core/Exception.h"
#include "platform/core/StringList.h"
#include "studio/core/ProjectFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  WriteSeedsIfAsked({
      {"sound",
       "[VIDEOTRACK]\r\nFILE=\r\n[SETTINGS]\r\nVWCOUNT=3\r\nVWFLAGS=0D0A0D0A0D0A\r\nVWVALUES="
       "640000006400000064000000\r\n"
       "INPUTDEVICE=0\r\nMMLENGTH=2000\r\nMMTYPE=173\r\n[TRACK_1]\r\nFNAME=/tmp/"
       "x.wav\r\nVOLUME=100\r\nPAN=0\r\n"
       "CAPTION=Hlas\r\n"},
      {"old-1250", "[TRACK_2]\r\nCAPTION=Stopa \x9E\r\nFNAME=C:\\zvuk\\\xE8\xE1st.wav\r\n"},
      {"binary", std::string("\x7F"
                             "ELF\x02\x01\x01\0\0\0",
                             10)},
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 18)) return 0;
  const std::string path = FileWith("project.svj", data, size);
  try {
    TProjectFile project(path);
    TStringList sections;
    project.ReadSections(sections);
    const std::string length = project.ReadString("SETTINGS", "MMLENGTH", "");
    project.WriteString("SETTINGS", "MMTYPE", "173");
    project.UpdateFile();
    TProjectFile again(path);
    FUZZ_CHECK(again.ReadString("SETTINGS", "MMLENGTH", "") == length);
    FUZZ_CHECK(again.ReadString("SETTINGS", "MMTYPE", "") == "173");
  } catch (const EStreamError&) {
    // Refused, or the value could not be written: the file is as it was.
    std::string now;
    ReadFileContents(path, now);
    FUZZ_CHECK(now == std::string(reinterpret_cast<const char*>(data), size));
  }
  return 0;
}
