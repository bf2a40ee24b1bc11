#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "sorts/sort_table.h"

// One run of the benchmark: the label of its report line and the algorithm code it times.
struct BenchmarkRun {
    const char* label;
    std::int32_t code;
};

// The runs, in the order the program makes them: one per row of the table of sorts, with
// the row's label and its code (its index, which DISPATCH_TABLE maps back to the row).
inline constexpr auto RUN_TABLE = [] {
    std::array<BenchmarkRun, SORT_TABLE.size()> runs{};
    for (std::size_t row = 0; row < SORT_TABLE.size(); ++row) {
        runs[row] = {SORT_TABLE[row].label, static_cast<std::int32_t>(row)};
    }
    return runs;
}();
