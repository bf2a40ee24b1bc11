#pragma once

// "Can this go quadratic?": a template entry driven by the adversary
// (instrumentation/adversary_key.h, docs/adversary.md) at n = ADVERSARY_FIRST_N to
// ADVERSARY_LAST_N, doubling, in a process of its own (the child), as the check runs. At
// each size the child drives the sort's instance over the adversary's keys, then sorts the
// input that the adversary's answers made on the counting element (a deterministic sort
// makes the same count there), and counts it on the check's random input of that size too.
// The parent takes the worst case found, the size at which the adversary drove the most
// comparisons per n log2 n, and writes its input where the check writes a failure's, so that
// `check --input=FILE` and `sortbench-scaling --input=FILE` replay it. It judges how the
// count grows under the adversary against random input (stats::growthOf), and names a sort
// that goes quadratic without refusing it: a slow sort is not a faulty one.
//
// Each size may take BOUND_FACTOR times what the project's insertion sort takes on its
// worst input of that size (descending keys), plus BOUND_SECONDS (own/check.h): past it the
// adversary stops at the sizes before, and says so.

#include <cstdint>
#include <string>
#include <vector>

#include "own/build.h"
#include "own/rounds.h"

namespace own {

struct Options;

inline constexpr std::int32_t ADVERSARY_FIRST_N = 1 << 8;
inline constexpr std::int32_t ADVERSARY_LAST_N = 1 << 14;

// The child: argv after "--child-adversary", the library. Writes, for each size, the line
// "size N COMPARISONS REPLAYED RANDOM", then "input" and the input's values, and at the end
// "done". Returns the process's exit status.
int childAdversary(const std::vector<std::string>& arguments);

// What the adversary found: the figures (own.json's "adversary") and the line that says
// them, or throws an Error where the sort crashed under the adversary.
struct AdversaryFinding {
    Json figures;
    std::string line;
};
AdversaryFinding driveSort(const Options& options, const SortRecipe& recipe,
                           const std::string& library);

// The one line for a sort with an entry over int32_t alone, which has no template for the
// adversary to drive.
std::string adversaryNeedsTemplate(const SortRecipe& recipe);

}  // namespace own
