// The installer: packing a folder of files into an installer, and installing it, on the folder
// named by SV_BENCH_PAYLOAD (bench/compare makes a 300 MB mix and stages the suite's files);
// and the peak memory of an installation in a fresh process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "library/KrFiles.h"
#include "setup/installer/InstallEngine.h"
#include "setup/installer/SysDirs.h"
#include "setup/payload/Payload.h"
#include "setup/payload/PayloadWriter.h"

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string Work() { return Env("SV_BENCH_DIR").empty() ? "/tmp" : Env("SV_BENCH_DIR"); }

// Every file under the folder, named relative to it.
TPayloadContents ContentsOf(const std::string& folder) {
  TPayloadContents contents;
  contents.messages = {"sprog=bench", "skey=\\software\\bench"};
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      contents.files.push_back({fs::relative(entry.path(), folder).string(), entry.path().string()});
  return contents;
}

std::string Stub() {
  std::string stub = Work() + "/bench-stub";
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
  if (payload.LoadPayload(installer) != TPayload::TLoadResult::loaded) return 1;
  TSystemDirs dirs;
  TInstallProgress quiet;
  TInstallEngine engine(payload, dirs, quiet);
  std::string error = engine.Install(dest, dest, false, false);
  SetHomeDir("");
  return error.empty() && engine.Failures() == 0 ? 0 : 1;
}

void BM_Pack(benchmark::State& state) {
  std::string payload = Env("SV_BENCH_PAYLOAD");
  if (payload.empty()) {
    state.SkipWithError("SV_BENCH_PAYLOAD names no folder");
    return;
  }
  TPayloadContents contents = ContentsOf(payload);
  for (auto _ : state) WriteInstaller(Stub(), contents, Installer());
}

void BM_Install(benchmark::State& state) {
  std::string dest = Work() + "/bench-installed";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(dest);
    state.ResumeTiming();
    if (Install(Installer(), dest) != 0) state.SkipWithError("the installation failed");
  }
  fs::remove_all(dest);
}

long PeakKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// In the fresh process: installs and prints the peak memory before and after.
int PeakInstall(const char* installer, const char* dest) {
  long before = PeakKb();
  int result = Install(installer, dest);
  std::printf("%ld %ld\n", before, PeakKb());
  return result;
}

void BM_InstallPeak(benchmark::State& state) {
  std::string dest = Work() + "/bench-installed";
  long before = 0, after = 0;
  for (auto _ : state) {
    fs::remove_all(dest);
    std::string command =
        "/proc/" + std::to_string(getpid()) + "/exe --peak-install " + Installer() + " " + dest;
    FILE* child = popen(command.c_str(), "r");
    if (!child || std::fscanf(child, "%ld %ld", &before, &after) != 2)
      state.SkipWithError("the installation failed");
    if (child) pclose(child);
  }
  fs::remove_all(dest);
  state.counters["peak_MB"] = static_cast<double>(after) / 1024;
  state.counters["added_MB"] = static_cast<double>(after - before) / 1024;
}

BENCHMARK(BM_Pack)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Install)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstallPeak)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--peak-install") == 0) return PeakInstall(argv[2], argv[3]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
