#include "harness/benchmark_runner.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/compiler.h"
#include "platform/cpu.h"
#include "platform/output.h"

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

}  // namespace

int runBenchmarks(const char* program, int argc, char** argv,
                  const std::vector<std::string>& defaults,
                  const std::function<void(const Runs&)>& summary) {
    std::vector<std::string> arguments;
    arguments.emplace_back(argc > 0 ? argv[0] : program);
    arguments.insert(arguments.end(), defaults.begin(), defaults.end());
    arguments.insert(arguments.end(), argv + std::min(argc, 1), argv + argc);
    std::vector<char*> pointers;
    for (std::string& argument : arguments) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    int count = static_cast<int>(arguments.size());

    benchmark::AddCustomContext("cpu_model", platform::cpuModel());
    benchmark::AddCustomContext("compiler_version", SORTBENCH_COMPILER);
    benchmark::Initialize(&count, pointers.data());
    if (benchmark::ReportUnrecognizedArguments(count, pointers.data())) {
        std::fprintf(stderr, "%s: unrecognised arguments\n", program);
        return 1;
    }
    KeepingReporter reporter(*benchmark::CreateDefaultDisplayReporter());
    const std::size_t matched = benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    if (matched == 0) {
        std::fprintf(stderr, "%s: no benchmark matches the filter '%s'\n", program,
                     benchmark::GetBenchmarkFilter().c_str());
        return 1;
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
        std::fprintf(stderr, "%s: %zu benchmark runs failed: %s\n", program, failed.size(),
                     names.c_str());
        return 1;
    }
    // Listing the benchmarks runs none of them, and leaves nothing to summarise.
    if (summary && consoleFormat(arguments) && !reporter.runs().empty()) {
        summary(reporter.runs());
    }
    char reason[256];
    if (!platform::flushOutput(stdout, reason, sizeof reason)) {
        std::fprintf(stderr, "%s: cannot write to standard output: %s\n", program, reason);
        return 1;
    }
    return 0;
}

}  // namespace harness
