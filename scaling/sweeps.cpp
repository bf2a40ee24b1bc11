/*
 * Drives repeated benchmark sweeps, fits each series' timings as they accumulate and writes the
 * results, tables and plots. Benchmark names are split at their last slash into a series and a
 * size, and the free functions turn those into a filter and a count for the sweeps to come. The
 * study object holds what passes from one sweep to the next: the listing seeds the pending series,
 * each sweep refits and replaces them, and the next filter is built from the result. Listing must
 * therefore come before flags are asked for, and at least one sweep before the report is written.
 */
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

#include "reporting/estimate.h"
#include "reporting/folder.h"
#include "scaling/report.h"
#include "stats/order_statistics.h"
#include "stats/planning.h"

namespace scaling {

namespace {

// A name without a slash comes back whole, because substr accepts npos as a length.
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
        // The whole tail must be digits that stoll consumed: for "12k" it reads 12 but uses two of
        // three characters, so the result is -1. Text with no number, or one too large, throws and
        // also ends as -1.
        return used == tail.size() ? n : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

}  // namespace

// Keeps series in the order they first appear. Each starts from size 0, which admits all the
// numbered sizes but not the -1 of a name without one.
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

// Builds one anchored expression from the listing. With sort/random/10, /100 and /1000 listed and
// the series pending from 100, it gives ^(sort/random/(100|1000))$. The anchors force a full
// match, so size 10 cannot also select 100.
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
        // Skips series that are not pending as well as sizes below the start of their fit.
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

std::size_t fittedBenchmarks(const std::vector<std::string>& benchmarks) {
    std::map<std::string, std::vector<std::int64_t>> sizes;
    for (const std::string& benchmark : benchmarks) {
        sizes[seriesName(benchmark)].push_back(sizeOf(benchmark));
    }
    std::size_t count = 0;
    for (auto& [series, ns] : sizes) {
        // Sizes reach fittedSizes in ascending order, however the listing arranged them.
        std::sort(ns.begin(), ns.end());
        count += fittedSizes(ns).size();
    }
    return count;
}

namespace {

// The seconds of sweeps more that the series still sweeping are expected to need, at
// sweepSeconds a sweep: as many sweeps as the one that needs the most
// (stats::sweepsToReach) lacks, and at least one.
long moreSeconds(const Json& fits, std::size_t sweeps, double sweepSeconds) {
    std::size_t most = 0;
    for (const Json& series : fits["series"]) {
        if (series["done"].get<bool>()) {
            continue;
        }
        const stats::Estimate exponent = report::estimateOf(series["exponent"]);
        most = std::max(most, stats::sweepsToReach(exponent.replicates, stats::halfWidth(exponent),
                                                   TARGET, MIN_SWEEPS));
    }
    // The counts are unsigned, so the comparison also keeps the subtraction from wrapping when
    // enough sweeps have already run. If 25 are needed, 10 are done and a sweep takes 2.5 s, 15
    // more make 37.5 s, reported as 38.
    const std::size_t more = most > sweeps ? most - sweeps : 1;
    return std::lround(std::ceil(static_cast<double>(more) * sweepSeconds));
}

// The seconds that a sweep's runs spent counting comparisons (COUNTING_SECONDS).
double countingSeconds(const Json& sweep) {
    double seconds = 0.0;
    for (const Json& run : sweep.value("benchmarks", Json::array())) {
        // A run without the counter yields null here and adds nothing to the sum.
        const Json counted = run.value(std::string(COUNTING_SECONDS), Json());
        seconds += counted.is_number() ? counted.get<double>() : 0.0;
    }
    return seconds;
}

class ScalingStudy : public harness::SweepStudy {
  public:
    std::vector<std::string> ownFiles() const override {
        return {"scaling.json", "exponents.md", "*.png", "*.gp", "*.dat"};
    }

    void listed(const std::vector<std::string>& benchmarks) override {
        benchmarks_ = benchmarks;
        pending_ = seriesListed(benchmarks);
        laterBenchmarks_ = fittedBenchmarks(benchmarks);
    }

    // The later count is worked out once from the listing, so it does not follow the starting
    // sizes that each fit reports.
    std::size_t benchmarksOf(std::size_t sweep, std::size_t listed) const override {
        return sweep == 1 ? listed : laterBenchmarks_;
    }

