// sortbench-own place: a user's sort among the classics, in one report folder.
// - On the data set: processes of the tool (own/rounds.h), each timing the sort, the five
//   classics (their tuned forms) and std::sort in shuffled rounds; each time and each
//   ratio of the sort to another is the median over the processes of its quiet rounds
//   (stats::quietTimes, stats::pairedRatio), with its interval.
// - On every shape of the scaling study: the sort beside the classics in sweeps
//   (own/shape_sweeps.h), their exponents and scaling.png.
// - For a template entry: its comparisons on the counting element per n log2 n, at
//   COUNT_N, on every shape, and every element type of the types study
//   (own/types_place.cpp); and the worst case that the adversary found (own/adversary.h),
//   which a sort over int32_t alone is told in one line that it needs --template for.
// The budget covers the timing from its first process on: a first process, a first sweep
// of every shape and (for a template entry) a first sweep of every element type plan the
// rest. What is left after the element types' sweeps goes BENCH_SHARE to the data set and
// the rest to the shapes' sweeps. Where even the least plan (MIN_BENCH_PROCESSES, one
// input per batch) does not fit, one line says so, and the budget that fits it, before the
// counted timing starts.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>

#include "harness/door.h"
#include "harness/inputs.h"
#include "own/adversary.h"
#include "own/baselines.h"
#include "own/batches.h"
#include "own/check.h"
#include "own/figures_text.h"
#include "own/shape_sweeps.h"
#include "own/ticker.h"
#include "own/tool.h"
#include "platform/process.h"
#include "platform/utc_time.h"
#include "reporting/estimate.h"
#include "reporting/folder.h"
#include "reporting/text.h"
#include "stats/fits.h"
#include "stats/order_statistics.h"

