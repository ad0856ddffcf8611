#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/PluginLibrary.h"
#include "plugins/common/wavplgIntf.h"

// The folder the build puts the suite's plug-ins in.
std::string BuiltPlugin(const std::string& fileName);

// A host for one plug-in at a time: an edit buffer in memory, a stream over it that records
// every write's size, and a recorder of every Command. Its callbacks reach the one host that
// is alive.
class TestHost {
public:
  explicit TestHost(std::vector<uint8_t> buffer = {});
  ~TestHost();

  TPluginFuncs Funcs() const;
  // Loads the plug-in, InitPlugin, DoPlugin, unloads; DoPlugin's byte.
  bool Run(const std::string& path);

  std::vector<uint8_t> buffer;
  std::vector<int64_t> writes;
  struct Call {
    int32_t cmd;
    intptr_t p1, p2;
  };
  std::vector<Call> commands;
  int64_t position = 0;
  SvStream stream;
};

// Frames of 16-bit stereo as the edit buffer holds them.
std::vector<uint8_t> Frames(const std::vector<std::pair<int, int>>& samples);
std::vector<std::pair<int, int>> Samples(const std::vector<uint8_t>& bytes);
