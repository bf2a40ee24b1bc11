// sortbench-matrix: times every form of the sorts of several compilers' builds in one
// process, call by call. Each build is a module (matrix/module.h), named on the command
// line as NAME=PATH and loaded with its symbols kept local (matrix/builds.h).
//
// A round times one sort: every (build, form) of it sorts a fresh copy of the data set
// once, back to back, in an order shuffled afresh for each round, so that no build always
// follows another and a phase of the host falls on all of them alike, in no fixed pattern.
// Every call's result is checked against the sorted data set, outside its timed interval.
// The process runs the same number of rounds of each sort named, the sorts taking turns.
// It writes one JSON document: its context (seed, processor, builds) and every round's
// times. With --run it runs the whole matrix instead, as processes of itself planned step
// by step (matrix/steps.h), joins their documents and adds the figures (matrix/figures.h);
// --collect, --figures and --compare do one step of that each on documents already made.
// With --report=OUTDIR it writes the matrix's whole report folder instead (matrix/report.h):
// of the run, or of a matrix with its figures read from standard input; the folder is
// replaced whole, and only once every file of it has been written.
// On any failure it writes one line on standard error and exits 1, having written nothing
// to standard output, and leaves OUTDIR as it was.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "harness/round.h"
#include "matrix/builds.h"
#include "matrix/compare.h"
#include "matrix/figures.h"
#include "matrix/report.h"
#include "matrix/steps.h"
#include "platform/compiler.h"
#include "platform/cpu.h"
#include "platform/host_load.h"
#include "platform/input.h"
#include "platform/output.h"
#include "platform/process.h"
#include "platform/utc_time.h"
#include "reporting/folder.h"
#include "reporting/gnuplot.h"
#include "sorts/sort_table.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* PROGRAM = "sortbench-matrix";
constexpr int DEFAULT_ROUNDS = 3;

constexpr const char* USAGE =
    "usage: sortbench-matrix [--rounds=N] [--sorts=LABEL,...] [--seed=N] [--process=N] "
    "NAME=MODULE...\n"
    "       sortbench-matrix [--sorts=LABEL,...] --list\n"
    "       sortbench-matrix --run [--budget=S] [--fixed-rounds=N] [--sorts=LABEL,...]\n"
    "                        [--identical] [--target=T] [--host-cpu=TEXT] [--command=TEXT]\n"
    "                        [--report=OUTDIR] NAME=MODULE...\n"
    "       sortbench-matrix --report=OUTDIR < MATRIX.json\n"
    "       sortbench-matrix [--identical] [--target=T] [--command=TEXT] --collect < "
    "PROCESSES.json\n"
    "       sortbench-matrix --figures < ROUNDS.json\n"
    "       sortbench-matrix --benchmark-rounds < MATRIX.json\n"
    "       sortbench-matrix --compare A.json B.json\n"
    "Times every form of the named sorts (default: all) of every module in N rounds each\n"
    "(default 3), in orders shuffled by the seed (default: drawn), and writes the times as\n"
    "JSON on standard output. --process numbers the process among a matrix's processes.\n"
    "--list names the sorts, in the order of the table of sorts, and times nothing.\n"
    "--run times the whole matrix in processes of one round each, planned from their cost\n"
    "within the budget (default 290 s) or at the fixed count of rounds of each sort, and\n"
    "writes the matrix with its figures; --collect joins the processes' documents (a JSON\n"
    "array) as the run does, the builds named in the order given.\n"
    "--report writes the report folder OUTDIR (matrix.json, matrix.md, matrix.gp, matrix.dat\n"
    "and, where gnuplot runs, matrix.png) of the run, or of the matrix with its figures on\n"
    "standard input, and the table on standard output; OUTDIR is replaced whole, and may\n"
    "hold only a report's files.\n"
    "--figures reads a matrix's joined rounds and writes them with its figures and verdicts.\n"
    "--benchmark-rounds writes a matrix's rounds in Google Benchmark's JSON format.\n"
    "--compare sets two matrices' figures side by side: the table on standard output, the\n"
    "figures whose intervals are apart and the counts on standard error.\n";

struct Options {
    int rounds = DEFAULT_ROUNDS;
    std::vector<std::size_t> sorts;  // rows of SORT_TABLE
    std::uint64_t seed = 0;
    bool seedGiven = false;
    bool list = false;
    bool figures = false;
    bool benchmarkRounds = false;
    bool run = false;
    bool collect = false;
    double budget = 290.0;
    std::size_t fixedRounds = 0;
    bool identical = false;
    std::string target = "x86-64";
    std::string command;
    std::string hostCpu;
    std::string report;                // the report folder, where one is asked for
    std::vector<std::string> compare;  // the two matrices' files
    int process = 1;
    std::vector<std::pair<std::string, std::string>> builds;  // name, path
};

