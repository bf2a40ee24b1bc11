/*
 * Times sorts in child processes and gathers their rounds in the parent. runProcess starts the
 * tool again with arguments that childRounds parses; the child times its sorts and prints one JSON
 * document of labels and rounds, which runProcess parses and appends to a Rounds. The two
 * functions share the argument forms and the JSON keys, so a change to one needs the same change
 * in the other. Columns go by position: ms[r][c] belongs to labels[c] in every process.
 */
#include "own/rounds.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <numeric>
#include <random>

#include "harness/round.h"
#include "own/build.h"
#include "platform/output.h"
#include "platform/process.h"
#include "sorts/sort_table.h"

namespace own {

namespace {

// Gives std::sort, a template over iterators, the plain pointer and count signature that a
// RoundCall holds.
void standardSort(std::int32_t* a, std::int32_t n) { std::sort(a, a + n); }

// Read from system_clock because its epoch is common to all processes, so times taken in different
// children can be subtracted from one another.
double epochSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::vector<harness::RoundCall> classicCalls() {
    prepareSorts();
    std::vector<harness::RoundCall> calls;
    for (const SortRow& row : SORT_TABLE) {
        calls.push_back({row.tuned, row.label});
    }
    calls.push_back({standardSort, STD_SORT_LABEL});
    return calls;
}

int childRounds(const std::vector<std::string>& arguments) {
    int rounds = 1;
    bool classics = false;
    std::vector<TimedBuild> builds;
    for (const std::string& argument : arguments) {
        if (argument.starts_with("--rounds=")) {
            rounds = std::stoi(argument.substr(9));
        } else if (argument == "--classics") {
            classics = true;
        } else {
            // LABEL=LIBRARY or LABEL=LIBRARY@SYMBOL, as runProcess writes them.
            const std::size_t equals = argument.find('=');
            // Split at the first = and the last @: in mine=lib.so@sort they stand at 4 and 11, so
            // the library is 6 characters from 5 and the symbol starts at 12. An @ before the =
            // belongs to the label.
            const std::size_t at = argument.rfind('@');
            TimedBuild build{argument.substr(0, equals), argument.substr(equals + 1), ""};
            if (at != std::string::npos && at > equals) {
                build.library = argument.substr(equals + 1, at - equals - 1);
                build.symbol = argument.substr(at + 1);
            }
            builds.push_back(build);
        }
    }
    // Owns every LoadedSort until the function returns, as calls keeps only bare function pointers
    // taken from them.
    std::vector<std::unique_ptr<LoadedSort>> loaded;
    std::vector<harness::RoundCall> calls;
    for (const TimedBuild& build : builds) {
        SortRecipe recipe;
        recipe.kind = build.symbol.empty() ? Kind::cxx : Kind::library;
        recipe.symbol = build.symbol;
        loaded.push_back(loadSort(recipe, build.library));
        calls.push_back({loaded.back()->entry.sort, build.label});
    }
    if (classics) {
        for (const harness::RoundCall& call : classicCalls()) {
            calls.push_back(call);
        }
    }
    harness::DataSetRounds dataSet;
    std::mt19937_64 random(std::random_device{}());
    std::vector<std::size_t> order(calls.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    Json out;
    out["labels"] = Json::array();
    for (const harness::RoundCall& call : calls) {
        out["labels"].push_back(call.name);
    }
    out["rounds"] = Json::array();
    for (int r = 0; r < rounds; ++r) {
        std::shuffle(order.begin(), order.end(), random);
        std::vector<harness::RoundCall> shuffled;
        for (const std::size_t k : order) {
            shuffled.push_back(calls[k]);
        }
        const double at = epochSeconds();
        const std::vector<double> times = dataSet.time(shuffled);
        std::vector<double> ms(calls.size());
        // Puts each time back in its label's column: with order {2, 0, 1} and times {5, 6, 7}, ms
        // becomes {6, 7, 5}.
        for (std::size_t k = 0; k < order.size(); ++k) {
            ms[order[k]] = times[k];
        }
        out["rounds"].push_back({{"at", at}, {"ms", ms}});
    }
    char reason[256];
    if (!platform::writeOutput(stdout, out.dump() + "\n", reason, sizeof reason)) {
        std::fprintf(stderr, "sortbench-own: cannot write the rounds: %s\n", reason);
        return 1;
    }
    return 0;
}

void runProcess(const std::string& self, const std::vector<TimedBuild>& builds, bool classics,
                int rounds, std::size_t replicate, Rounds& into, std::size_t layout) {
    std::vector<std::string> arguments = {self, "--child-rounds",
                                          "--rounds=" + std::to_string(rounds)};
    if (classics) {
        arguments.emplace_back("--classics");
    }
    for (const TimedBuild& build : builds) {
        arguments.push_back(build.label + "=" + build.library +
                            (build.symbol.empty() ? "" : "@" + build.symbol));
    }
    std::string output;
    std::string reason;
    // One past the last process that added a round, or 0 at first; the messages add 1 and so count
    // from 1.
    const std::size_t process = into.process.empty() ? 0 : into.process.back() + 1;
    if (!platform::runProgram(arguments, output, reason)) {
        throw Error("timing process " + std::to_string(process + 1) + " failed: " + reason);
    }
    Json document;
    try {
        document = Json::parse(output);
    } catch (const std::exception&) {
        throw Error("timing process " + std::to_string(process + 1) +
                    " wrote something other than its rounds");
    }
    const auto labels = document["labels"].get<std::vector<std::string>>();
    // The first process fixes the columns. A later one must give the same labels in the same
    // order, or its rows of ms would line up with the wrong sorts.
    if (into.labels.empty()) {
        into.labels = labels;
    } else if (into.labels != labels) {
        throw Error("timing process " + std::to_string(process + 1) + " timed other sorts");
    }
    for (const Json& round : document["rounds"]) {
        // A negative origin means that none is set yet. The first round sets it and so lands at 0;
        // a round started 2.5 seconds later gets 2.5, whichever process ran it.
        if (into.origin < 0.0) {
            into.origin = round["at"].get<double>();
        }
        into.ms.push_back(round["ms"].get<std::vector<double>>());
        into.at.push_back(round["at"].get<double>() - into.origin);
        into.process.push_back(process);
        into.replicate.push_back(replicate);
        into.layout.push_back(layout);
    }
}

std::size_t column(const Rounds& rounds, const std::string& label) {
    const auto found = std::find(rounds.labels.begin(), rounds.labels.end(), label);
    if (found == rounds.labels.end()) {
        throw Error("no sort '" + label + "' was timed");
    }
    return static_cast<std::size_t>(found - rounds.labels.begin());
}

}  // namespace own
