#include "platform/host_load.h"

#include <gtest/gtest.h>

namespace {

platform::LoadCounters counters(double busy, double total, double own) {
    return {true, busy, total, own};
}

// Others' share is the busy time that was not this process's, over all the time that passed.
TEST(HostLoad, OthersShareIsTheBusyTimeNotOurOwnOverAllTime) {
    struct Case {
        const char* what;
        platform::LoadCounters before, after;
        double share;
    };
    const Case cases[] = {
        {"others busy 3 s of 10", counters(100, 1000, 5), counters(104, 1010, 6), 0.3},
        {"only our own work", counters(100, 1000, 5), counters(108, 1010, 13), 0.0},
        {"our time counted past the kernel's ticks", counters(100, 1000, 5), counters(101, 1010, 7),
         0.0},
        {"every processor busy with others", counters(0, 0, 0), counters(10, 10, 0), 1.0},
        {"no time passed", counters(100, 1000, 5), counters(100, 1000, 5), -1.0},
        {"unknown before", platform::LoadCounters{}, counters(104, 1010, 6), -1.0},
        {"unknown after", counters(100, 1000, 5), platform::LoadCounters{}, -1.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(platform::othersShare(c.before, c.after), c.share, 1e-12) << c.what;
    }
}

// Linux has the counters (qemu's user mode reads the host's); every other system, and the
// portable build, says it has none rather than guess.
TEST(HostLoad, ReadsTheCountersWhereTheSystemHasThem) {
    const platform::LoadCounters before = platform::readLoadCounters();
#if defined(__linux__) && !defined(SORTBENCH_PORTABLE)
    ASSERT_TRUE(before.known);
    EXPECT_GT(before.totalSeconds, 0);
    EXPECT_LE(before.busySeconds, before.totalSeconds);
    EXPECT_GE(before.ownSeconds, 0);
    volatile double sink = 0;
    for (int i = 0; i < 20'000'000; ++i) {
        sink = sink + 1;
    }
    const platform::LoadCounters after = platform::readLoadCounters();
    EXPECT_GT(after.ownSeconds, before.ownSeconds);
    const double share = platform::othersShare(before, after);
    EXPECT_TRUE(share == -1 || (share >= 0 && share <= 1)) << share;
#else
    EXPECT_FALSE(before.known);
#endif
}

}  // namespace
