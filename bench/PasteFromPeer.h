#pragma once
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "audio/Wave.h"
#include "bench/GuiBench.h"
#include "audio/clip/svclipbrd.h"
#include "platform/core/FileStream.h"

// The selection's length in seconds: SV_BENCH_SELECTION_SECONDS, or the fallback.
inline int SelectionSeconds(int fallback) {
  const char* text = std::getenv("SV_BENCH_SELECTION_SECONDS");
  return text && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

// Where the pasted file goes: beside the input.
inline std::string Folder() {
  const char* input = std::getenv("SV_BENCH_INPUT");
  return input ? std::filesystem::path(input).parent_path().string()
               : std::filesystem::temp_directory_path().string();
}

// Times a paste, into a file in 44100 Hz 16-bit stereo, of what another program copied onto the X
// clipboard: this program started again with the arguments, which says "copied" once the
// clipboard holds the data and keeps it until its standard input closes. Counters: MB pasted
// and transfer_s, the time the clipboard's data took to arrive.
inline void PasteCopiedByAnotherProgram(benchmark::State& state, const QStringList& arguments,
                                        int64_t expected) {
  if (QGuiApplication::platformName() != "xcb")
    return state.SkipWithError("SV_BENCH_DISPLAY names no X server");
  TWaveFormat target;
  MakePCMWaveFormatEx(target, 44100, 16, 2);
  int64_t pasted = 0;
  double transfer = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QProcess peer;
    peer.start(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()), arguments);
    QElapsedTimer clock;
    clock.start();
    while (!peer.canReadLine() && clock.elapsed() < 60000) peer.waitForReadyRead(100);
    if (peer.readLine().trimmed() != "copied") return state.SkipWithError("the other program did not copy");
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    getdestsize(&target);
    transfer += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Into a file, as a paste into a track writes it.
    TTempFileStream out(Folder());
    PasteWave(&target, out);
    pasted = out.GetSize();
    state.PauseTiming();
    peer.closeWriteChannel();
    peer.waitForFinished(10000);
    state.ResumeTiming();
  }
  if (pasted < expected - 4) state.SkipWithError("the paste came short");
  state.counters["MB"] = static_cast<double>(pasted) / 1e6;
  state.counters["transfer_s"] = transfer / static_cast<double>(state.iterations());
}

// The other program's side, once it is set: says so with the word given and keeps running its
// event loop (holding the clipboard, say) until its standard input closes (two minutes at the
// most, or as many seconds as given).
inline int WaitUntilInputCloses(const char* said, int seconds = 120) {
  std::printf("%s\n", said);
  std::fflush(stdout);
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [] {
    char byte;
    if (read(STDIN_FILENO, &byte, 1) <= 0) QCoreApplication::quit();
  });
  QTimer::singleShot(seconds * 1000, [] { QCoreApplication::quit(); });
  return QCoreApplication::exec();
}

inline int KeepClipboardUntilInputCloses() { return WaitUntilInputCloses("copied"); }

// The benchmark's platform: offscreen, unless SV_BENCH_DISPLAY names an X server for the paste
// between programs.
inline void UseBenchDisplay() {
  if (const char* display = std::getenv("SV_BENCH_DISPLAY"); display && *display) {
    setenv("DISPLAY", display, 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  } else {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  }
}

// The main of a benchmark that pastes from a peer: started with peerFlag and a file, the program
// is the peer and runs peer(argc, argv, file); otherwise it runs its benchmarks.
inline int PeerBenchMain(int argc, char** argv, const char* peerFlag,
                         int (*peer)(int&, char**, const char*)) {
  UseBenchDisplay();
  if (argc == 3 && std::strcmp(argv[1], peerFlag) == 0) return peer(argc, argv, argv[2]);
  return RunGuiBenchmarks(argc, argv);
}
