/*
 * Runs a benchmark program repeatedly as child processes, merges their JSON results and has a
 * SweepStudy turn them into a report folder, put in place by one commit at the end. runSweeps
 * lists the benchmarks, weighs the budget against them, then loops: run a child, read its file,
 * merge every sweep so far, hand the result to the study and plan anew how many sweeps to run.
 * reportSweeps joins at the last step, finish, with results already merged. While the main thread
 * waits for a child, a Ticker thread keeps the progress line moving.
 */
#include "harness/sweeps.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>

#include "harness/progress.h"
#include "platform/interrupt.h"
#include "platform/process.h"
#include "reporting/gnuplot.h"
#include "reporting/json.h"
#include "stats/planning.h"

namespace harness {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view MIN_TIME_FLAG = "--benchmark_min_time=";

// Calls tick every TICK_MILLISECONDS on a thread of its own, from its making until it goes,
// so that a progress line is written while the runner waits for a child.
class Ticker {
  public:
    // Equal to TERMINAL_SECONDS, the shortest gap between two rewrites of a terminal's line, so a
    // shorter tick would show nothing more.
    static constexpr int TICK_MILLISECONDS = 500;
    // tick runs on the new thread, where nothing catches an exception, so it must not throw.
    explicit Ticker(std::function<void()> tick)
        : tick_(std::move(tick)), thread_([this] {
              // The lock is released only while wait_for sleeps, so tick_ runs under it. wait_for
              // returns the predicate's value: false after a timeout, which ticks, and true once
              // stop_ is set, which ends the loop, even before a first tick.
              std::unique_lock<std::mutex> lock(mutex_);
              while (!woken_.wait_for(lock, std::chrono::milliseconds(TICK_MILLISECONDS),
                                      [this] { return stop_; })) {
                  tick_();
              }
          }) {}
    // Setting stop_ under the mutex keeps the notification from falling between the thread's test
    // of stop_ and its sleep, which would cost one more tick of waiting. After the join no tick
    // runs, so the caller has what tick_ refers to for itself again.
    ~Ticker() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        woken_.notify_all();
        thread_.join();
    }
    // The thread keeps this object's address, so the object must stay where it was made.
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

  private:
    std::function<void()> tick_;
    std::mutex mutex_;
    std::condition_variable woken_;
    bool stop_ = false;
    std::thread thread_;  // last: it starts once everything it uses is made
};

// A child that failed, as its parent says it: its one line without the program's name (or
// how it ended, where it said nothing), and whether it refused its command line.
struct ChildFailure {
    std::string what;
    bool usage;
};

// Peels the reason from the outside in. With self "./scaling" and the program name "scaling",
// "./scaling exited with status 3: scaling: bad flag" loses the path, then the status, then the
// name, and "bad flag" is left.
ChildFailure childFailure(std::string reason, const std::string& self) {
    if (reason.starts_with(self + " ")) {
        reason.erase(0, self.size() + 1);
    }
    const std::string exited = "exited with status ";
    // The colon closes the number, so that 20 is not taken for 2. It also means that a usage
    // status with no text after it counts as an ordinary failure.
    const bool usage = reason.starts_with(exited + std::to_string(USAGE_STATUS) + ":");
    // What the child said, where it said anything, without its status or its name.
    if (const std::size_t said = reason.find(": ");
        reason.starts_with(exited) && said != std::string::npos) {
        // Cuts at the first ": " alone, so later colons in the child's message stay.
        reason.erase(0, said + 2);
    }
    const std::string name = std::string(programName()) + ": ";
    if (reason.starts_with(name)) {
        reason.erase(0, name.size());
    }
    return {reason, usage};
}

// Empty lines are dropped, so the result's size can serve as the count of benchmarks and an empty
// result means that none was listed.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            all.push_back(line);
        }
    }
    return all;
}

// Runs step, a step of the study: any failure of it becomes a Failure that says what failed
// and that OUTDIR is unchanged; an interruption and a usage error pass on as they are.
template <typename Step>
auto failing(const std::string& what, const std::string& unchanged, Step step) {
    try {
        // This form also serves steps that return nothing, as auto then deduces void.
        return step();
    } catch (const platform::Interrupted&) {
        // The two handlers that rethrow stand before the general one, which would otherwise turn
        // an exception derived from std::exception into a Failure and lose its type.
        throw;
    } catch (const UsageError&) {
        throw;
    } catch (const std::exception& error) {
        throw Failure(what + error.what() + unchanged);
    }
}

// Rounded up, so that a least time is not stated too low: 12.1 gives "13 s".
std::string seconds(double value) { return std::to_string(std::lround(std::ceil(value))) + " s"; }

