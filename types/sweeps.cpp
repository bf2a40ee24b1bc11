/*
 * Turns a report's command line into options, and the options into a report folder. reportOptions
 * parses the arguments, and writeReport then takes one of two paths: it hands a TypesStudy to the
 * sweep runner, or reads saved sweeps from a file and has them reported without running any. Both
 * paths use the same study class, whose write override passes the merged sweeps to writeTail.
 * There the analysis is made first, and the JSON, the markdown and the grid are all written from
 * that one result.
 */
#include "types/sweeps.h"

#include <algorithm>
#include <exception>
#include <string_view>
#include <utility>

#include "platform/input.h"
#include "platform/utc_time.h"
#include "reporting/folder.h"
#include "reporting/gnuplot.h"
#include "reporting/json.h"
#include "types/report.h"

namespace types {

namespace {

// The files of a report, the only ones an OUTDIR may hold to be replaced.
const std::vector<std::string> OWN_FILES = {"types.json", "types.md", "grid.gp", "grid.dat",
                                            "grid.png"};

// A word as a shell reads it back as it is.
std::string shellWord(const std::string& word) {
    constexpr std::string_view PLAIN =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-./=:,+@%";
    // An empty word needs its quotes: written bare, it would vanish from the command line.
    if (!word.empty() && word.find_first_not_of(PLAIN) == std::string::npos) {
        return word;
    }
    std::string quoted = "'";
    for (const char c : word) {
        // Nothing can be escaped inside single quotes, so a quote in the word closes them, adds an
        // escaped quote and opens them again: it's becomes 'it'\''s'.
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
            // A last line without a newline makes find return npos, which min cuts to the size;
            // start then passes the end and the loop stops.
            const std::size_t end = std::min(info.find('\n', start), info.size());
            const std::string_view line(info.data() + start, end - start);
            if (line.starts_with(KEY)) {
                // Skips the padding between the key and its colon, so "model name\t: X" gives X. A
                // line of another form, or with an empty name, is passed over and the search goes
                // on.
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
        // Analyzed before the first write, so sweeps that are refused here leave none of the
        // report's files behind.
        analysis = analyze(runs);
    } catch (const std::runtime_error& error) {
        throw harness::Failure(std::string("cannot analyze the sweeps: ") + error.what());
    }
    Json whole = runs;
    whole["analysis"] = analysis;
    // The replace handler writes invalid UTF-8 as U+FFFD, where the default one would throw in the
    // middle of the report.
    folder.write("types.json", whole.dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
    folder.write("types.md", reportMarkdown(analysis, {command, cpuName(), platform::utcTimestamp(),
                                                       !gnuplot.empty()}));
    folder.write("grid.dat", gridData(analysis));
    folder.write("grid.gp", gridScript(analysis));
    if (!gnuplot.empty()) {
        // Without a cell, grid.dat is a comment alone and gnuplot would have nothing to plot. This
        // matters only when drawing: with no gnuplot, the empty grid is still written.
        if (!gridHasCells(analysis)) {
            throw harness::Failure("the grid has no cell to draw");
        }
        // The script reads grid.dat from the folder, so both files must be written before this
        // call.
        report::draw(gnuplot, folder, "grid.gp");
    }
}

// The study as the sweep runner sees it. It keeps nothing from the single sweeps (listed and swept
// do nothing), since the whole report comes from the merged runs given to write; its only state is
// the command line to print.
class TypesStudy : public harness::SweepStudy {
  public:
    explicit TypesStudy(std::string command) : command_(std::move(command)) {}

    std::vector<std::string> ownFiles() const override { return OWN_FILES; }
    void listed(const std::vector<std::string>&) override {}
    // Every sweep times every benchmark once, with no flag of its own.
    std::vector<std::string> sweepFlags(std::size_t) const override { return {}; }
    void swept(std::size_t, const Json&, const Json&) override {}

    std::vector<harness::Warning> write(const report::Folder& folder, const Json& merged,
                                        const harness::SweepRun& run) override {
        writeTail(folder, merged, command_, run.gnuplot);
        return {};
    }

    // These lists must agree with what writeTail writes with and without a gnuplot.
    std::string written(bool drawn) const override {
        return drawn ? "types.json, types.md, grid.gp, grid.dat and grid.png"
                     : "types.json, types.md, grid.gp and grid.dat";
    }

    std::string pictures() const override { return "grid.png"; }

  private:
    std::string command_;
};

}  // namespace

// Reads the arguments in one pass, in any order; rules that involve several flags therefore wait
// until the loop is over.
std::optional<ReportOptions> reportOptions(const std::vector<std::string>& arguments,
                                           const std::string& program) {
    ReportOptions options;
    harness::SweepOptions& sweeps = options.sweeps;
    bool report = false;
    std::string given;      // a flag of the report or of the sweeps, for the refusals
    std::string sweepFlag;  // a flag of the sweeps' count or budget
    std::string words = shellWord(program);
    for (const std::string& argument : arguments) {
        words += ' ';
        words += shellWord(argument);
        std::string_view value;
        if (harness::flagValue("--report=", argument, value)) {
            if (value.empty() || report) {
                throw harness::UsageError("--report takes one OUTDIR, once: --report=OUTDIR");
            }
            sweeps.outdir = std::string(value);
            report = true;
        } else if (harness::flagValue(harness::BUDGET_FLAG, argument, value)) {
            sweeps.budget = harness::budgetSeconds("--budget", value);
            // Noted twice because the two refusals below differ: given serves the one for a
            // missing --report, sweepFlag the one for --from. Each keeps the last such flag seen.
            given = sweepFlag = "--budget";
        } else if (harness::flagValue("--max-sweeps=", argument, value)) {
            // The lower bound of 1 keeps the cast to an unsigned type from wrapping.
            sweeps.maxSweeps = static_cast<std::size_t>(
                harness::wholeNumber("--max-sweeps", value, 1, harness::MOST_SWEEPS));
            given = sweepFlag = "--max-sweeps";
        } else if (harness::flagValue("--sweeps=", argument, value)) {
            sweeps.sweeps = static_cast<std::size_t>(
                harness::wholeNumber("--sweeps", value, 1, harness::MOST_SWEEPS));
            given = sweepFlag = "--sweeps";
        } else if (harness::flagValue("--command=", argument, value)) {
            options.command = std::string(value);
            given = "--command";
        } else if (harness::flagValue("--from=", argument, value)) {
            // An empty name must be refused here, since writeReport takes an empty from to mean
            // that sweeps are to be run.
            if (value.empty()) {
                throw harness::UsageError("--from takes a file: --from=FILE");
            }
            options.from = std::string(value);
            given = "--from";
        } else {
            // Anything unrecognized is kept as a flag for the sweeps, unjudged here.
            sweeps.flags.push_back(argument);
        }
    }
    if (!report) {
        if (!given.empty()) {
            throw harness::UsageError(given + " applies to a report alone (--report=OUTDIR)");
        }
        // No report was asked for: the caller goes on with the same arguments as a plain benchmark
        // run.
        return std::nullopt;
    }
    if (!options.from.empty() && (!sweepFlag.empty() || !sweeps.flags.empty())) {
        // With sweepFlag empty, the condition above guarantees that flags has a first element to
        // name: --from=old.json with --benchmark_filter=quick is refused naming the latter.
        throw harness::UsageError(
            "--from reports on sweeps already run, and takes no flag of the sweeps (got '" +
            (sweepFlag.empty() ? sweeps.flags[0] : sweepFlag) + "')");
    }
    // An empty --command= counts as not given, and gets the quoted words too.
    if (options.command.empty()) {
        options.command = words;
    }
    return options;
}

void writeReport(const ReportOptions& options) {
    TypesStudy study(options.command);
    if (options.from.empty()) {
        harness::runSweeps(study, options.sweeps);
        return;
    }
    Json runs;
    try {
        runs = report::readJsonFile(options.from);
    } catch (const report::Error& error) {
        // The message can promise this because nothing has touched OUTDIR yet.
        throw harness::Failure(error.what() + ("; " + options.sweeps.outdir + " is unchanged"));
    }
    // An earlier types.json carries its old analysis, dropped here so that only the sweeps go in
    // and the analysis is made anew. Erasing by key throws on JSON that is not an object, hence
    // the check; on merged sweeps without that key it does nothing.
    if (runs.is_object()) {
        runs.erase("analysis");
    }
    harness::reportSweeps(study, options.sweeps.outdir, runs);
}

}  // namespace types
