/*
 * Turns the JSON of a study's timed sweeps into its analysis: one cell per type and sort at the
 * common size, and the small sizes where sorts cross the baseline. Study's constructor does the
 * checking and preparation, reading the context, flattening the runs, taking one median time per
 * benchmark and sweep, then marking which of those times ran quiet. The tables it fills are only
 * read afterwards, when analysis() builds the result. Comparisons between sorts are made inside
 * one sweep first, and the median is taken over the sweeps after that. Malformed input ends in a
 * std::runtime_error that names the fault.
 */
#include "types/analysis.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "reporting/estimate.h"
#include "stats/fits.h"
#include "stats/order_statistics.h"

namespace types {

namespace {

// A number as the analysis writes it (report::number: NaN as null), in its own JSON.
Json number(double value) { return Json(report::number(value)); }

// A counter as the runs carry it: numbers as the analysis writes them, anything else as it
// came.
Json counter(const Json& run, const char* name) {
    const auto found = run.find(name);
    // An absent counter becomes null, so a cell has the same keys whether or not its runs counted
    // anything.
    if (found == run.end()) {
        return nullptr;
    }
    return found->is_number() ? number(found->get<double>()) : *found;
}

// The one way out for bad input. Being noreturn, it lets callers use a value right after the check
// that rejects a bad one, such as the iterator in nanosecondsPer().
[[noreturn]] void malformed(const std::string& what) { throw std::runtime_error(what); }

std::string contextText(const Json& context, const char* name) {
    const auto found = context.find(name);
    // A number or a list under this name is refused as well: sizes and names come as text, the
    // lists joined by commas.
    if (found == context.end() || !found->is_string()) {
        malformed(std::string("the context has no '") + name + "' text");
    }
    return found->get<std::string>();
}

// The parts of the text between its separators; none for an empty text.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    if (text.empty()) {
        return parts;
    }
    std::size_t start = 0;
    for (std::size_t end = text.find(separator); end != std::string::npos;
         end = text.find(separator, start)) {
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // The rest after the last separator is a part even when empty: "4,,8" gives "4", "" and "8",
    // and "4," gives "4" and "". Such an empty part then fails in positiveNumber() where a size is
    // expected.
    parts.push_back(text.substr(start));
    return parts;
}

// A positive size or count written as text, or a failure naming what it is.
double positiveNumber(const std::string& text, const std::string& what) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(begin, &end);
    // strtod stops at the first character it cannot use, so the end must lie at the end of the
    // text: "16x" is refused. errno catches a value out of range, and isfinite the words "inf" and
    // "nan", which strtod accepts.
    if (text.empty() || end != begin + text.size() || errno != 0 || !std::isfinite(value) ||
        value <= 0.0) {
        malformed(what + " is not a positive number ('" + text + "')");
    }
    return value;
}

// The factor that brings a run's real_time to nanoseconds, so that runs in different units can be
// compared: 0.5 with "ms" becomes 500000. A missing unit arrives as null and is refused, not taken
// as nanoseconds.
double nanosecondsPer(const Json& unit) {
    static const std::map<std::string, double> UNITS = {
        {"ns", 1.0}, {"us", 1e3}, {"ms", 1e6}, {"s", 1e9}};
    const auto found = unit.is_string() ? UNITS.find(unit.get<std::string>()) : UNITS.end();
    if (found == UNITS.end()) {
        malformed("a run's time_unit is not ns, us, ms or s (" + unit.dump() + ")");
    }
    return found->second;
}

// A number that may be missing (absent or null), as a sweep or its start is.
std::optional<double> optionalNumber(const Json& run, const char* name) {
    const auto found = run.find(name);
    // Null means the same as absent; a value of another kind is an error, so that bad input does
    // not silently fall back to the caller's default.
    if (found == run.end() || found->is_null()) {
        return std::nullopt;
    }
    if (!found->is_number()) {
        malformed(std::string("a run's ") + name + " is not a number (" + found->dump() + ")");
    }
    return found->get<double>();
}

// One timed run, flattened from its JSON. The sort stands before the type here, as in the run's
// name, while the Benchmark and Key tuples put the type first; both are strings, so the compiler
// does not notice a swap.
struct Run {
    std::string sort;
    std::string type;
    double n;
    double sweep;
    double started;
    double ns;
    // Points into the document that was read, which therefore has to outlive the run and each
    // table that copies this pointer.
    const Json* source;
};

