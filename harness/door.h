#pragma once

// What every program does at its door, one way for all of them:
// - its help: `--help` (or `-h`) prints the program's own usage first (what it does, what it
//   writes and where, how long a default run takes, its own flags), then Google Benchmark's
//   flags where it takes them, and fails where the help could not be written;
// - one rule for each kind of a flag's value (a whole number, seconds, a name) and one flag
//   for a budget, --budget=SECONDS, whose defaults are all set here;
// - a wrong command line is one line on standard error, "PROGRAM: ...", and status 2;
// - any other failure is one line and status 1, and so is output that could not be written,
//   standard output's included;
// - an interruption (platform/interrupt.h) is one line, "PROGRAM: interrupted: OUTPUT
//   unchanged", and status 130 (SIGINT) or 143 (SIGTERM), once every child has ended and
//   every temporary file has gone.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

inline constexpr int FAILURE_STATUS = 1;
inline constexpr int USAGE_STATUS = 2;

// A wrong command line, in words that name the flag and what it takes.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A failure of the run, in one line.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The budget of every timed program: how long its timed work may take, in whole seconds.
inline constexpr std::string_view BUDGET_FLAG = "--budget=";
inline constexpr std::int64_t MAX_BUDGET_SECONDS = 100000;
// The default budgets, each the length of a default run of its program.
inline constexpr std::int64_t BENCH_BUDGET_SECONDS = 150;   // sortbench-bench
inline constexpr std::int64_t STUDY_BUDGET_SECONDS = 290;   // the matrix, scaling, types
inline constexpr std::int64_t PLACE_BUDGET_SECONDS = 120;   // sortbench-own place
inline constexpr std::int64_t COMPARE_BUDGET_SECONDS = 60;  // sortbench-own compare

// A whole number from lowest to highest, digits alone; or a UsageError "FLAG takes a whole
// number from LOWEST to HIGHEST (got 'TEXT')". flag is the flag's name, such as "--passes".
std::int64_t wholeNumber(std::string_view flag, std::string_view text, std::int64_t lowest,
                         std::int64_t highest);

// A budget: a whole number of seconds from 1 to MAX_BUDGET_SECONDS, by wholeNumber's rule.
std::int64_t budgetSeconds(std::string_view flag, std::string_view text);

// The one line that says a budget cannot pay for a run's figures, and the budget that can,
// for a run that then takes what the figures need: "--budget=10 cannot pay for the figures
// here: they need about 16 s of timing (WHAT), which this run takes; --budget=16 or more
// plans within it". given: whether the budget came from the command line or is the
// program's default.
std::string budgetFallsShort(double budget, bool given, double neededSeconds,
                             const std::string& what);

// A name that becomes part of a file's name: 1 to 100 letters, digits, '_', '-' and '.', not
// starting with '.'; or a UsageError that says so.
std::string fileName(std::string_view flag, std::string_view text);

// The value of "--flag=VALUE" where argument is that flag, such as value("--budget=", a).
bool flagValue(std::string_view flag, std::string_view argument, std::string_view& value);

// One program's door.
struct Door {
    const char* program;  // "sortbench-bench"
    // The program's own help, which --help prints first: its usage, what it does, what it
    // writes and where, how long a default run takes, and its own flags.
    const char* usage;
    // Where it takes a library's flags too (Google Benchmark's): prints them, for --help to
    // list after the program's own; --help is then answered wherever it stands.
    void (*libraryHelp)() = nullptr;
};

// Runs the program: answers --help or -h as its first argument (or anywhere, for a program
// with a library's flags), and otherwise calls body with the arguments after the
// program's name, catching interruptions (platform::catchInterrupts; a child that only
// answers its parent gives them back, platform::defaultInterrupts). body returns the
// status, or throws: a UsageError, an Interrupted or any other exception becomes its one
// line and status. Then standard output is flushed, and a failed write is a failure.
int runDoor(const Door& door, int argc, char** argv,
            const std::function<int(const std::vector<std::string>&)>& body);

// What an interruption of this run leaves unchanged, for its line: the report folder or the
// results file it would have replaced ("report/"). Unset: "interrupted: nothing written".
void setOutput(std::string output);

// "PROGRAM: " and the message, as the door writes a line.
std::string doorLine(std::string_view message);

// The program that the door runs, for lines written outside it ("sortbench-bench").
const char* programName();

}  // namespace harness
