#pragma once

// The compiler matrix's rounds, from its harness's processes to one document, and the plan
// of its next step.
//
// collect joins the documents of every process (each its context and its rounds, as
// `sortbench-matrix NAME=MODULE...` writes it) into the matrix:
//   {command, variant, target, stopping, identical, cpu_model, num_cpus, harness, date,
//    processes, seeds: [{process, seed, layouts: {compiler: seed}, link_seconds}],
//    loads: [per process, as its context says],
//    compilers, compiler_versions: {compiler: version}, bubble_kernels: {compiler: [...]},
//    hot_branches: {compiler: {recorded, clear}} (as the process that kept fewest clear
//    has them, where the processes laid the builds out apart),
//    layouts: {relinked: [compiler...], sections_shuffled}, sorts, plain_forms,
//    rounds: [{sort, round: "P.R", process, step, started, at, seconds, ms}]}
// the compilers in the order given (others after them, by name), the sorts and forms in
// the order the harness names them, and the rounds by process and then by their number in
// it. step is the step of the plan that ran the process (its context's), or where none is
// named the process's own number. A process's layouts are the seeds of the builds linked
// afresh for it (matrix/layouts.h), and link_seconds its share of its step's links, each
// as its context says (none and 0 where it names none); relinked names the compilers whose
// builds were. stopping is left null, for the run to set.
//
// plan decides the next step from what the rounds so far cost and from nothing else, so
// that a claim's interval keeps the coverage it states. Every process runs one round. The
// first step runs one process of every sort, whatever the budget, to learn what each
// costs. Then every step plans out of PLAN_SHARE of the budget left (stats::levelRounds):
// every sort brought up to the same count of rounds as far as that allows (a figure needs
// rounds, not seconds, to reach its confidence), and what remains, shared alike in time,
// buys the cheap sorts more; a sort's round costs its median so far, and PROCESS_SECONDS
// and the median so far of a process's share of its step's links more for its process
// (stats::processCost). A step runs a slice of every sort with rounds left: its processes
// back to back, as many as split the sort's rounds into SLICES slices, and at least one.
// The slice is the replicate of the figures (matrix/figures.h): the host's state carries
// over from one process to the next, while a sort's slices lie a step apart, with the
// other sorts' slices between them. A step runs only the processes that, as long as the
// longest so far of their sort, end within the budget, the cheapest sorts first. The rounds
// stop when the budget allows no more, or at the fixed count of rounds.
//   {stop: true, reason, targets, deciding_seconds, planned_seconds: 0} or
//   {stop: false, targets, deciding_seconds, planned_seconds, runs: [{sort, rounds: [1...]}]}
// targets: the rounds each sort is to have in all; deciding_seconds (below); and
// planned_seconds, what the rounds still to run to reach the targets cost at what their
// sort's rounds cost so far, for the time left that the run says. All three are null
// before the first step.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "matrix/figures.h"

namespace matrix {

// At least twelve slices: the interval of their median then leaves out the lowest and the
// highest of them at the confidence of a family of fifteen (stats::familyConfidence), the
// spread of six compilers, the largest family of the matrix.
inline constexpr std::size_t SLICES = 12;
// The fewest rounds of each sort with which every claim can be decided: one in each of the
// SLICES slices. A plan after the first step names, as deciding_seconds, the seconds of
// rounds in all that bring every sort there at what its rounds cost, so that a run whose
// budget falls short says before it goes on how long deciding would take.
inline constexpr std::size_t DECIDING_ROUNDS = SLICES;
inline constexpr double PROCESS_SECONDS = 0.1;  // starting a process and loading its modules
inline constexpr double PLAN_SHARE = 0.9;       // of the budget left, against a host that slows

struct CollectOptions {
    std::vector<std::string> order;  // the compilers, in the order the tables show them
    std::string command;             // what made the matrix (empty: none)
    std::string target = "x86-64";
    std::string hostCpu;  // the host's processor, for a harness that cannot read it
    bool identical = false;
};

// Throws std::runtime_error, naming what is wrong, where the documents are not a harness's.
Json collect(const Json& processes, const CollectOptions& options);

// The matrix's rounds in Google Benchmark's JSON format, for the tools that read it (its
// compare.py among them): every time a run of the benchmark "Sort/compiler/form", in us
// (compare.py prints a time as a whole number of its unit), each round of the sort a
// repetition. Throws std::runtime_error where the matrix has no
// rounds.
Json benchmarkRounds(const Json& matrix);

// The fewest seconds in which every claim of a matrix of that many sorts can be decided,
// whatever its rounds cost: DECIDING_ROUNDS processes of each sort, each PROCESS_SECONDS
// at least. A budget below it is said to fall short before anything runs.
double decidingFloor(std::size_t sorts);

// rounds: the matrix so far (collect), or null before the first step; sorts: the sorts of
// the matrix in order; fixed: the rounds per sort that are forced (0: none); elapsed and
// budget: the seconds the rounds have taken, and may take in all.
Json plan(const Json& rounds, const std::vector<std::string>& sorts, std::size_t fixed,
          double elapsed, double budget);

}  // namespace matrix
