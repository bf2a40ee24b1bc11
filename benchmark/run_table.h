#pragma once

#include <array>
#include <cstdint>

#include "benchmark/timed_run.h"

// One run of the benchmark: the label of its report line and the algorithm code it times.
struct BenchmarkRun {
    const char* label;
    std::int32_t code;
};

// The runs, in the order the program makes them.
inline constexpr auto RUN_TABLE = std::to_array<BenchmarkRun>({
    {"Bubble", BUBBLE_CODE},
    {"Select", SELECT_CODE},
    {"Insert", INSERT_CODE},
    {"Shell", SHELL_CODE},
    {"Quick", QUICK_CODE},
});
