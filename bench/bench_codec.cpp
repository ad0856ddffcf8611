// The compressed-block codec beside raw zlib on the same data: compress and expand 1, 16 and
// 64 MB blocks, and the peak memory of reading a 60 MB block from a file in a fresh process.
// bench/compare runs it beside Python's zlib; "bench_codec --write-data FILE MB" makes the data
// both use. Every run writes into fresh memory, as a reader of one block after another does.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "library/compStrm.h"
#include "platform/core/FileStream.h"
#include "platform/core/MemoryStream.h"
#include "bench/PeakMemory.h"

namespace {

constexpr int64_t kMB = 1 << 20;

// Sound-like data, as the installer's payload mostly is: 16-bit stereo tones with a little
// noise, so zlib finds some redundancy but no shortcut.
std::vector<uint8_t> MakeData(int64_t size) {
  std::vector<uint8_t> data(static_cast<size_t>(size));
  uint32_t noise = 12345;
  for (int64_t i = 0; i + 1 < size; i += 2) {
    noise = noise * 1103515245 + 12345;
    double t = static_cast<double>(i / 4) / 44100;
    int sample = static_cast<int>(6000 * std::sin(2 * M_PI * 440 * t) + 2000 * std::sin(2 * M_PI * 97 * t)) +
                 static_cast<int>((noise >> 16) % 8) - 4;
    data[i] = static_cast<uint8_t>(sample);
    data[i + 1] = static_cast<uint8_t>(sample >> 8);
  }
  return data;
}

// The data of SV_BENCH_INPUT (cut to size) or made here.
std::vector<uint8_t> Data(int64_t size) {
  if (const char* name = std::getenv("SV_BENCH_INPUT")) {
    TMemoryStream file;
    file.LoadFromFile(name);
    auto* p = static_cast<const uint8_t*>(file.Memory());
    return std::vector<uint8_t>(p, p + std::min<int64_t>(size, file.GetSize()));
  }
  return MakeData(size);
}

void Load(TMemoryStream& stream, const std::vector<uint8_t>& data) {
  stream.Clear();
  stream.WriteBuffer(data.data(), static_cast<int32_t>(data.size()));
  stream.SetPosition(0);
}

void BM_Compress(benchmark::State& state) {
  auto data = Data(state.range(0) * kMB);
  TMemoryStream source;
  Load(source, data);
  int32_t packed = 0;
  for (auto _ : state) {
    TMemoryStream dest;
    packed = AddToCStream(&source, &dest);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
  state.counters["ratio"] = static_cast<double>(data.size()) / packed;
}

void BM_RawCompress(benchmark::State& state) {
  auto data = Data(state.range(0) * kMB);
  uLongf packed = 0;
  for (auto _ : state) {
    packed = compressBound(data.size());
    std::unique_ptr<Bytef[]> out(new Bytef[packed]);
    compress2(out.get(), &packed, data.data(), data.size(), Z_DEFAULT_COMPRESSION);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
  state.counters["ratio"] = static_cast<double>(data.size()) / packed;
}

void BM_Expand(benchmark::State& state) {
  auto data = Data(state.range(0) * kMB);
  TMemoryStream plain, block;
  Load(plain, data);
  AddToCStream(&plain, &block);
  plain.Clear();
  for (auto _ : state) {
    TMemoryStream dest;
    block.SetPosition(0);
    benchmark::DoNotOptimize(ReadPacket(&block, &dest));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}

void BM_RawExpand(benchmark::State& state) {
  auto data = Data(state.range(0) * kMB);
  std::vector<Bytef> packed(compressBound(data.size()));
  uLongf packedSize = packed.size();
  compress2(packed.data(), &packedSize, data.data(), data.size(), Z_DEFAULT_COMPRESSION);
  for (auto _ : state) {
    uLongf size = data.size();
    std::unique_ptr<Bytef[]> out(new Bytef[size]);
    benchmark::DoNotOptimize(uncompress(out.get(), &size, packed.data(), packedSize));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}

// In the fresh process: reads the block of file and prints the peak memory before and after.
int PeakRead(const char* file) {
  long before = PeakKb();
  TFileStream source(file, fmOpenRead);
  TMemoryStream dest;
  if (ReadPacket(&source, &dest) == 0) return 1;
  std::printf("%ld %ld %lld\n", before, PeakKb(), static_cast<long long>(dest.GetSize()));
  return 0;
}

// The peak memory that reading one 60 MB block adds to a process, as a multiple of the block.
void BM_ReadPeak60MB(benchmark::State& state) {
  std::string file = "/tmp/sv-bench-codec-" + std::to_string(getpid()) + ".blk";
  {
    TMemoryStream plain;
    Load(plain, Data(60 * kMB));
    TFileStream out(file, fmCreate);
    AddToCStream(&plain, &out);
  }
  long before = 0, after = 0;
  long long plainSize = 0;
  for (auto _ : state) {
    std::string command = "/proc/" + std::to_string(getpid()) + "/exe --peak-read " + file;
    FILE* child = popen(command.c_str(), "r");
    if (!child || std::fscanf(child, "%ld %ld %lld", &before, &after, &plainSize) != 3) {
      state.SkipWithError("the reading process failed");
    }
    if (child) pclose(child);
  }
  std::remove(file.c_str());
  state.counters["peak_MB"] = static_cast<double>(after - before) / 1024;
  state.counters["peak_per_plain"] = static_cast<double>(after - before) * 1024 / std::max(plainSize, 1LL);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->MinTime(0.5);
}

BENCHMARK(BM_Compress)->Apply(Sizes);
BENCHMARK(BM_RawCompress)->Apply(Sizes);
BENCHMARK(BM_Expand)->Apply(Sizes);
BENCHMARK(BM_RawExpand)->Apply(Sizes);
BENCHMARK(BM_ReadPeak60MB)->Iterations(1)->Unit(benchmark::kMillisecond);

int WriteData(const char* file, const char* megabytes) {
  auto data = MakeData(std::atoll(megabytes) * kMB);
  FILE* out = std::fopen(file, "wb");
  if (!out) return 1;
  bool ok = std::fwrite(data.data(), 1, data.size(), out) == data.size();
  return std::fclose(out) == 0 && ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--peak-read") == 0) return PeakRead(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "--write-data") == 0) return WriteData(argv[2], argv[3]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
