// Times five in-place sorts on one fixed set of pseudo-random integers and prints one
// line per sort. Arguments are ignored. Exits non-zero only if the report could not be
// written.

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "benchmark/data_set.h"
#include "benchmark/timed_run.h"

namespace {

struct Run {
    const char* label;
    std::int32_t code;
};

constexpr auto RUNS = std::to_array<Run>({
    {"Bubble", BUBBLE_CODE},
    {"Select", SELECT_CODE},
    {"Insert", INSERT_CODE},
    {"Shell", SHELL_CODE},
    {"Quick", QUICK_CODE},
});

}  // namespace

int main() {
    std::array<std::int32_t, DATA_SIZE> data;
    fillDataSet(data.data(), DATA_SIZE);

    for (const Run& run : RUNS) {
        timeSort(run.label, run.code, data.data());
    }

    // Redirected output is buffered, so a failed write may only show here.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        const int error = errno;
        std::fprintf(stderr, "sortbench: cannot write to standard output: %s\n",
                     error != 0 ? std::strerror(error) : "write error");
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
