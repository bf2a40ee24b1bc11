#include "harness/benchmark_runner.h"

#include <cstdio>
#include <optional>
#include <sstream>
#include <string_view>

#include "harness/door.h"
#include "platform/capture.h"
#include "platform/compiler.h"
#include "platform/cpu.h"
#include "reporting/file.h"

namespace harness {

namespace {

// Passes everything on to the reporter that the flags chose, and keeps every run. The
// display reporter belongs to the library, which creates it once per process and hands out
// the same one on every call, so this class must not delete it.
class KeepingReporter : public benchmark::BenchmarkReporter {
  public:
    explicit KeepingReporter(benchmark::BenchmarkReporter& display) : display_(display) {}

    bool ReportContext(const Context& context) override { return display_.ReportContext(context); }

    void ReportRuns(const std::vector<Run>& report) override {
        runs_.insert(runs_.end(), report.begin(), report.end());
        display_.ReportRuns(report);
    }

    void Finalize() override { display_.Finalize(); }

    const Runs& runs() const { return runs_; }

  private:
    benchmark::BenchmarkReporter& display_;
    Runs runs_;
};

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
                   const std::function<void(const Runs&)>& summary) {
    constexpr std::string_view REPETITIONS = "--benchmark_repetitions=";
    constexpr std::string_view OUT = "--benchmark_out=";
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
    std::optional<report::AsideFile> outFile;
    if (!out.empty()) {
        try {
            outFile.emplace(out);
        } catch (const report::Error& error) {
            throw Failure(error.what());
        }
        arguments.push_back(std::string(OUT) + outFile->path());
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
    KeepingReporter reporter(*benchmark::CreateDefaultDisplayReporter());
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
