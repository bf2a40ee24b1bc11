/*
 * Measures how each sort's time grows with size on every shape, and turns the times into figures
 * and a gnuplot script. The calls go in a fixed order: runFirst fills first_, plan turns that into
 * plan_ with its batches, runOne adds one sweep of plan_ to counted_, and figures reduces counted_
 * to JSON, which writeScalingPicture draws. Both kinds of sweep go through sweep, which runs
 * childSweep in another process and reads its times back. Series are matched by position
 * throughout, so index k means the same series in plan_, in the child's output and in each entry
 * of counted_.
 */
#include "own/shape_sweeps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <sstream>

#include "harness/inputs.h"
#include "own/batches.h"
#include "platform/output.h"
#include "platform/process.h"
#include "reporting/estimate.h"
#include "reporting/gnuplot.h"
#include "reporting/json.h"
#include "stats/fits.h"
#include "stats/order_statistics.h"
#include "stats/planning.h"

namespace own {

namespace {

// Fills the fields of an estimate that has no times behind it.
constexpr double NONE = std::numeric_limits<double>::quiet_NaN();
// Each counted sweep times a batch twice at each size: the one that warms up, and the one
// timed.
constexpr std::size_t BATCHES_PER_SIZE = 2;
// How much longer a call at twice the size takes, at most, as the first sweep reckons it: a
// quadratic sort's growth, the classics' largest.
constexpr double GROWTH_PER_DOUBLING = 4.0;

// The user's label comes first, and this order carries through the series and the figures to the
// picture, where it picks each sort's colour.
std::vector<std::string> sortLabels() {
    std::vector<std::string> labels = {YOURS_LABEL};
    for (const harness::RoundCall& call : classicCalls()) {
        labels.push_back(call.name);
    }
    return labels;
}

// Each series becomes an array read by position, not by key: 0 the sort, 1 the shape, 2 the sizes,
// 3 the batches. childSweep indexes it by these numbers, so the two must change together.
Json seriesJson(const std::vector<Series>& series) {
    Json out = Json::array();
    for (const Series& s : series) {
        out.push_back(Json::array({s.sort, s.shape, s.sizes, s.batch}));
    }
    return out;
}

}  // namespace

// Keeps a reference to options, which must outlive this object. Each series gets the sizes 256,
// 512 and so on up to 32768, eight at most; a shape whose largest n were 5000 would stop at 4096.
ShapeSweeps::ShapeSweeps(const Options& options, std::string library, std::string symbol)
    : options_(options), library_(std::move(library)), symbol_(std::move(symbol)) {
    for (const Shape shape : ALL_SHAPES) {
        for (const std::string& sort : sortLabels()) {
            Series s{sort, std::string(shapeName(shape)), {}, {}};
            for (std::int32_t n = FIRST_N; n <= std::min(LAST_N, shapeLargestN(shape)); n *= 2) {
                s.sizes.push_back(n);
                s.batch.push_back(1);
            }
            tried_.push_back(s);
        }
    }
}

void ShapeSweeps::sweep(const std::vector<Series>& series, double stopSeconds,
                        std::vector<std::vector<double>>& seconds) const {
    std::vector<std::string> arguments = {options_.self, "--child-sweep", library_,
                                          "--series=" + seriesJson(series).dump()};
    if (!symbol_.empty()) {
        arguments.push_back("--symbol=" + symbol_);
    }
    // Left out when there is no limit; the child then keeps its default of 0, which turns stopping
    // off.
    if (stopSeconds > 0.0) {
        arguments.push_back("--stop=" + std::to_string(stopSeconds));
    }
    std::string output;
    std::string reason;
    if (!platform::runProgram(arguments, output, reason)) {
        throw Error("a sweep failed: " + reason);
    }
    const nlohmann::json times = report::parseJson(output, "a sweep's output");
    seconds.clear();
    for (const auto& one : times) {
        seconds.push_back(one.get<std::vector<double>>());
    }
    // Callers index the result by the series they passed, so a different count would pair times
    // with the wrong series.
    if (seconds.size() != series.size()) {
        throw Error("a sweep timed other series than it was given");
    }
}

// A series may stop early here, so first_[k] can be shorter than tried_[k].sizes; its times then
// belong to the leading sizes.
void ShapeSweeps::runFirst() { sweep(tried_, SWEEP_CALL_SECONDS, first_); }

// Needs runFirst before it, as it reads first_ for every tried series. Call it before the first
// runOne and not again after: figures reads counted_ through the indices of plan_, so a new plan
// would no longer fit the sweeps already held.
void ShapeSweeps::plan(double seconds) {
    plan_.clear();
    std::vector<std::vector<double>> calls;
    std::size_t points = 0;
    for (std::size_t k = 0; k < tried_.size(); ++k) {
        Series s{tried_[k].sort, tried_[k].shape, {}, {}};
        std::vector<double> call;
        for (std::size_t i = 0; i < first_[k].size(); ++i) {
            // The first size always, so that every series has a point.
            if (i == 0 || first_[k][i] <= SWEEP_CALL_SECONDS) {
                s.sizes.push_back(tried_[k].sizes[i]);
                // A reading of zero is raised to a nanosecond, so that blockRounds gets a positive
                // cost and the call still counts in the totals below.
                call.push_back(std::max(first_[k][i], 1e-9));
            }
        }
        points += s.sizes.size();
        plan_.push_back(s);
        calls.push_back(call);
    }
    // The budget is split over 7 sweeps of 2 batches, so 14 batches for each point, and evenly
    // over the points. The count of points is held to at least 1 for a plan that has none.
    const double share =
        stats::blockShare(seconds, static_cast<std::size_t>(SWEEPS) * BATCHES_PER_SIZE,
                          std::max<std::size_t>(points, 1));
    sweepSeconds_ = 0.0;
    leastSweepSeconds_ = 0.0;
    // calls[k] runs parallel to plan_[k].sizes, and batch is filled in the same order, so the
    // three share the index i.
    for (std::size_t k = 0; k < plan_.size(); ++k) {
        for (std::size_t i = 0; i < plan_[k].sizes.size(); ++i) {
            const auto most = static_cast<std::size_t>(batchInputs(plan_[k].sizes[i]));
            const std::size_t inputs = std::min(stats::blockRounds(share, calls[k][i]), most);
            plan_[k].batch.push_back(static_cast<std::int32_t>(inputs));
            // The warm-up batch costs as much as the timed one and is counted too: 10 inputs at
            // 0.002 seconds a call add 0.04 here and, at one input per batch, 0.004 to the least.
            sweepSeconds_ += BATCHES_PER_SIZE * static_cast<double>(inputs) * calls[k][i];
            leastSweepSeconds_ += BATCHES_PER_SIZE * calls[k][i];
        }
    }
}

// Runs without a limit, so every planned size gets a time and counted_[w][k] has one entry for
// each size of plan_[k]. A sweep that throws adds nothing to counted_.
void ShapeSweeps::runOne() {
    std::vector<std::vector<double>> seconds;
    sweep(plan_, 0.0, seconds);
    counted_.push_back(seconds);
}

// Works for any number of sweeps, none included: the estimates then hold no value and carry the
// reason instead.
Json ShapeSweeps::figures() const {
    Json out = {{"sweeps", counted_.size()},
                {"first_n", FIRST_N},
                {"call_seconds", SWEEP_CALL_SECONDS},
                {"shapes", Json::array()}};
    std::map<std::string, std::size_t> shapeAt;
    for (std::size_t k = 0; k < plan_.size(); ++k) {
        const Series& s = plan_[k];
        // The emplace succeeds only for a shape's first series, and notes the position that the
        // push_back is about to fill. Later series of the shape find that position and join its
        // sorts.
        if (shapeAt.emplace(s.shape, out["shapes"].size()).second) {
            out["shapes"].push_back({{"shape", s.shape}, {"sorts", Json::array()}});
        }
        Json points = Json::array();
        // The same times turned the other way: ns gathers one size over all sweeps for its median,
        // while bySweep[w] gathers one sweep over all sizes for its slope.
        std::vector<std::vector<double>> bySweep(counted_.size());
        for (std::size_t i = 0; i < s.sizes.size(); ++i) {
            std::vector<double> ns;
            for (std::size_t w = 0; w < counted_.size(); ++w) {
                const double t = counted_[w][k][i];
                // Seconds per call to nanoseconds per element: 0.000512 seconds at n = 256 gives
                // 2000.
                ns.push_back(1e9 * t / s.sizes[i]);
                bySweep[w].push_back(t);
            }
            points.push_back(
                {{"n", s.sizes[i]},
                 {"batch", s.batch[i]},
                 {"ns_per_element",
                  ns.empty() ? report::estimateJson({NONE, NONE, NONE, NONE, 0, 0, false}, "sweep",
                                                    "no sweep ran")
                             : report::estimateJson(stats::medianEstimate(ns), "sweep")}});
        }
        std::vector<double> exponents;
        const std::vector<double> sizes(s.sizes.begin(), s.sizes.end());
        for (const std::vector<double>& times : bySweep) {
            // A slope needs two sizes. Times of 0.00001 at 256 and 0.00004 at 512, four times as
            // long for twice the size, give an exponent of 2.
            if (sizes.size() >= 2) {
                exponents.push_back(stats::exponent(sizes, times));
            }
        }
        const Json exponent =
            exponents.empty()
                ? report::estimateJson({NONE, NONE, NONE, NONE, 0, 0, false}, "sweep",
                                       sizes.size() < 2
                                           ? "one size alone: its call at " +
                                                 std::to_string(2 * FIRST_N) + " took too long"
                                           : "no sweep ran")
                : report::estimateJson(stats::medianEstimate(exponents), "sweep");
        // Taking sizes.back() relies on plan having kept the first size of every series.
        out["shapes"][shapeAt[s.shape]]["sorts"].push_back({{"sort", s.sort},
                                                            {"largest_n", s.sizes.back()},
                                                            {"exponent", exponent},
                                                            {"points", points}});
    }
    return out;
}

namespace {

// The colours of the sorts in every panel, the user's first: one each, apart from each
// other on screen and in print.
constexpr const char* COLOURS[] = {"#000000", "#1b9e77", "#d95f02", "#7570b3",
                                   "#e7298a", "#1f78b4", "#a6761d", "#e6ab02"};

// Six significant digits, so 1234.5678 becomes 1234.57. NaN is written out by hand because a
// stream's own spelling of it differs between platforms, and the data file needs one form.
std::string datNumber(const Json& value) {
    const double v = report::numberOf(value);
    std::ostringstream text;
    text.precision(6);
    if (std::isnan(v)) {
        text << "NaN";
    } else {
        text << v;
    }
    return text.str();
}

}  // namespace

// Builds the data and the script in one pass, so that each block number in the script matches the
// block just written. The script names scaling.dat and scaling.png without a path, so gnuplot has
// to run inside the folder.
bool writeScalingPicture(const report::Folder& folder, const Json& scaling,
                         const std::string& name) {
    // Block b of the data is the b-th series: shape by shape, sort by sort. Its header
    // names the series and gives its exponent as the page does; each row is a size, its
    // median time per element, that median's interval (NaN where it has none) and, where
    // it has none, the median again for the ring that marks it.
    std::ostringstream dat;
    std::ostringstream plots;
    dat << "# n ns_per_element lo hi no_interval\n";
    std::size_t block = 0;
    bool hasPoints = false;
    const Json& shapes = scaling["shapes"];
    const std::size_t sorts = shapes.empty() ? 0 : shapes[0]["sorts"].size();
    std::ostringstream gp;
    // With noenhanced, gnuplot prints names as they are, where an underscore would otherwise start
    // a subscript. The 4 by 4 grid has 16 places, one of which the legend takes.
    gp << "set terminal pngcairo size 1600,1300 noenhanced font ',9'\n"
       << "set output " << report::gnuplotString("scaling.png") << "\n"
       << "set multiplot layout 4,4 title "
       << report::gnuplotString(name +
                                ": time per element on every shape, beside the classics (the "
                                "median over the sweeps, whiskers its interval, a ring where "
                                "it has none)")
       << "\nset logscale xy 2\nset format x '%g'\nset grid\nunset key\n"
       << "set xlabel 'n'\nset ylabel 'ns per element'\n";
    for (const Json& shape : shapes) {
        std::string title = shape["shape"].get<std::string>();
        std::ostringstream plot;
        plot << "plot ";
        for (std::size_t s = 0; s < shape["sorts"].size(); ++s) {
            const Json& series = shape["sorts"][s];
            const std::string label =
                series["sort"] == YOURS_LABEL ? name : series["sort"].get<std::string>();
            const Json& exponent = series["exponent"];
            if (series["sort"] == YOURS_LABEL) {
                title += ", " + name + ": k = " + report::estimateText(exponent, 2);
            }
            const std::string interval =
                exponent["interval"].is_null()
                    ? "NaN NaN"
                    : datNumber(exponent["interval"][0]) + " " + datNumber(exponent["interval"][1]);
            dat << "# " << shape["shape"].get<std::string>() << " "
                << series["sort"].get<std::string>() << " exponent " << datNumber(exponent["value"])
                << " " << interval << "\n";
            for (const Json& point : series["points"]) {
                const Json& e = point["ns_per_element"];
                const bool sure = !e["interval"].is_null();
                hasPoints = hasPoints || !e["value"].is_null();
                // Whiskers or a ring, not both: a median of 2000 with an interval gives 256 2000
                // 1900 2100 NaN, and one without gives 256 2000 NaN NaN 2000. gnuplot skips the
                // NaN columns.
                dat << point["n"].get<std::int32_t>() << " " << datNumber(e["value"]) << " "
                    << (sure ? datNumber(e["interval"][0]) + " " + datNumber(e["interval"][1])
                             : std::string("NaN NaN"))
                    << " " << (sure ? std::string("NaN") : datNumber(e["value"])) << "\n";
            }
            // Two blank lines end a block for gnuplot's index, which counts from 0 as block does.
            // With fewer, this series would run into the next.
            dat << "\n\n";
            const std::string colour = report::gnuplotString(COLOURS[s % std::size(COLOURS)]);
            const std::string width = series["sort"] == YOURS_LABEL ? "2.5" : "1.2";
            // Three layers for each series: the line, the whiskers and the rings. Only the line
            // has a title, and the empty file name means the file named before it.
            plot << (s == 0 ? "" : ", ") << "'scaling.dat' index " << block
                 << " using 1:2 with lines lw " << width << " lc rgb " << colour << " title "
                 << report::gnuplotString(label) << ", '' index " << block
                 << " using 1:2:3:4 with yerrorbars pt 7 ps 0.4 lc rgb " << colour
                 << " notitle, '' index " << block << " using 1:5 with points pt 6 ps 1.2 lc rgb "
                 << colour << " notitle";
            ++block;
        }
        gp << "set title " << report::gnuplotString(title) << "\n" << plot.str() << "\n";
    }
    // The legend, in a panel of its own, so that it hides no data.
    if (!shapes.empty()) {
        // Plotting NaN draws nothing but still fills the key. The ranges are set by hand because
        // there is no data to scale them from, and the log scale goes first since the ranges start
        // at 0. The entries come from the first shape, as all shapes list the same sorts in the
        // same order.
        gp << "unset title\nunset logscale\nunset grid\nunset border\nunset tics\n"
           << "unset xlabel\nunset ylabel\nset key center center box\nset xrange [0:1]\n"
           << "set yrange [0:1]\nplot ";
        for (std::size_t s = 0; s < sorts; ++s) {
            const Json& series = shapes[0]["sorts"][s];
            const std::string label =
                series["sort"] == YOURS_LABEL ? name : series["sort"].get<std::string>();
            gp << (s == 0 ? "" : ", ") << "NaN with linespoints pt 7 lw "
               << (series["sort"] == YOURS_LABEL ? "2.5" : "1.2") << " lc rgb "
               << report::gnuplotString(COLOURS[s % std::size(COLOURS)]) << " title "
               << report::gnuplotString(label);
        }
        gp << ", NaN with points pt 6 ps 1.2 lc rgb 'black' title 'no interval'\n";
    }
    gp << "unset multiplot\n";
    folder.write("scaling.dat", dat.str());
    folder.write("scaling.gp", gp.str());
    return hasPoints;
}

// Reads the arguments that sweep writes; one without a known prefix is taken as the library. A
// symbol also switches the recipe from a built sort to a library's own.
int childSweep(const std::vector<std::string>& arguments) {
    SortRecipe recipe;
    recipe.kind = Kind::cxx;
    std::string library;
    std::string seriesText;
    double stop = 0.0;
    for (const std::string& a : arguments) {
        if (a.starts_with("--symbol=")) {
            recipe.kind = Kind::library;
            recipe.symbol = a.substr(9);
        } else if (a.starts_with("--series=")) {
            seriesText = a.substr(9);
        } else if (a.starts_with("--stop=")) {
            stop = std::stod(a.substr(7));
        } else {
            library = a;
        }
    }
    // Has to stay in scope until the last batch is timed, because the map below holds a bare
    // pointer to its sort.
    const std::unique_ptr<LoadedSort> loaded = loadSort(recipe, library);
    std::map<std::string, void (*)(std::int32_t*, std::int32_t)> sorts = {
        {YOURS_LABEL, loaded->entry.sort}};
    for (const harness::RoundCall& call : classicCalls()) {
        sorts[call.name] = call.sort;
    }
    const nlohmann::json series = report::parseJson(seriesText, "the sweep's series");
    // One list for each series given, in the order given, even where it is empty. Sizes are
    // visited in ascending order, so each list lines up with the start of its series' sizes.
    std::vector<std::vector<double>> seconds(series.size());
    std::vector<bool> stopped(series.size(), false);
    std::mt19937_64 random(std::random_device{}());
    // Shape by shape and size by size, every series planned there, in a shuffled order.
    for (const Shape shape : ALL_SHAPES) {
        const std::string shapeText(shapeName(shape));
        for (std::int32_t n = FIRST_N; n <= LAST_N; n *= 2) {
            std::vector<std::pair<std::size_t, std::int32_t>> here;  // series, batch
            std::int32_t largestBatch = 1;
            // The first size is always timed, as there is no earlier time to reckon from. With a
            // stop of 0.02, a last call of 0.004 predicts 0.016 and goes on, while 0.006 predicts
            // 0.024 and stops the series for good.
            for (std::size_t k = 0; k < series.size(); ++k) {
                const auto sizes = series[k][2].get<std::vector<std::int32_t>>();
                const auto at = std::find(sizes.begin(), sizes.end(), n);
                // Where stopping, a size whose call would take more than stop at a quadratic
                // growth from the last is not timed.
                stopped[k] = stopped[k] || (stop > 0.0 && !seconds[k].empty() &&
                                            GROWTH_PER_DOUBLING * seconds[k].back() > stop);
                if (series[k][1] == shapeText && at != sizes.end() && !stopped[k]) {
                    const std::int32_t batch =
                        series[k][3][static_cast<std::size_t>(at - sizes.begin())];
                    here.emplace_back(k, batch);
                    largestBatch = std::max(largestBatch, batch);
                }
            }
            if (here.empty()) {
                continue;
            }
            // One pool serves every series at this shape and size, so the sorts are compared on
            // the same inputs. Its size follows the largest batch: 40 inputs ask for 80, or
            // MIN_POOL_INPUTS if that is more.
            const InputPool pool = makePool(shape, n, std::max(2 * largestBatch, MIN_POOL_INPUTS));
            std::shuffle(here.begin(), here.end(), random);
            for (const auto& [k, batch] : here) {
                const auto found = sorts.find(series[k][0].get<std::string>());
                if (found == sorts.end()) {
                    throw Error("no sort is called '" + series[k][0].get<std::string>() + "'");
                }
                const std::vector<double> timed =
                    batchSeconds(pool.values.data(), pool.count, n, batch, 1, found->second);
                // No time means that the result was not sorted. This ends the whole sweep, since a
                // gap would shift the later times of the series against its sizes.
                if (timed.empty()) {
                    throw Error(series[k][0].get<std::string>() + " did not sort " + shapeText +
                                ", n = " + std::to_string(n));
                }
                seconds[k].push_back(timed[0]);
            }
        }
    }
    char reason[256];
    if (!platform::writeOutput(stdout, Json(seconds).dump() + "\n", reason, sizeof reason)) {
        throw Error(std::string("cannot write the sweep's times: ") + reason);
    }
    return 0;
}

}  // namespace own