    std::vector<std::string> sweepFlags(std::size_t sweep) const override {
        // Odd sweeps go up through the sizes and even ones go down, so consecutive sweeps run in
        // opposite orders.
        std::vector<std::string> flags = {std::string("--size_order=") +
                                          (sweep % 2 == 1 ? "ascending" : "descending")};
        if (sweep > 1) {
            flags.emplace_back("--comparisons=false");
        }
        flags.push_back("--benchmark_filter=" + pendingFilter(benchmarks_, pending_));
        return flags;
    }

    // Takes the size order and counting time from this sweep's own result, but fits the merged
    // one. Finished series stay pending and are timed again; wide_ keeps just those not done.
    void swept(std::size_t sweep, const Json& result, const Json& merged) override {
        sizeOrders_.push_back(result["context"].value("size_order", Json()));
        if (sweep == 1) {
            counting_ = countingSeconds(result);
        }
        fits_ = fit(merged);
        // The next sweep times every series from the size its fit starts at.
        pending_.clear();
        wide_.clear();
        for (const Json& series : fits_["series"]) {
            const Pending next = {
                series["algorithm"].get<std::string>() + "/" + series["shape"].get<std::string>(),
                series["fit_from"].get<std::int64_t>()};
            pending_.push_back(next);
            if (!series["done"].get<bool>()) {
                wide_.push_back(next.series);
            }
        }
    }

    // The next sweep runs the last one's series over the sizes their fits use at most, and
    // counts no comparisons.
    double nextSweepSeconds(std::size_t sweep, double seconds) const override {
        // With 90 s for the first sweep, 30 of them counting, the next is put at 60 s. The floor
        // keeps the estimate from going negative.
        return sweep == 1 ? std::max(0.0, seconds - counting_) : seconds;
    }

    std::string note() const override {
        const std::string series = std::to_string(pending_.size()) + " series";
        // Before the first fit only the listing is known. Afterwards 12 pending series with 3 wide
        // read as "9 of 12 series within their target".
        if (fits_.is_null()) {
            return series + ", counting comparisons once";
        }
        return std::to_string(pending_.size() - wide_.size()) + " of " + series +
               " within their target";
    }

    std::vector<harness::Warning> write(const report::Folder& folder, const Json& merged,
                                        const harness::SweepRun& run) override {
        Json result = merged;
        Json& context = result["context"];
        // The merged context has room for a single order, so it gives way to the list with one
        // entry per sweep.
        context.erase("size_order");
        context["size_orders"] = sizeOrders_;
        context["unfinished"] = wide_;
        // The estimate is added only when the budget ended the run with series still wide. The
        // text must match the harness's reason exactly.
        if (run.stoppedBy == "the budget" && !wide_.empty()) {
            context["more_seconds"] = moreSeconds(fits_, run.sweeps, run.nextSweepSeconds);
        }
        result["fit"] = fits_;
        folder.write("scaling.json", result.dump(2) + "\n");
        const Tail tail = makeTail(result, fits_, !run.gnuplot.empty());
        writeTail(folder, tail, run.gnuplot);
        pictures_ = tail.pictures.size();
        return tail.warnings;
    }

    // Reads the picture count that write stores, so it has to be called after it.
    std::string written(bool drawn) const override {
        const std::string count = std::to_string(pictures_);
        return drawn ? "scaling.json, exponents.md and " + count +
                           " pictures (grid.png, a plot of each shape), with their scripts and data"
                     : "scaling.json, exponents.md and the scripts and data of " + count +
                           " pictures";
    }

    std::string pictures() const override { return "grid.png and the plots of each shape"; }

  private:
    // The full listing is kept because the filter is rebuilt from it for each sweep.
    std::vector<std::string> benchmarks_;
    std::vector<Pending> pending_;
    std::vector<std::string> wide_;  // the series whose interval is not yet within the target
    std::size_t laterBenchmarks_ = 0;
    Json sizeOrders_ = Json::array();
    double counting_ = 0.0;
    // Null until the first sweep is fitted, which note relies on.
    Json fits_;
    std::size_t pictures_ = 0;
};

}  // namespace

void runReport(const harness::SweepOptions& options) {
    ScalingStudy study;
    harness::runSweeps(study, options);
}

}  // namespace scaling
