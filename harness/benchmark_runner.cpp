#include "harness/benchmark_runner.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>

#include "harness/door.h"
#include "platform/capture.h"
#include "platform/compiler.h"
#include "platform/cpu.h"
#include "platform/output.h"
#include "reporting/file.h"

namespace harness {

namespace {

// Passes everything on to the reporter that the flags chose, and keeps every run; or,
// deferring, passes nothing on and keeps the context too, for results reported in the
// runs' place. The display reporter belongs to the library, which creates it once per
// process and hands out the same one on every call, so this class must not delete it.
class KeepingReporter : public benchmark::BenchmarkReporter {
  public:
    KeepingReporter(benchmark::BenchmarkReporter& display, bool defer)
        : display_(display), defer_(defer) {}

    bool ReportContext(const Context& context) override {
        context_.emplace(context);
        return defer_ || display_.ReportContext(context);
    }

    void ReportRuns(const std::vector<Run>& report) override {
        runs_.insert(runs_.end(), report.begin(), report.end());
        if (!defer_) {
            display_.ReportRuns(report);
        }
    }

    void Finalize() override {
        if (!defer_) {
            display_.Finalize();
        }
    }

    const Runs& runs() const { return runs_; }
    const std::optional<Context>& context() const { return context_; }

  private:
    benchmark::BenchmarkReporter& display_;
    bool defer_;
    Runs runs_;
    std::optional<Context> context_;
};

// The value of the last of the arguments that give the flag ("--benchmark_format="), or
// fallback.
std::string lastValue(const std::vector<std::string>& arguments, std::string_view flag,
                      std::string fallback) {
    for (const std::string& argument : arguments) {
        std::string_view value;
        if (flagValue(flag, argument, value)) {
            fallback = std::string(value);
        }
    }
    return fallback;
}

// Whether the library reads a boolean flag as set: given alone, or with a value other than
// 0, f, n, false, no or off (in any case), as its own parser reads it.
bool librarySets(const std::vector<std::string>& arguments, const std::string& name) {
    bool set = false;
    for (const std::string& argument : arguments) {
        std::string_view value;
        if (argument == name) {
            set = true;
        } else if (flagValue(name + "=", argument, value)) {
            std::string lower(value);
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            set = lower.size() == 1 ? std::isalnum(static_cast<unsigned char>(lower[0])) != 0 &&
                                          lower != "0" && lower != "f" && lower != "n"
                                    : lower != "false" && lower != "no" && lower != "off";
        }
    }
    return set;
}

// The library's reporter of a format of --benchmark_out, writing to out.
std::unique_ptr<benchmark::BenchmarkReporter> fileReporter(const std::string& format,
                                                           std::ostream& out) {
    std::unique_ptr<benchmark::BenchmarkReporter> reporter;
    if (format == "console") {
        reporter =
            std::make_unique<benchmark::ConsoleReporter>(benchmark::ConsoleReporter::OO_None);
    } else if (format == "csv") {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        reporter = std::make_unique<benchmark::CSVReporter>();
#pragma GCC diagnostic pop
    } else {
        reporter = std::make_unique<benchmark::JSONReporter>();
    }
    reporter->SetOutputStream(&out);
    reporter->SetErrorStream(&out);
    return reporter;
}

// Reports results as the library reports runs: the context, with the name field as wide
// as the longest name, then each benchmark's runs, the aggregates alone where
// aggregatesOnly asks for them and there are any.
void reportResults(benchmark::BenchmarkReporter& reporter,
                   const benchmark::BenchmarkReporter::Context& context,
                   const std::vector<BenchmarkResults>& results, bool aggregatesOnly) {
    benchmark::BenchmarkReporter::Context wide(context);
    wide.name_field_width = 0;
    for (const BenchmarkResults& benchmark : results) {
        for (const Runs* runs : {&benchmark.repetitions, &benchmark.aggregates}) {
            for (const auto& run : *runs) {
                wide.name_field_width =
                    std::max(wide.name_field_width, run.benchmark_name().size());
            }
        }
    }
    reporter.ReportContext(wide);
    for (const BenchmarkResults& benchmark : results) {
        if (!aggregatesOnly || benchmark.aggregates.empty()) {
            reporter.ReportRuns(benchmark.repetitions);
        }
        if (!benchmark.aggregates.empty()) {
            reporter.ReportRuns(benchmark.aggregates);
        }
    }
    reporter.Finalize();
}

bool consoleFormat(const std::vector<std::string>& arguments) {
    constexpr std::string_view FORMAT_FLAG = "--benchmark_format=";
    bool console = true;
    for (const std::string& argument : arguments) {
        if (argument.starts_with(FORMAT_FLAG)) {
            console = argument.substr(FORMAT_FLAG.size()) == "console";
        }
    }
    return console;
}

// The library's complaint, which it writes in lines of its own, as the one line of a
// UsageError: its first line that says what is wrong with a value, or else the flag it
// did not recognise.
std::string foldComplaint(const std::string& said) {
    std::istringstream lines(said);
    std::string line;
    std::string unknown;
    while (std::getline(lines, line)) {
        if (line.starts_with("The value of flag ")) {
            if (line.ends_with(".")) {
                line.pop_back();
            }
            return "the value of flag " + line.substr(18) + " (--help lists the flags)";
        }
        constexpr std::string_view UNRECOGNISED = "unrecognized command-line flag: ";
        if (const auto at = line.find(UNRECOGNISED); at != std::string::npos && unknown.empty()) {
            unknown = line.substr(at + UNRECOGNISED.size());
        }
    }
    if (!unknown.empty()) {
        return "unknown flag '" + unknown + "' (--help lists the flags)";
    }
    return "the command line was refused" + (said.empty() ? "" : ": " + said);
}

}  // namespace

void benchmarkHelp() { benchmark::PrintDefaultHelp(); }

void runBenchmarks(const std::vector<std::string>& defaults, const std::vector<std::string>& given,
                   const std::function<void(const Runs&)>& summary, const Results& results) {
    constexpr std::string_view REPETITIONS = "--benchmark_repetitions=";
    constexpr std::string_view OUT = "--benchmark_out=";
    constexpr std::string_view OUT_FORMAT = "--benchmark_out_format=";
    const bool deferred = static_cast<bool>(results.benchmarks);
    std::vector<std::string> arguments{programName()};
    arguments.insert(arguments.end(), defaults.begin(), defaults.end());
    arguments.insert(arguments.end(), given.begin(), given.end());
    // The library takes a repetition count below 1 and then fails or measures nothing.
    std::string out;
    for (const std::string& argument : arguments) {
        std::string_view value;
        if (flagValue(REPETITIONS, argument, value)) {
            wholeNumber("--benchmark_repetitions", value, 1, 100000);
        } else if (flagValue(OUT, argument, value)) {
            out = std::string(value);
        }
    }
    const std::string outFormat = lastValue(arguments, OUT_FORMAT, "json");
    if (!out.empty() && outFormat != "json" && outFormat != "console" && outFormat != "csv") {
        throw UsageError("--benchmark_out_format takes json, console or csv (got '" + outFormat +
                         "')");
    }
    // Deferred results are written here, at the end, and until then nothing beside the file
    // is touched; the library writes the runs into a file aside from the start.
    std::optional<report::AsideFile> outFile;
    if (!out.empty()) {
        try {
            if (deferred) {
                report::checkWritable(out);
            } else {
                outFile.emplace(out);
            }
        } catch (const report::Error& error) {
            throw Failure(error.what());
        }
        arguments.push_back(std::string(OUT) + (deferred ? "" : outFile->path()));
        setOutput(out);
    }
    std::vector<char*> pointers;
    for (std::string& argument : arguments) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    int count = static_cast<int>(arguments.size());

    // Once a process: the library's context lives until its end (Shutdown would leave it
    // dangling for a run after it).
    static const bool contextAdded = [] {
        benchmark::AddCustomContext("cpu_model", platform::cpuModel());
        benchmark::AddCustomContext("compiler_version", SORTBENCH_COMPILER);
        return true;
    }();
    (void)contextAdded;
    bool refused = false;
    const std::string said = platform::captureStandardError([&] {
        benchmark::Initialize(&count, pointers.data());
        refused = benchmark::ReportUnrecognizedArguments(count, pointers.data());
    });
    if (refused) {
        throw UsageError(foldComplaint(said));
    }
    std::fputs(said.c_str(), stderr);
    benchmark::BenchmarkReporter& display = *benchmark::CreateDefaultDisplayReporter();
    KeepingReporter reporter(display, deferred);
    const std::size_t matched = benchmark::RunSpecifiedBenchmarks(&reporter);

    if (matched == 0) {
        throw Failure("no benchmark matches the filter '" + benchmark::GetBenchmarkFilter() + "'");
    }
    std::vector<std::string> failed;
    for (const auto& run : reporter.runs()) {
        if (run.error_occurred) {
            failed.push_back(run.benchmark_name() + " (" + run.error_message + ")");
        }
    }
    if (!failed.empty()) {
        std::string names;
        for (const std::string& name : failed) {
            names += (names.empty() ? "" : ", ") + name;
        }
        throw Failure(std::to_string(failed.size()) + " benchmark runs failed: " + names);
    }
    if (deferred && !reporter.runs().empty() && reporter.context()) {
        const std::vector<BenchmarkResults> reported = results.benchmarks();
        const auto amended = [&](const std::string& format, const std::string& text) {
            return format == "json" && results.json ? results.json(text) : text;
        };
        if (!out.empty()) {
            try {
                outFile.emplace(out);
            } catch (const report::Error& error) {
                throw Failure(error.what());
            }
            std::ostringstream text;
            reportResults(*fileReporter(outFormat, text), *reporter.context(), reported,
                          librarySets(arguments, "--benchmark_report_aggregates_only"));
            std::FILE* file = std::fopen(outFile->path().c_str(), "wb");
            char reason[256] = "cannot open it";
            const bool written =
                file != nullptr &&
                platform::writeOutput(file, amended(outFormat, text.str()), reason, sizeof reason);
            if (file != nullptr && std::fclose(file) != 0 && written) {
                throw Failure("cannot write " + out + ": write error");
            }
            if (!written) {
                throw Failure("cannot write " + out + ": " + reason);
            }
        }
        std::ostringstream text;
        display.SetOutputStream(&text);
        reportResults(display, *reporter.context(), reported,
                      librarySets(arguments, "--benchmark_display_aggregates_only") ||
                          librarySets(arguments, "--benchmark_report_aggregates_only"));
        display.SetOutputStream(&std::cout);
        std::cout << amended(lastValue(arguments, "--benchmark_format=", "console"), text.str());
    }
    if (outFile) {
        try {
            outFile->commit();
        } catch (const report::Error& error) {
            throw Failure(error.what());
        }
    }
    // Listing the benchmarks runs none of them, and leaves nothing to summarise.
    if (summary && consoleFormat(arguments) && !reporter.runs().empty()) {
        summary(reporter.runs());
    }
}

}  // namespace harness
