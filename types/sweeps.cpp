#include "types/sweeps.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <string_view>
#include <utility>

#include "platform/input.h"
#include "platform/process.h"
#include "platform/utc_time.h"
#include "reporting/folder.h"
#include "reporting/gnuplot.h"
#include "stats/planning.h"
#include "types/report.h"

namespace types {

namespace {

constexpr const char* PROGRAM = "sortbench-types";

// The files of a report, the only ones an OUTDIR may hold to be replaced.
const std::vector<std::string> OWN_FILES = {"types.json", "types.md", "grid.gp", "grid.dat",
                                            "grid.png"};

using Clock = std::chrono::steady_clock;

// A whole number from 1, or a refusal naming the flag.
std::size_t positiveWhole(std::string_view flag, std::string_view text, const char* unit) {
    constexpr std::size_t MOST_DIGITS = 9;
    bool whole = !text.empty() && text.size() <= MOST_DIGITS && text[0] != '0';
    std::size_t value = 0;
    for (const char c : text) {
        whole = whole && c >= '0' && c <= '9';
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    if (!whole) {
        throw ReportFailure(std::string(flag) + " must be a positive whole number" + unit +
                            " (got '" + std::string(text) + "')");
    }
    return value;
}

// A word as a shell reads it back as it is.
std::string shellWord(const std::string& word) {
    constexpr std::string_view PLAIN =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-./=:,+@%";
    if (!word.empty() && word.find_first_not_of(PLAIN) == std::string::npos) {
        return word;
    }
    std::string quoted = "'";
    for (const char c : word) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// The processor's name as /proc/cpuinfo gives it, or "unknown processor".
std::string cpuName() {
    std::string info;
    if (platform::readFile("/proc/cpuinfo", info)) {
        constexpr std::string_view KEY = "model name";
        for (std::size_t start = 0; start < info.size();) {
            const std::size_t end = std::min(info.find('\n', start), info.size());
            const std::string_view line(info.data() + start, end - start);
            if (line.starts_with(KEY)) {
                const std::size_t colon = line.find_first_not_of(" \t", KEY.size());
                if (colon != std::string_view::npos && line[colon] == ':' &&
                    colon + 1 < line.size() && line[colon + 1] == ' ') {
                    const std::string_view name = line.substr(colon + 2);
                    if (!name.empty()) {
                        return std::string(name);
                    }
                }
            }
            start = end + 1;
        }
    }
    return "unknown processor";
}

// Writes the report's files from the runs into the folder: the analysis, types.json,
// types.md, the grid's script and data, and, with a gnuplot to draw with, grid.png.
void writeTail(const report::Folder& folder, const Json& runs, const std::string& command,
               const std::string& gnuplot) {
    Json analysis;
    try {
        analysis = analyze(runs);
    } catch (const std::exception& error) {
        throw ReportFailure(std::string("cannot analyze the sweeps: ") + error.what());
    }
    Json whole = runs;
    whole["analysis"] = analysis;
    folder.write("types.json", whole.dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
    folder.write("types.md", reportMarkdown(analysis, {command, cpuName(), platform::utcTimestamp(),
                                                       !gnuplot.empty()}));
    folder.write("grid.dat", gridData(analysis));
    folder.write("grid.gp", gridScript(analysis));
    if (!gnuplot.empty()) {
        if (!gridHasCells(analysis)) {
            throw ReportFailure("the grid has no cell to draw");
        }
        report::draw(gnuplot, folder, "grid.gp");
    }
}

// Reads and removes the document a sweep wrote.
Json sweepDocument(const std::string& path, std::size_t sweep) {
    std::string text;
    const bool read = platform::readFile(path, text);
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    try {
        if (read) {
            return Json::parse(text);
        }
    } catch (const std::exception&) {
    }
    throw ReportFailure("sweep " + std::to_string(sweep) + " wrote no results that can be read");
}

}  // namespace

std::optional<ReportOptions> reportOptions(int argc, char** argv) {
    ReportOptions options;
    bool report = false;
    std::string given;  // a flag of the report or of the sweeps, for the refusals
    std::string sweepFlag;
    std::string words = shellWord(argc > 0 ? argv[0] : PROGRAM);
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        words += " " + shellWord(argv[i]);
        const auto value = [&](std::string_view flag) {
            return argument.starts_with(flag) ? std::optional(argument.substr(flag.size()))
                                              : std::nullopt;
        };
        if (const auto outdir = value("--report=")) {
            if (outdir->empty() || report) {
                throw ReportFailure("--report takes one OUTDIR, once");
            }
            options.outdir = *outdir;
            report = true;
        } else if (const auto budget = value("--budget=")) {
            options.budget = static_cast<double>(positiveWhole("--budget", *budget, " of seconds"));
            given = sweepFlag = "--budget";
        } else if (const auto most = value("--max-sweeps=")) {
            options.maxSweeps = positiveWhole("--max-sweeps", *most, "");
            given = sweepFlag = "--max-sweeps";
        } else if (const auto sweeps = value("--sweeps=")) {
            options.sweeps = positiveWhole("--sweeps", *sweeps, "");
            given = sweepFlag = "--sweeps";
        } else if (const auto command = value("--command=")) {
            options.command = *command;
            given = "--command";
        } else if (const auto from = value("--from=")) {
            if (from->empty()) {
                throw ReportFailure("--from names a file");
            }
            options.from = *from;
            given = "--from";
        } else {
            options.flags.emplace_back(argument);
        }
    }
    if (!report) {
        if (!given.empty()) {
            throw ReportFailure(given + " is a flag of --report=OUTDIR, which is missing");
        }
        return std::nullopt;
    }
    if (!options.from.empty() && (!sweepFlag.empty() || !options.flags.empty())) {
        throw ReportFailure(
            "--from reports on sweeps already run, and takes no flag of the sweeps (got '" +
            (sweepFlag.empty() ? options.flags[0] : sweepFlag) + "')");
    }
    if (options.command.empty()) {
        options.command = words;
    }
    return options;
}

Json mergeSweeps(const std::vector<Json>& sweeps, const std::vector<double>& started) {
    Json runs = Json::object();
    Json benchmarks = Json::array();
    for (std::size_t k = 0; k < sweeps.size(); ++k) {
        const Json& sweep = sweeps[k];
        if (!sweep.is_object() || !sweep.contains("context") || !sweep["context"].is_object() ||
            !sweep.contains("benchmarks") || !sweep["benchmarks"].is_array()) {
            throw ReportFailure("sweep " + std::to_string(k + 1) +
                                " wrote no results that can be read");
        }
        if (k == 0) {
            Json context = sweep["context"];
            if (context.contains("executable") && context["executable"].is_string()) {
                const std::string path = context["executable"].get<std::string>();
                context["executable"] = path.substr(path.rfind('/') + 1);
            }
            context["sweeps"] = sweeps.size();
            runs["context"] = std::move(context);
        }
        for (Json run : sweep["benchmarks"]) {
            run["sweep"] = k + 1;
            run["started"] = started[k];
            benchmarks.push_back(std::move(run));
        }
    }
    runs["benchmarks"] = std::move(benchmarks);
    return runs;
}

void writeReport(const ReportOptions& options, const std::string& self) {
    const auto start = Clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    std::optional<report::Folder> folder;
    try {
        folder.emplace(options.outdir, OWN_FILES);
    } catch (const report::Error& error) {
        throw ReportFailure(error.what());
    }
    const std::string unchanged = "; " + options.outdir + " is unchanged";
    // The pictures are the one part of the report that needs gnuplot; a report without them
    // is still whole in its tables and its JSON, so their absence is a notice, not a failure.
    const std::string gnuplot = report::canDraw() ? report::gnuplotProgram() : "";
    try {
        if (!options.from.empty()) {
            std::string text;
            if (!platform::readFile(options.from, text)) {
                throw ReportFailure(options.from + ": no such file, or not readable");
            }
            Json runs;
            try {
                runs = Json::parse(text);
            } catch (const std::exception&) {
                throw ReportFailure(options.from + " is not JSON");
            }
            if (runs.is_object()) {
                runs.erase("analysis");
            }
            writeTail(*folder, runs, options.command, gnuplot);
        } else {
            std::vector<Json> sweeps;
            std::vector<double> started;
            std::size_t planned = options.sweeps;
            for (std::size_t sweep = 1; planned == 0 || sweep <= planned; ++sweep) {
                char startedText[32];
                std::snprintf(startedText, sizeof startedText, "%.6f", elapsed());
                const double sweepStarted = std::stod(startedText);
                char name[32];
                std::snprintf(name, sizeof name, "sweep-%03zu.json", sweep);
                const std::string out = folder->path(name);
                // JSON on standard output too: the console's header would go to standard
                // error, ahead of the line that says why a sweep failed.
                std::vector<std::string> arguments = {self, "--benchmark_format=json"};
                arguments.insert(arguments.end(), options.flags.begin(), options.flags.end());
                arguments.push_back("--benchmark_context=sweep=" + std::to_string(sweep) +
                                    ",started=" + startedText);
                arguments.push_back("--benchmark_out=" + out);
                arguments.push_back("--benchmark_out_format=json");
                std::string output;
                std::string reason;
                if (!platform::runProgram(arguments, output, reason)) {
                    if (reason.starts_with(self + " ")) {
                        reason.erase(0, self.size() + 1);
                    }
                    throw ReportFailure("sweep " + std::to_string(sweep) + " failed (" + reason +
                                        ")");
                }
                const double sweepSeconds = elapsed() - sweepStarted;
                sweeps.push_back(sweepDocument(out, sweep));
                started.push_back(sweepStarted);
                if (planned == 0) {
                    // The tail, timed once on the first sweep, fixes with the sweep's time
                    // how many run; the last tail rewrites every file it wrote.
                    const double tailStarted = elapsed();
                    writeTail(*folder, mergeSweeps(sweeps, started), options.command, gnuplot);
                    const double tailSeconds = elapsed() - tailStarted;
                    planned = stats::sweepsInBudget(options.budget, elapsed(), sweepSeconds,
                                                    tailSeconds, options.maxSweeps);
                }
                std::fprintf(stderr, "sweep %zu of %zu: %.0f s\n", sweep, planned, sweepSeconds);
            }
            writeTail(*folder, mergeSweeps(sweeps, started), options.command, gnuplot);
        }
    } catch (const ReportFailure& failure) {
        throw ReportFailure(failure.what() + unchanged);
    } catch (const std::exception& error) {
        throw ReportFailure(error.what() + unchanged);
    }
    try {
        folder->commit();
    } catch (const report::Error& error) {
        throw ReportFailure(error.what());
    }
    std::vector<std::string> files = {"types.json", "types.md", "grid.gp", "grid.dat"};
    if (!gnuplot.empty()) {
        files.emplace_back("grid.png");
    }
    std::string written;
    for (std::size_t k = 0; k < files.size(); ++k) {
        written += (k == 0                  ? ""
                    : k + 1 == files.size() ? " and "
                                            : ", ") +
                   options.outdir + "/" + files[k];
    }
    std::fprintf(stderr, "Wrote %s in %.0f s.\n", written.c_str(), elapsed());
    if (gnuplot.empty()) {
        std::fprintf(stderr, "%s\n", report::notDrawnLine(PROGRAM, "grid.png").c_str());
    }
}

}  // namespace types