// Flattens the list of runs, in its order. Failed runs and aggregates are skipped before their
// name and time are checked, so they need not have either; any other run that cannot be read fails
// the whole analysis.
std::vector<Run> readRuns(const Json& benchmarks) {
    if (!benchmarks.is_array()) {
        malformed("the runs have no 'benchmarks' list");
    }
    std::vector<Run> runs;
    for (const Json& run : benchmarks) {
        if (!run.is_object()) {
            malformed("a run is not an object (" + run.dump() + ")");
        }
        const auto error = run.find("error_occurred");
        // Any value but null or false counts as a failure.
        const bool failed = error != run.end() && !error->is_null() && *error != false;
        const auto kind = run.find("run_type");
        if (failed || (kind != run.end() && *kind == "aggregate")) {
            continue;
        }
        const auto name = run.find("run_name");
        if (name == run.end() || !name->is_string()) {
            malformed("a run has no run_name");
        }
        const std::vector<std::string> parts = split(name->get<std::string>(), '/');
        // Parts after the third are ignored: "quick/int/1000/x" reads as sort quick, type int,
        // size 1000.
        if (parts.size() < 3) {
            malformed("a run's name is not sort/type/n ('" + name->get<std::string>() + "')");
        }
        const auto time = run.find("real_time");
        // Written as not greater than zero, so that NaN is refused too.
        if (time == run.end() || !time->is_number() || !(time->get<double>() > 0.0) ||
            !std::isfinite(time->get<double>())) {
            malformed("run " + name->get<std::string>() + "'s real_time is not a positive number");
        }
        const auto unit = run.find("time_unit");
        const double ns =
            time->get<double>() * nanosecondsPer(unit == run.end() ? Json(nullptr) : *unit);
        // Runs without a sweep all belong to sweep 1, so a plain result reads as a study of one
        // sweep.
        const double sweep = optionalNumber(run, "sweep").value_or(1.0);
        const double started = optionalNumber(run, "started").value_or(sweep);
        runs.push_back({parts[0], parts[1],
                        positiveNumber(parts[2], "the size of run " + name->get<std::string>()),
                        sweep, started, ns, &run});
    }
    return runs;
}

// A benchmark: its type, sort and size.
using Benchmark = std::tuple<std::string, std::string, double>;

// Holds everything derived from one document. The steps of the constructor depend on each other:
// sweepIndex() needs sweeps_ filled, and judgeQuiet() needs the times that timeEverySweep()
// stores.
class Study {
  public:
    explicit Study(const Json& document) {
        if (!document.is_object() || !document.contains("context") ||
            !document["context"].is_object()) {
            malformed("the runs have no context");
        }
        const Json& context = document["context"];
        types_ = split(contextText(context, "types"), ',');
        sorts_ = split(contextText(context, "sorts"), ',');
        for (const std::string& n : split(contextText(context, "small_sizes"), ',')) {
            contextSmall_.push_back(positiveNumber(n, "a size of the context's small_sizes"));
        }
        common_ = positiveNumber(contextText(context, "common_n"), "the context's common_n");
        crossing_ = split(contextText(context, "crossing_sorts"), ',');
        baseline_ = contextText(context, "baseline_sort");
        if (!document.contains("benchmarks")) {
            malformed("the runs have no 'benchmarks' list");
        }
        runs_ = readRuns(document["benchmarks"]);

        // The set drops duplicates and sorts, which the binary search in sweepIndex() relies on.
        // Sweep numbers may have gaps: sweeps 1, 2 and 5 get the indices 0, 1 and 2.
        std::set<double> sweeps;
        for (const Run& run : runs_) {
            sweeps.insert(run.sweep);
        }
        sweeps_.assign(sweeps.begin(), sweeps.end());
        timeEverySweep();
        // The small sizes that were timed (a filter may leave some out): a crossover's places.
        std::set<double> baselineSizes;
        // A baseline run of any type is enough to keep a size. Where another type lacks it,
        // crossovers() finds no time and leaves that comparison open.
        for (const Run& run : runs_) {
            if (run.sort == baseline_) {
                baselineSizes.insert(run.n);
            }
        }
        // Keeps the order of the context's list, because a crossover's place is an index into
        // small_ and sizeAt() averages neighbours in it.
        for (const double n : contextSmall_) {
            if (baselineSizes.count(n) > 0) {
                small_.push_back(n);
            }
        }
        judgeQuiet();
    }

