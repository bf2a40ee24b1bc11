#pragma once

// The check that a user's sort passes before it is timed: every input of a grid, each on
// an array against an inaccessible page after its last value and then before its first,
// in a process of its own (the child), with handlers that turn a touch of either page, a
// crash or a run past its bound into one line (platform/fault_guard.h). The child stops at
// the first failure; the parent names it and writes its input to a file.
//
// The grid, smallest inputs first, so that the first failure is the smallest input that
// shows it: every size of CHECK_SIZES up to the largest that the sort will be timed at,
// every drawn shape of the scaling study and "extremes" (keys drawn from the ends of int32_t, 0
// and ±1, so repeated and negative), seeds 1 to SMALL_SEEDS for sizes up to
// SMALL_CASE_N and seed 1 above. A seed is the generator's state that the input is drawn
// from (harness/inputs.h): random_15bit at n = 30000 with seed 1 is the data set itself.
//
// A result is right when it holds the input's values in ascending order, no more, no
// fewer. A template entry is also run on the counting element, whose keys are the same
// inputs and whose tags number their places; where it declares itself stable, equal keys
// must keep their tags in ascending order.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "own/entry.h"

namespace own {

inline constexpr std::int32_t CHECK_SIZES[] = {
    0,   1,   2,   3,   4,    5,    6,    7,    8,    9,    10,    11,   12,
    13,  15,  16,  17,  31,   32,   33,   63,   64,   65,   100,   127,  128,
    129, 255, 256, 257, 1000, 1023, 1024, 1025, 4096, 4097, 30000, 32768};
inline constexpr std::int32_t SMALL_CASE_N = 1025;
inline constexpr std::uint32_t SMALL_SEEDS = 3;

// A call may take BOUND_FACTOR times what the project's insertion sort takes on the same
// input, plus BOUND_SECONDS, before it counts as running for ever: far more than any of
// the classics takes (bubble sort, the slowest, takes under twenty times insertion sort's
// time on every shape).
inline constexpr double BOUND_FACTOR = 100.0;
inline constexpr double BOUND_SECONDS = 1.0;

struct Case {
    std::string shape;  // a shape's name (sorts/shapes.h), or "extremes", or "file"
    std::int32_t n = 0;
    std::uint32_t seed = 0;
    std::vector<std::int32_t> values;  // for "file": the input itself
};

// The grid, up to and including the sizes up to largest.
std::vector<Case> checkGrid(std::int32_t largest);

// The case's input.
std::vector<std::int32_t> inputOf(const Case& c);

// In the child, where the sort cannot be loaded: "error WHY" instead of any case.
// In the child: runs every case, writing "case K EDGE" before each call (K its place in
// the cases, EDGE "after", "before" or "counted"), after a file's case on the counting
// element "comparisons K COUNT", and at its end "passed COUNT", or at the first wrong
// result "wrong K" (out of order), "lost K" (not the input's values) or "unstable K" (a
// template entry that declares itself stable and is not). Returns the
// process's exit status: 0 when every case passed.
int runChecks(const SortbenchOwnEntry& entry, const std::vector<Case>& cases, std::FILE* out);

// In the parent: the child's output and how it ended, as one line naming the failure and
// its case, or empty where every case passed. failed is the case, where one failed.
struct Finding {
    std::string line;   // what the sort did, e.g. "writes a[5], one past the end"
    std::string error;  // why the child could not check it at all (it could not load it)
    const Case* failed = nullptr;
    std::int64_t comparisons = -1;  // a file's input on the counting element, where counted
};
Finding readChecks(const std::string& output, bool ended, const std::string& reason,
                   const std::vector<Case>& cases);

// A fatal signal as a line names it: "SIGSEGV", or "signal 31" for one without a name here.
std::string signalName(int signal);

// The case as the line names it: "random, n = 5, seed 1".
std::string caseName(const Case& c);

// Writes the case's input to a file in folder, as written by writeInput and read by
// readInput, replacing only a file of the same name (which holds the same input), and
// returns its path; or throws.
std::string writeInput(const Case& c, const std::string& folder, const std::string& sortName);
// The input of a file that writeInput wrote (or any file of whitespace-separated integers,
// with '#' starting a comment), or throws naming it.
Case readInput(const std::string& path);

}  // namespace own
