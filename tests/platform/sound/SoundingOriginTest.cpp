#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "platform/sound/SoundingOrigin.h"

namespace {

// Reports are (report time, origin); the origin kept after them.
TEST(SoundingOrigin, OneReportOffIsPassedOverAndALastingChangeIsFollowed) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> reports;
    std::optional<double> origin;
  };
  const Case cases[] = {
      {"no report yet", {}, std::nullopt},
      {"the first report", {{1.0, 10.0}}, 10.0},
      {"one report 4 ms late among good ones", {{1.0, 10.0}, {2.0, 10.0}, {3.0, 10.004}}, 10.0},
      {"a change that lasts, from its second report",
       {{1.0, 10.0}, {2.0, 10.0}, {3.0, 10.002}, {4.0, 10.002}},
       10.002},
      {"a report seen again counts once", {{1.0, 10.0}, {2.0, 10.004}, {2.0, 10.004}, {3.0, 10.0}}, 10.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundingOrigin origin;
    for (const auto& [at, value] : c.reports) origin.Note(at, value);
    EXPECT_EQ(origin.Origin(), c.origin);
  }
}

}  // namespace
