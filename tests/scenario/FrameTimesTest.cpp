// The per-screen frame-time table: percentiles by nearest rank, rows by the screen that ran the
// frame, and a screen switch's frames gathered into a row named by both screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameTimes.h"

using splash::FrameTimes;

namespace {

struct PercentileCase {
    std::vector<double> values;
    double p;
    double expected;
};

TEST(FrameTimes, PercentilesAreTheNearestRank) {
    const PercentileCase cases[] = {
        {{}, 0.5, 0},
        {{7}, 0.95, 7},
        {{4, 1, 3, 2}, 0.5, 2},
        {{4, 1, 3, 2}, 1.0, 4},
        {{4, 1, 3, 2}, 0.0, 1},
        // 20 frames: the 95th percentile is the 19th, so one hitch in 20 does not show in it.
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 9}, 0.95, 2},
    };
    for (const PercentileCase& c : cases)
        EXPECT_DOUBLE_EQ(FrameTimes::percentile(c.values, c.p), c.expected) << "p=" << c.p;
}

TEST(FrameTimes, SwitchFramesFormARowNamedByBothScreens) {
    FrameTimes times;
    times.frame("LoadingLayer", false, 0.001, 0.001);
    times.frame("LoadingLayer", true, 0.020, 0.019);  // asks for the page turn, builds the next screen
    times.frame("HomeLayer", true, 0.004, 0.004);     // the transition's frames
    times.frame("HomeLayer", false, 0.002, 0.002);
    times.frame("HomeLayer", true, 0.003, 0.003);
    times.finish("ChooseLayer");  // the run ended during the next switch
    const auto& rows = times.rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].screen, "LoadingLayer");
    EXPECT_EQ(rows[1].screen, "LoadingLayer > HomeLayer");
    EXPECT_EQ(rows[1].wall, (std::vector<double>{0.020, 0.004}));
    EXPECT_EQ(rows[2].screen, "HomeLayer");
    EXPECT_EQ(rows[3].screen, "HomeLayer > ChooseLayer");
    EXPECT_EQ(rows[3].cpu, (std::vector<double>{0.003}));
}

TEST(FrameTimes, TableHasAHeaderAndALinePerRowInMilliseconds) {
    FrameTimes times;
    times.add("HomeLayer", 0.002, 0.001);
    times.add("HomeLayer", 0.004, 0.003);
    times.add("A > HomeLayer", 0.0205, 0.0100);
    const std::string expected =
        "screen         frames   p50 ms   p95 ms   max ms  cpu p95\n"
        "HomeLayer           2     2.00     4.00     4.00     3.00\n"
        "A > HomeLayer       1    20.50    20.50    20.50    10.00\n";
    EXPECT_EQ(times.table(), expected);
}

}  // namespace
