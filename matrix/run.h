#pragma once

// The whole compiler matrix in one run: steps planned from their cost (matrix/steps.h),
// each process this program started again (matrix/child.h) on one round of one sort, until
// the plan stops; then the figures (matrix/figures.h). Every build named by its link recipe
// is linked afresh for each process, in a layout of its own (matrix/layouts.h), before the
// step's first process runs; each process's document records its layouts' seeds and its
// share of its step's links.
//
// Before anything runs, a run whose plan alone shows that it cannot decide every claim (a
// fixed count of rounds below matrix::DECIDING_ROUNDS, or a budget below
// matrix::decidingFloor) says so in one line; and as soon as the first round of each sort
// has shown what rounds cost, a run whose budget falls short of deciding every claim says
// in one line how many seconds of rounds would. The run then goes on within its budget.
// While it runs it says, at least every harness::PROGRESS_SECONDS, the rounds done of
// those planned and the time left (harness::Progress).

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "matrix/figures.h"
#include "matrix/steps.h"

namespace matrix {

struct RunOptions {
    std::vector<std::string> sorts;  // their labels, in the table's order
    std::int64_t budget = 0;         // seconds of rounds
    std::size_t fixedRounds = 0;     // of each sort, where fixed (0: as the budget allows)
    std::vector<std::pair<std::string, std::string>> builds;  // name, a module or its recipe
    CollectOptions collect;
};

// The matrix with its figures and what stopped its rounds ("stopping"). self is this
// program's file, which runs each process. Throws a harness::Failure naming the process
// that failed, and platform::Interrupted where the run is interrupted, once its process
// has ended.
Json runMatrix(const RunOptions& options, const std::string& self);

}  // namespace matrix
