/*
 * A table of report runs is fed through SoundingOrigin::Note, and the origin it keeps is compared
 * with the expected one; with no report, none is expected.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/sound/SoundingOrigin.h"

namespace {

// One report: `at` is the server's time, `origin` the origin it gave, and `spread` stays 0 unless
// a case gives a third value.
struct Report {
  double at;
  double origin;
  double spread = 0;
};

// The origin kept after a run of reports, each timed `at` by the server.
TEST(SoundingOrigin, ReportsOffOrAnsweredSlowlyArePassedOverAndALastingChangeIsFollowed) {
  struct Case {
    const char* name;
    std::vector<Report> reports;
    std::optional<double> origin;
  };
  const Case cases[] = {
      {"no report yet", {}, std::nullopt},
      {"the first report", {{1.0, 10.0}}, 10.0},
      {"of two, the earlier", {{1.0, 10.0}, {2.0, 10.003}}, 10.0},
      {"one report 4 ms late among good ones", {{1.0, 10.0}, {2.0, 10.0}, {3.0, 10.004}}, 10.0},
      {"one report 3 ms early among good ones", {{1.0, 10.0}, {2.0, 9.997}, {3.0, 10.0}}, 10.0},
      {"two late reports among five, under a lasting load",
       {{1.0, 10.0}, {2.0, 10.0}, {3.0, 10.003}, {4.0, 10.0}, {5.0, 10.005}},
       10.0},
      {"reports the server timed long after it read the stream",
       {{1.0, 10.0, 0.0005}, {2.0, 10.005, 0.0054}, {3.0, 10.002, 0.0023}, {4.0, 10.0001, 0.0005}},
       10.0},
      {"a change that lasts, not before its third report",
       {{1.0, 10.0}, {2.0, 10.0}, {3.0, 10.0}, {4.0, 10.002}, {5.0, 10.002}},
       10.0},
      {"a change that lasts, from its third report",
       {{1.0, 10.0}, {2.0, 10.0}, {3.0, 10.002}, {4.0, 10.002}, {5.0, 10.002}},
       10.002},
      {"a report seen again counts once", {{1.0, 10.0}, {2.0, 10.004}, {2.0, 10.004}, {3.0, 10.0}}, 10.0},
  };
  // Each case gets a new SoundingOrigin, so no report carries over into the next case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundingOrigin origin;
    for (const Report& report : c.reports) origin.Note(report.at, report.origin, report.spread);
    // Both sides are optionals: nullopt matches only an origin never set, so "no report yet"
    // checks emptiness, not a zero value.
    EXPECT_EQ(origin.Origin(), c.origin);
  }
}

}  // namespace
