// sortbench-matrix: the compiler matrix's harness. Its door (harness/door.h): the help, the
// flags and their one-line refusals, and the dispatch to its modes: one process of rounds
// (matrix/child.h), the whole run (matrix/run.h), and the steps that work on documents
// already made (matrix/steps.h, matrix/figures.h, matrix/compare.h) or write the report
// folder (matrix/report.h), which is replaced whole, and only once every file of it has
// been written.

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "harness/door.h"
#include "harness/progress.h"
#include "matrix/child.h"
#include "matrix/compare.h"
#include "matrix/figures.h"
#include "matrix/layouts.h"
#include "matrix/report.h"
#include "matrix/run.h"
#include "matrix/steps.h"
#include "platform/input.h"
#include "platform/interrupt.h"
#include "platform/output.h"
#include "platform/process.h"
#include "reporting/folder.h"
#include "reporting/gnuplot.h"
#include "reporting/json.h"
#include "sorts/sort_table.h"

namespace {

using harness::Failure;
using harness::UsageError;
using matrix::Json;

// Turns the command line into one mode's work and its exit status. main hands the arguments to
// harness::runDoor, whose callback parses them into an Options and passes that to run, which picks
// the mode. Parsing refuses bad input with a UsageError before any work starts, and later steps
// report theirs as a Failure with its reason in one line. A mode builds its whole result in memory
// before writing to standard output, so a step that fails earlier leaves no partial document
// there. Where a report folder is asked for, it is checked first and committed last.
constexpr const char* PROGRAM = "sortbench-matrix";
constexpr int DEFAULT_ROUNDS = 3;
// This limit and MAX_PROCESS both fit a 32-bit int. parseOptions narrows the checked 64-bit
// numbers with static_cast<int>, so a limit above 2147483647 would let a value change in the cast.
constexpr std::int64_t MAX_ROUNDS = 100000;
constexpr std::int64_t MAX_PROCESS = 1000000;
// A 64-bit signed integer holds every number of 18 digits but not every one of 19 (its largest is
// 9223372036854775807). As the range starts at 0, the later cast to an unsigned seed keeps the
// value.
constexpr std::int64_t MAX_SEED = 999999999999999999;  // the 18 digits of a whole number

// The text is static because it is joined at run time from the limits and defaults, so the help
// follows those constants when they change. main also passes on its c_str(), which has to stay
// valid for as long as the door runs.
const std::string& usage() {
    static const std::string text =
        "usage: sortbench-matrix --run [--budget=SECONDS] [--fixed-rounds=N] [--sorts=LABEL,...]\n"
        "                        [--identical] [--target=T] [--host-cpu=TEXT] [--command=TEXT]\n"
        "                        [--report=OUTDIR] NAME=MODULE...\n"
        "       sortbench-matrix [--rounds=N] [--sorts=LABEL,...] [--seed=N] [--process=N]\n"
        "                        NAME=MODULE...\n"
        "       sortbench-matrix --report=OUTDIR < MATRIX.json\n"
        "       sortbench-matrix [--identical] [--target=T] [--command=TEXT] --collect\n"
        "                        < PROCESSES.json\n"
        "       sortbench-matrix --figures < ROUNDS.json\n"
        "       sortbench-matrix --benchmark-rounds < MATRIX.json\n"
        "       sortbench-matrix --compare A.json B.json\n"
        "       sortbench-matrix [--sorts=LABEL,...] --list\n"
        "\n"
        "The compiler matrix's harness: it loads every compiler's build of the sorts (each a\n"
        "module of matrix/, named NAME=MODULE) into one process and times every form of every\n"
        "sort (tuned, and the plain loop at -O2 and at the Release flags) call by call, in\n"
        "rounds shuffled afresh, to judge the claims that every tuned sort runs within a limit\n"
        "of every plain build and that no compiler's is far slower than another's.\n"
        "scripts/compiler-matrix.sh builds the modules and runs it; see docs/speed.md.\n"
        "A run links a build named by its module's link recipe (MODULE ending in .link,\n"
        "which the build of matrix/ writes beside sortbench-module.so) afresh for every\n"
        "process, in a code layout of its own: a pad before the code, and its sections\n"
        "shuffled where ld.lld is installed; a module itself is loaded as it is.\n"
        "\n"
        "--run         times the whole matrix in processes of one round each, planned from what\n"
        "              they cost within the budget, and writes the matrix with its figures and\n"
        "              verdicts as JSON on standard output; a default run takes its budget, " +
        std::to_string(harness::STUDY_BUDGET_SECONDS) +
        " s,\n"
        "              and a few seconds more. It says where it is on standard error at least\n"
        "              every " +
        std::to_string(static_cast<int>(harness::PROGRESS_SECONDS)) +
        " s, and before anything runs where the budget cannot decide\n"
        "              every claim.\n"
        "--budget=SECONDS  the seconds of rounds a run may take, from 1 to " +
        std::to_string(harness::MAX_BUDGET_SECONDS) + " (default " +
        std::to_string(harness::STUDY_BUDGET_SECONDS) +
        ")\n"
        "--fixed-rounds=N  runs N rounds of each sort instead, within the budget\n"
        "--sorts=LABEL,... the sorts to time (default: all; --list names them)\n"
        "--identical   the builds are copies of one module: an A/A run, whose pairwise\n"
        "              intervals show how often the method calls a difference where there is none\n"
        "--target=T, --host-cpu=TEXT, --command=TEXT  what the matrix records of its making\n"
        "--report=OUTDIR  writes the report folder OUTDIR instead, of the run or of the matrix\n"
        "              on standard input: matrix.json, rounds.json (Google Benchmark's format),\n"
        "              matrix.md (the verdicts first; also on standard output), matrix.gp,\n"
        "              matrix.dat and, where gnuplot runs, matrix.png. OUTDIR is replaced whole\n"
        "              once every file is written, and may hold only a report's files; an\n"
        "              interrupted or failed run leaves it as it was.\n"
        "\n"
        "Without --run it is one process of the matrix: --rounds=N rounds of each sort\n"
        "(default " +
        std::to_string(DEFAULT_ROUNDS) +
        "), in orders shuffled by --seed (default: drawn), the times as JSON on\n"
        "standard output; --process numbers it among a run's processes.\n"
        "--collect joins a run's processes' documents (a JSON array) as --run does;\n"
        "--figures adds the figures and verdicts to joined rounds; --benchmark-rounds writes\n"
        "a matrix's rounds in Google Benchmark's format (us), for its compare.py; --compare\n"
        "sets two matrices' figures side by side (the table on standard output, the figures\n"
        "apart and the counts on standard error); --list names the sorts and times nothing.\n"
        "\n"
        "A wrong command line exits 2, a failure 1, an interruption 130 (143 for SIGTERM),\n"
        "each with one line on standard error.\n";
    return text;
}

// What the command line asked for. The mode flags are independent, so several may be set at once:
// parseOptions refuses only some combinations, and run's order of tests decides among the rest.
// The build names are kept twice, with their files in child.builds and alone in
// collectOptions.order.
struct Options {
    bool help = false;
    bool list = false;
    bool figures = false;
    bool benchmarkRounds = false;
    bool run = false;
    bool collect = false;
    std::int64_t budget = harness::STUDY_BUDGET_SECONDS;
    // 0 stands for no --fixed-rounds, which the flag itself cannot give, since its range starts at
    // 1.
    std::size_t fixedRounds = 0;
    std::string report;                // the report folder, where one is asked for
    std::vector<std::string> compare;  // the two matrices' files
    // Not for the single process alone: --run takes its sorts and builds from here, and --list its
    // sorts.
    matrix::ChildOptions child;
    matrix::CollectOptions collectOptions;
};

// The sorts named by --sorts=LABEL,..., rows of SORT_TABLE.
std::vector<std::size_t> sortsNamed(std::string_view labels) {
    // An empty list has to be refused here: the loop below would return no rows, which
    // parseOptions takes to mean that no --sorts was given, and every sort would be timed.
    if (labels.empty()) {
        throw UsageError("--sorts takes the sorts' labels, joined by commas (--list names them)");
    }
    std::vector<std::size_t> sorts;
    std::stringstream list{std::string(labels)};
    std::string label;
    while (std::getline(list, label, ',')) {
        // The label must match a row's exactly, case and spaces included. An empty label between
        // two commas is looked up like any other, while one comma at the very end adds no label,
        // as getline finds nothing after it.
        const auto row = std::find_if(SORT_TABLE.begin(), SORT_TABLE.end(),
                                      [&](const SortRow& r) { return label == r.label; });
        if (row == SORT_TABLE.end()) {
            throw UsageError("no sort is called '" + label + "' (--list names them)");
        }
        // A row's distance from the table's start is its index, which is how the rest of the
        // program names a sort. Rows stay in the order given, repeats included; sortLabels orders
        // them and drops repeats where that matters.
        sorts.push_back(static_cast<std::size_t>(row - SORT_TABLE.begin()));
    }
    return sorts;
}

// Reads the arguments from left to right, so a single-valued flag given twice keeps its last value
// (--rounds=2 --rounds=5 leaves 5), while builds add up. Rules that span several flags are checked
// after the loop, so the order in which the flags were written does not affect them.
Options parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    options.child.rounds = DEFAULT_ROUNDS;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // A view into arguments, which outlives the loop; whatever Options keeps of it is copied
        // into a string or turned into a number.
        const std::string_view argument = arguments[i];
        std::string_view value;
        if (argument == "--help" || argument == "-h") {
            options.help = true;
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
            // Selects no mode: it is a setting that --collect and --run both pass on through
            // collectOptions.
            options.collectOptions.identical = true;
        } else if (harness::flagValue(harness::BUDGET_FLAG, argument, value)) {
            options.budget = harness::budgetSeconds("--budget", value);
        } else if (harness::flagValue("--fixed-rounds=", argument, value)) {
            options.fixedRounds = static_cast<std::size_t>(
                harness::wholeNumber("--fixed-rounds", value, 1, MAX_ROUNDS));
        } else if (harness::flagValue("--rounds=", argument, value)) {
            options.child.rounds =
                static_cast<int>(harness::wholeNumber("--rounds", value, 1, MAX_ROUNDS));
        } else if (harness::flagValue("--process=", argument, value)) {
            options.child.process =
                static_cast<int>(harness::wholeNumber("--process", value, 1, MAX_PROCESS));
            // A run's process: its run says where the run is.
            options.child.progress = false;
        } else if (harness::flagValue("--seed=", argument, value)) {
            options.child.seed =
                static_cast<std::uint64_t>(harness::wholeNumber("--seed", value, 0, MAX_SEED));
            // Kept apart from the seed because 0 is a seed that may be given, so the number alone
            // cannot tell a given seed from none.
            options.child.seedGiven = true;
        } else if (harness::flagValue("--sorts=", argument, value)) {
            // Never empty, as sortsNamed throws rather than return no rows; the test after the
            // loop relies on this.
            options.child.sorts = sortsNamed(value);
        } else if (harness::flagValue("--target=", argument, value)) {
            options.collectOptions.target = std::string(value);
        } else if (harness::flagValue("--host-cpu=", argument, value)) {
            options.collectOptions.hostCpu = std::string(value);
        } else if (harness::flagValue("--command=", argument, value)) {
            options.collectOptions.command = std::string(value);
        } else if (harness::flagValue("--report=", argument, value)) {
            // An empty report string means everywhere below that no report was asked for, so
            // '--report=' would otherwise be dropped without a word.
            if (value.empty()) {
                throw UsageError("--report takes the report's folder (got '--report=')");
            }
            options.report = std::string(value);
        } else if (argument == "--compare") {
            // Both files must follow the flag. With --compare first and two files, i is 0 and the
            // size 3, so 2 >= 3 is false and they are taken; with one file the size is 2 and the
            // flag is refused.
            if (i + 2 >= arguments.size()) {
                throw UsageError("--compare takes two matrices' files");
            }
            options.compare = {arguments[i + 1], arguments[i + 2]};
            // Steps over the two files, so that the loop does not read them as builds or flags;
            // they are taken as they are, even where one begins with a dash.
            i += 2;
        } else if (argument.starts_with("-")) {
            // Reached only once every known flag has been tried. It also keeps a build's name from
            // beginning with a dash.
            throw UsageError("unknown flag '" + std::string(argument) +
                             "' (--help lists the flags)");
        } else {
            // The first '=' divides name from file, so a file may hold more of them:
            // gcc=out/a=b.so is the build gcc of the file out/a=b.so. The three tests refuse an
            // argument without '=', one without a name (=a.so) and one without a file (gcc=).
            const std::size_t equals = argument.find('=');
            if (equals == std::string_view::npos || equals == 0 || equals + 1 == argument.size()) {
                throw UsageError("a build is named NAME=MODULE (got '" + std::string(argument) +
                                 "')");
            }
            options.child.builds.emplace_back(argument.substr(0, equals),
                                              argument.substr(equals + 1));
        }
    }
    // Help skips the checks below, since --help alone names no module and would be refused by
    // them. A malformed flag beside it has already thrown in the loop.
    if (options.help) {
        return options;
    }
    // No --sorts: every row of the table, in its order.
    if (options.child.sorts.empty()) {
        for (std::size_t s = 0; s < SORT_TABLE.size(); ++s) {
            options.child.sorts.push_back(s);
        }
    }
    // The modes that time nothing and so need no module named.
    const bool reads = options.list || options.figures || options.collect ||
                       options.benchmarkRounds || !options.compare.empty();
    // Allowed are --report with --run, and --report alone for a matrix on standard input. So
    // --report=out gcc=a.so is refused, as a single process makes no report, and so is
    // --report=out --run --figures.
    if (!options.report.empty() && (reads || (!options.run && !options.child.builds.empty()))) {
        throw UsageError(
            "--report writes the report of --run, or of a matrix on standard input, "
            "and goes with no other mode");
    }
    // A run or a single process needs a module. A report alone passes: it has neither --run nor an
    // empty report string, so the last bracket is false.
    if (options.child.builds.empty() && !reads && (options.run || options.report.empty())) {
        throw UsageError("no module to time (name each build NAME=MODULE)");
    }
    for (const auto& build : options.child.builds) {
        if (!options.run && matrix::isRecipe(build.second)) {
            throw UsageError(build.first + "=" + build.second +
                             " is a link recipe, which a run (--run) links afresh for each "
                             "process: one process loads modules");
        }
        // Records the builds' names in the order of the command line for matrix::collect and the
        // run.
        options.collectOptions.order.push_back(build.first);
    }
    return options;
}

