#pragma once

// The one table of the five sorts, in the benchmark's order, shared by the tests, the
// Google Benchmark targets and the scaling study: each sort's label, its tuned int32_t
// entry, its plain (untuned) entry, and the counting instantiations of both templates.

#include <array>
#include <cstdint>

#include "algorithms/bubble_sort.h"
#include "algorithms/insert_sort.h"
#include "algorithms/quick_sort.h"
#include "algorithms/select_sort.h"
#include "algorithms/shell_sort.h"
#include "algorithms/sorts.h"
#include "baseline/plain_sorts.h"
#include "instrumentation/counted_key.h"

using CountedSortEntry = void (*)(CountedKey* a, std::int32_t n);

struct SortRow {
    // The label of the report line ("Bubble", ...).
    const char* label;
    SortEntry tuned;
    SortEntry plain;
    // The tuned and the plain template over CountedKey.
    CountedSortEntry counted;
    CountedSortEntry countedPlain;
};

inline constexpr auto SORT_TABLE = std::to_array<SortRow>({
    {"Bubble", bubbleSort, plain::bubbleSort, generic::bubbleSort<CountedKey>,
     plain::generic::bubbleSort<CountedKey>},
    {"Select", selectSort, plain::selectSort, generic::selectSort<CountedKey>,
     plain::generic::selectSort<CountedKey>},
    {"Insert", insertSort, plain::insertSort, generic::insertSort<CountedKey>,
     plain::generic::insertSort<CountedKey>},
    {"Shell", shellSort, plain::shellSort, generic::shellSort<CountedKey>,
     plain::generic::shellSort<CountedKey>},
    {"Quick", quickSort, plain::quickSort, generic::quickSort<CountedKey>,
     plain::generic::quickSort<CountedKey>},
});