    Json analysis() const {
        Json small = Json::array();
        for (const double n : small_) {
            small.push_back(number(n));
        }
        std::size_t setAside = 0;
        // The entries are times, not benchmarks: 10 judged benchmarks in 5 sweeps make 50, and 5
        // of them set aside give a share of 0.1.
        for (const auto& [key, quiet] : quiet_) {
            setAside += quiet ? 0 : 1;
        }
        const std::size_t judged = quiet_.size();
        // The benchmark that kept the least share of its sweeps, the first of a tie.
        Json leastKept = nullptr;
        // The map runs by type, sort name and size, so a tie goes to the first in that order, not
        // in the context's order of sorts. The share is stored as a plain double because the next
        // comparison reads it back.
        for (const auto& [benchmark, share] : kept_) {
            if (leastKept.is_null() || share < leastKept["share"].get<double>()) {
                const auto& [type, sort, n] = benchmark;
                leastKept = {{"share", share}, {"type", type}, {"sort", sort}, {"n", number(n)}};
            }
        }
        return {
            {"rules",
             {{"confidence", number(stats::CONFIDENCE)},
              {"common_n", number(common_)},
              {"small_sizes", small},
              {"baseline", baseline_}}},
            {"types", types_},
            {"sorts", sorts_},
            {"crossing_sorts", crossing_},
            {"sweeps", sweeps_.size()},
            {"quiet",
             {{"judged", judged},
              {"set_aside", setAside},
              {"share_set_aside",
               judged > 0 ? number(static_cast<double>(setAside) / static_cast<double>(judged))
                          : number(0.0)},
              {"least_kept", leastKept}}},
            {"cells", cells()},
            {"crossovers", crossovers()},
        };
    }

  private:
    using Key = std::tuple<std::string, std::string, double, std::size_t>;  // and the sweep

    // The index of a sweep's number in sweeps_. It is exact only for a number that some run
    // carries, since lower_bound would give the next larger one, or the end, for any other.
    std::size_t sweepIndex(double sweep) const {
        return static_cast<std::size_t>(std::lower_bound(sweeps_.begin(), sweeps_.end(), sweep) -
                                        sweeps_.begin());
    }

    // One time per benchmark and sweep, the median of its runs there; when each sweep
    // started, as its first run says.
    void timeEverySweep() {
        std::map<Key, std::vector<double>> times;
        started_.assign(sweeps_.size(), 0.0);
        std::vector<bool> seen(sweeps_.size(), false);
        for (const Run& run : runs_) {
            const std::size_t w = sweepIndex(run.sweep);
            times[{run.type, run.sort, run.n, w}].push_back(run.ns);
            if (!seen[w]) {
                seen[w] = true;
                started_[w] = run.started;
            }
            sizes_[{run.type, run.sort}].insert(run.n);
            // emplace leaves an existing entry alone, so the first run's counters stay.
            counted_.emplace(Benchmark{run.type, run.sort, run.n}, run.source);
        }
        for (auto& [key, values] : times) {
            timed_[key] = stats::median(std::move(values));
        }
    }

    // Which times ran quiet, of the benchmarks timed once in every sweep.
    void judgeQuiet() {
        std::map<Benchmark, std::vector<std::size_t>> runsPerSweep;
        for (const Run& run : runs_) {
            auto& counts = runsPerSweep[{run.type, run.sort, run.n}];
            // The first run of a benchmark creates a zero for each sweep, and later calls change
            // nothing. A sweep that never timed it thus stays at 0 and keeps it from being judged.
            counts.resize(sweeps_.size(), 0);
            ++counts[sweepIndex(run.sweep)];
        }
        std::vector<Benchmark> forms;
        for (const auto& [benchmark, counts] : runsPerSweep) {
            if (std::all_of(counts.begin(), counts.end(), [](std::size_t c) { return c == 1; })) {
                forms.push_back(benchmark);
            }
        }
        // With nothing to judge, quiet_ and kept_ stay empty: time() then accepts every time, and
        // the analysis reports a share of 0 and no least kept benchmark.
        if (forms.empty()) {
            return;
        }
        stats::Rounds rounds(sweeps_.size());
        std::vector<std::size_t> process(sweeps_.size());
        for (std::size_t w = 0; w < sweeps_.size(); ++w) {
            process[w] = w;
            for (const auto& [type, sort, n] : forms) {
                // Each row lists the benchmarks in the order of forms, which is how the columns of
                // the flags and shares are matched to them below. at() finds each time, as a form
                // has one run in every sweep.
                rounds[w].push_back(timed_.at({type, sort, n, w}));
            }
        }
        const stats::Flags quiet = stats::quietTimes(rounds, process);
        const std::vector<double> kept = stats::keptShares(quiet);
        for (std::size_t f = 0; f < forms.size(); ++f) {
            kept_[forms[f]] = kept[f];
        }
        for (std::size_t w = 0; w < sweeps_.size(); ++w) {
            for (std::size_t f = 0; f < forms.size(); ++f) {
                const auto& [type, sort, n] = forms[f];
                quiet_[{type, sort, n, w}] = quiet[w][f];
            }
        }
    }