// Why a step failed, in one line: the JSON library's own messages without their code
// ("[json.exception.type_error.302] "), which names nothing a user wrote.
std::string reasonOf(const std::exception& error) {
    const std::string what = error.what();
    const std::size_t code = what.find("] ");
    // The type is tested as well as the text, so that another error's message that happens to hold
    // "] " stays whole. For "[json.exception.type_error.302] type must be string" the find gives
    // 30, and the text from 32 on is kept.
    if (dynamic_cast<const nlohmann::json::exception*>(&error) != nullptr &&
        code != std::string::npos) {
        return "it is not of a matrix's shape: " + what.substr(code + 2);
    }
    return what;
}

// Writes the text whole, or throws.
void writeText(const std::string& text) {
    char reason[256];
    // A write that fails, as on a full disk, has to become a Failure: otherwise a cut-off document
    // would end with status 0.
    if (!platform::writeOutput(stdout, text, reason, sizeof reason)) {
        throw Failure(std::string("cannot write to standard output: ") + reason);
    }
}

// A document as text: a name that is not UTF-8 (a module's path may hold any bytes) is
// written with its odd bytes replaced rather than failing the run.
std::string jsonText(const Json& document, int indent) {
    return document.dump(indent, ' ', false, Json::error_handler_t::replace) + "\n";
}

