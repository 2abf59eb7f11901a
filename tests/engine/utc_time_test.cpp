// Wall-clock times written as ISO 8601 UTC text.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

#include "engine/core/utc_time.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::system_clock;

struct TimeCase {
  const char* name;
  // Signed, so that a time before 1970 can be given; the -1 row expects the epoch itself, not
  // 1969-12-31T23:59:59.999Z.
  long long ms_since_1970;
  const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TimeCase; failures then show the case's name instead of raw bytes.
void PrintTo(const TimeCase& c, std::ostream* os) {
  *os << c.name;
}

class UtcTimeTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(UtcTimeTest, IsWrittenInIso8601Utc) {
  EXPECT_EQ(engine::FormatUtcTime(system_clock::time_point(milliseconds(GetParam().ms_since_1970))),
            GetParam().text);
}

// The 42 ms of the second row need a leading zero, and 2000 is a leap year although it divides by
// 100.
INSTANTIATE_TEST_SUITE_P(
    Times, UtcTimeTest,
    ::testing::Values(TimeCase{"Epoch", 0, "1970-01-01T00:00:00.000Z"},
                      TimeCase{"Milliseconds", 1798135509042, "2026-12-24T18:05:09.042Z"},
                      TimeCase{"LeapDay", 951827696999, "2000-02-29T12:34:56.999Z"},
                      TimeCase{"LastMillisecondOfAYear", 1735689599999, "2024-12-31T23:59:59.999Z"},
                      TimeCase{"BeforeEpochIsHeldAtEpoch", -1, "1970-01-01T00:00:00.000Z"}),
    [](const ::testing::TestParamInfo<TimeCase>& info) { return std::string(info.param.name); });

}  // namespace
