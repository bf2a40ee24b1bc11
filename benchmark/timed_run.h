#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>

#include "algorithms/sorts.h"
#include "sorts/sort_table.h"

// The dispatch table: the sort that each algorithm code selects, indexed by the code. The
// code of a sort is its row in the table of sorts, so codes 0 to 4 run in the benchmark's
// order; any other code, negative ones included, selects no sort.
inline constexpr auto DISPATCH_TABLE = [] {
    std::array<SortEntry, SORT_TABLE.size()> sorts{};
    for (std::size_t code = 0; code < SORT_TABLE.size(); ++code) {
        sorts[code] = SORT_TABLE[code].tuned;
    }
    return sorts;
}();

// Milliseconds of elapsed real time since the process started, from a monotonic clock.
std::int32_t clockTicks();

using TickSource = std::int32_t (*)();

// What a timed run takes from its surroundings. The defaults are the program's own; a test
// can put a tick source or sorts of its own in their place to watch a run.
struct TimedRunSetup {
    std::FILE* out = stdout;
    TickSource ticks = clockTicks;
    std::span<const SortEntry> sorts = DISPATCH_TABLE;  // indexed by algorithm code
};

// Reads the tick source, sorts work[0..n - 1] with the sort that code selects (none for a
// code outside the table), reads the tick source again and returns the difference. The
// sort cannot be dropped or moved out of the interval by the optimiser: work escapes into
// an optimisation barrier on both sides of it.
std::int32_t runTimedSort(std::int32_t code, std::int32_t* work, std::int32_t n,
                          const TimedRunSetup& setup = {});

// Writes "<label> sort took <seconds> seconds\n", the seconds being elapsedTicks / 1000.0
// to one decimal place. A failed write shows in ferror(out).
void printReport(std::FILE* out, const char* label, std::int32_t elapsedTicks);

// Times one sort of a private copy of data[0..DATA_SIZE - 1] and writes its report line.
// data is only read.
void timeSort(const char* label, std::int32_t code, const std::int32_t* data,
              const TimedRunSetup& setup = {});
