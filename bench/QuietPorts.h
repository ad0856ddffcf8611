/*
 * Lets the studio run in a benchmark with no window: each track list, recorder panel, mixer input
 * and video call is accepted and does nothing, and every query answers empty, false or a neutral
 * value.
 */
#pragma once
#include <string>
#include <vector>

#include "studio/core/StudioPorts.h"

// The main window's ports for benchmarks that run the studio without a window: they take
// everything and show nothing.
struct QuietPorts : ITrackListView, IRecorderPanel, IMixerInputs, IVideo {
  void ClearRows() override {}
  void AddRow(const std::string&) override {}
  bool RowChecked(int) const override { return false; }
  void SetRowChecked(int, bool) override {}
  // -1 means no row is current.
  int CurrentRow() const override { return -1; }
  void SetCurrentRow(int) override {}
  void RepaintRows() override {}
  void SetText(RecorderText, const std::string&) override {}
  bool RecLabelVisible() const override { return false; }
  void SetRecLabelVisible(bool) override {}
  void SetInputs(const std::vector<std::string>&) override {}
  std::vector<std::string> InputNames() override { return {}; }
  // Every input reports the same volume, 65536 on each side.
  std::pair<uint32_t, uint32_t> GetVolume(int) override { return {65536, 65536}; }
  void SetVolume(int, uint32_t, uint32_t) override {}
  void Select(int) override {}
  void open(const std::string&) override {}
  // No video is ever open, so its length and position are 0.
  int64_t getlen() override { return 0; }
  int64_t fpos() override { return 0; }
  void Play() override {}
  void pause() override {}
  void stop() override {}
  void setPos(int) override {}
  // Answers the rate it was asked for, as if it had been taken.
  double setRate(double rate) override { return rate; }
  void setVolume(int) override {}
  void setPan(int) override {}
  bool issound() override { return false; }
};