std::string sweepsText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " sweep" : " sweeps");
}

// The merged sweeps with what the runner records of the run in their context.
Json recorded(Json merged, const SweepRun& run) {
    // merged is this function's own copy, so the figures of the trial report after the first sweep
    // do not reach the sweeps that the loop keeps.
    Json& context = merged["context"];
    context["budget_seconds"] = run.budget;
    context["max_sweeps"] = run.maxSweeps;
    context["elapsed_seconds"] = std::lround(run.elapsedSeconds);
    // Null where no reason is set yet, as in that trial.
    context["stopped_by"] = run.stoppedBy.empty() ? Json(nullptr) : Json(run.stoppedBy);
    return merged;
}

// The Folder is built directly in the caller's variable, with no copy or move, so nothing here may
// touch it after it is made.
report::Folder makeFolder(const std::string& outdir, const std::vector<std::string>& own) {
    try {
        return report::Folder(outdir, own);
    } catch (const report::Error& error) {
        throw Failure(error.what());
    }
}

// Removes every file that a trial of the report's tail wrote into the folder being built.
void clearFolder(const report::Folder& folder) {
    // With an error code, a folder that cannot be opened gives an empty loop instead of an
    // exception; a file that cannot be removed is passed over.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path(""), error)) {
        std::error_code ignored;
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

// The report's last step: its files written into the folder and the folder put in place,
// then its warnings, what it wrote, and the pictures it left out.
void finish(SweepStudy& study, report::Folder& folder, const Json& merged, const SweepRun& run,
            Clock::time_point start, const std::string& unchanged) {
    // Writing comes before the commit, so a study that throws here has touched only the folder
    // being built. The warnings are held back until the commit has succeeded.
    const std::vector<Warning> warnings =
        failing("", unchanged, [&] { return study.write(folder, merged, run); });
    try {
        folder.commit();
    } catch (const report::Error& error) {
        throw Failure(error.what());
    }
    Warnings folded;
    for (const Warning& warning : warnings) {
        folded.warn(warning.kind, "warning: " + warning.text);
    }
    // Flushed here rather than by the destructor, so that the counts come before the line of what
    // was written. Five warnings of one kind give the first in full and one line for the other 4.
    folded.flush();
    std::fprintf(stderr, "%s\n",
                 doorLine("wrote " + folder.destination() + " in " +
                          std::to_string(std::lround(
                              std::chrono::duration<double>(Clock::now() - start).count())) +
                          " s: " + study.written(!run.gnuplot.empty()))
                     .c_str());
    if (run.gnuplot.empty()) {
        std::fprintf(stderr, "%s\n", report::notDrawnLine(programName(), study.pictures()).c_str());
    }
}

}  // namespace

// The flag is matched whole and removed wherever it stands; the other arguments keep their order,
// and something like "--sweep_child=1" stays among them for the caller to judge.
std::vector<std::string> asSweepChild(const std::vector<std::string>& arguments) {
    std::vector<std::string> others;
    for (const std::string& argument : arguments) {
        if (argument == SWEEP_CHILD_FLAG) {
            platform::defaultInterrupts();
        } else {
            others.push_back(argument);
        }
    }
    return others;
}

// The limits come from the constants, but the "10 s" is plain text, to be kept in step with
// PROGRESS_SECONDS by hand.
std::string sweepFlagsUsage() {
    return "  --budget=SECONDS     how long the report may take, from 1 to " +
           std::to_string(MAX_BUDGET_SECONDS) + " (default " +
           std::to_string(STUDY_BUDGET_SECONDS) +
           "):\n"
           "                       it sweeps until the sweep limit, or until one more sweep\n"
           "                       and the report would end after the budget, and says on\n"
           "                       standard error which sweep runs and the time left, every\n"
           "                       10 s; a budget below one sweep is refused\n"
           "  --max-sweeps=N       the report's sweep limit, from 1 to " +
           std::to_string(MOST_SWEEPS) + " (default " + std::to_string(DEFAULT_MAX_SWEEPS) +
           "); an\n"
           "                       interval takes " +
           std::to_string(stats::fewestForInterval()) + " sweeps\n";
}

std::string sweepChildUsage() {
    return "  " + std::string(SWEEP_CHILD_FLAG) +
           "        given by --report to its sweeps, which an interruption\n"
           "                       ends at once\n";
}