namespace own {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// The bench's share of the budget goes to processes of BENCH_ROUNDS rounds each, as many as
// it pays for, from MIN_BENCH_PROCESSES to MAX_BENCH_PROCESSES. They run in BENCH_BLOCKS
// blocks of consecutive processes, one before each sweep of every shape, and the block is
// the replicate: the host's state carries over from one process to the next, so processes
// run back to back are not independent draws, while the blocks lie a sweep apart
// (docs/own.md gives the coverage of both on simulated hosts).
constexpr double BENCH_SHARE = 0.5;
constexpr int BENCH_ROUNDS = 3;
constexpr int MIN_BENCH_PROCESSES = 10;
constexpr int MAX_BENCH_PROCESSES = 60;
constexpr int BENCH_BLOCKS = SWEEPS;
static_assert(MIN_BENCH_PROCESSES >= BENCH_BLOCKS, "every block holds a process");
constexpr std::int32_t COUNT_N = 1 << 12;
constexpr const char* SORT_LABEL = YOURS_LABEL;

const std::vector<std::string> REPORT_FILES = {"own.json", "own.md", "scaling.gp", "scaling.dat",
                                               "scaling.png"};

Json benchFigures(const Rounds& rounds) {
    const stats::Flags quiet = stats::quietTimes(rounds.ms, rounds.process);
    const std::vector<double> kept = stats::keptShares(quiet);
    const std::size_t yours = column(rounds, SORT_LABEL);
    Json figures = Json::array();
    for (std::size_t c = 0; c < rounds.labels.size(); ++c) {
        std::vector<double> times;
        std::vector<bool> keep;
        for (std::size_t r = 0; r < rounds.ms.size(); ++r) {
            times.push_back(rounds.ms[r][c]);
            keep.push_back(quiet[r][c]);
        }
        Json row = {
            {"sort", rounds.labels[c]},
            {"time_ms",
             report::estimateJson(stats::replicateMedian(times, keep, rounds.replicate), "block")},
            {"kept", report::number(kept[c])}};
        if (c != yours) {
            row["yours_over_it"] = report::estimateJson(
                stats::pairedRatio(rounds.ms, quiet, rounds.replicate, yours, c), "block");
        }
        figures.push_back(row);
    }
    return figures;
}

// The sort's time per element on every element type.
std::vector<Json> yoursOnEveryType(const Json& types) {
    std::vector<Json> estimates;
    for (const Json& row : types) {
        for (const Json& sort : row["sorts"]) {
            if (sort["sort"] == SORT_LABEL) {
                estimates.push_back(sort["ns_per_element"]);
            }
        }
    }
    return estimates;
}

// Every estimate of the data set's table.
std::vector<Json> benchEstimates(const Json& figures) {
    std::vector<Json> estimates;
    for (const Json& row : figures) {
        estimates.push_back(row["time_ms"]);
        if (row.contains("yours_over_it")) {
            estimates.push_back(row["yours_over_it"]);
        }
    }
    return estimates;
}

// The page's section on every shape: how the picture was made, and the exponents of every
// sort on every shape.
std::string scalingSection(const Json& scaling, const std::string& name) {
    std::vector<Json> exponents;
    std::vector<Json> points;
    for (const Json& shape : scaling["shapes"]) {
        for (const Json& sort : shape["sorts"]) {
            exponents.push_back(sort["exponent"]);
            for (const Json& point : sort["points"]) {
                points.push_back(point["ns_per_element"]);
            }
        }
    }
    std::ostringstream page;
    page << "\n## How its time grows with n\n\n"
         << "`scaling.png` draws each sort's time per element on every shape, from n = "
         << scaling["first_n"].get<std::int32_t>()
         << " up by doubling to the largest size whose call took at most "
         << report::fixed(1000.0 * scaling["call_seconds"].get<double>(), 0) << " ms (" << LAST_N
         << " at most): the median over " << scaling["sweeps"].get<std::size_t>()
         << " sweeps, whiskers " << intervalsNamed(points)
         << ". The exponent k of time ~ n^k over those sizes, "
            "the median over the sweeps with "
         << intervalsNamed(exponents) << " (\"to N\" where the sizes end below " << LAST_N
         << "):\n\n";
    std::vector<std::string> header = {"shape"};
    std::vector<std::string> rule = {"---"};
    for (const Json& sort : scaling["shapes"][0]["sorts"]) {
        header.push_back(sort["sort"] == SORT_LABEL ? name : sort["sort"].get<std::string>());
        rule.emplace_back("---:");
    }
    page << report::markdownRow(header) << "\n" << report::markdownRow(rule) << "\n";
    for (const Json& shape : scaling["shapes"]) {
        std::vector<std::string> cells = {shape["shape"].get<std::string>()};
        for (const Json& sort : shape["sorts"]) {
            const auto largest = sort["largest_n"].get<std::int32_t>();
            cells.push_back(report::estimateText(sort["exponent"], 2) +
                            (largest < LAST_N ? " to " + std::to_string(largest) : ""));
        }
        page << report::markdownRow(cells) << "\n";
    }
    return page.str();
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
         << p["bench"]["rounds_per_process"].get<int>() << " rounds in "
         << p["bench"]["blocks"].get<int>()
         << " blocks, one before each sweep of every shape; medians over the blocks of each "
            "block's median of its rounds that ran at the host's quiet speed, each with "
         << intervalsNamed(benchEstimates(p["bench"]["figures"])) << ".\n\n"
         << report::markdownRow({"sort", "time (ms)", name + " over it", "rounds counted"}) << "\n"
         << report::markdownRow({"---", "---:", "---:", "---:"}) << "\n";
    for (const Json& row : p["bench"]["figures"]) {
        const std::string sort = row["sort"] == SORT_LABEL ? name : row["sort"].get<std::string>();
        page << report::markdownRow({sort, report::estimateText(row["time_ms"], 3),
                                     row.contains("yours_over_it")
                                         ? report::estimateText(row["yours_over_it"], 3)
                                         : std::string("-"),
                                     report::fixed(100.0 * row["kept"].get<double>(), 0) + " %"})
             << "\n";
    }
    page << scalingSection(p["scaling"], name);
    page << "\n## Under the adversary\n\n" << p["adversary"]["line"].get<std::string>() << ".\n";
    if (p["adversary"].contains("sizes") && !p["adversary"]["sizes"].empty()) {
        page << "\nComparisons, counted by the adversary and on the check's random input of each "
                "size (`docs/adversary.md` says what a worst case found can claim):\n\n"
             << report::markdownRow(
                    {"n", "under the adversary", "per n log2 n", "random input", "per n log2 n"})
             << "\n"
             << report::markdownRow({"---:", "---:", "---:", "---:", "---:"}) << "\n";
        for (const Json& size : p["adversary"]["sizes"]) {
            const double n = size["n"].get<double>();
            const double adversary = size["comparisons"].get<double>();
            const double random = size["random"].get<double>();
            page << report::markdownRow({report::grouped(n), report::grouped(adversary),
                                         report::fixed(adversary / (n * std::log2(n)), 2),
                                         report::grouped(random),
                                         report::fixed(random / (n * std::log2(n)), 2)})
                 << "\n";
        }
    }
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
             << "the median over " << t["sweeps"].get<int>() << " sweeps with "
             << intervalsNamed(yoursOnEveryType(t["types"]))
             << ": time per element at n = " << t["common_n"].get<int>() << ", its rank among the "
             << t["types"][0]["sorts"].size()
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
                        {row["type"].get<std::string>(),
                         report::estimateText(yours["ns_per_element"], 2),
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

int placeCommand(const Options& options) {
    // Refused before anything runs, where it holds anything but this report's files.
    report::Folder folder(options.report, REPORT_FILES);
    harness::setOutput(options.report);
    const WorkFolder work;
    const SortRecipe recipe =
        recipeFor(options, options.files[0], options.compiler, options.name, work);
    std::optional<BaselineSaver> saver;
    if (!options.saveBaseline.empty()) {
        saver.emplace(options, recipe);
    }
    std::size_t checked = 0;
    const std::string library = checkSort(options, recipe, work, &checked);
    const std::string symbol = recipe.kind == Kind::library ? recipe.symbol : "";
    std::fprintf(stderr, "%s\n",
                 harness::doorLine(recipe.name + " passes its check (" + std::to_string(checked) +
                                   " inputs)")
                     .c_str());
    // Can it go quadratic? The adversary drives a template entry; a sort over int32_t alone
    // is told that it needs one.
    Json adversary = Json::object();
    if (recipe.isTemplate) {
        AdversaryFinding finding = driveSort(options, recipe, library);
        adversary = std::move(finding.figures);
        adversary["line"] = finding.line;
    } else {
        adversary["line"] = adversaryNeedsTemplate(recipe);
    }
    std::fprintf(stderr, "%s\n%s\n",
                 harness::doorLine(adversary["line"].get<std::string>()).c_str(),
                 harness::doorLine("timing it").c_str());

    // The plan: a first process on the data set, a first sweep of every shape and of every
    // element type, each timed.
    const Clock::time_point start = Clock::now();
    const auto since = [](Clock::time_point from) {
        return std::chrono::duration<double>(Clock::now() - from).count();
    };
    Ticker progress("process", recipe.isTemplate ? 3 : 2);
    std::size_t done = 0;
    const std::vector<TimedBuild> builds = {{SORT_LABEL, library, symbol}};
    progress.step(done, "planning on the data set");
    Rounds probe;
    runProcess(options.self, builds, true, 1, 0, probe);
    const double probeSeconds = since(start);
    double roundSeconds = 0.0;
    for (const double ms : probe.ms[0]) {
        roundSeconds += ms / 1000.0;
    }
    const double processSeconds = probeSeconds + (BENCH_ROUNDS - 1) * roundSeconds;
    progress.step(++done, "planning on every shape");
    ShapeSweeps shapes(options, library, symbol);
    shapes.runFirst();
    std::vector<Json> typeSweeps;
    double typesLeft = 0.0;
    if (recipe.isTemplate) {
        progress.step(++done, "planning on every element type");
        const Clock::time_point typesStart = Clock::now();
        typeSweeps.push_back(typesSweep(options, library));
        typesLeft = (TYPE_SWEEPS - 1) * since(typesStart);
    }
    ++done;
    const double planning = since(start);
    const double rest = std::max(options.budget - planning - typesLeft, 0.0);
    int processes = std::clamp(static_cast<int>(BENCH_SHARE * rest / processSeconds),
                               MIN_BENCH_PROCESSES, MAX_BENCH_PROCESSES);
    shapes.plan(std::max(rest - processes * processSeconds, 0.0));
    const double least =
        planning + MIN_BENCH_PROCESSES * processSeconds + shapes.leastSeconds() + typesLeft;
    if (least > options.budget) {
        // The least plan, which the run then takes.
        processes = MIN_BENCH_PROCESSES;
        shapes.plan(0.0);
        progress.say(harness::doorLine(harness::budgetFallsShort(
            options.budget, options.budgetGiven, least,
            std::to_string(MIN_BENCH_PROCESSES) + " processes on the data set, " +
                std::to_string(SWEEPS) + " sweeps of every shape" +
                (recipe.isTemplate ? ", " + std::to_string(TYPE_SWEEPS) + " of every element type"
                                   : std::string()))));
    }
    const double planned = processes * processSeconds + shapes.plannedSeconds() + typesLeft;
    const std::size_t steps = done + static_cast<std::size_t>(processes) + SWEEPS +
                              (recipe.isTemplate ? static_cast<std::size_t>(TYPE_SWEEPS) - 1 : 0);
    progress.retotal(steps, planned);

    // The data set's blocks and the shapes' sweeps in turn, so that the blocks lie apart.
    Rounds bench;
    for (int block = 0, k = 0; block < BENCH_BLOCKS; ++block) {
        for (; k < processes * (block + 1) / BENCH_BLOCKS; ++k) {
            progress.step(done++, "on the data set");
            runProcess(options.self, builds, true, BENCH_ROUNDS, static_cast<std::size_t>(block),
                       bench);
        }
        progress.step(done++, "a sweep of every shape");
        shapes.runOne();
    }
    while (recipe.isTemplate && typeSweeps.size() < static_cast<std::size_t>(TYPE_SWEEPS)) {
        progress.step(done++, "a sweep of every element type");
        typeSweeps.push_back(typesSweep(options, library));
    }
    progress.finish();
    const Json scaling = shapes.figures();

    Json p;
    p["program"] = "sortbench-own place";
    p["date"] = platform::utcTimestamp();
    p["machine"] = machineOf(recipe);
    p["sort"] = {{"name", recipe.name},
                 {"file", recipe.file},
                 {"entry", recipe.symbol},
                 {"template", recipe.isTemplate}};
    p["check_inputs"] = checked;
    p["adversary"] = adversary;
    p["bench"] = {{"processes", processes},
                  {"rounds_per_process", BENCH_ROUNDS},
                  {"blocks", BENCH_BLOCKS},
                  {"figures", benchFigures(bench)}};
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
        p["types"] = typesFigures(typeSweeps);
    }
    const std::string page = pageOf(p);
    folder.write("own.json", p.dump(2) + "\n");
    folder.write("own.md", page);
    const bool hasPoints = writeScalingPicture(folder, scaling, recipe.name);
    drawAndCommit(folder, "scaling", hasPoints);
    if (saver) {
        saver->save(p["bench"]["figures"][0]["time_ms"]);
    }
    std::fputs(page.c_str(), stdout);
    return 0;
}

}  // namespace own
