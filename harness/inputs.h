#pragma once

// Inputs for the scaling study: fourteen shapes of input, and pools of different inputs
// per (shape, n) so that no iteration re-sorts an array that an earlier one sorted.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "sorts/shapes.h"

// Number of distinct values in a few_distinct input: 0 to FEW_DISTINCT_VALUES - 1.
inline constexpr std::int32_t FEW_DISTINCT_VALUES = 16;

// Largest step between neighbours of an ascending input; steps are 1 to this.
inline constexpr std::int32_t MAX_ASCENDING_STEP = 4;

// A random_tail input holds n / RANDOM_TAIL_DIVISOR random keys at its end.
inline constexpr std::int32_t RANDOM_TAIL_DIVISOR = 10;

// The length of every run of a sawtooth input but the last, which holds the rest:
// n / floor(log2 n), so about log2 n runs. The count of runs grows with n, but so slowly
// that every run stays long.
std::int32_t sawRunLength(std::int32_t n);

// Exchanges made in a nearly_sorted input: floor(sqrt(n)).
std::int32_t nearlySortedExchanges(std::int32_t n);

// Writes one input of the shape to out[0..n - 1], drawing from the benchmark's own
// generator at state, which it advances. "Ascending keys" below are strictly increasing,
// starting at a drawn value (0 to 32767), with drawn steps of 1 to MAX_ASCENDING_STEP.
// Where a shape leaves the order of some keys free, it is drawn, so that the inputs of a
// pool differ in the outcomes of their comparisons and no branch history learnt on one
// input serves the next: a branch predictor can learn a whole sort of a few thousand keys
// whose comparisons go the same way every time (docs/scaling.md).
// - random: distinct keys, 0 to n - 1, in an order drawn uniformly (Fisher-Yates, each
//   index from two draws);
// - random_15bit: the generator's values, 0 to 32767, as in the benchmark's data set;
// - ascending: ascending keys; descending: the same, reversed;
// - few_distinct: drawn values reduced to 0 to FEW_DISTINCT_VALUES - 1;
// - all_equal: one drawn value, n times;
// - pipe_organ: ascending keys up to the middle (the first (n + 1) / 2 places), then
//   other ascending keys, drawn apart, reversed. Both halves start at 0 to
//   MAX_ASCENDING_STEP - 1, so they span about the same keys and interleave differently
//   in every input; the peak lies at the middle or just after it;
// - push_front: ascending keys with the smallest moved to the end;
// - push_middle: ascending keys with the one at index n / 2 moved to the end;
// - ascending_saw: runs of sawRunLength(n) places (the last holds the rest), each of
//   ascending keys drawn apart from the others', from a start of 0 to
//   MAX_ASCENDING_STEP - 1 as in a pipe organ; descending_saw: the same with every run
//   reversed;
// - random_tail: a random input with its first n - n / RANDOM_TAIL_DIVISOR keys sorted;
// - nearly_sorted: ascending keys after nearlySortedExchanges(n) exchanges, each of two
//   places drawn uniformly (a place drawn twice is left as it is);
// - random_full: distinct keys spread over the whole range of int32_t in an order drawn
//   uniformly: the range is cut into n equal strata and each key is drawn uniformly from
//   its own stratum, so an even n has exactly as many negative keys as non-negative ones.
void fillInput(Shape shape, std::int32_t* out, std::int32_t n, std::uint32_t& state);

// Keys copied per batch: each timed batch of int32_t keys sorts max(1, BATCH_ELEMENTS / n)
// inputs.
inline constexpr std::int32_t BATCH_ELEMENTS = 1 << 16;
// Bytes copied per batch, whatever the element: a batch of a larger element holds fewer
// inputs, so that it stays in the caches that a batch of keys does, and a large element is
// not timed as a cold one.
inline constexpr std::size_t BATCH_BYTES =
    static_cast<std::size_t>(BATCH_ELEMENTS) * sizeof(std::int32_t);

// Inputs of size n, of elements of elementBytes bytes, sorted between two pauses of the
// timer: max(1, BATCH_BYTES / (n * elementBytes)).
std::int32_t batchInputs(std::int32_t n, std::size_t elementBytes = sizeof(std::int32_t));

// Fewest inputs in a pool, so that even the largest sizes rotate through several.
inline constexpr std::int32_t MIN_POOL_INPUTS = 4;

// count inputs of one shape and size, each drawn after the one before from the
// generator's initial state: the same pool on every run. The first random_15bit input of
// size 30000 is the benchmark's data set.
struct InputPool {
    std::int32_t n = 0;
    std::int32_t count = 0;
    std::vector<std::int32_t> values;

    const std::int32_t* input(std::int32_t k) const {
        return values.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(n);
    }
};

InputPool makePool(Shape shape, std::int32_t n, std::int32_t count);

// Inputs in the pool for size n: two batches, and at least MIN_POOL_INPUTS.
std::int32_t poolInputs(std::int32_t n, std::size_t elementBytes = sizeof(std::int32_t));

// Relative standard error at which timedMeanComparisons stops counting more inputs.
inline constexpr double COUNT_PRECISION = 0.005;

// The mean comparisons of the sorts that a run of `iterations` timed over a pool of
// poolCount inputs, given comparisonsOf(k), the comparisons of one sort of input k. The
// run sorts the inputs 0, 1, 2, ... in turn, wrapping around, so input k was sorted
// iterations / poolCount times, once more when k < iterations % poolCount. On shapes whose
// inputs differ in cost (quick sort's cost on nearly_sorted depends on where its few
// exchanges fell) this is the count that the time can be held to. Inputs are counted in
// that order until every one the run sorted is counted, or until at least two are and
// their mean's standard error is within COUNT_PRECISION of it, as it is at once where
// every input costs the same; the mean then weighs each counted input by the times it was
// sorted. Requires iterations >= 1.
double timedMeanComparisons(std::int32_t poolCount, std::int64_t iterations,
                            const std::function<double(std::int32_t)>& comparisonsOf);