// The document on standard input, its members in the order written.
Json readInput() {
    std::string text;
    if (!platform::readWhole(stdin, text)) {
        throw Failure("cannot read standard input");
    }
    return report::parseOrderedJson(text, "standard input");
}

// The report folder of a matrix with its figures, put in place of the folder's destination
// once every file is written; then the table on standard output, and what was written on
// standard error, with one line more where gnuplot could not draw the plot.
void writeReportFolder(report::Folder& folder, const Json& matrixJson) {
    // Asked once and kept, so that the files written, the list of them and the note about the plot
    // all rest on the same answer.
    const bool drawing = report::canDraw();
    std::string page;
    try {
        page = matrix::writeReport(folder, matrixJson, jsonText(matrixJson, 2), drawing);
    } catch (const platform::Interrupted&) {
        // Let through ahead of the general handler, so that an interruption keeps its own exit
        // status instead of becoming a Failure with status 1.
        throw;
    } catch (const std::exception& error) {
        throw Failure("cannot write the report: " + reasonOf(error) + "; " + folder.destination() +
                      " is unchanged");
    }
    // Must follow writeReport, since the message above promises an unchanged destination until
    // here. It comes before the page is printed, so a standard output that cannot be written
    // leaves the new report in place all the same.
    folder.commit();
    writeText(page);
    const std::string& out = folder.destination();
    std::string written =
        out + "/matrix.json, " + out + "/rounds.json, " + out + "/matrix.md, " + out + "/matrix.gp";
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
    // Null tells run that no folder was asked for, and that the matrix goes to standard output as
    // JSON.
    if (options.report.empty()) {
        return nullptr;
    }
    harness::setOutput(options.report);
    return std::make_unique<report::Folder>(options.report, matrix::reportFiles());
}

