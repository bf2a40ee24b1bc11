// sortbench-own place: a user's sort among the classics, in one report folder.
// - On the data set: processes of the tool (own/rounds.h), each timing the sort, the five
//   classics (their tuned forms) and std::sort in shuffled rounds; each time and each
//   ratio of the sort to another is the median over the processes of its quiet rounds
//   (stats::quietTimes, stats::pairedRatio), with its interval.
// - On every shape of the scaling study: sweeps, each a process of its own, that time the
//   sort over sizes from 2^8 up by doubling; each sweep's exponent is the slope of log time
//   on log n (stats::exponent), and the figure is their median with its interval
//   (stats::medianEstimate). Each shape's largest size is planned once, from a first sweep
//   that counts for nothing: the largest whose call took at most SWEEP_CALL_SECONDS.
// - For a template entry: its comparisons on the counting element per n log2 n, at
//   COUNT_N, on every shape.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>

#include "harness/door.h"
#include "harness/inputs.h"
#include "own/baselines.h"
#include "own/batches.h"
#include "own/check.h"
#include "own/figures_text.h"
#include "own/tool.h"
#include "platform/process.h"
#include "platform/utc_time.h"
#include "reporting/folder.h"
#include "reporting/text.h"
#include "stats/fits.h"
#include "stats/order_statistics.h"