double secondsPerBenchmark(const std::vector<std::string>& defaults,
                           const std::vector<std::string>& flags) {
    double each = 0.0;
    // The user's flags are read after the defaults and each match overwrites the last: a default
    // of "0.5s" and a user's "2s" give 2, while a user's "100x" gives 0 and not the default's 0.5.
    for (const std::vector<std::string>* list : {&defaults, &flags}) {
        for (const std::string& flag : *list) {
            std::string_view value;
            if (flagValue(MIN_TIME_FLAG, flag, value)) {
                // Seconds, plain or with an "s"; a count of iterations ("100x") says nothing
                // of the time.
                const std::string text(value);
                char* end = nullptr;
                const double parsed = std::strtod(text.c_str(), &end);
                // strtod leaves end at the start where it read no number, so an empty value is not
                // plain. It also accepts "inf" and "nan", which the tests of the next statement
                // turn into 0.
                const bool plain = end != text.c_str() && (*end == '\0' || std::string(end) == "s");
                each = plain && parsed > 0.0 && std::isfinite(parsed) ? parsed : 0.0;
            }
        }
    }
    return each;
}

Json mergeSweeps(const std::vector<Json>& sweeps, const std::vector<double>& started) {
    Json merged = Json::object();
    Json benchmarks = Json::array();
    for (std::size_t k = 0; k < sweeps.size(); ++k) {
        const Json& sweep = sweeps[k];
        // Each key is looked for before it is read, because [] on a const Json has no defined
        // result for a missing key.
        if (!sweep.is_object() || !sweep.contains("context") || !sweep["context"].is_object() ||
            !sweep.contains("benchmarks") || !sweep["benchmarks"].is_array()) {
            throw Failure("the result of sweep " + std::to_string(k + 1) +
                          " holds no context and benchmarks");
        }
        if (k == 0) {
            Json context = sweep["context"];
            if (context.contains("executable") && context["executable"].is_string()) {
                const std::string path = context["executable"].get<std::string>();
                // Without a slash rfind gives npos, and npos + 1 wraps to 0, so a bare name is
                // kept whole; "/opt/b/scaling" becomes "scaling".
                context["executable"] = path.substr(path.rfind('/') + 1);
            }
            context["sweeps"] = sweeps.size();
            merged["context"] = std::move(context);
        }
        // Each run is copied before it is marked, so the sweeps passed in stay as they came and
        // can be merged again after the next one.
        for (Json run : sweep["benchmarks"]) {
            run["sweep"] = k + 1;
            // A list of start times shorter than the sweeps gives 0 for the rest.
            run["started"] = k < started.size() ? started[k] : 0.0;
            benchmarks.push_back(std::move(run));
        }
    }
    merged["benchmarks"] = std::move(benchmarks);
    return merged;
}

