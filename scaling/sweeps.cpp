#include "scaling/sweeps.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/input.h"
#include "platform/process.h"
#include "reporting/folder.h"
#include "reporting/gnuplot.h"
#include "scaling/report.h"
#include "stats/planning.h"

namespace scaling {

namespace {

constexpr const char* TOOL = "sortbench-scaling";

// A failure of the report, in one line.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string seriesName(const std::string& benchmark) {
    return benchmark.substr(0, benchmark.rfind('/'));
}

// The size of <algorithm>/<shape>/<n>, or -1 where the name ends in no number.
std::int64_t sizeOf(const std::string& benchmark) {
    const std::size_t slash = benchmark.rfind('/');
    if (slash == std::string::npos) {
        return -1;
    }
    try {
        std::size_t used = 0;
        const std::string tail = benchmark.substr(slash + 1);
        const long long n = std::stoll(tail, &used);
        return used == tail.size() ? n : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            all.push_back(line);
        }
    }
    return all;
}

}  // namespace

std::vector<Pending> seriesListed(const std::vector<std::string>& benchmarks) {
    std::vector<Pending> all;
    for (const std::string& benchmark : benchmarks) {
        const std::string series = seriesName(benchmark);
        if (std::none_of(all.begin(), all.end(),
                         [&](const Pending& known) { return known.series == series; })) {
            all.push_back({series, 0});
        }
    }
    return all;
}

std::string pendingFilter(const std::vector<std::string>& benchmarks,
                          const std::vector<Pending>& pending) {
    std::map<std::string, std::int64_t> from;
    for (const Pending& series : pending) {
        from[series.series] = series.from;
    }
    std::vector<std::pair<std::string, std::string>> sizes;  // series, "n|n|..."
    for (const std::string& benchmark : benchmarks) {
        const std::string series = seriesName(benchmark);
        const auto found = from.find(series);
        if (found == from.end() || sizeOf(benchmark) < found->second) {
            continue;
        }
        auto known = std::find_if(sizes.begin(), sizes.end(),
                                  [&](const auto& entry) { return entry.first == series; });
        const std::string size = benchmark.substr(benchmark.rfind('/') + 1);
        if (known == sizes.end()) {
            sizes.emplace_back(series, size);
        } else {
            known->second += "|" + size;
        }
    }
    std::string filter = "^(";
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        filter += (k > 0 ? "|" : "") + sizes[k].first + "/(" + sizes[k].second + ")";
    }
    return filter + ")$";
}

Json mergeSweeps(const std::vector<Json>& sweeps, const MergeSettings& settings) {
    if (sweeps.empty()) {
        throw FitError("there is no sweep to merge");
    }
    Json sizeOrders = Json::array();
    Json benchmarks = Json::array();
    for (std::size_t k = 0; k < sweeps.size(); ++k) {
        const Json& sweep = sweeps[k];
        const std::string which = "the result of sweep " + std::to_string(k + 1);
        if (!sweep.is_object() || !sweep.contains("context") || !sweep["context"].is_object() ||
            !sweep.contains("benchmarks") || !sweep["benchmarks"].is_array()) {
            throw FitError(which + " holds no context and benchmarks");
        }
        const Json& context = sweep["context"];
        if (!context.contains("sweep") || !context["sweep"].is_string() ||
            !context.contains("size_order")) {
            throw FitError(which + " names no sweep and size_order in its context");
        }
        long number = 0;
        try {
            number = std::stol(context["sweep"].get<std::string>());
        } catch (const std::exception&) {
            throw FitError(which + " names its sweep by no number");
        }
        sizeOrders.push_back(context["size_order"]);
        for (Json run : sweep["benchmarks"]) {
            run["sweep"] = number;
            benchmarks.push_back(std::move(run));
        }
    }
    Json context = sweeps.front()["context"];
    context.erase("sweep");
    context.erase("size_order");
    // No report carries the path of the machine that made it: the program by its name.
    if (context.contains("executable") && context["executable"].is_string()) {
        const std::string path = context["executable"].get<std::string>();
        context["executable"] = path.substr(path.rfind('/') + 1);
    }
    context["sweeps"] = sweeps.size();
    context["size_orders"] = std::move(sizeOrders);
    context["budget_seconds"] = settings.budget;
    context["max_sweeps"] = settings.maxSweeps;
    context["elapsed_seconds"] = settings.elapsedSeconds;
    context["unfinished"] = settings.unfinished;
    context["stopped_by"] = settings.stoppedBy.empty() ? Json(nullptr) : Json(settings.stoppedBy);
    if (settings.moreSeconds > 0) {
        context["more_seconds"] = settings.moreSeconds;
    }
    Json merged;
    merged["context"] = std::move(context);
    merged["benchmarks"] = std::move(benchmarks);
    return merged;
}