    // The time of a benchmark in a sweep where it ran quiet (or was not judged).
    std::optional<double> time(const std::string& type, const std::string& sort, std::size_t w,
                               double n) const {
        const Key key{type, sort, n, w};
        // Only a time judged not quiet is held back. A benchmark missing from a sweep, or repeated
        // in one, was not judged, and its medians count as they are.
        if (const auto judged = quiet_.find(key); judged != quiet_.end() && !judged->second) {
            return std::nullopt;
        }
        const auto found = timed_.find(key);
        return found == timed_.end() ? std::nullopt : std::optional<double>(found->second);
    }

    // The sort of the type with the least median time at the common size, the first of a tie.
    std::optional<std::string> fastest(const std::string& type) const {
        std::optional<std::string> best;
        double bestNs = 0.0;
        for (const std::string& sort : sorts_) {
            std::vector<double> times;
            for (std::size_t w = 0; w < sweeps_.size(); ++w) {
                if (const auto t = time(type, sort, w, common_)) {
                    times.push_back(*t);
                }
            }
            if (times.empty()) {
                continue;
            }
            const double ns = stats::median(times);
            // Strictly less, so that the sort listed earlier in the context keeps a tie.
            if (!best || ns < bestNs) {
                best = sort;
                bestNs = ns;
            }
        }
        return best;
    }

    // The median over sweeps with its interval, in the one shape of every estimate; noValue
    // says why there is none, where no sweep gave a value.
    static stats::Estimate medianOf(const std::vector<double>& values) {
        const double none = std::numeric_limits<double>::quiet_NaN();
        return values.empty() ? stats::Estimate{none, none, none, none, 0, 0, false}
                              : stats::medianEstimate(values);
    }
    static Json estimate(const std::vector<double>& values, std::string_view noValue) {
        return report::estimateJson(medianOf(values), "sweep", noValue);
    }

    // One row of the table. The caller must have checked that this type and sort were timed at the
    // common size, or the at() lookups below throw.
    Json cell(const std::string& type, const std::string& sort,
              const std::optional<std::string>& best) const {
        std::vector<double> perElement;
        std::vector<double> relative;
        for (std::size_t w = 0; w < sweeps_.size(); ++w) {
            const auto t = time(type, sort, w, common_);
            if (t) {
                perElement.push_back(*t / common_);
            }
            const auto b = best ? time(type, *best, w, common_) : std::nullopt;
            if (t && b) {
                // The ratio is taken within one sweep, so a sweep that ran slow for both sorts
                // does not distort it: 30 ms against 20 ms gives 1.5. For the fastest sort itself
                // each ratio is 1.
                relative.push_back(*t / *b);
            }
        }
        std::vector<double> fitted;
        for (const double n : sizes_.at({type, sort})) {
            // The exponent is fitted from the common size upwards: with a common size of 1000 and
            // timed sizes 100, 1000 and 10000, only the last two are used.
            if (n >= common_) {
                fitted.push_back(n);
            }
        }
        std::vector<double> exponents;
        for (std::size_t w = 0; w < sweeps_.size() && fitted.size() >= 2; ++w) {
            std::vector<double> times;
            for (const double n : fitted) {
                if (const auto t = time(type, sort, w, n)) {
                    times.push_back(*t);
                }
            }
            // A sweep counts only with a time at every fitted size; times must pair up with fitted
            // by position, and a gap would shift them.
            if (times.size() == fitted.size()) {
                if (const double k = stats::exponent(fitted, times); !std::isnan(k)) {
                    exponents.push_back(k);
                }
            }
        }
        Json sizes = Json::array();
        for (const double n : fitted) {
            sizes.push_back(number(n));
        }
        const Json& counted = *counted_.at({type, sort, common_});
        return {{"type", type},
                {"sort", sort},
                {"fastest", best && sort == *best},
                {"per_element", estimate(perElement, "no sweep timed it quiet")},
                {"relative", estimate(relative, "no sweep timed it and the fastest quiet")},
                {"exponent", estimate(exponents, "no sweep timed every size fitted quiet")},
                {"fitted", sizes},
                {"comparisons", counter(counted, "comparisons")},
                {"moves", counter(counted, "moves")}};
    }