namespace own {

namespace fs = std::filesystem;

namespace {

constexpr std::int32_t FIRST_N = 1 << 8;
constexpr std::int32_t LAST_N = 1 << 15;
constexpr double SWEEP_CALL_SECONDS = 0.05;
constexpr int SWEEPS = 7;
// The bench's share of the budget goes to processes of BENCH_ROUNDS rounds each, as many as
// it pays for, from MIN_BENCH_PROCESSES to MAX_BENCH_PROCESSES: the process is the
// replicate, so that many short processes give the surest intervals.
constexpr double PLACE_BUDGET = 120.0;
constexpr double BENCH_SHARE = 0.5;
constexpr int BENCH_ROUNDS = 3;
constexpr int MIN_BENCH_PROCESSES = 10;
constexpr int MAX_BENCH_PROCESSES = 60;
constexpr std::int32_t COUNT_N = 1 << 12;
constexpr const char* SORT_LABEL = "yours";

const std::vector<std::string> REPORT_FILES = {"own.json", "own.md", "scaling.gp", "scaling.dat",
                                               "scaling.png"};

std::vector<std::int32_t> sizesUpTo(std::int32_t largest) {
    std::vector<std::int32_t> sizes;
    for (std::int32_t n = FIRST_N; n <= largest; n *= 2) {
        sizes.push_back(n);
    }
    return sizes;
}

// One sweep: every shape at its sizes, in seconds per call.
Json runSweep(const Options& options, const std::string& library, const std::string& symbol,
              const Json& largest) {
    std::vector<std::string> arguments = {options.self, "--child-sweep", library};
    if (!symbol.empty()) {
        arguments.push_back("--symbol=" + symbol);
    }
    for (const auto& [shape, n] : largest.items()) {
        arguments.push_back(shape + "=" + std::to_string(n.get<std::int32_t>()));
    }
    std::string output;
    std::string reason;
    if (!platform::runProgram(arguments, output, reason)) {
        throw Error("a sweep failed: " + reason);
    }
    return Json::parse(output);
}

Json benchFigures(const Rounds& rounds) {
    const stats::Flags quiet = stats::quietTimes(rounds.ms, rounds.process, rounds.at);
    const std::size_t yours = column(rounds, SORT_LABEL);
    Json figures = Json::array();
    for (std::size_t c = 0; c < rounds.labels.size(); ++c) {
        std::vector<double> times;
        std::vector<bool> keep;
        for (std::size_t r = 0; r < rounds.ms.size(); ++r) {
            times.push_back(rounds.ms[r][c]);
            keep.push_back(quiet[r][c]);
        }
        Json row = {{"sort", rounds.labels[c]},
                    {"time_ms", estimateJson(stats::replicateMedian(times, keep, rounds.process))}};
        if (c != yours) {
            row["yours_over_it"] =
                estimateJson(stats::pairedRatio(rounds.ms, quiet, rounds.process, yours, c));
        }
        figures.push_back(row);
    }
    return figures;
}

std::string pageOf(const Json& p) {
    std::ostringstream page;
    const std::string name = p["sort"]["name"].get<std::string>();
    page << "# " << name << " among the classics\n\n"
         << "`" << p["sort"]["file"].get<std::string>() << "`, built by "
         << p["machine"]["compiler_version"].get<std::string>() << " with `"
         << p["machine"]["flags"].get<std::string>() << "`, on "
         << p["machine"]["cpu_model"].get<std::string>() << "; it passed its check on "
         << p["check_inputs"].get<std::size_t>() << " inputs.\n\n"
         << "## On the data set\n\n"
         << p["bench"]["processes"].get<int>() << " processes of "
         << p["bench"]["rounds_per_process"].get<int>()
         << " rounds; medians over the processes of the quiet rounds, with "
         << report::fixed(100.0 * stats::CONFIDENCE, 0) << " % intervals.\n\n"
         << report::markdownRow({"sort", "time (ms)", name + " over it"}) << "\n"
         << report::markdownRow({"---", "---:", "---:"}) << "\n";
    for (const Json& row : p["bench"]["figures"]) {
        const std::string sort = row["sort"] == SORT_LABEL ? name : row["sort"].get<std::string>();
        page << report::markdownRow({sort, estimateText(row["time_ms"], 3),
                                     row.contains("yours_over_it")
                                         ? estimateText(row["yours_over_it"], 3)
                                         : std::string("-")})
             << "\n";
    }
    page << "\n## How its time grows with n\n\n"
         << "The exponent k of time ~ n^k from " << FIRST_N << " up to each shape's largest size, "
         << "the median over " << SWEEPS << " sweeps with its interval; `scaling.png` draws "
         << "each shape's time per element.\n\n";
    std::vector<std::string> header = {"sort"};
    std::vector<std::string> rule = {"---"};
    std::vector<std::string> cells = {name};
    std::vector<std::string> largest = {"largest n"};
    for (const Json& shape : p["scaling"]["shapes"]) {
        header.push_back(shape["shape"].get<std::string>());
        rule.emplace_back("---:");
        cells.push_back(estimateText(shape["exponent"], 2));
        largest.push_back(std::to_string(shape["largest_n"].get<std::int32_t>()));
    }
    page << report::markdownRow(header) << "\n"
         << report::markdownRow(rule) << "\n"
         << report::markdownRow(cells) << "\n"
         << report::markdownRow(largest) << "\n";
    if (p.contains("comparisons")) {
        page << "\n## Comparisons on the counting element\n\n"
             << "Per n log2 n, at n = " << COUNT_N << " (seed 1):\n\n";
        std::vector<std::string> h = {"sort"};
        std::vector<std::string> r = {"---"};
        std::vector<std::string> v = {name};
        for (const auto& [shape, value] : p["comparisons"].items()) {
            h.push_back(shape);
            r.emplace_back("---:");
            v.push_back(report::fixed(value.get<double>(), 3));
        }
        page << report::markdownRow(h) << "\n"
             << report::markdownRow(r) << "\n"
             << report::markdownRow(v) << "\n";
    }
    if (p.contains("types")) {
        const Json& t = p["types"];
        page << "\n## On every element type\n\n"
             << "Random keys made into each type of the types study ([types.md](types.md)), "
             << "the median over " << t["sweeps"].get<int>()
             << " sweeps with its interval: time per element at n = " << t["common_n"].get<int>()
             << ", its rank among the " << t["types"][0]["sorts"].size()
             << " sorts there, the fastest, and the size from which it is faster than "
                "insertion sort.\n\n"
             << report::markdownRow({"type", name + " (ns per element)", "rank", "fastest",
                                     "overtakes insertion sort at n"})
             << "\n"
             << report::markdownRow({"---", "---:", "---:", "---", "---:"}) << "\n";
        for (const Json& row : t["types"]) {
            Json yours;
            for (const Json& sort : row["sorts"]) {
                if (sort["sort"] == SORT_LABEL) {
                    yours = sort;
                }
            }
            const Json& fastest = row["sorts"][0];
            const Json& at = row["overtakes_insertion_at"];
            const auto text = [](const Json& size) {
                return size.is_string() ? size.get<std::string>() : size.dump();
            };
            std::string crossing = at["n"].is_null() ? std::string("-") : text(at["n"]);
            if (!at["interval"].is_null()) {
                crossing += " [" + text(at["interval"][0]) + ", " + text(at["interval"][1]) + "]";
            }
            page << report::markdownRow(
                        {row["type"].get<std::string>(), estimateText(yours["ns_per_element"], 2),
                         std::to_string(row["rank"].get<int>()),
                         fastest["sort"] == SORT_LABEL ? name : fastest["sort"].get<std::string>(),
                         crossing})
                 << "\n";
        }
        page << "\n## Comparisons and moves at n = " << t["common_n"].get<int>()
             << "\n\nCounted once, on the first random input, by the counting element.\n\n"
             << report::markdownRow({"sort", "comparisons", "moves", "moves per comparison"})
             << "\n"
             << report::markdownRow({"---", "---:", "---:", "---:"}) << "\n";
        for (const auto& [sort, c] : t["counts"].items()) {
            const double comparisons = c["comparisons"].get<double>();
            const double moves = c["moves"].get<double>();
            page << report::markdownRow(
                        {sort == SORT_LABEL ? name : sort, report::fixed(comparisons, 0),
                         report::fixed(moves, 0),
                         comparisons > 0 ? report::fixed(moves / comparisons, 2) : "-"})
                 << "\n";
        }
    }
    return page.str();
}

}  // namespace

int childSweep(const std::vector<std::string>& arguments) {
    SortRecipe recipe;
    recipe.kind = Kind::cxx;
    std::string library;
    std::vector<std::pair<std::string, std::int32_t>> shapes;
    for (const std::string& a : arguments) {
        if (a.starts_with("--symbol=")) {
            recipe.kind = Kind::library;
            recipe.symbol = a.substr(9);
        } else if (a.find('=') != std::string::npos) {
            shapes.emplace_back(a.substr(0, a.find('=')), std::stoi(a.substr(a.find('=') + 1)));
        } else {
            library = a;
        }
    }
    const std::unique_ptr<LoadedSort> sort = loadSort(recipe, library);
    Json out = Json::object();
    for (const auto& [shapeText, largest] : shapes) {
        const std::optional<Shape> named = shapeNamed(shapeText);
        if (!named) {
            throw Error("no shape is called '" + shapeText + "'");
        }
        const Shape shape = *named;
        Json series = Json::array();
        for (const std::int32_t n : sizesUpTo(std::min(largest, shapeLargestN(shape)))) {
            const InputPool pool = makePool(shape, n, poolInputs(n));
            const std::vector<double> seconds = batchSeconds(pool.values.data(), pool.count, n,
                                                             batchInputs(n), 1, sort->entry.sort);
            if (seconds.empty()) {
                std::fprintf(stderr, "sortbench-own: the sort did not sort %s, n = %d\n",
                             shapeText.c_str(), n);
                return 1;
            }
            series.push_back({{"n", n}, {"seconds", seconds[0]}});
        }
        out[shapeText] = series;
    }
    std::fputs((out.dump() + "\n").c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int placeCommand(const Options& options) {
    // Refused before anything runs, where it holds anything but this report's files.
    report::Folder folder(options.report, REPORT_FILES);
    harness::setOutput(options.report);
    const WorkFolder work;
    const SortRecipe recipe =
        recipeFor(options, options.files[0], options.compiler, options.name, work);
    std::size_t checked = 0;
    const std::string library = checkSort(options, recipe, work, &checked);
    std::optional<BaselineSaver> saver;
    if (!options.saveBaseline.empty()) {
        saver.emplace(options, recipe);
    }
    const std::string symbol = recipe.kind == Kind::library ? recipe.symbol : "";
    std::fprintf(stderr, "%s passes its check (%zu inputs); timing it on the data set\n",
                 recipe.name.c_str(), checked);

    // The data set: a first round plans the rest and is not counted.
    const std::vector<TimedBuild> builds = {{SORT_LABEL, library, symbol}};
    Rounds probe;
    const auto probeStart = std::chrono::steady_clock::now();
    runProcess(options.self, builds, true, 1, 0, probe);
    const double probeSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - probeStart).count();
    double roundSeconds = 0.0;
    for (const double ms : probe.ms[0]) {
        roundSeconds += ms / 1000.0;
    }
    const double budget = options.budget > 0.0 ? options.budget : PLACE_BUDGET;
    const double processSeconds = probeSeconds + (BENCH_ROUNDS - 1) * roundSeconds;
    const int processes = std::clamp(static_cast<int>(BENCH_SHARE * budget / processSeconds),
                                     MIN_BENCH_PROCESSES, MAX_BENCH_PROCESSES);
    const int rounds = BENCH_ROUNDS;
    Rounds bench;
    for (int p = 0; p < processes; ++p) {
        runProcess(options.self, builds, true, rounds, static_cast<std::size_t>(p), bench);
    }
    std::fprintf(stderr, "Timing it on every shape, %d sweeps\n", SWEEPS);

    // The shapes: the plan from a first sweep, then the sweeps that count.
    Json plan = Json::object();
    for (const Shape shape : ALL_SHAPES) {
        plan[std::string(shapeName(shape))] = LAST_N;
    }
    const Json first = runSweep(options, library, symbol, plan);
    for (const auto& [shape, series] : first.items()) {
        std::int32_t largest = FIRST_N;
        for (const Json& point : series) {
            if (point["seconds"].get<double>() <= SWEEP_CALL_SECONDS) {
                largest = std::max(largest, point["n"].get<std::int32_t>());
            }
        }
        plan[shape] = largest;
    }
    std::vector<Json> sweeps;
    for (int s = 0; s < SWEEPS; ++s) {
        sweeps.push_back(runSweep(options, library, symbol, plan));
    }
    Json scaling = {{"sweeps", SWEEPS}, {"shapes", Json::array()}};
    std::ostringstream dat;
    int index = 0;
    for (const Shape shape : ALL_SHAPES) {
        const std::string name(shapeName(shape));
        std::vector<double> exponents;
        std::vector<std::vector<double>> seconds;
        std::vector<double> sizes;
        for (const Json& sweep : sweeps) {
            std::vector<double> ns;
            std::vector<double> ts;
            for (const Json& point : sweep[name]) {
                ns.push_back(point["n"].get<double>());
                ts.push_back(point["seconds"].get<double>());
            }
            sizes = ns;
            seconds.push_back(ts);
            if (ns.size() >= 2) {
                exponents.push_back(stats::exponent(ns, ts));
            }
        }
        dat << "# " << name << "\n";
        for (std::size_t k = 0; k < sizes.size(); ++k) {
            std::vector<double> at;
            for (const std::vector<double>& ts : seconds) {
                at.push_back(ts[k]);
            }
            dat << sizes[k] << " " << 1e9 * stats::median(at) / sizes[k] << "\n";
        }
        dat << "\n\n";
        scaling["shapes"].push_back(
            {{"shape", name},
             {"index", index++},
             {"largest_n", plan[name]},
             {"exponent", exponents.empty() ? estimateJson({NAN, NAN, NAN, 0, 0, 0, false})
                                            : estimateJson(stats::medianEstimate(exponents))}});
    }

    Json p;
    p["program"] = "sortbench-own place";
    p["date"] = platform::utcTimestamp();
    p["machine"] = machineOf(recipe);
    p["sort"] = {{"name", recipe.name},
                 {"file", recipe.file},
                 {"entry", recipe.symbol},
                 {"template", recipe.isTemplate}};
    p["check_inputs"] = checked;
    p["bench"] = {
        {"processes", processes}, {"rounds_per_process", rounds}, {"figures", benchFigures(bench)}};
    p["scaling"] = scaling;
    if (recipe.isTemplate) {
        const std::unique_ptr<LoadedSort> loaded = loadSort(recipe, library);
        Json counts = Json::object();
        for (const Shape shape : ALL_SHAPES) {
            std::vector<std::int32_t> keys(static_cast<std::size_t>(COUNT_N));
            std::uint32_t state = 1;
            fillInput(shape, keys.data(), COUNT_N, state);
            std::int64_t comparisons = 0;
            std::vector<CountedKey> elements;
            for (std::size_t i = 0; i < keys.size(); ++i) {
                elements.push_back({keys[i], static_cast<std::int32_t>(i), &comparisons});
            }
            loaded->entry.counted(elements.data(), COUNT_N);
            counts[std::string(shapeName(shape))] =
                static_cast<double>(comparisons) / (COUNT_N * std::log2(double{COUNT_N}));
        }
        p["comparisons"] = counts;
    }
    if (recipe.isTemplate) {
        std::fprintf(stderr, "Timing it on every element type\n");
        p["types"] = typesFigures(options, library);
    }
    const std::string page = pageOf(p);
    folder.write("own.json", p.dump(2) + "\n");
    folder.write("own.md", page);
    folder.write("scaling.dat", dat.str());
    std::ostringstream gp;
    gp << "set terminal pngcairo size 1000,650 noenhanced\nset output 'scaling.png'\n"
       << "set title '" << recipe.name << ": time per element on every shape'\n"
       << "set logscale xy 2\nset xlabel 'n'\nset ylabel 'ns per element'\nset key outside\n"
       << "plot ";
    for (const Json& shape : scaling["shapes"]) {
        gp << (shape["index"].get<int>() == 0 ? "" : ", ") << "'scaling.dat' index "
           << shape["index"].get<int>() << " using 1:2 with linespoints title '"
           << shape["shape"].get<std::string>() << "'";
    }
    gp << "\n";
    folder.write("scaling.gp", gp.str());
    drawAndCommit(folder, "scaling", true);
    if (saver) {
        saver->save(p["bench"]["figures"][0]["time_ms"]);
    }
    std::fputs(page.c_str(), stdout);
    return 0;
}

}  // namespace own
