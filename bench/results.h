#pragma once

// The bench's results, which Google Benchmark's reporters show and write in place of its
// runs (harness::Results): a run of the library is a block of processes, and a result is a
// form's time per sort, one round of the data set, so that a tool that compares two runs'
// results (Google Benchmark's compare.py) compares the sorts.

#include <vector>

#include "bench/figures.h"
#include "harness/benchmark_runner.h"

namespace bench {

// One benchmark per sort and form, "Quick/tuned", in the order of the figures, in µs, the
// unit in which compare.py shows every sort's time with four digits or more. Its
// repetitions are the sort's blocks with a round of the form that counts, each with that
// block's median over those rounds (SortFigures::blockTimes) and their count as its
// counter "rounds"; its aggregates, where it has two repetitions or more, are their mean
// and their median, which is the form's time in the summary. A form with no round that
// counts has no benchmark. The CPU time is the wall time: the child times nothing else.
std::vector<harness::BenchmarkResults> resultsOf(const Figures& figures);

}  // namespace bench
