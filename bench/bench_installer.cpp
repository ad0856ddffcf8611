// The installer: packing a folder of files into an installer, and installing it, on the folder
// named by SV_BENCH_PAYLOAD (bench/compare makes a 300 MB mix, one large file and stages the
// suite's files); and the peak memory of packing and of installing, each in a fresh process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "library/KrFiles.h"
#include "setup/installer/InstallEngine.h"
#include "setup/installer/SysDirs.h"
#include "setup/payload/Payload.h"
#include "setup/payload/PayloadWriter.h"

namespace fs = std::filesystem;

namespace {

// Times packing the folder named by SV_BENCH_PAYLOAD into an installer and installing that
// installer into a scratch folder, then measures the peak memory of each step in a child process.
// Work() picks the scratch folder, and Stub() and Installer() name files inside it. BM_Install
// reads the installer that BM_Pack writes, so it relies on BM_Pack running first, as it does in
// registration order. Peak relaunches this same executable with --peak-pack or --peak-install.
// main handles those flags before Google Benchmark starts, and PeakOf prints the numbers that Peak
// reads back.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// An unset or empty SV_BENCH_DIR both fall back to /tmp.
std::string Work() { return Env("SV_BENCH_DIR").empty() ? "/tmp" : Env("SV_BENCH_DIR"); }

// Every file under the folder, named relative to it.
TPayloadContents ContentsOf(const std::string& folder) {
  TPayloadContents contents;
  // Every payload carries these same two key=value messages, whatever the folder holds.
  contents.messages = {"sprog=bench", "skey=\\software\\bench"};
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      contents.files.push_back({fs::relative(entry.path(), folder).string(), entry.path().string()});
  return contents;
}

std::string Stub() {
  std::string stub = Work() + "/bench-stub";
  // The stub is written only once and then reused by every later run and process.
  if (!fs::exists(stub)) {
    FILE* out = std::fopen(stub.c_str(), "wb");
    std::fputs("stub", out);
    std::fclose(out);
  }
  return stub;
}

std::string Installer() { return Work() + "/bench-setup"; }

int Install(const std::string& installer, const std::string& dest) {
  TPayload payload;
  // Any result other than loaded fails, for example when no installer has been packed yet.
  if (payload.LoadPayload(installer) != TPayload::TLoadResult::loaded) return 1;
  TSystemDirs dirs;
  TInstallProgress quiet;
  TInstallEngine engine(payload, dirs, quiet);
  std::string error = engine.Install(dest, dest, false, false);
  SetHomeDir("");
  // Success needs both an empty error text and no counted failures.
  return error.empty() && engine.Failures() == 0 ? 0 : 1;
}

void BM_Pack(benchmark::State& state) {
  std::string payload = Env("SV_BENCH_PAYLOAD");
  if (payload.empty()) {
    state.SkipWithError("SV_BENCH_PAYLOAD names no folder");
    return;
  }
  TPayloadContents contents = ContentsOf(payload);
  // The folder is scanned once, outside timing; the stub's existence check is timed with each
  // pack.
  for (auto _ : state) WriteInstaller(Stub(), contents, Installer());
}

void BM_Install(benchmark::State& state) {
  std::string dest = Work() + "/bench-installed";
  for (auto _ : state) {
    // Clearing the earlier install is untimed, so each timed install starts with no destination
    // folder.
    state.PauseTiming();
    fs::remove_all(dest);
    state.ResumeTiming();
    if (Install(Installer(), dest) != 0) state.SkipWithError("the installation failed");
  }
  fs::remove_all(dest);
}

// ru_maxrss is the process's highest resident size so far, in kilobytes on Linux, so it never goes
// down.
long PeakKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

int Pack(const std::string& folder) {
  try {
    WriteInstaller(Stub(), ContentsOf(folder), Installer());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

// In the fresh process: packs or installs and prints the peak memory before and after.
int PeakOf(const std::function<int()>& work) {
  long before = PeakKb();
  int result = work();
  // The two numbers go to standard output as "before after", the format Peak parses.
  std::printf("%ld %ld\n", before, PeakKb());
  return result;
}

// The peak memory of the work that "--peak-<what> <argument>" does in a fresh process.
void Peak(benchmark::State& state, const std::string& what, const std::string& argument) {
  std::string dest = Work() + "/bench-installed";
  long before = 0, after = 0;
  for (auto _ : state) {
    fs::remove_all(dest);
    // The child is this very executable, reached through the /proc link of the current process.
    std::string command = "/proc/" + std::to_string(getpid()) + "/exe --peak-" + what + " '" + argument + "'";
    FILE* child = popen(command.c_str(), "r");
    // A missing pipe or fewer than two parsed numbers marks the run as failed.
    if (!child || std::fscanf(child, "%ld %ld", &before, &after) != 2)
      state.SkipWithError(("the " + what + " failed").c_str());
    if (child) pclose(child);
  }
  fs::remove_all(dest);
  state.counters["peak_MB"] = static_cast<double>(after) / 1024;
  // With before 10240 and after 51200, peak_MB is 50 and added_MB is 40.
  state.counters["added_MB"] = static_cast<double>(after - before) / 1024;
}

void BM_PackPeak(benchmark::State& state) { Peak(state, "pack", Env("SV_BENCH_PAYLOAD")); }

void BM_InstallPeak(benchmark::State& state) { Peak(state, "install", Installer()); }

BENCHMARK(BM_Pack)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Install)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackPeak)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstallPeak)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The child modes need exactly one argument and return before benchmark::Initialize, so a child
  // never runs benchmarks.
  if (argc == 3 && std::strcmp(argv[1], "--peak-pack") == 0) return PeakOf([&] { return Pack(argv[2]); });
  if (argc == 3 && std::strcmp(argv[1], "--peak-install") == 0)
    return PeakOf([&] { return Install(argv[2], Work() + "/bench-installed"); });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
