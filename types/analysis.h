#pragma once

// The types study's analysis, from its sweeps as types::mergeSweeps merges them: the
// context of sortbench-types (types, sorts, small_sizes, common_n, crossing_sorts and
// baseline_sort, each a string, the lists joined with commas) and every run of every sweep
// in benchmarks, named sort/type/n and marked with its sweep (a number, 1 where absent) and
// when that sweep started (started: seconds on any one clock, the sweep's number where
// absent). Runs that failed (error_occurred) and aggregates count nowhere.
//
// Only the times that ran at the host's quiet speed count (stats::quietTimes): each sweep is
// a process, each benchmark a form, and a benchmark's time in a sweep is set aside only where
// it lies above the benchmark's own level by more than its noise, wander and modes reach,
// so that a slow phase of the host, which can outlast a sweep and slow some loops twice as
// much as others, is set aside without choosing times by their own noise. A benchmark that is not
// timed exactly once in every sweep has no band, and its times all count; a benchmark timed more
// than once in a sweep counts there with the median of its times. A figure of several times (a
// ratio, an exponent, a crossover) takes a sweep only where all of them ran quiet.
//
// The analysis, its keys in this order:
//   rules           {confidence (stats::CONFIDENCE), common_n, small_sizes, baseline}:
//                   small_sizes are those of the context at which the baseline ran;
//   types, sorts, crossing_sorts   the context's lists;
//   sweeps          how many sweeps there were;
//   quiet           {judged, set_aside, share_set_aside, least_kept}: how many times were
//                   judged, how many were set aside as slow, and that share (0 with none
//                   judged); least_kept {share, type, sort, n} the judged benchmark that
//                   kept the least share of its sweeps (null with none judged);
//   cells           per type, then per sort timed at common_n, in the context's orders:
//     {type, sort, fastest, per_element, relative, exponent, fitted, comparisons, moves}
//       per_element  the time per element at common_n, ns;
//       relative     that time over the fastest sort's of the same type, taken sweep by
//                    sweep (both timed in one sweep, seconds apart); the fastest, the sort
//                    with the least median time per element (the first, on a tie), is the
//                    one with fastest true;
//       exponent     k of time ~ n^k, fitted in each sweep on log-log axes by least squares
//                    over fitted, the sort's sizes from common_n up (stats::exponent);
//       each of them the median over sweeps with its interval, an estimate in the one
//       shape of every report (reporting/estimate.h), its replicates the sweeps, with no
//       value and the reason where no sweep gave one;
//       comparisons, moves   as the first run at common_n counted them, null where it did not;
//   crossovers      per type, then per crossing sort, where some sweep places it:
//     {type, sort, places, place, size, size_interval}: the size from which the sort is
//     faster than the baseline. places holds each sweep's place of it among small_sizes
//     (stats::crossoverPlace; the number of small sizes where the sort is not faster at the
//     largest); place is their median over sweeps with its interval, an estimate in the one
//     shape; size and size_interval are that median and its interval read back as sizes (null
//     without an interval): a place among the sizes is its size, a median between two places
//     the midpoint of their sizes, and one past the largest size, or between it and the
//     place past it, "above".
// An interval is null, and says why, where so few sweeps cannot reach stats::CONFIDENCE.

#include <nlohmann/json.hpp>

namespace types {

using Json = nlohmann::ordered_json;

// The analysis of the merged sweeps. Throws std::runtime_error, naming what is wrong, where
// the document is not such sweeps: a field missing or of the wrong kind, a run whose name is
// not sort/type/n, an unknown time unit, a time or a size that is not a positive number.
Json analyze(const Json& sweeps);

}  // namespace types