namespace {

using Clock = std::chrono::steady_clock;

class Report {
  public:
    Report(const ReportOptions& options, const char* argv0)
        : options_(options),
          started_(Clock::now()),
          folder_(options.outdir, {"scaling.json", "exponents.md", "*.png", "*.gp", "*.dat"}),
          self_(platform::ownExecutable(argv0)) {}

    void run();

  private:
    double since() const { return std::chrono::duration<double>(Clock::now() - started_).count(); }
    std::string unchanged() const { return "; " + options_.outdir + " is unchanged"; }
    std::vector<std::string> listBenchmarks() const;
    Json runSweep(int sweep, const std::vector<std::string>& benchmarks,
                  const std::vector<Pending>& pending) const;
    Json merged(const std::vector<std::string>& unfinished, const std::string& stoppedBy,
                long more) const;
    // Writes the report's files into the folder being built: scaling.json and the tail.
    Tail writeFiles(const Json& result, const Json& fits) const;
    void removeFiles(const Tail& tail) const;

    ReportOptions options_;
    Clock::time_point started_;
    report::Folder folder_;
    std::string self_;
    std::string gnuplot_;
    std::vector<Json> sweeps_;
};

// The seconds of sweeps more that the series still sweeping are expected to need, at
// sweepSeconds a sweep: as many sweeps as the one that needs the most
// (stats::sweepsToReach) lacks, and at least one.
long moreSeconds(const Json& fits, int sweeps, double sweepSeconds) {
    std::size_t most = 0;
    for (const Json& series : fits["series"]) {
        if (series["done"].get<bool>()) {
            continue;
        }
        const Json& width = series["half_width"];
        most = std::max(most, stats::sweepsToReach(series["sweeps"].get<std::size_t>(),
                                                   width.is_number() ? width.get<double>() : NAN,
                                                   TARGET, MIN_SWEEPS));
    }
    const auto done = static_cast<std::size_t>(sweeps);
    const std::size_t more = most > done ? most - done : 1;
    return std::lround(std::ceil(static_cast<double>(more) * sweepSeconds));
}

// The seconds that a sweep's runs spent counting comparisons (COUNTING_SECONDS).
double countingSeconds(const Json& sweep) {
    double seconds = 0.0;
    for (const Json& run : sweep.value("benchmarks", Json::array())) {
        const Json counted = run.value(std::string(COUNTING_SECONDS), Json());
        seconds += counted.is_number() ? counted.get<double>() : 0.0;
    }
    return seconds;
}

std::vector<std::string> Report::listBenchmarks() const {
    std::vector<std::string> arguments = {self_};
    arguments.insert(arguments.end(), options_.flags.begin(), options_.flags.end());
    arguments.push_back("--benchmark_list_tests=true");
    std::string output;
    std::string reason;
    if (!platform::runProgram(arguments, output, reason)) {
        throw Failure("listing the benchmarks failed: " + reason + unchanged());
    }
    std::vector<std::string> benchmarks = lines(output);
    if (benchmarks.empty()) {
        throw Failure("the flags select no benchmark" + unchanged());
    }
    return benchmarks;
}

Json Report::runSweep(int sweep, const std::vector<std::string>& benchmarks,
                      const std::vector<Pending>& pending) const {
    char name[32];
    std::snprintf(name, sizeof name, "sweep-%03d.json", sweep);
    std::vector<std::string> arguments = {self_};
    arguments.insert(arguments.end(), options_.flags.begin(), options_.flags.end());
    arguments.push_back(std::string("--size_order=") +
                        (sweep % 2 == 1 ? "ascending" : "descending"));
    if (sweep > 1) {
        arguments.emplace_back("--comparisons=false");
    }
    arguments.push_back("--benchmark_filter=" + pendingFilter(benchmarks, pending));
    arguments.push_back("--benchmark_context=sweep=" + std::to_string(sweep));
    arguments.push_back("--benchmark_out=" + folder_.path(name));
    arguments.emplace_back("--benchmark_out_format=json");
    std::string output;
    std::string reason;
    if (!platform::runProgram(arguments, output, reason)) {
        throw Failure("sweep " + std::to_string(sweep) + " failed: " + reason + unchanged());
    }
    std::string text;
    Json result;
    try {
        if (!platform::readFile(folder_.path(name), text)) {
            throw Failure("");
        }
        result = Json::parse(text);
    } catch (const std::exception&) {
        throw Failure("sweep " + std::to_string(sweep) + " wrote no result that can be read" +
                      unchanged());
    }
    std::error_code ignored;
    std::filesystem::remove(folder_.path(name), ignored);
    return result;
}

Json Report::merged(const std::vector<std::string>& unfinished, const std::string& stoppedBy,
                    long more) const {
    try {
        return mergeSweeps(sweeps_, {options_.budget, options_.maxSweeps,
                                     static_cast<long>(since()), unfinished, stoppedBy, more});
    } catch (const std::exception& error) {
        throw Failure(std::string("could not combine the sweeps: ") + error.what() + unchanged());
    }
}

Tail Report::writeFiles(const Json& result, const Json& fits) const {
    folder_.write("scaling.json", result.dump(2) + "\n");
    Tail tail = makeTail(result, fits, !gnuplot_.empty());
    writeTail(folder_, tail, gnuplot_);
    return tail;
}

void Report::removeFiles(const Tail& tail) const {
    std::error_code ignored;
    for (const char* name : {"scaling.json", "exponents.md"}) {
        std::filesystem::remove(folder_.path(name), ignored);
    }
    for (const Picture& picture : tail.pictures) {
        for (const char* extension : {".gp", ".dat", ".png"}) {
            std::filesystem::remove(folder_.path(picture.name + extension), ignored);
        }
    }
}

void Report::run() {
    if (report::canDraw()) {
        gnuplot_ = report::gnuplotProgram();
    }
    // Every benchmark the flags select, in the program's order, and their series.
    const std::vector<std::string> benchmarks = listBenchmarks();
    std::vector<Pending> pending = seriesListed(benchmarks);

    int sweep = 0;
    std::string stoppedBy;
    Json fits;
    // Seconds: of the last sweep, from the decision to run it to the next decision; of the
    // report's tail, from the last decision to the end; and what the tail's parts took after
    // the first sweep.
    double sweepSeconds = 0;
    double tailSeconds = 0;
    double firstTail = 0;
    double firstMerge = 0;
    double decided = since();
    // Every series sweeps until the sweep limit or the budget stops them all: a rule that
    // stopped a series once its interval looked narrow would stop when it happened to look
    // so, and its intervals would cover less than they state.
    std::vector<Pending> wide;  // the series whose interval is not yet within the target
    for (;;) {
        if (sweep >= options_.maxSweeps) {
            stoppedBy = "the sweep limit";
            break;
        }
        if (sweep > 0 && !stats::nextSweepFits(static_cast<double>(options_.budget), since(),
                                               sweepSeconds, tailSeconds)) {
            stoppedBy = "the budget";
            break;
        }
        ++sweep;
        sweeps_.push_back(runSweep(sweep, benchmarks, pending));
        const std::size_t swept = pending.size();
        const double mergeStarted = since();
        const Json result = merged({}, "", 0);
        const double mergeSeconds = since() - mergeStarted;
        try {
            fits = fit(result);
        } catch (const std::exception& error) {
            throw Failure("the fit failed after sweep " + std::to_string(sweep) + ": " +
                          error.what() + unchanged());
        }
        // The next sweep times every series from the size its fit starts at.
        pending.clear();
        wide.clear();
        for (const Json& series : fits["series"]) {
            const Pending next = {
                series["algorithm"].get<std::string>() + "/" + series["shape"].get<std::string>(),
                series["fit_from"].get<std::int64_t>()};
            pending.push_back(next);
            if (!series["done"].get<bool>()) {
                wide.push_back(next);
            }
        }
        if (sweep == 1) {
            // The tail, timed once on the first sweep's results, into the folder being
            // built and removed again: the final one writes every file anew. Later sweeps
            // make the merge and the result's writing slower, by about the merge's growth
            // each.
            const double tailStarted = since();
            try {
                removeFiles(writeFiles(result, fits));
            } catch (const std::exception& error) {
                throw Failure(std::string("the table or the plots failed: ") + error.what() +
                              unchanged());
            }
            firstTail = since() - tailStarted;
            firstMerge = mergeSeconds;
        }
        tailSeconds = firstTail + 2 * std::max(0.0, mergeSeconds - firstMerge);
        const double now = since();
        // The next sweep runs this one's series over the sizes their fits use at most, and
        // counts no comparisons: it takes this long at most.
        const double counting = sweep == 1 ? countingSeconds(sweeps_.front()) : 0.0;
        const double took = now - decided - (sweep == 1 ? firstTail : 0.0);
        sweepSeconds = std::max(0.0, took - counting);
        decided = now;
        std::fprintf(stderr, "sweep %d: %zu series in %ld s", sweep, swept,
                     static_cast<long>(took));
        if (counting >= 1.0) {
            std::fprintf(stderr, " (%ld s of it counting comparisons, once)",
                         static_cast<long>(counting));
        }
        std::fprintf(stderr, "; %zu not done yet\n", wide.size());
    }

    std::vector<std::string> unfinished;
    for (const Pending& series : wide) {
        unfinished.push_back(series.series);
    }
    const long more =
        stoppedBy == "the budget" && !wide.empty() ? moreSeconds(fits, sweep, sweepSeconds) : 0;
    const Json result = merged(unfinished, stoppedBy, more);
    Tail tail;
    try {
        tail = writeFiles(result, fits);
    } catch (const std::exception& error) {
        throw Failure(std::string("the table or the plots failed: ") + error.what() + unchanged());
    }
    try {
        folder_.commit();
    } catch (const report::Error& error) {
        throw Failure(error.what());
    }
    for (const std::string& warning : tail.warnings) {
        std::fprintf(stderr, "warning: %s\n", warning.c_str());
    }

    const std::string& out = options_.outdir;
    const std::string written = gnuplot_.empty()
                                    ? out + "/scaling.json and " + out + "/exponents.md"
                                    : out + "/scaling.json, " + out + "/exponents.md and the plots";
    std::fprintf(stderr, "Wrote %s in %ld s.\n", written.c_str(), static_cast<long>(since()));
    if (gnuplot_.empty()) {
        std::fprintf(stderr, "%s\n",
                     report::notDrawnLine(TOOL, "grid.png and the plots of each shape").c_str());
    }
}

}  // namespace

int runReport(const ReportOptions& options, const char* argv0) {
    try {
        Report report(options, argv0);
        report.run();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", TOOL, error.what());
        return 1;
    }
}

}  // namespace scaling