void runSweeps(SweepStudy& study, const SweepOptions& options) {
    // The budget's clock starts here, so making the folder and listing the benchmarks count
    // against it too.
    const Clock::time_point start = Clock::now();
    const auto since = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    setOutput(options.outdir);
    const std::string unchanged = "; " + options.outdir + " is unchanged";
    report::Folder folder = makeFolder(options.outdir, study.ownFiles());
    SweepRun run;
    run.budget = options.budget;
    run.maxSweeps = options.maxSweeps;
    run.gnuplot = report::canDraw() ? report::gnuplotProgram() : "";

    // The benchmarks, listed with the user's flags: the library's refusal of one of them is
    // a wrong command line.
    std::vector<std::string> arguments = {options.self, std::string(SWEEP_CHILD_FLAG)};
    arguments.insert(arguments.end(), options.flags.begin(), options.flags.end());
    arguments.emplace_back("--benchmark_list_tests=true");
    std::string output;
    std::string reason;
    if (!platform::runProgram(arguments, output, reason)) {
        const ChildFailure failure = childFailure(reason, options.self);
        if (failure.usage) {
            throw UsageError(failure.what);
        }
        throw Failure("listing the benchmarks failed: " + failure.what + unchanged);
    }
    const std::vector<std::string> benchmarks = lines(output);
    if (benchmarks.empty()) {
        throw Failure("the flags select no benchmark" + unchanged);
    }
    // Called before benchmarksOf, so a study can count from the names it was given.
    study.listed(benchmarks);

    // What the settings leave out, said before anything runs.
    const std::size_t fewest = stats::fewestForInterval();
    const std::size_t forced = options.sweeps;
    const auto say = [](const std::string& line) {
        std::fprintf(stderr, "%s\n", doorLine(line).c_str());
    };
    // Only a notice: the sweeps asked for run all the same.
    if (forced > 0 && forced < fewest) {
        say("--sweeps=" + std::to_string(forced) +
            " leaves every interval out: an interval takes " + sweepsText(fewest));
    }
    if (forced == 0) {
        // With 12 benchmarks of 0.5 s in every sweep, and if an interval took 6 sweeps, first is 6
        // s and forIntervals 6 + 5 * 6 = 36 s: a budget of 5 is refused, 20 draws the notice and
        // 36 passes. Where each is 0 the estimates are 0 too, and neither happens.
        const double each = secondsPerBenchmark(options.defaults, options.flags);
        const std::size_t firstCount = study.benchmarksOf(1, benchmarks.size());
        const double first = static_cast<double>(firstCount) * each;
        const double later = static_cast<double>(study.benchmarksOf(2, benchmarks.size())) * each;
        const double forIntervals = first + static_cast<double>(fewest - 1) * later;
        const std::string budget = "--budget=" + std::to_string(options.budget);
        const std::string enough =
            ": --budget=" + std::to_string(std::lround(std::ceil(forIntervals))) + " or more";
        if (static_cast<double>(options.budget) < first) {
            std::ostringstream per;
            // A stream writes 0.5 where std::to_string would write 0.500000.
            per << each;
            throw UsageError(budget + " is less than one sweep, which takes " + seconds(first) +
                             " at least here (" + std::to_string(firstCount) +
                             " benchmarks, each timed for " + per.str() +
                             " s); an interval takes " + sweepsText(fewest) + ", " +
                             seconds(forIntervals) + " at least" + enough);
        }
        // Tested before the budget, since a larger budget would not help while the limit itself is
        // too low.
        if (options.maxSweeps < fewest) {
            say("--max-sweeps=" + std::to_string(options.maxSweeps) +
                " leaves every interval out: an interval takes " + sweepsText(fewest));
        } else if (static_cast<double>(options.budget) < forIntervals) {
            say(budget + " leaves every interval out: an interval takes " + sweepsText(fewest) +
                ", " + seconds(forIntervals) + " at least here" + enough);
        }
    }

    Progress progress("sweep", forced > 0 ? forced : options.maxSweeps,
                      forced > 0 ? 0.0 : static_cast<double>(options.budget));
    std::vector<Json> sweeps;
    std::vector<double> started;
    Json merged;
    // The loop's bound. With no count asked for, it is set anew after every sweep, and the loop
    // ends once it no longer exceeds the sweep just run.
    std::size_t planned = forced > 0 ? forced : options.maxSweeps;
    double firstTail = 0.0;
    double firstMerge = 0.0;
    bool announced = false;
    for (std::size_t sweep = 1; sweep <= planned; ++sweep) {
        const double sweepStarted = since();
        double mergeSeconds = 0.0;
        {
            // Taken before the thread starts and copied into its tick, so the ticking thread never
            // calls the study, which this thread is using.
            const std::string note = study.note();
            // Joined at the end of this block, by an exception too. Progress has no lock of its
            // own, so the calls to it further down must stay outside the block.
            const Ticker ticker([&progress, sweep, note] { progress.update(sweep, note); });
            char name[32];
            // The width is a minimum: sweep 7 gives "sweep-007.json" and sweep 1000 four digits.
            // The buffer holds even a 20-digit number: 6 + 20 + 5 characters and the terminator
            // make 32.
            std::snprintf(name, sizeof name, "sweep-%03zu.json", sweep);
            std::vector<std::string> flags = {options.self, std::string(SWEEP_CHILD_FLAG)};
            flags.insert(flags.end(), options.flags.begin(), options.flags.end());
            const std::vector<std::string> own = study.sweepFlags(sweep);
            flags.insert(flags.end(), own.begin(), own.end());
            // JSON on standard output too: the console's header would go to standard error,
            // ahead of the line that says why a sweep failed.
            flags.emplace_back("--benchmark_format=json");
            // The runner's output flags follow the user's and the study's, so that they prevail
            // where one is given twice.
            flags.push_back("--benchmark_out=" + folder.path(name));
            flags.emplace_back("--benchmark_out_format=json");
            // A refused command line is a plain Failure here, as the user's flags have already
            // passed the listing.
            if (!platform::runProgram(flags, output, reason)) {
                throw Failure("sweep " + std::to_string(sweep) +
                              " failed: " + childFailure(reason, options.self).what + unchanged);
            }
            Json result =
                failing("sweep " + std::to_string(sweep) + " wrote no result: ", unchanged,
                        [&] { return report::readJsonFile(folder.path(name)); });
            // The raw result goes as soon as it is read, so that it does not end up among the
            // report's files.
            std::error_code ignored;
            std::filesystem::remove(folder.path(name), ignored);
            sweeps.push_back(std::move(result));
            started.push_back(sweepStarted);

            const double mergeStarted = since();
            merged = failing("", unchanged, [&] { return mergeSweeps(sweeps, started); });
            failing("after sweep " + std::to_string(sweep) + ": ", unchanged,
                    [&] { study.swept(sweep, sweeps.back(), merged); });
            // Covers the study's step as well as the merge, both of which are handed all the
            // sweeps so far.
            mergeSeconds = since() - mergeStarted;
            if (sweep == 1) {
                // The tail, timed once into the folder being built and removed again: the
                // last one writes every file anew. Later sweeps make the merge slower, and
                // the tail's merge and writing with it, by about the merge's growth each.
                const double tailStarted = since();
                // A copy, so that run keeps none of the trial's figures. The warnings that the
                // trial's write returns are dropped.
                SweepRun trial = run;
                trial.sweeps = 1;
                trial.elapsedSeconds = tailStarted;
                failing("", unchanged,
                        [&] { study.write(folder, recorded(merged, trial), trial); });
                clearFolder(folder);
                firstTail = since() - tailStarted;
                firstMerge = mergeSeconds;
            }
        }
        // The trial tail is no part of a sweep's cost: a first pass of 14 s with a tail of 4 s
        // counts as 10 s, or later sweeps would be expected to take 14.
        const double took = since() - sweepStarted - (sweep == 1 ? firstTail : 0.0);
        run.sweeps = sweep;
        run.nextSweepSeconds = study.nextSweepSeconds(sweep, took);
        // With a first tail of 4 s and a merge grown from 0.5 to 0.8 s, the tail is put at 4 + 2 *
        // 0.3 = 4.6 s. A merge faster than the first does not lower it.
        const double tail = firstTail + 2.0 * std::max(0.0, mergeSeconds - firstMerge);
        if (forced == 0) {
            // The count asked for includes the sweep just run, hence the - 1 here and the + 1 in
            // the limit. After sweep 3 of at most 25 the limit is 23, so planned reaches 2 + 23 =
            // 25 at most, and an answer of 1 gives 3 and ends the loop.
            planned =
                sweep - 1 +
                stats::sweepsInBudget(static_cast<double>(options.budget), since(),
                                      run.nextSweepSeconds, tail, options.maxSweeps - sweep + 1);
            // Written again after every sweep; the value from the last one goes into the report.
            run.stoppedBy = planned >= options.maxSweeps ? "the sweep limit" : "the budget";
            // Said once, and not where the sweep limit alone rules intervals out, which was said
            // before the first sweep.
            if (!announced && planned < fewest && options.maxSweeps >= fewest) {
                announced = true;
                // Only the sweeps still missing are priced, on top of the time already spent.
                const double needed =
                    stats::budgetForSweeps(since(), fewest - sweep, run.nextSweepSeconds, tail);
                progress.say(doorLine(
                    "a budget of " + std::to_string(options.budget) + " s buys " +
                    sweepsText(planned) + " here, too few for an interval (" + sweepsText(fewest) +
                    " give one): --budget=" + std::to_string(std::lround(std::ceil(needed))) +
                    " would give them"));
            }
        } else {
            run.stoppedBy = "the sweeps asked for";
        }
        // With 10 planned, 4 done, 12 s for the next and a tail of 5 s, the time left is 6 * 12 +
        // 5 = 77 s. The subtraction is unsigned, so planned must not be below sweep.
        progress.retotal(planned,
                         static_cast<double>(planned - sweep) * run.nextSweepSeconds + tail);
        progress.update(sweep, study.note());
    }
    // Clears the progress line before the report's own lines go to the same stream.
    progress.finish();
    // Fixed before the report is written, because the report records it; the closing line measures
    // the time again, with the writing included.
    run.elapsedSeconds = since();
    const Json final = recorded(merged, run);
    finish(study, folder, final, run, start, unchanged);
}

void reportSweeps(SweepStudy& study, const std::string& outdir, const Json& runs) {
    const Clock::time_point start = Clock::now();
    setOutput(outdir);
    report::Folder folder = makeFolder(outdir, study.ownFiles());
    SweepRun run;
    run.gnuplot = report::canDraw() ? report::gnuplotProgram() : "";
    // The expression yields a copy, or null where there is no context, and the reference keeps
    // that temporary alive.
    const Json& context = runs.is_object() && runs.contains("context") ? runs["context"] : Json();
    // Without a usable count run.sweeps stays 0. The budget and the limit stay 0 as well, and runs
    // goes on unchanged, with the context it came with.
    if (context.is_object() && context.contains("sweeps") && context["sweeps"].is_number()) {
        run.sweeps = context["sweeps"].get<std::size_t>();
    }
    finish(study, folder, runs, run, start, "; " + outdir + " is unchanged");
}

}  // namespace harness
