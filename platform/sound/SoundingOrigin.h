#pragma once
#include <array>
#include <cstddef>
#include <optional>

// When the first byte of a stream sounds (a playback stream) or was taken (a record stream), on
// the steady clock, as the server's timing reports tell it. The time is the same in every report
// while the stream runs, but a report can be milliseconds off: the server reads the stream's
// state and times the report apart, and a loaded server or sink thread lets time pass between.
// So the reports the server answered slowest are passed over, and of the last five the middle
// one is kept (the earlier of two, as a late timing is the likelier fault); a lasting change is
// followed from its third report on.
class SoundingOrigin {
public:
  // A report of `origin`, timed `reportedAt` by the server (the time that tells reports apart);
  // `spread`: how long the server may have taken between reading the stream and timing the
  // report, 0 when it does not tell. A report already noted is passed over.
  void Note(double reportedAt, double origin, double spread = 0);
  // nullopt before the first report.
  std::optional<double> Origin() const;
  // The different reports noted so far.
  size_t Reports() const { return count_; }

private:
  struct Report {
    double origin;
    double spread;
  };
  std::array<Report, 5> recent_{};
  size_t count_ = 0;
  std::optional<double> lastReport_;
};