// Writes what transform makes of the document on standard input, or throws naming what
// could not be done (failing) and why.
template <typename Transform>
int writeTransformed(const char* failing, const Transform& transform) {
    Json result;
    try {
        // Reading is inside the try, so that an unreadable or malformed input also gets the
        // failing prefix. The write below is outside it: a full disk is not reported as a failure
        // to compute.
        result = transform(readInput());
    } catch (const std::exception& error) {
        throw Failure(std::string(failing) + ": " + reasonOf(error));
    }
    writeText(jsonText(result, 2));
    return 0;
}

// Reads both files outside the try, so that a file's own error passes through as it was thrown,
// while an error in comparing them goes through reasonOf. Table and summary are gathered in memory
// first, so a comparison that fails halfway prints neither. The table is then written before the
// summary.
int writeComparison(const std::vector<std::string>& files) {
    const Json a = report::readJsonFile(files[0]);
    const Json b = report::readJsonFile(files[1]);
    std::ostringstream table;
    std::ostringstream summary;
    try {
        matrix::compareMatrices(a, files[0], b, files[1], table, summary);
    } catch (const std::exception& error) {
        throw Failure(reasonOf(error));
    }
    writeText(table.str());
    std::fputs(summary.str().c_str(), stderr);
    return 0;
}

