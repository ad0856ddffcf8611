#pragma once
#include <array>
#include <cstddef>
#include <optional>

// When the first byte of a playback stream sounds, on the steady clock, as the server's timing
// reports tell it. The time is the same in every report while the stream plays; a report taken
// while the server was held up can be milliseconds off, so the median of the last three is kept
// and a lasting change is followed from its second report on.
class SoundingOrigin {
public:
  // A report of `origin`, timed `reportedAt` by the server; a report already noted is passed over.
  void Note(double reportedAt, double origin);
  // nullopt before the first report.
  std::optional<double> Origin() const;

private:
  std::array<double, 3> recent_{};
  size_t count_ = 0;
  std::optional<double> lastReport_;
};
