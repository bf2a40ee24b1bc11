/*
 * Drives a template sort towards its worst case in two halves that talk through the child's
 * standard output. childAdversary loads the built library, runs the sizes in rising order and
 * prints a line before a size starts, then its counts and input once it is finished. driveSort
 * starts that child from the same executable, parses the lines, picks the worst size, writes its
 * input to a file and fits how the counts grow. The split keeps a crash or an endless sort out of
 * the parent's process. Both halves must agree on the first word of a line.
 */
#include "own/adversary.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numeric>
#include <sstream>

#include "algorithms/sorts.h"
#include "harness/input_file.h"
#include "instrumentation/adversary_key.h"
#include "own/check.h"
#include "own/figures_text.h"
#include "own/tool.h"
#include "platform/fault_guard.h"
#include "platform/process.h"
#include "reporting/estimate.h"
#include "reporting/text.h"
#include "stats/fits.h"

namespace own {

namespace {

void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    // Flushed line by line, since text still in the stdio buffer is lost when a signal ends the
    // process, and the parent needs the last "running" line to name the size.
    std::fflush(stdout);
}

// The comparisons that the sort's instance over the counting element makes on the keys.
std::int64_t countedOn(void (*counted)(CountedKey*, std::int32_t),
                       const std::vector<std::int32_t>& keys) {
    std::int64_t comparisons = 0;
    std::vector<CountedKey> elements(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Every element points at the one local counter, so the elements must not outlive this
        // call.
        elements[i] = {keys[i], static_cast<std::int32_t>(i), &comparisons};
    }
    counted(elements.data(), static_cast<std::int32_t>(elements.size()));
    return comparisons;
}

// What the project's insertion sort takes on descending keys of size n, its worst input.
double insertionWorstSeconds(std::int32_t n) {
    std::vector<std::int32_t> keys(static_cast<std::size_t>(n));
    // Filling through reverse iterators puts 0 in the last slot: n = 4 gives 3, 2, 1, 0.
    std::iota(keys.rbegin(), keys.rend(), 0);
    const auto start = std::chrono::steady_clock::now();
    insertSort(keys.data(), n);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Used as a divisor, so n must be above 1, where the logarithm is 0. At the smallest size driven,
// 256, it is 256 * 8 = 2048.
double nLog2N(double n) { return n * std::log2(n); }

// The figures' words for how the count grows.
const char* growthName(stats::Growth growth) {
    switch (growth) {
        case stats::Growth::withinNLogN:
            return "within n log n";
        case stats::Growth::faster:
            return "faster than n log n";
        case stats::Growth::quadratic:
            return "quadratic";
    }
    return "unknown";
}

// One size the child drove.
struct Driven {
    // The counts come from a "size" line and input from the "input" line after it. comparisons was
    // counted while the adversary answered, replayed while the finished input was sorted again.
    std::int32_t n = 0;
    std::int64_t comparisons = 0;
    std::int64_t replayed = 0;
    std::int64_t random = 0;
    std::vector<std::int32_t> input;
};

// Writes the worst input found into the failures' folder, replacing only a file of the
// same name, and returns its path.
std::string writeWorstInput(const Options& options, const SortRecipe& recipe, const Driven& worst) {
    namespace fs = std::filesystem;
    fs::create_directories(options.failures);
    const fs::path path = fs::path(options.failures) /
                          (recipe.name + "-adversary-" + std::to_string(worst.n) + ".txt");
    const std::string comment = "sortbench-own input: the adversary's worst case found for " +
                                recipe.name + ", n " + std::to_string(worst.n) + ", " +
                                std::to_string(worst.comparisons) + " comparisons";
    writeWhole(path.string(), inputFileText(comment, worst.input));
    return path.string();
}

}  // namespace

int childAdversary(const std::vector<std::string>& arguments) {
    SortRecipe recipe;
    // The child is told the library's path alone. Any kind but library makes loadSort ask for the
    // tool's own entry table, and on that way it reads nothing else of the recipe.
    recipe.kind = Kind::cxx;
    std::unique_ptr<LoadedSort> sort;
    try {
        sort = loadSort(recipe, arguments.at(0));
    } catch (const Error& error) {
        say(std::string("error ") + error.what());
        return 1;
    }
    const SortbenchOwnEntry& entry = sort->entry;
    // An entry over int32_t alone carries null for both typed and counted, so typed is tested
    // before it is followed.
    if (entry.typed == nullptr || entry.typed->adversary == nullptr || entry.counted == nullptr) {
        say("error the sort is not a template entry");
        return 1;
    }
    // The handlers get the descriptor of stdout, the stream in which the parent looks for "signal"
    // and "timeout" lines.
    platform::installFaultHandlers(fileno(stdout));
    for (std::int32_t n = ADVERSARY_FIRST_N; n <= ADVERSARY_LAST_N; n *= 2) {
        // Measured again for each size, and before the timer is armed, so that insertion sort's
        // own run does not use up the bound.
        const double bound = BOUND_FACTOR * insertionWorstSeconds(n) + BOUND_SECONDS;
        // Printed before the timer starts: after a crash or an overrun this line is how the parent
        // knows which size was under way.
        say("running " + std::to_string(n));
        // One bound covers all three sorts of this size: the adversary's, the replay and the
        // random input.
        platform::armTimer(bound);
        const AdversaryRun run = runAdversary(entry.typed->adversary, n);
        const std::int64_t replayed = countedOn(entry.counted, run.input);
        const std::int64_t random = countedOn(entry.counted, inputOf({"random", n, 1, {}}));
        platform::disarmTimer();
        std::ostringstream line;
        line << "size " << n << " " << run.comparisons << " " << replayed << " " << random
             << "\ninput";
        for (const std::int32_t value : run.input) {
            line << " " << value;
        }
        say(line.str());
    }
    say("done");
    return 0;
}

// A crash, an "error" line or an abnormal end throws. An overrun does not: the finding then rests
// on the sizes finished before it, or says that nothing was found where there are none.
AdversaryFinding driveSort(const Options& options, const SortRecipe& recipe,
                           const std::string& library) {
    std::string output;
    std::string reason;
    const bool ended =
        platform::runProgram({options.self, "--child-adversary", library}, output, reason);
    std::vector<Driven> sizes;
    std::int32_t running = 0;
    bool pastBound = false;
    bool done = false;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "running") {
            in >> running;
        } else if (word == "size") {
            Driven size;
            in >> size.n >> size.comparisons >> size.replayed >> size.random;
            // Stored before its input is known; the "input" line that follows fills the last
            // entry.
            sizes.push_back(size);
        } else if (word == "input" && !sizes.empty()) {
            for (std::int32_t value = 0; in >> value;) {
                sizes.back().input.push_back(value);
            }
        } else if (word == "timeout") {
            pastBound = true;
        } else if (word == "signal") {
            int signal = 0;
            in >> signal;
            // A crash discards the sizes already read, unlike an overrun, which keeps them.
            throw Error(recipe.name + " crashes (" + signalName(signal) +
                        ") under the adversary, n = " + std::to_string(running));
        } else if (word == "error") {
            // Drops the word and the space after it, leaving the child's message.
            throw Error(line.substr(word.size() + 1));
        } else if (word == "done") {
            done = true;
        }
    }
    // Both a normal exit and the "done" line are needed, so output cut short is not taken for a
    // full run. A child stopped at its bound prints no "done", hence the exception for pastBound.
    if (!(ended && done) && !pastBound) {
        throw Error("the adversary's process for " + recipe.name + " ended abnormally (" + reason +
                    ")");
    }
    const std::string bound = "its bound (" + std::to_string(static_cast<int>(BOUND_FACTOR)) +
                              " times insertion sort's time on descending keys, plus " +
                              std::to_string(static_cast<int>(BOUND_SECONDS)) + " s)";
    AdversaryFinding finding;
    Json& f = finding.figures;
    f["sizes"] = Json::array();
    for (const Driven& size : sizes) {
        f["sizes"].push_back({{"n", size.n},
                              {"comparisons", size.comparisons},
                              {"replayed", size.replayed},
                              {"random", size.random}});
    }
    f["past_bound_at"] = pastBound ? Json(running) : Json(nullptr);
    // The child prints "done" only after at least one size, so this is the case where the first
    // size ran past its bound.
    if (sizes.empty()) {
        f["worst"] = nullptr;
        finding.line = recipe.name + " under the adversary: at n = " + std::to_string(running) +
                       " it ran past " + bound + ", so the adversary found nothing";
        return finding;
    }

    // The worst case found: the most comparisons per n log2 n.
    const Driven* worst = &sizes.front();
    std::vector<double> ns;
    std::vector<double> counts;
    std::vector<double> randoms;
    bool replays = true;
    for (const Driven& size : sizes) {
        // Ratios are compared, not raw counts, so that sizes can be set against each other. A sort
        // making n(n-1)/2 comparisons scores 32640 / 2048 = 15.94 at n = 256 and 130816 / 4608 =
        // 28.39 at n = 512. On a tie the smaller size stays.
        if (static_cast<double>(size.comparisons) / nLog2N(size.n) >
            static_cast<double>(worst->comparisons) / nLog2N(worst->n)) {
            worst = &size;
        }
        ns.push_back(size.n);
        counts.push_back(static_cast<double>(size.comparisons));
        randoms.push_back(static_cast<double>(size.random));
        // One size whose replay differs is enough to make this false for the whole finding.
        replays = replays && size.replayed == size.comparisons;
    }
    const double perNLog2N = static_cast<double>(worst->comparisons) / nLog2N(worst->n);
    const std::string input = writeWorstInput(options, recipe, *worst);
    f["worst"] = {{"n", worst->n},
                  {"comparisons", worst->comparisons},
                  {"per_n_log2_n", perNLog2N},
                  {"random", worst->random},
                  {"input", input}};
    f["replays"] = replays;

    // A ratio of 10 or more is shown without decimals, a smaller one with two.
    std::string line = recipe.name + " under the adversary: it drives it to " +
                       report::grouped(static_cast<double>(worst->comparisons)) +
                       " comparisons at n = " + std::to_string(worst->n) + " (" +
                       report::grouped(static_cast<double>(worst->random)) + " on random input), " +
                       report::fixed(perNLog2N, perNLog2N >= 10 ? 0 : 2) + " × n log2 n";
    // Counts of at least two sizes, every one positive, have an exponent.
    const bool growsOver =
        ns.size() >= 2 && std::all_of(counts.begin(), counts.end(), [](double c) { return c > 0; });
    if (growsOver) {
        // A count that quadruples whenever n doubles has the exponent 2; one that only doubles has
        // 1.
        const double exponent = stats::exponent(ns, counts);
        const double randomExponent = stats::exponent(ns, randoms);
        const stats::Growth growth = stats::growthOf(ns, exponent);
        f["exponent"] = report::number(exponent);
        f["random_exponent"] = report::number(randomExponent);
        f["growth"] = growthName(growth);
        line += ": its comparisons grow as n^" + report::fixed(exponent, 2) +
                " under it, against n^" + report::fixed(randomExponent, 2) + " on random input: " +
                (growth == stats::Growth::quadratic
                     ? std::string("it goes quadratic, a slow sort and not a faulty one")
                     : std::string(growthName(growth)));
    }
    if (!replays) {
        line += "; replayed, that input made it " +
                report::grouped(static_cast<double>(worst->replayed)) +
                " comparisons: they depend on more than its input";
    }
    // running is the size that did not finish, so it has no part in the worst case or the
    // exponents above.
    if (pastBound) {
        line += "; at n = " + std::to_string(running) + " it ran past " + bound +
                ", and the adversary stopped there";
    }
    finding.line = line + "; the input is in " + input;
    return finding;
}

std::string adversaryNeedsTemplate(const SortRecipe& recipe) {
    return recipe.name +
           ": the adversary needs --template: it answers a template entry's comparisons, and "
           "an entry over int32_t alone makes none that it can answer";
}

}  // namespace own