struct Failure {
    std::string message;
    int status;
};

bool parseWhole(std::string_view text, std::uint64_t& value) {
    if (text.empty() || text.size() > 19) {
        return false;
    }
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const auto value = [&](std::string_view flag) { return argument.substr(flag.size()); };
        std::uint64_t number = 0;
        if (argument == "--help" || argument == "-h") {
            std::fputs(USAGE, stdout);
            std::exit(0);
        } else if (argument == "--list") {
            options.list = true;
        } else if (argument == "--figures") {
            options.figures = true;
        } else if (argument == "--benchmark-rounds") {
            options.benchmarkRounds = true;
        } else if (argument == "--run") {
            options.run = true;
        } else if (argument == "--collect") {
            options.collect = true;
        } else if (argument == "--identical") {
            options.identical = true;
        } else if (argument.starts_with("--budget=")) {
            if (!parseWhole(value("--budget="), number) || number == 0) {
                throw Failure{"--budget takes a whole number of seconds from 1 (got '" +
                                  std::string(argument) + "')",
                              2};
            }
            options.budget = static_cast<double>(number);
        } else if (argument.starts_with("--fixed-rounds=")) {
            if (!parseWhole(value("--fixed-rounds="), number) || number == 0 || number > 100000) {
                throw Failure{"--fixed-rounds takes a whole number from 1 (got '" +
                                  std::string(argument) + "')",
                              2};
            }
            options.fixedRounds = static_cast<std::size_t>(number);
        } else if (argument.starts_with("--target=")) {
            options.target = std::string(value("--target="));
        } else if (argument.starts_with("--host-cpu=")) {
            options.hostCpu = std::string(value("--host-cpu="));
        } else if (argument.starts_with("--report=")) {
            options.report = std::string(value("--report="));
            if (options.report.empty()) {
                throw Failure{"--report takes the report's folder (got '--report=')", 2};
            }
        } else if (argument.starts_with("--command=")) {
            options.command = std::string(value("--command="));
        } else if (argument == "--compare") {
            if (i + 2 >= argc) {
                throw Failure{"--compare takes two matrices' files", 2};
            }
            options.compare = {argv[i + 1], argv[i + 2]};
            i += 2;
        } else if (argument.starts_with("--rounds=")) {
            if (!parseWhole(value("--rounds="), number) || number == 0 || number > 100000) {
                throw Failure{
                    "--rounds takes a whole number from 1 (got '" + std::string(argument) + "')",
                    2};
            }
            options.rounds = static_cast<int>(number);
        } else if (argument.starts_with("--process=")) {
            if (!parseWhole(value("--process="), number) || number > 1000000) {
                throw Failure{
                    "--process takes a whole number (got '" + std::string(argument) + "')", 2};
            }
            options.process = static_cast<int>(number);
        } else if (argument.starts_with("--seed=")) {
            if (!parseWhole(value("--seed="), number)) {
                throw Failure{"--seed takes a whole number (got '" + std::string(argument) + "')",
                              2};
            }
            options.seed = number;
            options.seedGiven = true;
        } else if (argument.starts_with("--sorts=")) {
            std::stringstream labels{std::string(value("--sorts="))};
            std::string label;
            while (std::getline(labels, label, ',')) {
                const auto row = std::find_if(SORT_TABLE.begin(), SORT_TABLE.end(),
                                              [&](const SortRow& r) { return label == r.label; });
                if (row == SORT_TABLE.end()) {
                    throw Failure{"no sort is called '" + label + "'", 2};
                }
                options.sorts.push_back(static_cast<std::size_t>(row - SORT_TABLE.begin()));
            }
        } else if (argument.starts_with("-")) {
            throw Failure{"unknown option '" + std::string(argument) + "'", 2};
        } else {
            const std::size_t equals = argument.find('=');
            if (equals == std::string_view::npos || equals == 0 || equals + 1 == argument.size()) {
                throw Failure{"a build is named NAME=MODULE (got '" + std::string(argument) + "')",
                              2};
            }
            options.builds.emplace_back(argument.substr(0, equals), argument.substr(equals + 1));
        }
    }
    if (options.sorts.empty()) {
        for (std::size_t s = 0; s < SORT_TABLE.size(); ++s) {
            options.sorts.push_back(s);
        }
    }
    if (!options.report.empty() &&
        (options.list || options.figures || options.collect || options.benchmarkRounds ||
         !options.compare.empty() || (!options.run && !options.builds.empty()))) {
        throw Failure{
            "--report writes the report of --run, or of a matrix on standard input, "
            "and goes with no other mode",
            2};
    }
    if (options.builds.empty() && !options.list && !options.figures && !options.collect &&
        !options.benchmarkRounds && options.compare.empty() &&
        (options.run || options.report.empty())) {
        throw Failure{"no module to time", 2};
    }
    return options;
}

