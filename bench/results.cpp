#include "bench/results.h"

#include <string>

namespace bench {

namespace {

using Run = benchmark::BenchmarkReporter::Run;

constexpr double MS_PER_SECOND = 1000.0;

// A run of the benchmark name, its time ms per iteration over iterations.
Run resultRun(const std::string& name, std::int64_t family, double ms, std::int64_t iterations,
              std::size_t repetitions) {
    Run run;
    run.run_name.function_name = name;
    run.family_index = family;
    run.per_family_instance_index = 0;
    run.iterations = iterations;
    run.repetitions = static_cast<std::int64_t>(repetitions);
    run.threads = 1;
    run.time_unit = benchmark::kMicrosecond;
    run.real_accumulated_time = ms / MS_PER_SECOND * static_cast<double>(iterations);
    run.cpu_accumulated_time = run.real_accumulated_time;
    run.statistics = nullptr;
    return run;
}

Run aggregate(const std::string& name, std::int64_t family, const char* statistic, double ms,
              double rounds, std::size_t repetitions) {
    // As the library writes an aggregate: over its repetitions, as many iterations.
    Run run = resultRun(name, family, ms, static_cast<std::int64_t>(repetitions), repetitions);
    run.run_type = Run::RT_Aggregate;
    run.aggregate_name = statistic;
    run.aggregate_unit = benchmark::StatisticUnit::kTime;
    run.repetition_index = Run::no_repetition_index;
    run.counters["rounds"] = benchmark::Counter(rounds);
    return run;
}

}  // namespace

std::vector<harness::BenchmarkResults> resultsOf(const Figures& figures) {
    std::vector<harness::BenchmarkResults> results;
    std::int64_t family = 0;
    for (const SortFigures& sort : figures.sorts) {
        for (std::size_t form = 0; form < figures.forms.names.size(); ++form) {
            const std::vector<stats::ReplicateValue>& blocks = sort.blockTimes[form];
            if (blocks.empty()) {
                continue;
            }
            const std::string name = sort.label + "/" + figures.forms.names[form];
            harness::BenchmarkResults result;
            double sum = 0.0;
            std::vector<double> rounds;
            for (const stats::ReplicateValue& block : blocks) {
                Run run = resultRun(name, family, block.value, 1, blocks.size());
                run.repetition_index = static_cast<std::int64_t>(result.repetitions.size());
                run.counters["rounds"] = benchmark::Counter(static_cast<double>(block.rounds));
                result.repetitions.push_back(run);
                sum += block.value;
                rounds.push_back(static_cast<double>(block.rounds));
            }
            if (blocks.size() >= 2) {
                const auto count = static_cast<double>(blocks.size());
                double roundSum = 0.0;
                for (const double r : rounds) {
                    roundSum += r;
                }
                result.aggregates.push_back(
                    aggregate(name, family, "mean", sum / count, roundSum / count, blocks.size()));
                result.aggregates.push_back(aggregate(name, family, "median",
                                                      sort.times[form].value, stats::median(rounds),
                                                      blocks.size()));
            }
            results.push_back(std::move(result));
            ++family;
        }
    }
    return results;
}

}  // namespace bench
