#pragma once

// Timed rounds of a user's sort in processes of the tool's own: each process loads the
// builds it is given (each with its symbols kept local), and with the classics asked for,
// times every sort once a round on a fresh copy of the data set, in an order shuffled
// afresh for each round, each result checked (harness/round.h). The parent starts the
// processes and joins their rounds, each with its process and when it started.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "harness/round.h"
#include "stats/order_statistics.h"

namespace own {

using Json = nlohmann::ordered_json;

// A build to time: its label in the rounds, and its library; symbol names the sort of a
// library handed over as it is, and is empty for one that the tool built.
struct TimedBuild {
    std::string label;
    std::string library;
    std::string symbol;
};

// The label of the standard library's sort in the rounds; the classics go by their labels
// in the table.
inline constexpr const char* STD_SORT_LABEL = "std::sort";

// The sorts that the user's is placed beside: the five classics' tuned forms under their
// labels in the table, then std::sort under STD_SORT_LABEL. Makes the classics' choice of
// kernel first (prepareSorts).
std::vector<harness::RoundCall> classicCalls();

// The child: argv after "--child-rounds". Writes one JSON document on standard output;
// returns the exit status.
int childRounds(const std::vector<std::string>& arguments);

// Every round of every process, in the order they ran.
struct Rounds {
    std::vector<std::string> labels;
    stats::Rounds ms;                  // ms[r][label]
    std::vector<std::size_t> process;  // numbered from 0
    std::vector<double> at;            // seconds since the first process started
    std::vector<std::size_t> replicate;
    std::vector<std::size_t> layout;  // the builds' layout, where they have one
    double origin = -1.0;  // when the first process's first round started, since the epoch
};

// Runs one process of the tool (self) on the builds, rounds rounds, the classics too where
// asked, and adds its rounds under replicate and layout. Throws an Error naming the
// process.
void runProcess(const std::string& self, const std::vector<TimedBuild>& builds, bool classics,
                int rounds, std::size_t replicate, Rounds& into, std::size_t layout = 0);

// Column of label, or throws.
std::size_t column(const Rounds& rounds, const std::string& label);

}  // namespace own