using Clock = std::chrono::steady_clock;

struct Call {
    std::size_t build;
    std::size_t form;
};

// Times every (build, form) of one sort once, in the order given, in one round of the round
// harness, and leaves each call's time in ms[build][form].
void timeRound(harness::DataSetRounds& dataSet,
               const std::vector<std::unique_ptr<matrix::Build>>& builds, std::size_t sort,
               const std::vector<Call>& order, std::vector<std::vector<double>>& ms) {
    std::vector<harness::RoundCall> calls;
    for (const Call& call : order) {
        const SortbenchModuleForm& form = builds[call.build]->table->sorts[sort].forms[call.form];
        calls.push_back({form.sort, builds[call.build]->name + "'s " + form.name + " " +
                                        SORT_TABLE[sort].label + " sort"});
    }
    std::vector<double> times;
    try {
        times = dataSet.time(calls);
    } catch (const harness::RoundFailure& failure) {
        throw Failure{failure.what(), 1};
    }
    for (std::size_t k = 0; k < order.size(); ++k) {
        ms[order[k].build][order[k].form] = times[k];
    }
}

// Writes the text, or the document and a newline, whole, or throws. A name that is not UTF-8 (a
// module's path may hold any bytes) is written with its odd bytes replaced rather than
// failing the run.
void writeText(const std::string& text) {
    char reason[256];
    if (!platform::writeOutput(stdout, text, reason, sizeof reason)) {
        throw Failure{std::string("cannot write to standard output: ") + reason, 1};
    }
}

std::string jsonText(const Json& document, int indent) {
    return document.dump(indent, ' ', false, Json::error_handler_t::replace) + "\n";
}

void writeJson(const Json& document, int indent) { writeText(jsonText(document, indent)); }

// The report folder of a matrix with its figures, put in place of the folder's destination
// once every file is written; then the table on standard output, and what was written on
// standard error, with one line more where gnuplot could not draw the plot.
void writeReportFolder(report::Folder& folder, const Json& matrixJson) {
    const bool drawing = report::canDraw();
    std::string page;
    try {
        page = matrix::writeReport(folder, matrixJson, jsonText(matrixJson, 2), drawing);
    } catch (const std::exception& error) {
        throw Failure{std::string("cannot write the report: ") + error.what() + "; " +
                          folder.destination() + " is unchanged",
                      1};
    }
    try {
        folder.commit();
    } catch (const report::Error& error) {
        throw Failure{error.what(), 1};
    }
    writeText(page);
    const std::string& out = folder.destination();
    std::string written = out + "/matrix.json, " + out + "/matrix.md, " + out + "/matrix.gp";
    written += drawing ? ", " + out + "/matrix.dat and " + out + "/matrix.png"
                       : " and " + out + "/matrix.dat";
    std::fprintf(stderr, "Wrote %s\n", written.c_str());
    if (!drawing) {
        std::fprintf(stderr, "%s\n", report::notDrawnLine(PROGRAM, "matrix.png").c_str());
    }
}

// The report's folder, checked before anything runs: a destination that holds anything
// but a report's files is refused here, with nothing done.
std::unique_ptr<report::Folder> reportFolder(const Options& options) {
    if (options.report.empty()) {
        return nullptr;
    }
    try {
        return std::make_unique<report::Folder>(options.report, matrix::reportFiles());
    } catch (const report::Error& error) {
        throw Failure{error.what(), 1};
    }
}

// The whole of a stream, or throws naming what.
std::string readAll(std::FILE* stream, const std::string& what) {
    std::string text;
    if (!platform::readWhole(stream, text)) {
        throw Failure{"cannot read " + what, 1};
    }
    return text;
}

