// sortbench-own compare: two versions of a sort, each in code layouts of its own, timed in
// pairs of layouts (one of each version) in processes of their own (own/rounds.h), with
// the ratio's interval and a verdict against a margin (stats/change.h).
//
// The run is a series of passes, each a block of processes: PAIRS pairs of layouts linked
// afresh for the pass, each pair timed in PROCESSES processes, in an order shuffled afresh,
// so that a phase of the host falls on all of a pass's pairs alike. The pass is the
// replicate: from one pass to the next both the host's state and where each version's code
// lies change, so that the interval covers the sources' ratio, not one link's or one
// moment's.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>

#include "harness/door.h"
#include "own/baselines.h"
#include "own/check.h"
#include "own/figures_text.h"
#include "own/ticker.h"
#include "own/tool.h"
#include "platform/cpu.h"
#include "platform/input.h"
#include "platform/utc_time.h"
#include "reporting/estimate.h"
#include "reporting/folder.h"
#include "reporting/gnuplot.h"
#include "reporting/text.h"
#include "stats/change.h"
#include "stats/order_statistics.h"

namespace own {

namespace fs = std::filesystem;

namespace {

// The fewest rounds a process runs, even where the budget would pay for fewer; it is also the
// basis of the least budget that compareCommand names.
constexpr int MIN_ROUNDS = 3;
// Stops a very quick sort or a large budget from asking for an unbounded number of rounds.
constexpr int MAX_ROUNDS = 200;
// These two labels name the columns of the timed rounds, the keys in compare.json and the rows of
// the page. figuresOf finds its columns by them, so the builds handed to runProcess must carry the
// same ones.
constexpr const char* BEFORE = "before";
constexpr const char* AFTER = "after";
// The folder is opened with this list twice, once as a probe and once to write the report. As the
// probe refuses a folder that holds other files, a file added to the report belongs here too.
const std::vector<std::string> COMPARE_FILES = {"compare.json", "compare.md", "compare.gp",
                                                "compare.dat", "compare.png"};

// Takes a share, not a percentage: 0.0234 gives "2.3 %".
std::string percent(double share) { return report::fixed(100.0 * share, 1) + " %"; }

// The figures of the rounds (stats::compareVersions), as the comparison's JSON.
Json figuresOf(const Rounds& rounds, double givenMargin) {
    // Looked up by label, so the figures do not depend on the order in which the builds were
    // passed to runProcess.
    const std::size_t before = column(rounds, BEFORE);
    const std::size_t after = column(rounds, AFTER);
    const stats::ChangeFigures c = stats::compareVersions(
        rounds.ms, rounds.process, rounds.replicate, rounds.layout, before, after, givenMargin);
    Json figures;
    // One loop fills both versions' entries, so before and after have the same keys and pageOf can
    // read them with one loop too.
    for (const auto& [label, v] : {std::pair{BEFORE, &c.before}, std::pair{AFTER, &c.after}}) {
        figures["times"][label] = report::estimateJson(v->time, "pass");
        figures["layout_times"][label] = v->layoutTimes;
        figures["spread"]["layouts"][label] = report::number(v->layoutSpread);
        figures["spread"]["processes"][label] = report::number(v->processSpread);
    }
    figures["ratio"] = report::estimateJson(c.ratio, "pass");
    // Each pass's ratio, the replicates whose median the ratio is: the median of the pass's
    // paired ratios over its quiet rounds, as stats::pairedRatio takes it for the pass alone.
    const stats::Flags quiet = stats::quietTimes(rounds.ms, rounds.process);
    // One share for each column, hence the indexing by before and after.
    const std::vector<double> shares = stats::keptShares(quiet);
    figures["kept"][BEFORE] = report::number(shares[before]);
    figures["kept"][AFTER] = report::number(shares[after]);
    // Passes are numbered from 0 and run in rising order, so the last round holds the highest
    // number. The emptiness test must come first, because back() on an empty vector is undefined.
    Json passes = Json::array();
    for (std::size_t pass = 0; !rounds.replicate.empty() && pass <= rounds.replicate.back();
         ++pass) {
        // The pass's rows are copied together with their flags, so each time keeps the flag it got
        // when all the rounds were judged together. Computing the flags from one pass's rows would
        // be a separate judgement.
        stats::Rounds ms;
        stats::Flags kept;
        for (std::size_t r = 0; r < rounds.ms.size(); ++r) {
            if (rounds.replicate[r] == pass) {
                ms.push_back(rounds.ms[r]);
                kept.push_back(quiet[r]);
            }
        }
        // The zeros put all the rows into a single replicate, so the result is this pass's own
        // ratio. With after named first, 1.05 means that the later version took 5 % longer.
        const stats::Estimate one =
            stats::pairedRatio(ms, kept, std::vector<std::size_t>(ms.size(), 0), after, before);
        // An entry may be null, and it keeps its place in the array, because the picture takes the
        // position for the pass number.
        passes.push_back(Json(report::number(one.value)));
    }
    figures["pass_ratios"] = passes;
    // A negative margin means that none was given, so an explicit 0 still counts as "given". The
    // margin derived from identical builds is recorded either way, to set beside the one used.
    figures["margin"] = {{"value", report::number(c.margin)},
                         {"source", givenMargin >= 0.0 ? "given" : "identical builds"},
                         {"identical_builds", report::number(c.derivedMargin)}};
    figures["verdict"] = stats::changeName(c.verdict);
    figures["set_aside"] = c.setAside;
    // Strictly above the limit: a share equal to it does not bring the extra warning on the page.
    figures["most_set_aside"] = c.setAside > stats::MOST_SET_ASIDE;
    return figures;
}

// Draws count different seeds by drawing again on a repeat, so no layout is linked twice for one
// version. The search is linear, which is enough for the at most 64 * 100 = 6400 seeds the flags
// allow. A seed's position is its layout number, so the order must be kept.
std::vector<unsigned> drawLayouts(std::mt19937& draw, int count) {
    std::vector<unsigned> seeds;
    while (seeds.size() < static_cast<std::size_t>(count)) {
        // 0 is never drawn, and the top, 2147483647, still fits a signed 32-bit integer.
        const unsigned seed = std::uniform_int_distribution<unsigned>(1, 0x7fffffffU)(draw);
        if (std::find(seeds.begin(), seeds.end(), seed) == seeds.end()) {
            seeds.push_back(seed);
        }
    }
    return seeds;
}

// Reads nothing but the comparison's JSON, so the page and compare.json cannot give different
// figures. compareCommand must have set every key used here, the figures included, before it calls
// this.
std::string pageOf(const Json& c) {
    const Json& f = c["figures"];
    std::ostringstream page;
    page << "# " << c["before"]["name"].get<std::string>() << " against "
         << c["after"]["name"].get<std::string>() << "\n\n"
         << c["passes"].get<int>() << " passes, each of " << c["layouts"].get<int>()
         << " pairs of code layouts linked afresh, " << c["processes_per_layout"].get<int>()
         << (c["processes_per_layout"].get<int>() == 1 ? " process" : " processes") << " per pair, "
         << c["rounds_per_process"].get<int>() << " rounds a process, on "
         << c["machine"]["cpu_model"].get<std::string>()
         << (c["sections_shuffled"].get<bool>() ? "; each layout pads the sort and shuffles its "
                                                  "sections"
                                                : "; each layout pads the sort (no lld: sections "
                                                  "unshuffled)")
         << ".\n\n"
         << "Each time is the median over the passes, with "
         << intervalsNamed({f["times"][BEFORE], f["times"][AFTER]}) << ".\n\n"
         << report::markdownRow({"version", "sort", "file", "time on the data set (ms)",
                                 "spread across layouts", "across processes"})
         << "\n"
         << report::markdownRow({"---", "---", "---", "---:", "---:", "---:"}) << "\n";
    // A null spread becomes a dash, because asking a null for a double throws.
    for (const char* v : {BEFORE, AFTER}) {
        page << report::markdownRow({v, c[v]["name"].get<std::string>(),
                                     c[v]["file"].get<std::string>(),
                                     report::estimateText(f["times"][v], 3),
                                     f["spread"]["layouts"][v].is_null()
                                         ? "-"
                                         : percent(f["spread"]["layouts"][v].get<double>()),
                                     f["spread"]["processes"][v].is_null()
                                         ? "-"
                                         : percent(f["spread"]["processes"][v].get<double>())})
             << "\n";
    }
    // The verdict is printed beside the margin it was judged against and that margin's source, as
    // the same ratio can be "slower" under one margin and not under a wider one.
    page << "\nAfter over before: " << report::estimateText(f["ratio"], 3) << " (the median over "
         << f["ratio"]["replicates"].get<std::size_t>() << " passes, with "
         << intervalsNamed({f["ratio"]}) << "): **" << f["verdict"].get<std::string>()
         << "**, against a margin of "
         << (f["margin"]["value"].is_null() ? std::string("none")
                                            : percent(f["margin"]["value"].get<double>()))
         << (f["margin"]["source"] == "given" ? " (given)"
                                              : " (what identical builds show here: the spread "
                                                "across layouts, at least 1 %)")
         << ".\n\n"
         << percent(f["set_aside"].get<double>()) << " of the times were set aside as slow; "
         << percent(f["kept"][BEFORE].get<double>()) << " of before's rounds counted and "
         << percent(f["kept"][AFTER].get<double>()) << " of after's.";
    // Added only when the limit was passed, since the figures then rest on the smaller part of the
    // times.
    if (f["most_set_aside"].get<bool>()) {
        page << " Most times were set aside: the quiet state these figures describe is one this "
                "run met in a minority of its rounds, not the machine's usual state.";
    }
    page << "\n";
    return page.str();
}

// compare.png: each pass's ratio, the ratio's median with its interval as a band, 1 and
// the margin on either side of it. compare.dat carries each of them: block 0 the passes,
// block 1 the ratio, its interval and the margin's two ends across the passes, as the
// page gives them.
bool writeComparePicture(const report::Folder& folder, const Json& c) {
    const Json& f = c["figures"];
    const Json& ratio = f["ratio"];
    std::ostringstream dat;
    dat << "# pass ratio\n";
    bool hasPoints = false;
    std::size_t pass = 0;
    for (const Json& value : f["pass_ratios"]) {
        // One pass with a ratio is enough. The result goes back to the caller, which hands it to
        // drawAndCommit.
        hasPoints = hasPoints || !value.is_null();
        // Counting from 1 matches the page's "pass 1 of". A pass without a ratio is still written,
        // as NaN, which gnuplot leaves out, so the passes after it keep their numbers.
        dat << ++pass << " " << (value.is_null() ? "NaN" : report::fixed(value.get<double>(), 6))
            << "\n";
    }
    const auto text = [](const Json& value) {
        return value.is_null() ? std::string("NaN") : report::fixed(value.get<double>(), 6);
    };
    // Without an interval the band's two ends become NaN and the median is drawn dashed, with a
    // key that says so, so that it does not look as certain as one that has an interval.
    const bool sure = !ratio["interval"].is_null();
    const double margin = report::numberOf(f["margin"]["value"]);
    const std::string lo = sure ? text(ratio["interval"][0]) : "NaN";
    const std::string hi = sure ? text(ratio["interval"][1]) : "NaN";
    // The lower end is the reciprocal, not 1 minus the margin, so that swapping the versions
    // mirrors the picture: a margin of 0.02 gives 0.980392 below and 1.020000 above.
    const std::string below = std::isnan(margin) ? "NaN" : report::fixed(1.0 / (1.0 + margin), 6);
    const std::string above = std::isnan(margin) ? "NaN" : report::fixed(1.0 + margin, 6);
    // Two blank lines end a data block in gnuplot, and the script picks the blocks by "index 0"
    // and "index 1". With one blank line both would be read as a single block.
    dat << "\n\n# x ratio lo hi margin_below margin_above\n";
    // Two points make each horizontal line. By now pass holds the number of passes, so with 20 of
    // them the lines run from 0.5 to 20.5, the same ends as the script's xrange.
    for (const double x : {0.5, static_cast<double>(pass) + 0.5}) {
        dat << x << " " << text(ratio["value"]) << " " << lo << " " << hi << " " << below << " "
            << above << "\n";
    }
    folder.write("compare.dat", dat.str());
    const std::string name =
        c["after"]["name"].get<std::string>() + " over " + c["before"]["name"].get<std::string>();
    std::ostringstream gp;
    // "noenhanced" prints an underscore in a sort's name as it is, where gnuplot would otherwise
    // set a subscript. Names and labels go through gnuplotString because they become quoted text
    // in the script. Plots are drawn in the order listed, so the band comes first and the passes'
    // points lie on top of it.
    gp << "set terminal pngcairo size 900,520 noenhanced\n"
       << "set output " << report::gnuplotString("compare.png") << "\n"
       << "set title "
       << report::gnuplotString(name + ": " + report::estimateText(ratio, 3) + ", " +
                                f["verdict"].get<std::string>())
       << "\nset xlabel 'pass'\nset ylabel 'after over before'\nset key below maxrows 2\n"
       << "set xrange [0.5:" << pass << ".5]\nset xtics 1\n"
       << "plot 'compare.dat' index 1 using 1:3:4 with filledcurves lc rgb '#c6dbef' title "
       << report::gnuplotString(
              sure ? "its " + report::coverageText(ratio["coverage"].get<double>()) + " interval"
                   : "no interval")
       << ", '' index 1 using 1:2 with lines lw 2 lc rgb '#08519c' dt " << (sure ? "1" : "2")
       << " title "
       << report::gnuplotString(sure ? "the median over the passes" : "the median (no interval)")
       << ", '' index 1 using 1:5 with lines dt 3 lc rgb '#cb181d' title "
       << report::gnuplotString(std::isnan(margin) ? "no margin" : "the margin, " + percent(margin))
       << ", '' index 1 using 1:6 with lines dt 3 lc rgb '#cb181d' notitle"
       << ", 1 with lines lc rgb '#777777' title '1'"
       << ", '' index 0 using 1:2 with points pt 7 ps 1.2 lc rgb '#000000' title 'each pass'\n";
    folder.write("compare.gp", gp.str());
    return hasPoints;
}

// All the text files are written before drawAndCommit, as the script reads compare.dat. The page
// arrives ready-made, so that compare.md and standard output hold the same text.
void writeCompareReport(const Options& options, const Json& c, const std::string& page) {
    report::Folder folder(options.report, COMPARE_FILES);
    folder.write("compare.json", c.dump(2) + "\n");
    folder.write("compare.md", page);
    const bool hasPoints = writeComparePicture(folder, c);
    drawAndCommit(folder, "compare", hasPoints);
}

}  // namespace

int compareCommand(const Options& options) {
    // Declared first and so destroyed last: the recipes and the built layouts below are placed
    // under its path and must outlast every timed process.
    const WorkFolder work;
    if (!options.report.empty()) {
        // Refused before anything runs, where it holds anything but this report's files.
        report::Folder probe(options.report, COMPARE_FILES);
        harness::setOutput(options.report);
    } else if (!options.saveBaseline.empty()) {
        harness::setOutput(options.baselines);
    }
    // The last file is the later version in each form of the command: AFTER when two sorts are
    // given, SORT when there is one.
    SortRecipe after =
        recipeFor(options, options.files.back(), options.compilerAfter, options.name, work);
    SortRecipe before;
    Json saved;
    if (!options.baseline.empty()) {
        // Rebuilds the earlier version from what was kept and fills saved, which stays null in the
        // other two cases and is tested for that when the JSON is put together.
        before = baselineRecipe(options, after, work, saved);
    } else if (options.aa) {
        // One recipe serves both sides, and only the second is renamed, so that the page can tell
        // them apart and a baseline saved from this run keeps the plain name.
        before = after;
        after.name = before.name + "_again";
    } else {
        before = recipeFor(options, options.files[0], options.compilerBefore, options.name, work);
    }
    // The version an A/A run or a comparison saves: the one source under its own name, or
    // the later version. Its files are made aside now, so that a folder that cannot take
    // them is named before anything runs.
    std::optional<BaselineSaver> saver;
    if (!options.saveBaseline.empty()) {
        saver.emplace(options, options.aa ? before : after);
    }
    // Correctness comes before any linking or timing, so no time is spent on measuring a sort that
    // fails its check.
    checkSort(options, before, work);
    if (!options.aa) {
        checkSort(options, after, work);
    }
    // Seeded afresh for each run, so two runs differ in layouts and order. The layout seeds are
    // kept in the JSON.
    std::mt19937 draw(std::random_device{}());
    const std::size_t pairs = static_cast<std::size_t>(options.layouts);
    const std::size_t passes = static_cast<std::size_t>(options.passes);
    // With 20 passes, 4 layouts and 2 processes this is 20 * 4 * 2 = 160 processes, over 80
    // layouts of each version.
    const std::size_t processes = passes * pairs * static_cast<std::size_t>(options.processes);
    // All the passes' seeds are drawn in one call, which makes them differ across the whole run
    // and not just within a pass.
    const std::vector<unsigned> beforeSeeds = drawLayouts(draw, options.layouts * options.passes);
    const std::vector<unsigned> afterSeeds = drawLayouts(draw, options.layouts * options.passes);
    Ticker progress("process", processes);
    std::size_t linked = 0;
    // A ready-made library is not linked, so it adds nothing to the count shown while linking.
    const std::size_t links = before.kind == Kind::library ? 0 : beforeSeeds.size();
    const std::size_t allLinks = links + (after.kind == Kind::library ? 0 : afterSeeds.size());
    // Both calls of buildLibraries share this one counter, so the count runs on from the first
    // version to the second. The 0 keeps the bar at its start, as no timed process has run yet.
    const auto onLink = [&] {
        progress.step(0, "linking the layouts: " + std::to_string(++linked) + " of " +
                             std::to_string(allLinks));
    };
    // Separate "before" and "after" folders keep the two sets of files apart even where both
    // versions have the same name.
    const std::vector<std::string> beforeLibraries = buildLibraries(
        before, beforeSeeds, (fs::path(work.path()) / "before" / before.name).string(), onLink);
    const std::vector<std::string> afterLibraries = buildLibraries(
        after, afterSeeds, (fs::path(work.path()) / "after" / after.name).string(), onLink);
    // Pair k of pass p is the libraries' layout p * pairs + k.
    const auto pair = [&](std::size_t layout) {
        // With 4 pairs a pass, pair 3 of pass 2, both counted from 0, is layout 2 * 4 + 3 = 11 of
        // either version.
        return std::vector<TimedBuild>{
            {BEFORE, beforeLibraries[layout], before.kind == Kind::library ? before.symbol : ""},
            {AFTER, afterLibraries[layout], after.kind == Kind::library ? after.symbol : ""}};
    };
    // One process of one round first, to plan the rest from its cost; it is not counted.
    progress.step(0, "planning");
    // A separate Rounds, so that the trial's times never reach the figures or the list of rounds
    // in the JSON.
    Rounds probe;
    const auto probeStart = std::chrono::steady_clock::now();
    runProcess(options.self, pair(0), false, 1, 0, probe);
    const double probeSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - probeStart).count();
    // A round times both versions once, hence the sum, turned from milliseconds into seconds. The
    // floor keeps the division below from meeting a zero.
    const double roundSeconds = std::max((probe.ms[0][0] + probe.ms[0][1]) / 1000.0, 1e-6);
    // What the process took beyond its timed round, a cost paid once per process however many
    // rounds it runs. It is held at 0 in case the clocks disagree slightly.
    const double overhead = std::max(probeSeconds - roundSeconds, 0.0);
    const double count = static_cast<double>(processes);
    // Each process gets an equal share of the budget. For 600 s over 160 processes that is 3.75 s;
    // less 0.25 s of overhead, at 0.125 s a round, it pays for 28 rounds. The cast rounds down, to
    // stay within the budget, and an overhead larger than the share gives a negative number that
    // the clamp lifts to MIN_ROUNDS.
    const int rounds =
        std::clamp(static_cast<int>((options.budget / count - overhead) / roundSeconds), MIN_ROUNDS,
                   MAX_ROUNDS);
    // The cost of the smallest run: in the same example 160 * (0.25 + 3 * 0.125) = 100 s.
    const double least = count * (overhead + MIN_ROUNDS * roundSeconds);
    // A notice, not a stop: the run goes on with MIN_ROUNDS rounds and takes longer than the
    // budget.
    if (least > options.budget) {
        progress.say(harness::doorLine(
            harness::budgetFallsShort(options.budget, options.budgetGiven, least,
                                      std::to_string(processes) + " processes of " +
                                          std::to_string(MIN_ROUNDS) + " rounds")));
    }
    // From here the time left is reckoned from the measured cost: 160 * (0.25 + 28 * 0.125) = 600
    // s in the example.
    progress.retotal(processes, count * (overhead + rounds * roundSeconds));
    Rounds all;
    std::size_t done = 0;
    // Passes run strictly one after another, which figuresOf relies on when it takes the last
    // round's pass for the highest.
    for (std::size_t p = 0; p < passes; ++p) {
        std::vector<std::size_t> order;
        for (std::size_t k = 0; k < pairs * static_cast<std::size_t>(options.processes); ++k) {
            // The remainder lists each pair once per process wanted: with 4 pairs and 2 processes,
            // pass 2 holds the layouts 8 to 11 twice over.
            order.push_back(p * pairs + k % pairs);
        }
        // Shuffled inside the pass only. Mixing processes across passes would break the pass as
        // the unit that the interval is built on.
        std::shuffle(order.begin(), order.end(), draw);
        for (const std::size_t layout : order) {
            // Passes the number of processes already finished, so the count goes up only when the
            // next one starts.
            progress.step(done++,
                          "pass " + std::to_string(p + 1) + " of " + std::to_string(passes));
            // Appends to the same Rounds each time. The pass and the layout go along with the
            // times, as compareVersions needs both to tell the spread across layouts from that
            // across processes.
            runProcess(options.self, pair(layout), false, rounds, p, all, layout);
        }
    }
    progress.finish();
    // The one record of the run: the page, the picture and compare.json are all made from it, so
    // it has to be complete before pageOf is called.
    Json c;
    c["program"] = "sortbench-own compare";
    c["date"] = platform::utcTimestamp();
    c["machine"] = machineOf(after);
    c["before"] = recipeJson(before);
    c["after"] = recipeJson(after);
    c["aa"] = options.aa;
    c["passes"] = options.passes;
    c["layouts"] = options.layouts;
    c["layout_seeds"] = {{BEFORE, beforeSeeds}, {AFTER, afterSeeds}};
    c["sections_shuffled"] = canShuffleSections();
    c["processes_per_layout"] = options.processes;
    c["rounds_per_process"] = rounds;
    c["figures"] = figuresOf(all, options.margin);
    // Null unless a baseline was rebuilt. value() puts a null where the saved record lacks a key,
    // so the block has the same keys either way.
    if (!saved.is_null()) {
        c["baseline"] = {{"name", options.baseline},
                         {"saved", saved.value("saved", Json())},
                         {"time_ms", saved.value("time_ms", Json())}};
    }
    // Every counted round is kept, those set aside as slow included, so that the figures can be
    // worked out again from the file.
    Json roundsJson = Json::array();
    for (std::size_t r = 0; r < all.ms.size(); ++r) {
        roundsJson.push_back({{"process", all.process[r]},
                              {"pass", all.replicate[r]},
                              {"layout", all.layout[r]},
                              {"at", all.at[r]},
                              {"ms", all.ms[r]}});
    }
    c["rounds"] = roundsJson;
    const std::string page = pageOf(c);
    // The report comes before the baseline and the page, so if writing it throws, no baseline is
    // saved and nothing is printed.
    if (!options.report.empty()) {
        writeCompareReport(options, c, page);
    }
    if (saver) {
        // Must choose the same version as the saver was made with above, or the baseline would
        // pair one version's source with the other's time.
        saver->save(c["figures"]["times"][options.aa ? BEFORE : AFTER]);
    }
    std::fputs(page.c_str(), stdout);
    // The verdict does not touch the status: a run that finds AFTER slower still returns 0.
    return 0;
}

}  // namespace own
