/*
 * Turns the documents written by the harness's processes into one matrix, exports its rounds as
 * Google Benchmark entries, and decides which processes to run next. The run loop alternates
 * between planning and collecting: a null matrix yields the opening step, the processes run, their
 * documents are joined from scratch, and the joined matrix goes back into the planner with the
 * time elapsed. Nothing is kept here between calls, so the matrix must carry what planning needs,
 * namely the rounds' seconds and the processes' link shares. Malformed input ends in an exception
 * rather than a partial matrix.
 */
#include "matrix/steps.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "stats/order_statistics.h"
#include "stats/planning.h"

namespace matrix {

namespace {

// What the harness's processes write.
constexpr const char* RESULTS = "a process's results";

// The rounds' times are in ms; Google Benchmark's format carries them in us, which its
// compare.py prints whole, so that the fastest sort's time keeps four digits or more.
constexpr double US_PER_MS = 1000.0;

// Where name stands in order, or past its end.
std::size_t rank(const std::vector<std::string>& order, const std::string& name) {
    // A name that is not listed gets order.size(), one past the last rank, so unlisted names tie
    // with one another and sort after the listed ones.
    const auto at = std::find(order.begin(), order.end(), name);
    return static_cast<std::size_t>(at - order.begin());
}

// A number as JSON, whole where it is whole, as the documents that read it expect.
Json count(double value) {
    // The bound lies just under 2^53, where a double still holds whole numbers exactly, so the
    // cast loses nothing. 600.0 becomes 600 and prints without a decimal point; 0.5, infinity and
    // NaN stay doubles.
    if (value == std::floor(value) && std::fabs(value) < 9e15) {
        return static_cast<long long>(value);
    }
    return value;
}

}  // namespace

// One pass over the processes gathers sets, maps and rounds; the checks and the ordering come
// after it, because they need the whole collection. The set and map keys remove duplicates among
// builds that many processes report.
Json collect(const Json& processes, const CollectOptions& options) {
    if (!processes.is_array() || processes.empty()) {
        throw std::runtime_error("no results");
    }
    // The first process's context speaks for the whole run: the order of sorts and forms, num_cpus
    // and the harness's compiler version are read from it and not compared with later processes.
    const Json& first = field(processes.front(), "context", RESULTS);
    const auto sortOrder = field(first, "sorts", RESULTS).get<std::vector<std::string>>();
    const auto formNames = field(first, "forms", RESULTS).get<std::vector<std::string>>();
    // The other forms are taken to be the plain ones, and benchmarkRounds reads a tuned time for
    // every compiler, so a matrix without this form could not be used.
    if (std::find(formNames.begin(), formNames.end(), "tuned") == formNames.end()) {
        throw std::runtime_error("the results name no tuned form");
    }
    std::set<std::string> variants;
    std::set<std::string> names;
    std::map<std::string, std::string> versions;
    std::map<std::string, std::set<std::string>> kernels;
    Json hotBranches = Json::object();
    std::set<std::string> relinked;
    bool shuffled = false;
    Json seeds = Json::array();
    Json loads = Json::array();
    std::string cpu;
    std::string date;
    // The numbers are kept beside the JSON for sorting, since the JSON names a round by text, and
    // as text "10.1" would come before "2.1".
    struct Round {
        long long process;
        long long number;
        Json json;
    };
    std::vector<Round> rounds;
    for (const Json& document : processes) {
        const Json& context = field(document, "context", RESULTS);
        for (const Json& build : field(context, "builds", RESULTS)) {
            const std::string name = field(build, "name", RESULTS).get<std::string>();
            variants.insert(field(build, "variant", RESULTS).get<std::string>());
            names.insert(name);
            // A later process overwrites the version, while the kernels below accumulate, so a
            // build that reported two different kernels shows both.
            versions[name] = field(build, "compiler_version", RESULTS).get<std::string>();
            kernels[name].insert(field(build, "bubble_kernel", RESULTS).get<std::string>());
            // Where each process laid its builds out differently, the fewest kept clear.
            if (build.contains("hot_branches") &&
                (!hotBranches.contains(name) ||
                 build["hot_branches"].value("clear", 0) < hotBranches[name].value("clear", 0))) {
                // The first record of a build is taken as it is. After that a strictly smaller
                // count replaces it, so a tie keeps the earlier one, and a record without "clear"
                // counts as 0.
                hotBranches[name] = build["hot_branches"];
            }
        }
        const Json& process = field(context, "process", RESULTS);
        const Json layouts = context.value("layouts", Json::object());
        for (const auto& [name, seed] : layouts.items()) {
            relinked.insert(name);
        }
        shuffled = shuffled || context.value("sections_shuffled", false);
        // An entry is added even for a process that linked nothing, with empty layouts and 0
        // seconds, so seeds has one entry per process, in their order. plan reads link_seconds
        // from here.
        seeds.push_back({{"process", process},
                         {"seed", context.value("seed", Json(nullptr))},
                         {"layouts", layouts},
                         {"link_seconds", context.value("link_seconds", 0.0)}});
        loads.push_back(context.value("load", Json(nullptr)));
        const Json model = context.value("cpu_model", Json(nullptr));
        // The first process that could name its processor wins; the host's name from the options
        // is used further down if none could.
        if (cpu.empty() && model.is_string() && model != "unknown processor") {
            cpu = model.get<std::string>();
        }
        // The dates are compared as text, so this is the latest one where the format's text order
        // is also its time order. It stays empty where no process gives a date.
        date = std::max(date, context.value("date", std::string()));
        for (const Json& r : field(document, "rounds", RESULTS)) {
            // Round 1 of process 3 is named "3.1". A missing or null "at" falls back on the start,
            // and a missing step on the process's number.
            Json round = {{"sort", field(r, "sort", RESULTS)},
                          {"round", process.dump() + "." + field(r, "round", RESULTS).dump()},
                          {"process", process},
                          {"step", context.value("step", process)},
                          {"started", field(r, "started", RESULTS)},
                          {"at", r.contains("at") && !r["at"].is_null() ? r["at"] : r["started"]},
                          {"seconds", field(r, "seconds", RESULTS)},
                          {"ms", field(r, "ms", RESULTS)}};
            rounds.push_back(
                {process.get<long long>(), field(r, "round", RESULTS).get<long long>(), round});
        }
    }
    // Times of different variants cannot be compared, so a mix is refused. Documents that list no
    // builds at all also end here, with an empty list in the message.
    if (variants.size() != 1) {
        std::string list;
        for (const std::string& v : variants) {
            list += (list.empty() ? "" : ", ") + v;
        }
        throw std::runtime_error("the builds run different variants: " + list);
    }
    if (rounds.empty()) {
        throw std::runtime_error("no round ran");
    }
    // benchmarkRounds numbers its repetitions in this order, so it must not depend on the order in
    // which the documents were given.
    std::stable_sort(rounds.begin(), rounds.end(), [](const Round& a, const Round& b) {
        return std::pair(a.process, a.number) < std::pair(b.process, b.number);
    });

    // The set gives the names alphabetically, and the stable sort keeps that order among equal
    // ranks. With the order gcc, clang and the builds clang, gcc, icx, the ranks are 1, 0 and 2,
    // giving gcc, clang, icx. Ranks are capped at 99, so names from there on tie.
    std::vector<std::string> compilers(names.begin(), names.end());  // by name
    std::stable_sort(compilers.begin(), compilers.end(), [&](const auto& a, const auto& b) {
        return std::min<std::size_t>(rank(options.order, a), 99) <
               std::min<std::size_t>(rank(options.order, b), 99);
    });
    // Sorts are taken from the rounds, not from the context, so one that was named but did not run
    // is left out. plan relies on this: each sort it reads from a collected matrix has at least
    // one time.
    std::set<std::string> ranSorts;
    for (const Round& r : rounds) {
        ranSorts.insert(r.json["sort"].get<std::string>());
    }
    std::vector<std::string> sorts(ranSorts.begin(), ranSorts.end());
    std::stable_sort(sorts.begin(), sorts.end(), [&](const auto& a, const auto& b) {
        return std::min<std::size_t>(rank(sortOrder, a), 99) <
               std::min<std::size_t>(rank(sortOrder, b), 99);
    });
    Json bubbleKernels = Json::object();
    for (const auto& [name, set] : kernels) {
        bubbleKernels[name] = Json(std::vector<std::string>(set.begin(), set.end()));
    }
    std::vector<std::string> plainForms;
    for (const std::string& form : formNames) {
        if (form != "tuned") {
            plainForms.push_back(form);
        }
    }
    if (cpu.empty()) {
        cpu = options.hostCpu.empty() ? "unknown processor" : options.hostCpu;
    }
    std::vector<std::string> relinkedCompilers;
    // Walking the compilers instead of the set gives the list the tables' order.
    for (const std::string& compiler : compilers) {
        if (relinked.count(compiler) != 0) {
            relinkedCompilers.push_back(compiler);
        }
    }
    Json roundList = Json::array();
    // The JSON is moved out, so anything that reads a round's JSON must come before this loop.
    for (Round& r : rounds) {
        roundList.push_back(std::move(r.json));
    }
    return {{"command", options.command.empty() ? Json(nullptr) : Json(options.command)},
            {"variant", *variants.begin()},
            {"target", options.target},
            {"stopping", nullptr},
            {"identical", options.identical},
            {"cpu_model", cpu},
            {"num_cpus", first.value("num_cpus", Json(nullptr))},
            {"harness", first.value("compiler_version", Json(nullptr))},
            {"date", date},
            {"processes", processes.size()},
            {"seeds", seeds},
            {"loads", loads},
            {"compilers", compilers},
            {"compiler_versions", Json(versions)},
            {"bubble_kernels", bubbleKernels},
            {"hot_branches", hotBranches},
            {"layouts", {{"relinked", relinkedCompilers}, {"sections_shuffled", shuffled}}},
            {"sorts", sorts},
            {"plain_forms", plainForms},
            {"rounds", roundList}};
}

// Two passes are needed, because each entry states its sort's total repetitions, known only once
// the rounds are counted. A round yields one entry per compiler and form: two compilers with three
// forms give six.
Json benchmarkRounds(const Json& matrix) {
    const auto compilers = field(matrix, "compilers").get<std::vector<std::string>>();
    std::vector<std::string> forms = {"tuned"};
    for (const Json& form : field(matrix, "plain_forms")) {
        forms.push_back(form.get<std::string>());
    }
    std::map<std::string, std::size_t> repetitions;
    for (const Json& round : field(matrix, "rounds")) {
        ++repetitions[field(round, "sort").get<std::string>()];
    }
    std::map<std::string, std::size_t> index;
    Json benchmarks = Json::array();
    for (const Json& round : field(matrix, "rounds")) {
        const std::string sort = round["sort"].get<std::string>();
        const Json& ms = field(round, "ms");
        for (const std::string& compiler : compilers) {
            for (const std::string& form : forms) {
                const std::string name = sort + "/" + compiler + "/" + form;
                // A time of 0.5 ms becomes 500 us. The same value serves as real and CPU time,
                // since a round records a single time per build and form.
                const double time = ms.at(compiler).at(form).get<double>() * US_PER_MS;
                benchmarks.push_back({{"name", name},
                                      {"run_name", name},
                                      {"run_type", "iteration"},
                                      {"repetitions", repetitions[sort]},
                                      {"repetition_index", index[sort]},
                                      {"threads", 1},
                                      {"iterations", 1},
                                      {"real_time", time},
                                      {"cpu_time", time},
                                      {"time_unit", "us"},
                                      {"process", round.value("process", Json(nullptr))}});
            }
        }
        // Raised after all of the round's entries, so that they share one repetition index,
        // counted from 0 within the sort.
        ++index[sort];
    }
    return {{"context",
             {{"date", matrix.value("date", Json(nullptr))},
              {"executable", "sortbench-matrix"},
              {"num_cpus", matrix.value("num_cpus", Json(nullptr))},
              {"cpu_model", matrix.value("cpu_model", Json(nullptr))},
              {"variant", matrix.value("variant", Json(nullptr))},
              {"compiler_versions", matrix.value("compiler_versions", Json(nullptr))}}},
            {"benchmarks", benchmarks}};
}

Json plan(const Json& rounds, const std::vector<std::string>& sorts, std::size_t fixed,
          double elapsed, double budget) {
    // With no costs known yet, neither the budget nor a fixed count is consulted, and targets stay
    // null. The caller must not read them as numbers after this step.
    if (rounds.is_null()) {
        Json runs = Json::array();
        for (const std::string& sort : sorts) {
            runs.push_back({{"sort", sort}, {"rounds", Json::array({1})}});
        }
        return {{"stop", false},
                {"targets", nullptr},
                {"deciding_seconds", nullptr},
                {"planned_seconds", nullptr},
                {"runs", runs}};
    }
    const auto matrixSorts = field(rounds, "sorts").get<std::vector<std::string>>();
    std::map<std::string, std::vector<double>> times;
    for (const Json& round : field(rounds, "rounds")) {
        times[field(round, "sort").get<std::string>()].push_back(
            field(round, "seconds").get<double>());
    }
    // Each process's share of its step's links, where its builds were linked afresh.
    std::vector<double> links;
    for (const Json& process : rounds.value("seeds", Json::array())) {
        links.push_back(process.value("link_seconds", 0.0));
    }
    // What a process of the sort costs: its round, its start and its links
    // (stats::processCost).
    std::vector<std::size_t> done;
    std::vector<double> cost;
    std::vector<double> longest;
    for (const std::string& sort : matrixSorts) {
        // The two costs serve different ends: the planned one sets targets and forecasts, while
        // the longest one decides what may still start within the budget. The link shares are
        // pooled over all sorts.
        const stats::ProcessCost c = stats::processCost(times[sort], PROCESS_SECONDS, links);
        done.push_back(times[sort].size());
        cost.push_back(c.planned);
        longest.push_back(c.longest);
    }
    // Targets are computed anew at each step, so they move as costs become known. With a budget of
    // 600 s and 100 s elapsed, the rounds are levelled over 500 * 0.9 = 450 s.
    std::vector<std::size_t> targets =
        fixed > 0 ? std::vector<std::size_t>(matrixSorts.size(), fixed)
                  : stats::levelRounds(done, cost, (budget - elapsed) * PLAN_SHARE);
    Json targetJson = Json::object();
    for (std::size_t s = 0; s < matrixSorts.size(); ++s) {
        targetJson[matrixSorts[s]] = targets[s];
    }
    const std::string budgetReason = "the budget of " + count(budget).dump() + " s";
    // Starts from the time already spent, so it is a total to hold against the whole budget. With
    // 30 s elapsed and one sort at 4 rounds of 2.5 s, it is 30 + 8 * 2.5 = 50. The comparison
    // keeps the unsigned subtraction from wrapping once a sort has more than 12 rounds.
    double deciding = elapsed;
    for (std::size_t s = 0; s < matrixSorts.size(); ++s) {
        deciding += static_cast<double>(done[s] < DECIDING_ROUNDS ? DECIDING_ROUNDS - done[s] : 0) *
                    cost[s];
    }
    const Json decidingSeconds = std::lround(std::ceil(deciding));
    // Unlike the figure above, this leaves out the time elapsed: it is what lies ahead. A target
    // of 20 with 4 done at 2.5 s gives 40.
    double planned = 0.0;
    for (std::size_t s = 0; s < matrixSorts.size(); ++s) {
        planned += static_cast<double>(targets[s] > done[s] ? targets[s] - done[s] : 0) * cost[s];
    }
    const Json plannedSeconds = std::lround(std::ceil(planned));

    struct Left {
        std::string sort;
        std::size_t left;
        double seconds;
        std::size_t processes = 0;
    };
    std::vector<Left> left;
    for (std::size_t s = 0; s < matrixSorts.size(); ++s) {
        if (done[s] < targets[s]) {
            // The division rounds down: a target of 30 gives slices of 2, and a target of 5 gives
            // 0, raised to 1 so that the sort still advances. The last slice shrinks to the rounds
            // left.
            const std::size_t slice = std::max<std::size_t>(1, targets[s] / SLICES);
            left.push_back({matrixSorts[s], targets[s] - done[s], longest[s],
                            std::min(slice, targets[s] - done[s])});
        }
    }
    // Every sort has reached its target, which is the normal end of a run with fixed rounds.
    if (left.empty()) {
        return {{"stop", true},
                {"reason", fixed > 0 ? "ROUNDS=" + std::to_string(fixed) : budgetReason},
                {"targets", targetJson},
                {"deciding_seconds", decidingSeconds},
                {"planned_seconds", 0}};
    }
    // Equal costs keep the matrix's order of sorts.
    std::stable_sort(left.begin(), left.end(),
                     [](const Left& a, const Left& b) { return a.seconds < b.seconds; });
    // The budget limits fixed rounds too: the full remainder counts here, without PLAN_SHARE, and
    // a fixed run that no longer fits stops with the budget as its reason.
    double remaining = budget - elapsed;
    Json runs = Json::array();
    for (const Left& l : left) {
        // With 10 s remaining, a longest process of 3 s and a slice of 2, three would fit and two
        // run, leaving 4 s for the costlier sorts. A remainder at or below zero is caught before
        // the cast, which could not hold a negative number.
        const double fit = std::floor(remaining / l.seconds);
        const std::size_t n = fit <= 0 ? 0 : std::min(l.processes, static_cast<std::size_t>(fit));
        if (n > 0) {
            remaining -= static_cast<double>(n) * l.seconds;
            // The list holds a 1 per process, and the caller starts a process for each element, so
            // its length is the number of processes.
            runs.push_back({{"sort", l.sort}, {"rounds", std::vector<int>(n, 1)}});
        }
    }
    // Targets are still unmet, but not even one process as long as its sort's longest would end in
    // time. Returning an empty step instead would leave the caller looping without running
    // anything.
    if (runs.empty()) {
        return {{"stop", true},
                {"reason", budgetReason},
                {"targets", targetJson},
                {"deciding_seconds", decidingSeconds},
                {"planned_seconds", 0}};
    }
    return {{"stop", false},
            {"targets", targetJson},
            {"deciding_seconds", decidingSeconds},
            {"planned_seconds", plannedSeconds},
            {"runs", runs}};
}

// Five sorts give 12 * 5 * 0.1 = 6 s. Only the starts are counted, so this is a lower bound that
// needs no measured round.
double decidingFloor(std::size_t sorts) {
    return static_cast<double>(DECIDING_ROUNDS * sorts) * PROCESS_SECONDS;
}

}  // namespace matrix