// A matrix's file, parsed, or throws naming it.
Json readMatrix(const std::string& path) {
    std::string text;
    if (!platform::readFile(path, text)) {
        throw Failure{path + ": no such file, or not readable", 1};
    }
    try {
        return Json::parse(text);
    } catch (const std::exception&) {
        throw Failure{path + ": not a matrix with figures", 1};
    }
}

int writeComparison(const std::vector<std::string>& files) {
    const Json a = readMatrix(files[0]);
    const Json b = readMatrix(files[1]);
    std::ostringstream table;
    std::ostringstream summary;
    try {
        matrix::compareMatrices(a, files[0], b, files[1], table, summary);
    } catch (const std::exception& error) {
        throw Failure{error.what(), 1};
    }
    writeText(table.str());
    std::fputs(summary.str().c_str(), stderr);
    return 0;
}

matrix::CollectOptions collectOptions(const Options& options) {
    matrix::CollectOptions c;
    for (const auto& build : options.builds) {
        c.order.push_back(build.first);
    }
    c.command = options.command;
    c.target = options.target;
    c.identical = options.identical;
    c.hostCpu = options.hostCpu;
    return c;
}

int writeCollected(const Options& options) {
    const std::string text = readAll(stdin, "the processes' documents from standard input");
    Json collected;
    try {
        collected = matrix::collect(Json::parse(text), collectOptions(options));
    } catch (const std::exception& error) {
        throw Failure{std::string("cannot join the processes: ") + error.what(), 1};
    }
    writeJson(collected, 2);
    return 0;
}

// The sorts of the run, in the table's order, each once.
std::vector<std::string> sortLabels(std::vector<std::size_t> sorts) {
    std::sort(sorts.begin(), sorts.end());
    sorts.erase(std::unique(sorts.begin(), sorts.end()), sorts.end());
    std::vector<std::string> labels;
    for (const std::size_t sort : sorts) {
        labels.emplace_back(SORT_TABLE[sort].label);
    }
    return labels;
}

// The whole matrix: steps planned from their cost (matrix/steps.h), each process this
// program started again on one round of one sort, until the plan stops; then the figures.
// Says each step's plan and the rounds so far on standard error.
int runMatrix(const Options& options, const char* argv0) {
    const std::unique_ptr<report::Folder> folder = reportFolder(options);
    const std::string self = platform::ownExecutable(argv0);
    const std::vector<std::string> sorts = sortLabels(options.sorts);
    const auto started = Clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(Clock::now() - started).count();
    };
    Json processes = Json::array();
    Json collected = nullptr;
    Json stopping;
    int process = 0;
    for (int step = 0;; ++step) {
        const double seconds = elapsed();
        const Json next =
            matrix::plan(collected, sorts, options.fixedRounds, seconds, options.budget);
        if (step == 1 && options.fixedRounds == 0 &&
            next["deciding_seconds"].get<double>() > options.budget) {
            // Said once, as soon as the first rounds tell what they cost: the run goes on
            // within its budget, and the claims it cannot decide stay undecided.
            std::fprintf(stderr,
                         "%s: deciding every claim takes at least %zu rounds of each sort, about "
                         "%s s of rounds here, beyond the budget of %s s: raise it (BUDGET) to "
                         "decide them all\n",
                         PROGRAM, matrix::DECIDING_ROUNDS, next["deciding_seconds"].dump().c_str(),
                         Json(std::lround(options.budget)).dump().c_str());
        }
        if (next["stop"].get<bool>()) {
            stopping = {{"reason", next["reason"]},
                        {"targets", next["targets"]},
                        {"seconds", std::lround(seconds)},
                        {"deciding_seconds", next["deciding_seconds"]}};
            break;
        }
        std::string said;
        for (const Json& run : next["runs"]) {
            said += std::string(said.empty() ? "" : ", ") + std::to_string(run["rounds"].size()) +
                    " rounds of " + run["sort"].get<std::string>() + " in " +
                    std::to_string(run["rounds"].size()) + " processes";
        }
        std::fprintf(stderr, "== step %d: %s\n", step + 1, said.c_str());
        for (const Json& run : next["runs"]) {
            for (const Json& rounds : run["rounds"]) {
                ++process;
                std::vector<std::string> arguments = {self, "--rounds=" + rounds.dump(),
                                                      "--sorts=" + run["sort"].get<std::string>(),
                                                      "--process=" + std::to_string(process)};
                for (const auto& [name, path] : options.builds) {
                    arguments.push_back(name + "=" + path);
                }
                std::string output;
                std::string reason;
                if (!platform::runProgram(arguments, output, reason)) {
                    throw Failure{"process " + std::to_string(process) + " failed: " + reason, 1};
                }
                try {
                    // The step names the process's slice, the replicate of the figures.
                    Json document = Json::parse(output);
                    document.at("context")["step"] = step + 1;
                    processes.push_back(std::move(document));
                } catch (const std::exception&) {
                    throw Failure{"process " + std::to_string(process) +
                                      " wrote something other than its rounds",
                                  1};
                }
            }
        }
        try {
            collected = matrix::collect(processes, collectOptions(options));
        } catch (const std::exception& error) {
            throw Failure{std::string("cannot join the processes: ") + error.what(), 1};
        }
        std::string counts;
        for (const std::string& sort : collected["sorts"].get<std::vector<std::string>>()) {
            std::size_t n = 0;
            for (const Json& round : collected["rounds"]) {
                n += round["sort"] == sort;
            }
            counts += (counts.empty() ? "" : ", ") + sort + " " + std::to_string(n);
            if (next["targets"].is_object() && next["targets"].contains(sort)) {
                counts += "/" + next["targets"][sort].dump();
            }
        }
        std::fprintf(stderr, "== after step %d (%ld s): rounds so far: %s\n", step + 1,
                     std::lround(elapsed()), counts.c_str());
    }
    Json matrixJson;
    try {
        matrixJson = matrix::withFigures(collected);
    } catch (const std::exception& error) {
        throw Failure{std::string("cannot compute the figures: ") + error.what(), 1};
    }
    matrixJson["stopping"] = stopping;
    if (folder) {
        writeReportFolder(*folder, matrixJson);
    } else {
        writeJson(matrixJson, 2);
    }
    return 0;
}

