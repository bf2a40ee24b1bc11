#pragma once

// The one table of the sorts, in the benchmark's order. Everything that lists the sorts
// takes them from here: the program's run and dispatch tables (benchmark/run_table.h,
// benchmark/timed_run.h), the tests, sortbench-bench, the compiler matrix, the studies
// and, through the vocabulary those tools write into their results, the scripts.
//
// Adding a sort, the whole list (each step missed fails the build or a test):
//   1. algorithms/<stem>_sort.h and .cpp: its template in namespace generic and its
//      int32_t entry, declared in algorithms/sorts.h;
//   2. baseline/<stem>_sort.h and .cpp: its plain loop, declared in the header for both
//      copies (namespaces plain and plain_release);
//   3. <stem> in SORTBENCH_SORTS (CMakeLists.txt), where <stem> is the label in lower case
//      (stemOf; test SortTable.NamesTheSortsThatTheBuildCompiles);
//   4. one row in SORT_TABLE below, with its series in the scaling study;
//   5. its branch in genericSort (a row without one does not compile).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "algorithms/bubble_sort.h"
#include "algorithms/insert_sort.h"
#include "algorithms/quick_sort.h"
#include "algorithms/select_sort.h"
#include "algorithms/shell_sort.h"
#include "algorithms/sorts.h"
#include "baseline/bubble_sort.h"
#include "baseline/insert_sort.h"
#include "baseline/quick_sort.h"
#include "baseline/select_sort.h"
#include "baseline/shell_sort.h"
#include "instrumentation/adversary_key.h"
#include "instrumentation/counted_key.h"
#include "sorts/shapes.h"

using CountedSortEntry = void (*)(CountedKey* a, std::int32_t n);
using AdversarySortEntry = void (*)(AdversaryKey* a, std::int32_t n);

// Orders of growth, as the scaling report names them. The report fits an exponent to each
// series and holds it against its order: scaling/fit.cpp knows every label here,
// and refuses a series whose label it does not know.
inline constexpr const char* ORDER_N = "n";
inline constexpr const char* ORDER_N_SQUARED = "n²";
inline constexpr const char* ORDER_N_LOG_N = "n log n";
// Insertion sort on ascending keys after floor(sqrt(n)) random exchanges: each exchange
// of places d apart makes 2d - 1 inversions, d is n / 3 on average, and every inversion
// costs one shift (see docs/scaling.md).
inline constexpr const char* ORDER_N_1_5 = "n^1.5";
// Shell sort with gaps that shrink by a factor of about 3, on keys in random order, has no
// exact order. Its time lies between its insertions, about n for each of its log3(n) gaps,
// each ending in a mispredicted branch that costs more than a comparison (n log n), and
// its comparisons, whose count the study records and which grows as n (log n)² over the
// sizes studied (see docs/scaling.md).
inline constexpr const char* ORDER_SHELL = "n log n to n (log n)²";
// No textbook order: the series is held to the growth of the comparisons that the study
// counts on the same sizes.
inline constexpr const char* ORDER_COUNTED = "its comparisons";

// How the scaling study times one sort on one shape of input.
struct ScalingSeries {
    // The largest size timed: 2^15 where one sort grows faster than n^1.5, where it takes
    // at most about a fifth of a second on a 2-core AMD EPYC (Zen 5), so that the study of
    // every series fits its budget; 2^18 for n^1.5; 2^20 for the rest.
    std::int32_t largestN;
    const char* order;
};

inline constexpr std::int32_t N_2_15 = 1 << 15;
inline constexpr std::int32_t N_2_18 = 1 << 18;
inline constexpr std::int32_t N_2_20 = 1 << 20;

// The series of a sort that makes n(n - 1)/2 comparisons on every input.
inline constexpr std::array<ScalingSeries, SHAPE_COUNT> QUADRATIC_ON_EVERY_SHAPE = [] {
    std::array<ScalingSeries, SHAPE_COUNT> series{};
    series.fill({N_2_15, ORDER_N_SQUARED});
    return series;
}();

