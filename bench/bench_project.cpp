// Saving and opening the longest project the length dialog allows (99 min 59 s) with eight
// wave tracks: ten timelines of 119,981 columns, about 14 MB of project file. bench/compare
// sets SV_BENCH_DIR and copies the file left there with cp for comparison.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "audio/VWScale.h"
#include "bench/QuietPorts.h"
#include "platform/core/IniFile.h"
#include "platform/ui/OpenDialog.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SaveDialog.h"
#include "studio/forms/MainTimeline.h"
#include "studio/core/ProjectCommands.h"
#include "studio/core/StudioController.h"
#include "library/cpot.h"
#include "library/potvert.h"
#include "studio/tracks/track.h"

namespace {

// The loops below run from 0 to this value inclusive, which is where the extra column comes from.
constexpr int kLongestColumns = 119980;  // SetLen's argument: 119,981 columns

// A strip that writes and reads its section as a wave track does.
class WaveSectionStrip : public Tbtrack {
public:
  using Tbtrack::Tbtrack;
  // Writes the section a wave track writes: a file name under a fixed folder named after the
  // section, the volume and pan slider positions, the caption, and then the timeline's columns
  // into the same section.
  void Store(TCustomIniFile& ini) override {
    std::string section = Trackname();
    ini.WriteString(section, "FNAME", "/projects/long_AUDIO/" + section + ".wav");
    ini.WriteInteger(section, "VOLUME", tvol->Position());
    ini.WriteInteger(section, "PAN", tpan->Position());
    ini.WriteString(section, "CAPTION", CaptionText());
    wsc->store(ini, section);
  }
  void Load(TCustomIniFile& ini, bool) override {
    std::string section = Trackname();
    // The file name is read and its value dropped; no file is opened from it.
    ini.ReadString(section, "FNAME", "");
    SetCaptionText(ini.ReadString(section, "CAPTION", ""));
    wsc->load(ini, section);
    // A missing key falls back to the control's current position, so the control keeps its value.
    SetVol(ini.ReadInteger(section, "VOLUME", tvol->Position()), true);
    // The stored pan is divided by 1.4 and rounded to the nearest: 70 becomes 50, and -35 becomes
    // -25.
    SetPan(static_cast<int>(std::nearbyint(ini.ReadInteger(section, "PAN", tpan->Position()) / 1.4)), true);
  }
};

// Writes and reads the same keys, but under the fixed section ORIGIN_TRACK rather than the strip's
// own name.
class OriginStrip : public WaveSectionStrip {
public:
  using WaveSectionStrip::WaveSectionStrip;
  std::string Trackname() override { return "ORIGIN_TRACK"; }
};

struct Maker : ITrackMaker {
  explicit Maker(TPanel& panel) : panel_(panel) {}
  // Video tracks become the origin strip; every other type becomes a wave-section strip with the
  // number asked for.
  ITrack* MakeTrack(TrackType type, int number) override {
    if (type == TrackType::Video) return Tbtrack::Create<OriginStrip>(&panel_, nullptr, clBlack, number);
    return Tbtrack::Create<WaveSectionStrip>(&panel_, nullptr, clBlack, number);
  }
  TPanel& panel_;
};

// Answers every port with nothing: a clock stuck at 0, ChosenInput giving -1, no inputs listed,
// and window calls that do nothing.
struct Quiet : QuietPorts, ISteadyClock, IProjectWindow {
  double Now() override { return 0; }
  void SetWindowCaption(const std::string&) override {}
  int ChosenInput() const override { return -1; }
  void ChooseInput(int) override {}
  std::vector<std::string> ListedInputs() const override { return {}; }
  void ShowVideoArea(bool) override {}
  void SetVideoName(const std::string&) override {}
  void FocusTimeline() override {}
};

std::string BenchFolder() {
  // SV_BENCH_DIR when it is set and not empty; otherwise one temporary folder, made on the first
  // call and reused after that.
  if (const char* dir = std::getenv("SV_BENCH_DIR"); dir && *dir) return dir;
  static const std::string own = [] {
    auto path = std::filesystem::temp_directory_path() / "sv-bench-project";
    std::filesystem::create_directories(path);
    return path.string();
  }();
  return own;
}

// The studio with the longest project in memory, every column's peaks and automation set.
struct LongProject {
  TPanel mixer{nullptr};
  TVWScale scale{nullptr};
  MainTimeline timeline{scale};
  Maker maker{mixer};
  Quiet quiet;
  TSaveDialog saveprj{nullptr};
  TOpenDialog Openprj{nullptr}, openv{nullptr};
  StudioController studio{{maker, timeline, quiet, quiet, quiet}, {}, "/nonexistent/bench.ini"};
  ProjectCommands project{{studio, scale, quiet, quiet, quiet},
                          {saveprj, Openprj, openv, [](const std::string&, int ms) { return ms; }}};
  std::string path = BenchFolder() + "/long.svj";

  LongProject() {
    scale.setres(20);
    studio.Start(quiet);
    project.setmmLen(kLongestProjectMs);
    scale.SetLen(kLongestColumns);
    // A mark every 1200 columns, a minute at 20 columns a second: 0, 1200, up to 118,800, so 100
    // marks.
    for (int i = 0; i <= kLongestColumns; i += 1200) scale.SetMark(i, "M");
    studio.ForEach([](ITrack& track) {
      TWaveScale& columns = *track.Scale();
      // Every column from 0 to 119,980 gets values from fixed patterns of its index, so each track
      // holds 119,981 filled columns.
      for (int i = 0; i <= kLongestColumns; ++i)
        columns.SetWav(i, i % 128, (i * 7) % 128, 100 - i % 50, i % 60 - 30);
    });
    // Any file left from an earlier run is removed, so the first save writes it anew.
    std::filesystem::remove(path);
    projectname = path;
  }
};

LongProject& Project() {
  // Built once on first use and shared by both benchmarks, so the long set-up is not timed.
  static LongProject project;
  return project;
}

void BM_ProjectSave(benchmark::State& state) {
  LongProject& p = Project();
  // The name is set again before saving because the open benchmark clears it.
  projectname = p.path;
  for (auto _ : state)
    if (!p.project.SaveProject()) state.SkipWithError("the project could not be saved");
  state.counters["file_MB"] = std::filesystem::file_size(p.path) / 1e6;
}
BENCHMARK(BM_ProjectSave)->Unit(benchmark::kMillisecond);

void BM_ProjectOpen(benchmark::State& state) {
  LongProject& p = Project();
  projectname = p.path;
  // Saving first makes the file exist even when only this benchmark runs.
  if (!p.project.SaveProject()) state.SkipWithError("the project could not be saved");
  for (auto _ : state) {
    projectname.clear();  // nothing to save before the open
    p.project.OpenProject(p.path, false);
  }
  state.counters["columns"] = p.scale.getLen();
}
BENCHMARK(BM_ProjectOpen)->Unit(benchmark::kMillisecond);

}  // namespace
