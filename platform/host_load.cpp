#include "platform/host_load.h"

#include <algorithm>

#if !defined(SORTBENCH_PORTABLE) && defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#endif

namespace platform {

#if !defined(SORTBENCH_PORTABLE) && defined(__linux__)

namespace {
double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}
}  // namespace

LoadCounters readLoadCounters() {
    LoadCounters counters;
    std::FILE* stat = std::fopen("/proc/stat", "r");
    if (stat == nullptr) {
        return counters;
    }
    // The first line sums every processor: user nice system idle iowait irq softirq steal
    // (guest time is counted in user already), in clock ticks.
    unsigned long long user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0,
                       steal = 0;
    const int fields = std::fscanf(stat, "cpu %llu %llu %llu %llu %llu %llu %llu %llu", &user,
                                   &nice, &system, &idle, &iowait, &irq, &softirq, &steal);
    std::fclose(stat);
    const long ticks = sysconf(_SC_CLK_TCK);
    rusage self{};
    rusage children{};
    if (fields < 4 || ticks <= 0 || getrusage(RUSAGE_SELF, &self) != 0 ||
        getrusage(RUSAGE_CHILDREN, &children) != 0) {
        return counters;
    }
    const double tick = 1.0 / static_cast<double>(ticks);
    const unsigned long long busy = user + nice + system + irq + softirq + steal;
    counters.known = true;
    counters.busySeconds = static_cast<double>(busy) * tick;
    counters.totalSeconds = static_cast<double>(busy + idle + iowait) * tick;
    counters.ownSeconds = seconds(self.ru_utime) + seconds(self.ru_stime) +
                          seconds(children.ru_utime) + seconds(children.ru_stime);
    return counters;
}

#else

LoadCounters readLoadCounters() { return {}; }

#endif

double othersShare(const LoadCounters& before, const LoadCounters& after) {
    const double total = after.totalSeconds - before.totalSeconds;
    if (!before.known || !after.known || total <= 0) {
        return -1;
    }
    const double others =
        (after.busySeconds - before.busySeconds) - (after.ownSeconds - before.ownSeconds);
    return std::clamp(others / total, 0.0, 1.0);
}

}  // namespace platform