struct SortRow {
    // The label of the report line ("Bubble", ...); the studies and the files name the
    // sort by its stem, the label in lower case (stemOf).
    const char* label;
    SortEntry tuned;
    // The plain loop at -O2 and at the build type's own flags (baseline/CMakeLists.txt).
    SortEntry plain;
    SortEntry plainRelease;
    // The tuned and the plain template over CountedKey.
    CountedSortEntry counted;
    CountedSortEntry countedPlain;
    // The tuned template over the adversary's keys, which make the sort's own worst input
    // (instrumentation/adversary_key.h).
    AdversarySortEntry adversary;
    // The scaling study's series, one per shape, in ALL_SHAPES order: random,
    // random_15bit, ascending, descending, few_distinct, all_equal, pipe_organ,
    // push_front, push_middle, ascending_saw, descending_saw, random_tail, nearly_sorted,
    // random_full. random_15bit stops at 2^15 whatever its row says (shapeLargestN).
    std::array<ScalingSeries, SHAPE_COUNT> scaling;
    // Its series on the input that the adversary makes of it (ADVERSARY_SHAPE), which no
    // generator draws.
    ScalingSeries adversarySeries;
};

inline constexpr auto SORT_TABLE = std::to_array<SortRow>({
    // n(n - 1)/2 comparisons on every input.
    {"Bubble",
     bubbleSort,
     plain::bubbleSort,
     plain_release::bubbleSort,
     generic::bubbleSort<CountedKey>,
     plain::generic::bubbleSort<CountedKey>,
     generic::bubbleSort<AdversaryKey>,
     QUADRATIC_ON_EVERY_SHAPE,
     {N_2_15, ORDER_N_SQUARED}},
    // n(n - 1)/2 comparisons on every input. On descending input a new minimum turns up at
    // half the elements of a pass, and each costs a mispredicted branch: three times the
    // time of random input.
    {"Select",
     selectSort,
     plain::selectSort,
     plain_release::selectSort,
     generic::selectSort<CountedKey>,
     plain::generic::selectSort<CountedKey>,
     generic::selectSort<AdversaryKey>,
     QUADRATIC_ON_EVERY_SHAPE,
     {N_2_15, ORDER_N_SQUARED}},
    // n - 1 comparisons plus one per inversion: linear where a bounded number of keys is
    // out of place (ascending, all-equal, push_front, push_middle), n^1.5 after sqrt(n)
    // random exchanges (nearly_sorted), quadratic where a share of the keys is. The
    // adversary makes it n - 1 comparisons, its best case: its rule aims at a pivot, and
    // the key that insertion sort compares first is fixed below the one it inserts.
    {"Insert",
     insertSort,
     plain::insertSort,
     plain_release::insertSort,
     generic::insertSort<CountedKey>,
     plain::generic::insertSort<CountedKey>,
     generic::insertSort<AdversaryKey>,
     {{{N_2_15, ORDER_N_SQUARED},
       {N_2_15, ORDER_N_SQUARED},
       {N_2_20, ORDER_N},
       {N_2_15, ORDER_N_SQUARED},
       {N_2_15, ORDER_N_SQUARED},
       {N_2_20, ORDER_N},
       {N_2_15, ORDER_N_SQUARED},
       {N_2_20, ORDER_N},
       {N_2_20, ORDER_N},
       {N_2_15, ORDER_N_SQUARED},
       {N_2_15, ORDER_N_SQUARED},
       {N_2_15, ORDER_N_SQUARED},
       {N_2_18, ORDER_N_1_5},
       {N_2_15, ORDER_N_SQUARED}}},
     {N_2_20, ORDER_N}},
    // On ordered and all-equal input every chain pass costs about n comparisons and there
    // are about log3(n) gaps; on descending input, and with 16 distinct keys, the counted
    // comparisons per n log2(n) stay near 1 from 2^12 to 2^20. random_full is random input
    // with wider keys; the other new shapes have no textbook order, nor has the input the
    // adversary makes.
    {"Shell",
     shellSort,
     plain::shellSort,
     plain_release::shellSort,
     generic::shellSort<CountedKey>,
     plain::generic::shellSort<CountedKey>,
     generic::shellSort<AdversaryKey>,
     {{{N_2_20, ORDER_SHELL},
       {N_2_20, ORDER_SHELL},
       {N_2_20, ORDER_N_LOG_N},
       {N_2_20, ORDER_N_LOG_N},
       {N_2_20, ORDER_N_LOG_N},
       {N_2_20, ORDER_N_LOG_N},
       {N_2_20, ORDER_COUNTED},
       {N_2_20, ORDER_COUNTED},
       {N_2_20, ORDER_COUNTED},
       {N_2_20, ORDER_COUNTED},
       {N_2_20, ORDER_COUNTED},
       {N_2_20, ORDER_COUNTED},
       {N_2_20, ORDER_COUNTED},
       {N_2_20, ORDER_SHELL}}},
     {N_2_20, ORDER_COUNTED}},
    // A first-element pivot splits ordered input one or two keys at a time, and so input
    // with one key pushed to the end; on the other patterns the keys that each partition
    // exchanges change the next pivots, and no textbook order is known (docs/scaling.md).
    // The adversary fixes each first key as its range's least: ascending input, n².
    {"Quick",
     quickSort,
     plain::quickSort,
     plain_release::quickSort,
     generic::quickSort<CountedKey>,
     plain::generic::quickSort<CountedKey>,
     generic::quickSort<AdversaryKey>,
     {{{N_2_20, ORDER_N_LOG_N},
       {N_2_20, ORDER_N_LOG_N},
       {N_2_15, ORDER_N_SQUARED},
       {N_2_15, ORDER_N_SQUARED},
       {N_2_20, ORDER_N_LOG_N},
       {N_2_20, ORDER_N_LOG_N},
       {N_2_20, ORDER_COUNTED},
       {N_2_15, ORDER_N_SQUARED},
       {N_2_15, ORDER_N_SQUARED},
       {N_2_20, ORDER_COUNTED},
       {N_2_20, ORDER_COUNTED},
       {N_2_20, ORDER_COUNTED},
       {N_2_15, ORDER_COUNTED},
       {N_2_20, ORDER_N_LOG_N}}},
     {N_2_15, ORDER_N_SQUARED}},
});

