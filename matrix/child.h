#pragma once

// One process of the compiler matrix: every form of the named sorts of every build, timed
// call by call in rounds (matrix/builds.h loads the builds).
//
// A round times one sort: every (build, form) of it sorts a fresh copy of the data set
// once, back to back, in an order shuffled afresh for each round, so that no build always
// follows another and a phase of the host falls on all of them alike, in no fixed pattern.
// Every call's result is checked against the sorted data set, outside its timed interval.
// The process runs the same number of rounds of each sort named, the sorts taking turns,
// and its document holds its context (seed, processor, builds, the machine's load while it
// ran) and every round's times, in ms:
//   {context: {program, compiler_version, cpu_model, num_cpus, date, seed, process, sorts,
//              forms, builds: [{name, file, compiler_version, variant, bubble_kernel,
//              hot_branches: {recorded, clear}}], load},
//    rounds: [{sort, round, started, at, seconds, order, ms: {build: {form: ms}}}]}
// as matrix::collect (matrix/steps.h) reads it.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "matrix/figures.h"

namespace matrix {

struct ChildOptions {
    int rounds = 3;                  // of each sort
    std::vector<std::size_t> sorts;  // rows of SORT_TABLE, in any order
    std::uint64_t seed = 0;
    bool seedGiven = false;  // otherwise the seed is drawn
    int process = 1;         // the process's number among a matrix's processes
    bool progress = true;    // says its rounds so far on standard error in a long run
    std::vector<std::pair<std::string, std::string>> builds;  // name, the module's path
};

// The process's document, once every round has run and been checked. Throws a
// harness::UsageError for two builds of one name, and a harness::Failure where a module
// cannot be loaded or a call's result is not the sorted data set.
Json timeRounds(const ChildOptions& options);

}  // namespace matrix
