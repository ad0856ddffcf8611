// The project commands opening a project of any bytes in a started studio with strips and a main
// timeline, then saving it: either the project opens and saves, or a message says why and the
// open project stays.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/ui/WinControl.h"
#include "tests/studio/project/ProjectRig.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  WriteSeedsIfAsked({
      {"sound",
       "[VIDEOTRACK]\r\nFILE=\r\n[SETTINGS]\r\nVWCOUNT=3\r\nVWFLAGS=0D0A0D0A0D0A\r\nVWVALUES="
       "640000006400000064000000\r\n"
       "INPUTDEVICE=1\r\nMMLENGTH=2000\r\nMMTYPE=173\r\n[TRACK_1]\r\nFNAME=\r\nVOLUME=80\r\nPAN="
       "10\r\nCAPTION=Hlas\r\n"
       "VWCOUNT=2\r\nVWFLAGS=0D0A0D0A\r\nVWVALUES=6400000064000000\r\n"},
      {"long", "[SETTINGS]\r\nMMLENGTH=5999000\r\nVWCOUNT=999999999\r\n"},
      {"lying-columns",
       "[SETTINGS]\r\nVWCOUNT=2\r\nVWFLAGS=0D\r\nVWVALUES=64\r\n[ORIGIN_TRACK]\r\nORIGINAL=x\r\n"},
  });
  InitGui();
  // Nothing is shown and nothing read back from the windows: painting would take most of a run.
  TWinControl::PaintWhileHidden(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 16)) return 0;
  static ProjectRig* rig = [] {
    auto* made = new ProjectRig;  // one studio for every input, as a user's session
    // A column a second rather than twenty: a long project's columns are still read and written
    // through every path, in a twentieth of the bytes.
    made->scale.setres(1);
    return made;
  }();
  const std::string path = FileWith("commands.svj", data, size);
  const std::string before = projectname;
  rig->project.OpenProject(path, false);
  FUZZ_CHECK(projectname == path || projectname == before);
  rig->project.SaveProject();
  projectname.clear();
  return 0;
}
