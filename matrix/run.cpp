#include "matrix/run.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>

#include "harness/door.h"
#include "harness/progress.h"
#include "matrix/layouts.h"
#include "platform/process.h"

namespace matrix {

namespace {

using Clock = std::chrono::steady_clock;

// How often the progress line is looked at while a process runs.
constexpr std::chrono::seconds TICK{1};

// The run's progress line, kept up to date from a thread of its own while a process runs:
// one round of a slow sort under many builds may take longer than the line's period. Every
// line on standard error goes through it, so that none garbles another.
class Ticker {
  public:
    explicit Ticker(std::size_t total) : progress_("rounds", total), thread_([this] { loop(); }) {}
    ~Ticker() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

    void update(std::size_t done, std::string note) {
        const std::lock_guard<std::mutex> lock(mutex_);
        done_ = done;
        note_ = std::move(note);
        progress_.update(done_, note_);
    }
    void retotal(std::size_t total, double plannedSeconds) {
        const std::lock_guard<std::mutex> lock(mutex_);
        progress_.retotal(total, plannedSeconds);
    }
    // A line of its own, "PROGRAM: ...".
    void say(const std::string& message) {
        const std::lock_guard<std::mutex> lock(mutex_);
        progress_.say(harness::doorLine(message));
    }

  private:
    void loop() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!wake_.wait_for(lock, TICK, [this] { return stop_; })) {
            progress_.update(done_, note_);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::size_t done_ = 0;
    std::string note_;
    harness::Progress progress_;
    std::thread thread_;  // last, so that it starts once everything it reads is made
};

// What the plan alone shows before anything runs: that the fixed rounds, or the budget,
// cannot decide every claim. Empty where it shows nothing.
std::string shortBeforeRunning(const RunOptions& options) {
    const std::string deciding = std::to_string(DECIDING_ROUNDS) + " rounds of each sort";
    if (options.fixedRounds > 0 && options.fixedRounds < DECIDING_ROUNDS) {
        return std::to_string(options.fixedRounds) + " round" +
               (options.fixedRounds == 1 ? "" : "s") +
               " of each sort cannot decide every claim: that takes at least " + deciding +
               " (ROUNDS=" + std::to_string(DECIDING_ROUNDS) + ")";
    }
    const double floor = decidingFloor(options.sorts.size());
    if (options.fixedRounds == 0 && static_cast<double>(options.budget) < floor) {
        return "a budget of " + std::to_string(options.budget) +
               " s cannot decide every claim: " + deciding + " take at least " +
               std::to_string(std::lround(std::ceil(floor))) +
               " s in their processes' starts alone: raise it (BUDGET); the first round of each "
               "sort tells how far";
    }
    return "";
}

// The rounds each sort is to have in all, summed.
std::size_t planned(const Json& next) {
    std::size_t total = 0;
    for (const auto& [sort, rounds] : next["targets"].items()) {
        total += rounds.get<std::size_t>();
    }
    return total;
}

}  // namespace

Json runMatrix(const RunOptions& options, const std::string& self) {
    const auto started = Clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(Clock::now() - started).count();
    };
    const double budget = static_cast<double>(options.budget);
    Layouts layouts(options.builds);
    std::mt19937_64 draw(std::random_device{}());
    Ticker progress(options.sorts.size());
    if (const std::string shortfall = shortBeforeRunning(options); !shortfall.empty()) {
        progress.say(shortfall);
    }
    Json processes = Json::array();
    Json collected = nullptr;
    Json stopping;
    for (int step = 0;; ++step) {
        const double seconds = elapsed();
        const Json next = plan(collected, options.sorts, options.fixedRounds, seconds, budget);
        if (step == 1 && options.fixedRounds == 0 &&
            next["deciding_seconds"].get<double>() > budget) {
            // Said once, as soon as the first rounds tell what they cost: the run goes on
            // within its budget, and the claims it cannot decide stay undecided.
            progress.say("deciding every claim takes at least " + std::to_string(DECIDING_ROUNDS) +
                         " rounds of each sort, about " + next["deciding_seconds"].dump() +
                         " s of rounds here, beyond the budget of " +
                         std::to_string(options.budget) +
                         " s: raise it (BUDGET) to decide them all");
        }
        if (next["stop"].get<bool>()) {
            stopping = {{"reason", next["reason"]},
                        {"targets", next["targets"]},
                        {"seconds", std::lround(seconds)},
                        {"deciding_seconds", next["deciding_seconds"]}};
            break;
        }
        if (step > 0) {
            progress.retotal(planned(next), next["planned_seconds"].get<double>());
        }
        // The step's processes, each with its builds linked afresh before the first runs.
        std::vector<std::pair<std::string, Json>> stepProcesses;  // sort, rounds
        for (const Json& run : next["runs"]) {
            for (const Json& rounds : run["rounds"]) {
                stepProcesses.emplace_back(run["sort"].get<std::string>(), rounds);
            }
        }
        const std::string stepName = "step " + std::to_string(step + 1);
        double linkSeconds = 0.0;
        std::vector<ProcessBuilds> linked;
        if (layouts.relinks()) {
            progress.update(processes.size(), stepName + ": linking " +
                                                  std::to_string(stepProcesses.size()) +
                                                  " processes' layouts");
            const double linking = elapsed();
            linked = layouts.link(stepProcesses.size(), draw);
            linkSeconds = (elapsed() - linking) / static_cast<double>(stepProcesses.size());
        } else {
            linked.assign(stepProcesses.size(), ProcessBuilds{options.builds, {}, {}});
        }
        for (std::size_t k = 0; k < stepProcesses.size(); ++k) {
            const auto& [sort, rounds] = stepProcesses[k];
            const std::size_t process = processes.size() + 1;
            progress.update(processes.size(), stepName + ": " + sort);
            std::vector<std::string> arguments = {self, "--rounds=" + rounds.dump(),
                                                  "--sorts=" + sort,
                                                  "--process=" + std::to_string(process)};
            for (const auto& [name, path] : linked[k].builds) {
                arguments.push_back(name + "=" + path);
            }
            std::string output;
            std::string reason;
            const bool ran = platform::runProgram(arguments, output, reason);
            Layouts::release(linked[k]);
            if (!ran) {
                throw harness::Failure("process " + std::to_string(process) + " failed: " + reason);
            }
            try {
                // The step names the process's slice, the replicate of the figures; the
                // layouts, the code it timed; and its share of the step's links, what the
                // plan counts it to cost beside its round.
                Json document = Json::parse(output);
                Json& context = document.at("context");
                context["step"] = step + 1;
                Json seeds = Json::object();
                for (const auto& [name, seed] : linked[k].layouts) {
                    seeds[name] = seed;
                }
                context["layouts"] = std::move(seeds);
                context["sections_shuffled"] = layouts.relinks() && layouts.shuffles();
                context["link_seconds"] = linkSeconds;
                processes.push_back(std::move(document));
            } catch (const std::exception&) {
                throw harness::Failure("process " + std::to_string(process) +
                                       " wrote something other than its rounds");
            }
        }
        progress.update(processes.size(), "step " + std::to_string(step + 1) + " done");
        try {
            collected = collect(processes, options.collect);
        } catch (const std::exception& error) {
            throw harness::Failure(std::string("cannot join the processes: ") + error.what());
        }
    }
    Json matrix;
    try {
        matrix = withFigures(collected);
    } catch (const std::exception& error) {
        throw harness::Failure(std::string("cannot compute the figures: ") + error.what());
    }
    matrix["stopping"] = stopping;
    return matrix;
}

}  // namespace matrix