// The sorts of the run, in the table's order, each once.
std::vector<std::string> sortLabels(std::vector<std::size_t> sorts) {
    // Sorts its own copy, taken by value. The sort has to come first, as unique drops only
    // neighbouring repeats: rows 4, 1, 4 become 1, 4, 4 and then 1, 4.
    std::sort(sorts.begin(), sorts.end());
    sorts.erase(std::unique(sorts.begin(), sorts.end()), sorts.end());
    std::vector<std::string> labels;
    for (const std::size_t sort : sorts) {
        labels.emplace_back(SORT_TABLE[sort].label);
    }
    return labels;
}

// Tries the modes in a fixed order and returns from the first that applies, so --figures wins over
// --list where both are given. With no mode flag and no report it falls through to timing one
// process's rounds. Every path that ends normally returns 0; a failure leaves as an exception.
int run(const Options& options, const char* argv0) {
    if (options.help) {
        writeText(usage());
        return 0;
    }
    if (!options.report.empty() && !options.run) {
        // Made before standard input is read, so that a refused destination is reported without
        // waiting for the document.
        const std::unique_ptr<report::Folder> folder = reportFolder(options);
        Json matrixJson;
        try {
            matrixJson = readInput();
        } catch (const std::exception& error) {
            throw Failure(std::string("cannot write the report: ") + error.what() + "; " +
                          options.report + " is unchanged");
        }
        writeReportFolder(*folder, matrixJson);
        return 0;
    }
    if (options.figures) {
        return writeTransformed("cannot compute the figures", matrix::withFigures);
    }
    if (options.collect) {
        // collect needs the command line's settings besides the document, so a lambda binds them.
        // Holding options by reference is enough, as writeTransformed calls it before returning.
        return writeTransformed("cannot join the processes", [&](const Json& processes) {
            return matrix::collect(processes, options.collectOptions);
        });
    }
    if (options.benchmarkRounds) {
        return writeTransformed("cannot write the rounds", matrix::benchmarkRounds);
    }
    if (!options.compare.empty()) {
        return writeComparison(options.compare);
    }
    if (options.list) {
        std::string labels;
        // Goes through sortLabels, so --list shows the sorts that a run with the same --sorts
        // would time, in the table's order.
        for (const std::string& label : sortLabels(options.child.sorts)) {
            labels += label + "\n";
        }
        writeText(labels);
        return 0;
    }
    if (options.run) {
        // Comes before the run, which may spend its whole budget: a destination that cannot be
        // used is refused before that time is spent.
        const std::unique_ptr<report::Folder> folder = reportFolder(options);
        // The values are given by position, so their order has to follow that of RunOptions. Sorts
        // go as labels, not as rows. The values of --rounds, --seed and --process belong to a
        // single process and are not passed on.
        const matrix::RunOptions run{sortLabels(options.child.sorts), options.budget,
                                     options.fixedRounds, options.child.builds,
                                     options.collectOptions};
        // Passes the path of this executable, since a single process of the matrix is this same
        // program called without --run.
        const Json matrixJson = matrix::runMatrix(run, platform::ownExecutable(argv0));
        if (folder) {
            writeReportFolder(*folder, matrixJson);
        } else {
            writeText(jsonText(matrixJson, 2));
        }
        return 0;
    }
    // One process of a run writes nothing but its answer: its run's interruption ends it at
    // once. Nothing reaches standard output before every round has run and been checked.
    platform::defaultInterrupts();
    // Takes the rows just as --sorts gave them, in that order and with repeats, where --run and
    // --list pass theirs through sortLabels first.
    writeText(jsonText(matrix::timeRounds(options.child), -1));
    return 0;
}

}  // namespace

// Parsing happens inside the callback, so that a UsageError reaches the door like any later
// failure and gets its line and exit status there. argv[0] is captured for run, which needs it to
// find this executable.
int main(int argc, char** argv) {
    return harness::runDoor({PROGRAM, usage().c_str()}, argc, argv,
                            [&](const std::vector<std::string>& arguments) {
                                return run(parseOptions(arguments), argv[0]);
                            });
}