// Writes what transform makes of the document on standard input (what it holds), or throws
// naming what could not be done (failing) and why.
template <typename Transform>
int writeTransformed(const char* what, const char* failing, const Transform& transform) {
    const std::string text = readAll(stdin, std::string(what) + " from standard input");
    Json result;
    try {
        result = transform(Json::parse(text));
    } catch (const std::exception& error) {
        throw Failure{std::string(failing) + ": " + error.what(), 1};
    }
    writeJson(result, 2);
    return 0;
}

// The report folder of a matrix with its figures, read from standard input as written.
int writeReportOfInput(const Options& options) {
    const std::unique_ptr<report::Folder> folder = reportFolder(options);
    const std::string text = readAll(stdin, "the matrix from standard input");
    Json matrixJson;
    try {
        matrixJson = Json::parse(text);
    } catch (const std::exception&) {
        throw Failure{
            "standard input holds no matrix: it is not JSON; " + options.report + " is unchanged",
            1};
    }
    writeReportFolder(*folder, matrixJson);
    return 0;
}

int run(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    if (!options.report.empty() && !options.run) {
        return writeReportOfInput(options);
    }
    if (options.figures) {
        return writeTransformed("the rounds", "cannot compute the figures", matrix::withFigures);
    }
    if (options.collect) {
        return writeCollected(options);
    }
    if (options.benchmarkRounds) {
        return writeTransformed("the matrix", "cannot write the rounds", matrix::benchmarkRounds);
    }
    if (options.run) {
        return runMatrix(options, argv[0]);
    }
    if (!options.compare.empty()) {
        return writeComparison(options.compare);
    }
    if (options.list) {
        for (const std::string& label : sortLabels(options.sorts)) {
            std::printf("%s\n", label.c_str());
        }
        return 0;
    }
    const auto processStart = Clock::now();
    const platform::LoadCounters loadAtStart = platform::readLoadCounters();

    const std::uint64_t seed = options.seedGiven ? options.seed : std::random_device{}();
    std::mt19937_64 random(seed);

    // The modules load in an order shuffled afresh for each process: where a module lands
    // depends on what loaded before it, and a branch-bound loop can run slower in one place
    // than the same code in another, so a module always loaded first would carry its
    // place's cost in every round. Shuffled, its place varies from process to process, as
    // the intervals allow.
    std::vector<std::pair<std::string, std::string>> loadOrder = options.builds;
    std::shuffle(loadOrder.begin(), loadOrder.end(), random);
    std::vector<std::unique_ptr<matrix::Build>> builds;
    for (const auto& [name, path] : loadOrder) {
        for (const auto& build : builds) {
            if (build->name == name) {
                throw Failure{"two builds are called '" + name + "'", 2};
            }
        }
        std::string error;
        std::unique_ptr<matrix::Build> build = matrix::loadBuild(name, path, error);
        if (!build) {
            throw Failure{error, 1};
        }
        builds.push_back(std::move(build));
    }
    // Every choice a build makes once per process (a CPUID read, which a virtual machine
    // may trap) is made before the first timed call.
    for (const auto& build : builds) {
        build->table->prepareSorts();
    }

    harness::DataSetRounds dataSet;

    std::vector<Call> calls;
    for (std::size_t b = 0; b < builds.size(); ++b) {
        for (std::size_t f = 0; f < SORT_FORMS.size(); ++f) {
            calls.push_back({b, f});
        }
    }

    // The document keeps its keys in the order written, for a reader's eye; the tools read
    // them by name. Each part is built whole and then placed, so that no reference into the
    // document outlives an insertion.
    Json context;
    context["program"] = PROGRAM;
    context["compiler_version"] = SORTBENCH_COMPILER;
    context["cpu_model"] = platform::cpuModel();
    context["num_cpus"] = std::thread::hardware_concurrency();
    context["date"] = platform::utcTimestamp();
    context["seed"] = std::to_string(seed);
    context["process"] = options.process;
    context["sorts"] = Json::array();
    for (const SortRow& row : SORT_TABLE) {
        context["sorts"].push_back(row.label);
    }
    context["forms"] = Json::array();
    for (const SortForm& form : SORT_FORMS) {
        context["forms"].push_back(form.name);
    }
    context["builds"] = Json::array();
    for (const auto& build : builds) {
        std::int32_t recorded = 0;
        std::int32_t clear = 0;
        build->table->hotBranches(&recorded, &clear);
        context["builds"].push_back({{"name", build->name},
                                     {"file", build->module->file()},
                                     {"compiler_version", build->table->compiler},
                                     {"variant", build->table->variant},
                                     {"bubble_kernel", build->table->bubbleKernel()},
                                     {"hot_branches", {{"recorded", recorded}, {"clear", clear}}}});
    }

    Json rounds = Json::array();
    std::vector<std::vector<double>> ms(builds.size(), std::vector<double>(SORT_FORMS.size()));
    std::vector<std::size_t> sorts = options.sorts;
    for (int round = 1; round <= options.rounds; ++round) {
        std::shuffle(sorts.begin(), sorts.end(), random);
        for (const std::size_t sort : sorts) {
            std::vector<Call> order = calls;
            std::shuffle(order.begin(), order.end(), random);
            const double started =
                std::chrono::duration<double>(Clock::now() - processStart).count();
            timeRound(dataSet, builds, sort, order, ms);
            const double seconds =
                std::chrono::duration<double>(Clock::now() - processStart).count() - started;
            Json entry;
            entry["sort"] = SORT_TABLE[sort].label;
            entry["round"] = round;
            entry["started"] = started;
            // When the round started on the machine's clock, so that the rounds of every
            // process fall in one order of time.
            entry["at"] =
                std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
                    .count() -
                seconds;
            entry["seconds"] = seconds;
            entry["order"] = Json::array();
            for (const Call& call : order) {
                entry["order"].push_back(builds[call.build]->name + "/" +
                                         SORT_FORMS[call.form].name);
            }
            Json times = Json::object();
            for (std::size_t b = 0; b < builds.size(); ++b) {
                Json build = Json::object();
                for (std::size_t f = 0; f < SORT_FORMS.size(); ++f) {
                    build[SORT_FORMS[f].name] = ms[b][f];
                }
                times[builds[b]->name] = std::move(build);
            }
            entry["ms"] = std::move(times);
            rounds.push_back(std::move(entry));
        }
    }

    // What the machine did while this process ran, for the share that other work took.
    const platform::LoadCounters loadAtEnd = platform::readLoadCounters();
    if (loadAtStart.known && loadAtEnd.known) {
        context["load"] = {{"busy_seconds", loadAtEnd.busySeconds - loadAtStart.busySeconds},
                           {"total_seconds", loadAtEnd.totalSeconds - loadAtStart.totalSeconds},
                           {"own_seconds", loadAtEnd.ownSeconds - loadAtStart.ownSeconds}};
    } else {
        context["load"] = nullptr;
    }

    // Nothing reaches standard output before every round has run and been checked.
    Json out;
    out["context"] = std::move(context);
    out["rounds"] = std::move(rounds);
    writeJson(out, -1);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "%s: %s\n", PROGRAM, failure.message.c_str());
        return failure.status;
    }
}