// The row's stem: its label in lower case ("bubble", ...), as the studies name the sort and
// as its files and SORTBENCH_SORTS do.
inline std::string stemOf(const SortRow& row) {
    std::string stem(row.label);
    for (char& c : stem) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return stem;
}

// The forms in which the bench and the compiler matrix time each sort, under the names
// their results use: as tuned in algorithms/, and the plain loop at -O2 and at the build
// type's own flags.
struct SortForm {
    const char* name;
    SortEntry SortRow::*entry;
};

inline constexpr std::array<SortForm, 3> SORT_FORMS = {{{"tuned", &SortRow::tuned},
                                                        {"plain_O2", &SortRow::plain},
                                                        {"plain_release", &SortRow::plainRelease}}};
inline constexpr std::size_t TUNED_FORM = 0;

// Row Row of the table as its generic template (algorithms/), for an element of any type
// that the templates take: what the types study times on every element type.
template <std::size_t Row, typename T>
void genericSort(T* a, std::int32_t n) {
    static_assert(Row < SORT_TABLE.size(), "a row of the table");
    if constexpr (Row == 0) {
        generic::bubbleSort(a, n);
    } else if constexpr (Row == 1) {
        generic::selectSort(a, n);
    } else if constexpr (Row == 2) {
        generic::insertSort(a, n);
    } else if constexpr (Row == 3) {
        generic::shellSort(a, n);
    } else if constexpr (Row == 4) {
        generic::quickSort(a, n);
    } else {
        static_assert(Row != Row, "genericSort has no branch for this row of the table");
    }
}

static_assert(std::string_view(SORT_TABLE[0].label) == "Bubble" &&
                  std::string_view(SORT_TABLE[1].label) == "Select" &&
                  std::string_view(SORT_TABLE[2].label) == "Insert" &&
                  std::string_view(SORT_TABLE[3].label) == "Shell" &&
                  std::string_view(SORT_TABLE[4].label) == "Quick",
              "genericSort names the rows in the table's order");
static_assert(SORT_TABLE.size() == 5, "genericSort has a branch for every row of the table");

// Calls body.template operator()<Row>() for every row of the table, in its order: how code
// that needs a row as a constant (genericSort) visits them all.
template <typename Body>
void forEveryRow(Body&& body) {
    [&]<std::size_t... Rows>(std::index_sequence<Rows...>) {
        (body.template operator()<Rows>(), ...);
    }
    (std::make_index_sequence<SORT_TABLE.size()>{});
}