    Json cells() const {
        Json all = Json::array();
        for (const std::string& type : types_) {
            const std::optional<std::string> best = fastest(type);
            for (const std::string& sort : sorts_) {
                const auto sizes = sizes_.find({type, sort});
                // A sort that was filtered out, or timed only at other sizes, gets no row.
                if (sizes != sizes_.end() && sizes->second.count(common_) > 0) {
                    all.push_back(cell(type, sort, best));
                }
            }
        }
        return all;
    }

    // A place among the small sizes, or a median between two, as a size.
    Json sizeAt(double place) const {
        const double below = std::floor(place);
        const auto largest = static_cast<double>(small_.size()) - 1.0;
        // The place past the largest size says that the sort is not faster there: the
        // crossover lies above the range, and so does a median between it and the largest.
        if (place > largest) {
            return "above";
        }
        const auto i = static_cast<std::size_t>(below);
        // Given small sizes 4, 8, 16 and 32, place 2 is 16 and place 2.5 is 24, halfway between 16
        // and 32. Reading i + 1 stays in range, because a fractional place not above the last
        // index lies below it.
        return below == place ? number(small_[i]) : number((small_[i] + small_[i + 1]) / 2.0);
    }

    // For each sweep, asks at which small size the sort starts to beat the baseline of the same
    // type, then takes the median of those places. The median is over indices, not sizes, and
    // becomes a size only in sizeAt().
    Json crossovers() const {
        Json all = Json::array();
        for (const std::string& type : types_) {
            for (const std::string& sort : crossing_) {
                std::vector<double> places;
                for (std::size_t w = 0; w < sweeps_.size(); ++w) {
                    std::vector<std::optional<bool>> faster;
                    for (const double n : small_) {
                        const auto t = time(type, sort, w, n);
                        const auto b = time(type, baseline_, w, n);
                        // Equal times count as not faster. Where either time is missing or was set
                        // aside the answer stays open, which still holds the size's position in
                        // the list.
                        faster.push_back(t && b ? std::optional<bool>(*t < *b) : std::nullopt);
                    }
                    if (const auto place = stats::crossoverPlace(faster)) {
                        places.push_back(static_cast<double>(*place));
                    }
                }
                // A pair for which no sweep gave a place has no entry at all, unlike a cell, which
                // reports an estimate without a value.
                if (places.empty()) {
                    continue;
                }
                const stats::Estimate e = stats::medianEstimate(places);
                Json placeList = Json::array();
                for (const double p : places) {
                    placeList.push_back(number(p));
                }
                all.push_back({{"type", type},
                               {"sort", sort},
                               {"places", placeList},
                               {"place", report::estimateJson(e, "sweep")},
                               {"size", sizeAt(e.value)},
                               {"size_interval", e.sure ? Json::array({sizeAt(e.lo), sizeAt(e.hi)})
                                                        : Json(nullptr)}});
            }
        }
        return all;
    }

    std::vector<std::string> types_;
    std::vector<std::string> sorts_;
    // The small sizes as the context lists them; small_ keeps those that the baseline was timed
    // at.
    std::vector<double> contextSmall_;
    std::vector<double> small_;
    double common_ = 0.0;
    std::vector<std::string> crossing_;
    std::string baseline_;
    std::vector<Run> runs_;
    std::vector<double> sweeps_;  // the sweeps' numbers, in increasing order
    std::vector<double> started_;
    std::map<Key, double> timed_;
    // Holds judged times only, so a missing key means not judged, which differs from false.
    std::map<Key, bool> quiet_;
    std::map<Benchmark, double> kept_;  // each judged benchmark's share of sweeps that counted
    std::map<std::pair<std::string, std::string>, std::set<double>> sizes_;
    std::map<Benchmark, const Json*> counted_;  // each benchmark's first run
};

}  // namespace

// The Study lives only within this expression, so its pointers into sweeps do not outlast the
// argument.
Json analyze(const Json& sweeps) { return Study(sweeps).analysis(); }

}  // namespace types
