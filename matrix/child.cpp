#include "matrix/child.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <thread>

#include "harness/door.h"
#include "harness/progress.h"
#include "harness/round.h"
#include "matrix/builds.h"
#include "platform/compiler.h"
#include "platform/cpu.h"
#include "platform/host_load.h"
#include "platform/utc_time.h"
#include "sorts/sort_table.h"

namespace matrix {

namespace {

using Clock = std::chrono::steady_clock;

struct Call {
    std::size_t build;
    std::size_t form;
};

// Times every (build, form) of one sort once, in the order given, in one round of the round
// harness, and leaves each call's time in ms[build][form].
void timeRound(harness::DataSetRounds& dataSet, const std::vector<std::unique_ptr<Build>>& builds,
               std::size_t sort, const std::vector<Call>& order,
               std::vector<std::vector<double>>& ms) {
    std::vector<harness::RoundCall> calls;
    for (const Call& call : order) {
        const SortbenchModuleForm& form = builds[call.build]->table->sorts[sort].forms[call.form];
        calls.push_back({form.sort, builds[call.build]->name + "'s " + form.name + " " +
                                        SORT_TABLE[sort].label + " sort"});
    }
    std::vector<double> times;
    try {
        times = dataSet.time(calls);
    } catch (const harness::RoundFailure& failure) {
        throw harness::Failure(failure.what());
    }
    for (std::size_t k = 0; k < order.size(); ++k) {
        ms[order[k].build][order[k].form] = times[k];
    }
}

// The modules, loaded in an order shuffled afresh for each process: where a module lands
// depends on what loaded before it, and a branch-bound loop can run slower in one place
// than the same code in another, so a module always loaded first would carry its place's
// cost in every round. Shuffled, its place varies from process to process, as the
// intervals allow.
std::vector<std::unique_ptr<Build>> loadBuilds(
    std::vector<std::pair<std::string, std::string>> loadOrder, std::mt19937_64& random) {
    std::shuffle(loadOrder.begin(), loadOrder.end(), random);
    std::vector<std::unique_ptr<Build>> builds;
    for (const auto& [name, path] : loadOrder) {
        for (const auto& build : builds) {
            if (build->name == name) {
                throw harness::UsageError("two builds are called '" + name + "'");
            }
        }
        std::string error;
        std::unique_ptr<Build> build = loadBuild(name, path, error);
        if (!build) {
            throw harness::Failure(error);
        }
        builds.push_back(std::move(build));
    }
    // Every choice a build makes once per process (a CPUID read, which a virtual machine
    // may trap) is made before the first timed call.
    for (const auto& build : builds) {
        build->table->prepareSorts();
    }
    return builds;
}

// The document's context: what ran here, and with which builds.
Json contextOf(const ChildOptions& options, std::uint64_t seed,
               const std::vector<std::unique_ptr<Build>>& builds) {
    Json context;
    context["program"] = harness::programName();
    context["compiler_version"] = SORTBENCH_COMPILER;
    context["cpu_model"] = platform::cpuModel();
    context["num_cpus"] = std::thread::hardware_concurrency();
    context["date"] = platform::utcTimestamp();
    context["seed"] = std::to_string(seed);
    context["process"] = options.process;
    context["sorts"] = Json::array();
    for (const SortRow& row : SORT_TABLE) {
        context["sorts"].push_back(row.label);
    }
    context["forms"] = Json::array();
    for (const SortForm& form : SORT_FORMS) {
        context["forms"].push_back(form.name);
    }
    context["builds"] = Json::array();
    for (const auto& build : builds) {
        std::int32_t recorded = 0;
        std::int32_t clear = 0;
        build->table->hotBranches(&recorded, &clear);
        context["builds"].push_back({{"name", build->name},
                                     {"file", build->module->file()},
                                     {"compiler_version", build->table->compiler},
                                     {"variant", build->table->variant},
                                     {"bubble_kernel", build->table->bubbleKernel()},
                                     {"hot_branches", {{"recorded", recorded}, {"clear", clear}}}});
    }
    return context;
}

}  // namespace

Json timeRounds(const ChildOptions& options) {
    const auto processStart = Clock::now();
    const platform::LoadCounters loadAtStart = platform::readLoadCounters();
    const std::uint64_t seed = options.seedGiven ? options.seed : std::random_device{}();
    std::mt19937_64 random(seed);
    const std::vector<std::unique_ptr<Build>> builds = loadBuilds(options.builds, random);
    harness::DataSetRounds dataSet;

    std::vector<Call> calls;
    for (std::size_t b = 0; b < builds.size(); ++b) {
        for (std::size_t f = 0; f < SORT_FORMS.size(); ++f) {
            calls.push_back({b, f});
        }
    }

    // The document keeps its keys in the order written, for a reader's eye; the tools read
    // them by name. Each part is built whole and then placed, so that no reference into the
    // document outlives an insertion.
    Json context = contextOf(options, seed, builds);
    Json rounds = Json::array();
    std::vector<std::vector<double>> ms(builds.size(), std::vector<double>(SORT_FORMS.size()));
    std::vector<std::size_t> sorts = options.sorts;
    const std::size_t total = static_cast<std::size_t>(options.rounds) * sorts.size();
    std::unique_ptr<harness::Progress> progress;
    if (options.progress) {
        progress = std::make_unique<harness::Progress>("rounds", total);
    }
    for (int round = 1; round <= options.rounds; ++round) {
        std::shuffle(sorts.begin(), sorts.end(), random);
        for (const std::size_t sort : sorts) {
            if (progress) {
                progress->update(rounds.size(), SORT_TABLE[sort].label);
            }
            std::vector<Call> order = calls;
            std::shuffle(order.begin(), order.end(), random);
            const double started =
                std::chrono::duration<double>(Clock::now() - processStart).count();
            timeRound(dataSet, builds, sort, order, ms);
            const double seconds =
                std::chrono::duration<double>(Clock::now() - processStart).count() - started;
            Json entry;
            entry["sort"] = SORT_TABLE[sort].label;
            entry["round"] = round;
            entry["started"] = started;
            // When the round started on the machine's clock, so that the rounds of every
            // process fall in one order of time.
            entry["at"] =
                std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
                    .count() -
                seconds;
            entry["seconds"] = seconds;
            entry["order"] = Json::array();
            for (const Call& call : order) {
                entry["order"].push_back(builds[call.build]->name + "/" +
                                         SORT_FORMS[call.form].name);
            }
            Json times = Json::object();
            for (std::size_t b = 0; b < builds.size(); ++b) {
                Json build = Json::object();
                for (std::size_t f = 0; f < SORT_FORMS.size(); ++f) {
                    build[SORT_FORMS[f].name] = ms[b][f];
                }
                times[builds[b]->name] = std::move(build);
            }
            entry["ms"] = std::move(times);
            rounds.push_back(std::move(entry));
        }
    }

    // What the machine did while this process ran, for the share that other work took.
    const platform::LoadCounters loadAtEnd = platform::readLoadCounters();
    if (loadAtStart.known && loadAtEnd.known) {
        context["load"] = {{"busy_seconds", loadAtEnd.busySeconds - loadAtStart.busySeconds},
                           {"total_seconds", loadAtEnd.totalSeconds - loadAtStart.totalSeconds},
                           {"own_seconds", loadAtEnd.ownSeconds - loadAtStart.ownSeconds}};
    } else {
        context["load"] = nullptr;
    }
    Json out;
    out["context"] = std::move(context);
    out["rounds"] = std::move(rounds);
    return out;
}

}  // namespace matrix
