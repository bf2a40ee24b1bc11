// sortbench-own compare: two versions of a sort, each in its own code layouts, timed in
// pairs of layouts in processes of their own (own/rounds.h), with the ratio's interval
// over the pairs and a verdict against a margin (stats/change.h).
//
// A pair of layouts (one of each version) is the replicate: both the process's state and
// where each version's code lies change from one replicate to the next, so that the
// interval covers the sources' ratio and not one link's. The processes run in passes, each
// pass every pair once in a shuffled order, so that a phase of the host falls on all pairs
// alike and no pair's processes run back to back.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "harness/report_folder.h"
#include "harness/report_text.h"
#include "own/check.h"
#include "own/tool.h"
#include "platform/cpu.h"
#include "platform/input.h"
#include "platform/utc_time.h"
#include "stats/change.h"
#include "stats/order_statistics.h"

namespace own {

namespace fs = std::filesystem;

namespace {

constexpr int MIN_ROUNDS = 3;
constexpr int MAX_ROUNDS = 50;
constexpr const char* BEFORE = "before";
constexpr const char* AFTER = "after";

Json number(double value) { return std::isnan(value) ? Json(nullptr) : Json(value); }

Json estimateJson(const stats::Estimate& e) {
    return {{"value", number(e.value)},
            {"interval", e.sure ? Json::array({e.lo, e.hi}) : Json(nullptr)},
            {"coverage", e.coverage},
            {"rounds", e.rounds},
            {"replicates", e.replicates},
            {"sure", e.sure}};
}

std::string estimateText(const Json& e, int digits) {
    if (e["value"].is_null()) {
        return "no time";
    }
    if (e["interval"].is_null()) {
        return report::fixed(e["value"].get<double>(), digits) + " (no interval)";
    }
    return report::withInterval(e["value"].get<double>(), e["interval"][0].get<double>(),
                                e["interval"][1].get<double>(), digits);
}

std::string percent(double share) { return report::fixed(100.0 * share, 1) + " %"; }

// The figures of the rounds: each version's time, the ratio, the spreads and the margin.
Json figuresOf(const Rounds& rounds, std::size_t layouts, double givenMargin) {
    const stats::Flags quiet = stats::quietTimes(rounds.ms, rounds.process, rounds.at);
    const std::size_t before = column(rounds, BEFORE);
    const std::size_t after = column(rounds, AFTER);
    Json figures;
    std::vector<std::vector<double>> layoutTimes(2);
    Json spreads;
    for (const std::size_t v : {before, after}) {
        std::vector<double> times;
        std::vector<bool> keep;
        for (std::size_t r = 0; r < rounds.ms.size(); ++r) {
            times.push_back(rounds.ms[r][v]);
            keep.push_back(quiet[r][v]);
        }
        figures["times"][rounds.labels[v]] =
            estimateJson(stats::replicateMedian(times, keep, rounds.replicate));
        // Each layout's time, and each process's around its layout's.
        std::vector<double> processDeviations;
        std::vector<double> perLayout;
        for (std::size_t layout = 0; layout < layouts; ++layout) {
            std::vector<double> all;
            std::vector<std::vector<double>> byProcess;
            std::vector<std::size_t> processes;
            for (std::size_t r = 0; r < rounds.ms.size(); ++r) {
                if (rounds.replicate[r] != layout || !keep[r]) {
                    continue;
                }
                all.push_back(times[r]);
                const auto at = std::find(processes.begin(), processes.end(), rounds.process[r]);
                if (at == processes.end()) {
                    processes.push_back(rounds.process[r]);
                    byProcess.push_back({times[r]});
                } else {
                    byProcess[static_cast<std::size_t>(at - processes.begin())].push_back(times[r]);
                }
            }
            if (all.empty()) {
                continue;
            }
            const double centre = stats::median(all);
            perLayout.push_back(centre);
            for (const std::vector<double>& p : byProcess) {
                processDeviations.push_back(std::log(stats::median(p) / centre));
            }
        }
        layoutTimes[v == before ? 0 : 1] = perLayout;
        std::vector<double> layoutDeviations;
        for (const double t : perLayout) {
            layoutDeviations.push_back(std::log(t / stats::median(perLayout)));
        }
        figures["layout_times"][rounds.labels[v]] = perLayout;
        spreads["layouts"][rounds.labels[v]] = number(stats::logSpread(layoutDeviations));
        spreads["processes"][rounds.labels[v]] = number(stats::logSpread(processDeviations));
    }
    figures["spread"] = spreads;
    const stats::Estimate ratio =
        stats::pairedRatio(rounds.ms, quiet, rounds.replicate, after, before);
    figures["ratio"] = estimateJson(ratio);
    const double derived = stats::identicalBuildsMargin(layoutTimes);
    const double margin = givenMargin >= 0.0 ? givenMargin : derived;
    figures["margin"] = {{"value", number(margin)},
                         {"source", givenMargin >= 0.0 ? "given" : "identical builds"},
                         {"identical_builds", number(derived)}};
    figures["verdict"] =
        std::isnan(margin) ? "undecided" : stats::changeName(stats::changeVerdict(ratio, margin));
    std::size_t setAside = 0;
    for (const auto& round : quiet) {
        setAside += static_cast<std::size_t>(std::count(round.begin(), round.end(), false));
    }
    figures["set_aside"] = rounds.ms.empty() ? 0.0
                                             : static_cast<double>(setAside) /
                                                   static_cast<double>(2 * rounds.ms.size());
    return figures;
}

std::string baselinePath(const Options& options, const std::string& name) {
    return (fs::path(options.baselines) / (name + ".json")).string();
}

Json specJson(const SortSpec& spec) {
    return {{"name", spec.name},
            {"file", spec.file},
            {"entry", spec.symbol},
            {"template", spec.isTemplate},
            {"compiler", spec.compiler},
            {"compiler_version",
             spec.kind == Kind::library ? Json(nullptr) : Json(compilerVersion(spec.compiler))}};
}

// The version as a baseline keeps it: its source, or a copy of its library beside the file.
Json savedVersion(const Options& options, const SortSpec& spec, const Json& time) {
    Json saved = specJson(spec);
    saved["kind"] = spec.kind == Kind::c ? "c" : spec.kind == Kind::cxx ? "cxx" : "library";
    saved["extension"] = fs::path(spec.source).extension().string();
    std::string text;
    if (!platform::readFile(spec.source, text)) {
        throw Error("cannot read " + spec.source);
    }
    if (spec.kind == Kind::library) {
        saved["library"] = options.saveBaseline + ".so";
    } else {
        saved["source_text"] = text;
    }
    saved["machine"] = machineOf(spec);
    saved["saved"] = platform::utcTimestamp();
    saved["time_ms"] = time;
    return saved;
}

}  // namespace

// Writes the baseline whole, or throws; an earlier one of the same name is replaced only
// once the new one is written.
void saveBaseline(const Options& options, const SortSpec& spec, const Json& time) {
    fs::create_directories(options.baselines);
    const Json saved = savedVersion(options, spec, time);
    const std::string path = baselinePath(options, options.saveBaseline);
    if (spec.kind == Kind::library) {
        std::string bytes;
        platform::readFile(spec.source, bytes);
        writeWhole((fs::path(options.baselines) / (options.saveBaseline + ".so")).string(), bytes);
    }
    writeWhole(path, saved.dump(2) + "\n");
    std::fprintf(stderr, "Saved the baseline %s in %s\n", options.saveBaseline.c_str(),
                 path.c_str());
}

namespace {

// The baseline's version, rebuilt from what it saved, once its machine is this one's.
SortSpec baselineSpec(const Options& options, const SortSpec& current, const WorkFolder& work,
                      Json& saved) {
    const std::string path = baselinePath(options, options.baseline);
    std::string text;
    if (!platform::readFile(path, text)) {
        throw Error("no baseline " + options.baseline + " (" + path + ")");
    }
    try {
        saved = Json::parse(text);
    } catch (const std::exception&) {
        throw Error(path + " is not a baseline");
    }
    if (!saved.contains("machine") || !saved.contains("kind")) {
        throw Error(path + " is not a baseline");
    }
    const Json here = machineOf(current);
    const Json& there = saved["machine"];
    if (!options.across) {
        for (const char* key : {"cpu_model", "compiler_version", "flags"}) {
            if (there.value(key, Json()) != here[key]) {
                throw Error("the baseline " + options.baseline + " was saved with " + key + " " +
                            there.value(key, Json()).dump() + ", and this run has " +
                            here[key].dump() + ": times across them tell nothing of the change " +
                            "(--across compares them anyway)");
            }
        }
    }
    const std::string kind = saved["kind"].get<std::string>();
    fs::path copy;
    if (kind == "library") {
        copy = fs::path(options.baselines) / saved["library"].get<std::string>();
    } else {
        copy = fs::path(work.path()) / "baseline" /
               (saved["entry"].get<std::string>() + saved["extension"].get<std::string>());
        fs::create_directories(copy.parent_path());
        writeWhole(copy.string(), saved["source_text"].get<std::string>());
    }
    Options o = options;
    o.entry = saved["entry"].get<std::string>();
    o.isTemplate = saved.value("template", false);
    SortSpec spec = specOf(copy.string(), o.entry, saved["name"].get<std::string>() + "_baseline",
                           o.isTemplate, saved["compiler"].get<std::string>());
    spec.file = "baseline " + options.baseline + " (" + saved["file"].get<std::string>() + ")";
    return spec;
}

std::vector<unsigned> drawLayouts(std::mt19937& draw, int count) {
    std::vector<unsigned> seeds;
    while (seeds.size() < static_cast<std::size_t>(count)) {
        const unsigned seed = std::uniform_int_distribution<unsigned>(1, 0x7fffffffU)(draw);
        if (std::find(seeds.begin(), seeds.end(), seed) == seeds.end()) {
            seeds.push_back(seed);
        }
    }
    return seeds;
}

std::string pageOf(const Json& c) {
    const Json& f = c["figures"];
    std::ostringstream page;
    page << "# " << c["before"]["name"].get<std::string>() << " against "
         << c["after"]["name"].get<std::string>() << "\n\n"
         << c["layouts"].get<int>() << " code layouts of each version, "
         << c["processes_per_layout"].get<int>() << " processes per pair of layouts, "
         << c["rounds_per_process"].get<int>() << " rounds a process, on "
         << c["machine"]["cpu_model"].get<std::string>()
         << (c["sections_shuffled"].get<bool>() ? "; each layout pads the sort and shuffles its "
                                                  "sections"
                                                : "; each layout pads the sort (no lld: sections "
                                                  "unshuffled)")
         << ".\n\n"
         << report::markdownRow({"version", "sort", "file", "time on the data set (ms)",
                                 "spread across layouts", "across processes"})
         << "\n"
         << report::markdownRow({"---", "---", "---", "---:", "---:", "---:"}) << "\n";
    for (const char* v : {BEFORE, AFTER}) {
        page << report::markdownRow({v, c[v]["name"].get<std::string>(),
                                     c[v]["file"].get<std::string>(),
                                     estimateText(f["times"][v], 3),
                                     f["spread"]["layouts"][v].is_null()
                                         ? "-"
                                         : percent(f["spread"]["layouts"][v].get<double>()),
                                     f["spread"]["processes"][v].is_null()
                                         ? "-"
                                         : percent(f["spread"]["processes"][v].get<double>())})
             << "\n";
    }
    page << "\nAfter over before: " << estimateText(f["ratio"], 3) << " (median over "
         << f["ratio"]["replicates"].get<std::size_t>() << " pairs of layouts, "
         << report::fixed(100.0 * stats::CONFIDENCE, 0) << " % interval): **"
         << f["verdict"].get<std::string>() << "**, against a margin of "
         << (f["margin"]["value"].is_null() ? std::string("none")
                                            : percent(f["margin"]["value"].get<double>()))
         << (f["margin"]["source"] == "given" ? " (given)"
                                              : " (what identical builds show here: twice the "
                                                "spread across layouts, at least 1 %)")
         << ".\n";
    return page.str();
}

void writeCompareReport(const Options& options, const Json& c, const std::string& page) {
    report::Folder folder(
        options.report, {"compare.json", "compare.md", "compare.gp", "compare.dat", "compare.png"});
    folder.write("compare.json", c.dump(2) + "\n");
    folder.write("compare.md", page);
    std::ostringstream dat;
    dat << "# layout before_ms after_ms\n";
    const Json& layouts = c["figures"]["layout_times"];
    const std::size_t count = std::min(layouts[BEFORE].size(), layouts[AFTER].size());
    for (std::size_t k = 0; k < count; ++k) {
        dat << k + 1 << " " << layouts[BEFORE][k].get<double>() << " "
            << layouts[AFTER][k].get<double>() << "\n";
    }
    folder.write("compare.dat", dat.str());
    folder.write("compare.gp",
                 "set terminal pngcairo size 800,500\nset output 'compare.png'\n"
                 "set title 'Each layout pair: median time on the data set'\n"
                 "set xlabel 'pair of layouts'\nset ylabel 'ms'\nset key outside\n"
                 "plot 'compare.dat' using 1:2 with points pt 7 title 'before', "
                 "'' using 1:3 with points pt 5 title 'after'\n");
    const bool drawing = report::canDraw();
    if (drawing) {
        report::draw(report::gnuplotProgram(), folder, "compare.gp");
    }
    folder.commit();
    if (!drawing) {
        std::fprintf(stderr, "%s\n", report::notDrawnLine("sortbench-own", "compare.png").c_str());
    }
}

}  // namespace

Json machineOf(const SortSpec& spec) {
    std::string flags;
    for (const std::string& flag : projectFlags()) {
        flags += (flags.empty() ? "" : " ") + flag;
    }
    return {{"cpu_model", platform::cpuModel()},
            {"compiler_version", spec.kind == Kind::library ? std::string("(a library)")
                                                            : compilerVersion(spec.compiler)},
            {"flags", flags}};
}

int compareCommand(const Options& options) {
    const WorkFolder work;
    if (!options.report.empty()) {
        // Refused before anything runs, where it holds anything but this report's files.
        report::Folder probe(options.report, {"compare.json", "compare.md", "compare.gp",
                                              "compare.dat", "compare.png"});
    }
    SortSpec after = specFor(options, options.files.back(), options.compilerAfter,
                             options.aa ? options.name + "" : options.name, work);
    SortSpec before;
    Json saved;
    if (!options.baseline.empty()) {
        before = baselineSpec(options, after, work, saved);
    } else if (options.aa) {
        before = after;
        after.name = before.name + "_again";
    } else {
        before = specFor(options, options.files[0], options.compilerBefore, options.name, work);
    }
    checkSort(options, before, work);
    if (!options.aa) {
        checkSort(options, after, work);
    }
    std::mt19937 draw(std::random_device{}());
    const std::vector<unsigned> beforeSeeds = drawLayouts(draw, options.layouts);
    const std::vector<unsigned> afterSeeds = drawLayouts(draw, options.layouts);
    const std::vector<std::string> beforeLibraries = buildLibraries(
        before, beforeSeeds, (fs::path(work.path()) / "before" / before.name).string());
    const std::vector<std::string> afterLibraries =
        buildLibraries(after, afterSeeds, (fs::path(work.path()) / "after" / after.name).string());
    const auto pair = [&](std::size_t k) {
        return std::vector<TimedBuild>{
            {BEFORE, beforeLibraries[k], before.kind == Kind::library ? before.symbol : ""},
            {AFTER, afterLibraries[k], after.kind == Kind::library ? after.symbol : ""}};
    };
    // One round first, to plan the rest from its cost; it is not counted.
    Rounds probe;
    runProcess(options.self, pair(0), false, 1, 0, probe);
    const double roundSeconds = (probe.ms[0][0] + probe.ms[0][1]) / 1000.0;
    const double processes = static_cast<double>(options.layouts * options.processes);
    const int rounds =
        std::clamp(static_cast<int>(options.budget / (processes * std::max(roundSeconds, 1e-6))),
                   MIN_ROUNDS, MAX_ROUNDS);
    Rounds all;
    std::vector<std::size_t> order(static_cast<std::size_t>(options.layouts));
    for (std::size_t k = 0; k < order.size(); ++k) {
        order[k] = k;
    }
    for (int pass = 0; pass < options.processes; ++pass) {
        std::shuffle(order.begin(), order.end(), draw);
        for (const std::size_t k : order) {
            runProcess(options.self, pair(k), false, rounds, k, all);
        }
    }
    Json c;
    c["program"] = "sortbench-own compare";
    c["date"] = platform::utcTimestamp();
    c["machine"] = machineOf(after);
    c["before"] = specJson(before);
    c["after"] = specJson(after);
    c["aa"] = options.aa;
    c["layouts"] = options.layouts;
    c["layout_seeds"] = {{BEFORE, beforeSeeds}, {AFTER, afterSeeds}};
    c["sections_shuffled"] = canShuffleSections();
    c["processes_per_layout"] = options.processes;
    c["rounds_per_process"] = rounds;
    c["figures"] = figuresOf(all, order.size(), options.margin);
    if (!saved.is_null()) {
        c["baseline"] = {{"name", options.baseline},
                         {"saved", saved.value("saved", Json())},
                         {"time_ms", saved.value("time_ms", Json())}};
    }
    Json roundsJson = Json::array();
    for (std::size_t r = 0; r < all.ms.size(); ++r) {
        roundsJson.push_back({{"process", all.process[r]},
                              {"pair", all.replicate[r]},
                              {"at", all.at[r]},
                              {"ms", all.ms[r]}});
    }
    c["rounds"] = roundsJson;
    const std::string page = pageOf(c);
    if (!options.report.empty()) {
        writeCompareReport(options, c, page);
    }
    if (!options.saveBaseline.empty()) {
        saveBaseline(options, after, c["figures"]["times"][AFTER]);
    }
    std::fputs(page.c_str(), stdout);
    return 0;
}

}  // namespace own
