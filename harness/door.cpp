/*
 * Wraps a program's body in a common start and end: runDoor records the program's name, then
 * either prints help or calls the body, and turns what the body throws into one line on standard
 * error and an exit status. The value parsers refuse bad text by throwing UsageError, which
 * runDoor catches when they are called inside the body. Two variables carry state between calls,
 * without a lock: the name that doorLine puts before a message, and the output that an
 * interruption reports as unchanged, which has to be set before the interruption comes.
 */
#include "harness/door.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "platform/interrupt.h"
#include "platform/output.h"

namespace harness {

namespace {

// Holds the Door's pointer, not a copy, so that string has to outlive later calls of doorLine and
// programName.
const char* currentProgram = "sortbench";
std::string currentOutput;

bool isHelp(std::string_view argument) { return argument == "--help" || argument == "-h"; }

// Standard output, the C library's and the C++ streams', flushed; false with the reason
// where anything written to it was lost.
bool outputWritten(std::string& reason) {
    // Goes before stdout's flush, since a std::cout synchronised with stdio hands its characters
    // on to stdout's buffer.
    std::cout.flush();
    char message[256];
    if (!platform::flushOutput(stdout, message, sizeof message)) {
        reason = message;
        return false;
    }
    // The stream's error state lasts until it is cleared, so this also catches a write that failed
    // earlier in the run.
    if (!std::cout) {
        reason = "write error";
        return false;
    }
    return true;
}

void printHelp(const Door& door) {
    std::fputs(door.usage, stdout);
    if (door.libraryHelp != nullptr) {
        std::fputs("\nGoogle Benchmark's flags, which override the defaults above:\n", stdout);
        // Keeps the text above ahead of the library's flags even where the callback writes by
        // another route than stdout.
        std::fflush(stdout);
        door.libraryHelp();
    }
}

}  // namespace

std::int64_t wholeNumber(std::string_view flag, std::string_view text, std::int64_t lowest,
                         std::int64_t highest) {
    std::int64_t value = 0;
    // Eighteen digits stay below 10^18, which fits std::int64_t, so the arithmetic below cannot
    // overflow. Leading zeros count towards the length, and a sign fails the digit test.
    bool ok = !text.empty() && text.size() <= 18;
    for (const char c : text) {
        ok = ok && c >= '0' && c <= '9';
        // Once ok is false the value stands still: "42" goes 0, 4, 42, while "4x2" stops at 4 and
        // is refused below.
        value = ok ? value * 10 + (c - '0') : value;
    }
    if (!ok || value < lowest || value > highest) {
        throw UsageError(std::string(flag) + " takes a whole number from " +
                         std::to_string(lowest) + " to " + std::to_string(highest) + " (got '" +
                         std::string(text) + "')");
    }
    return value;
}

std::int64_t budgetSeconds(std::string_view flag, std::string_view text) {
    try {
        return wholeNumber(flag, text, 1, MAX_BUDGET_SECONDS);
    } catch (const UsageError&) {
        throw UsageError(std::string(flag) + " takes a whole number of seconds from 1 to " +
                         std::to_string(MAX_BUDGET_SECONDS) + " (got '" + std::string(text) + "')");
    }
}

std::string fileName(std::string_view flag, std::string_view text) {
    // The empty test comes first, so text[0] exists when it is read. With '/' refused by the loop,
    // the result can be neither ".." nor a path through folders.
    bool ok = !text.empty() && text.size() <= 100 && text[0] != '.';
    for (const char c : text) {
        ok = ok && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-' || c == '.');
    }
    if (!ok) {
        throw UsageError(std::string(flag) +
                         " takes a name of letters, digits, '_', '-' and '.', not starting "
                         "with '.' (got '" +
                         std::string(text) + "')");
    }
    return std::string(text);
}

std::string budgetFallsShort(double budget, bool given, double neededSeconds,
                             const std::string& what) {
    // Rounded up so that the suggested budget covers the need: 15.2 gives 16.
    const std::string fits = std::to_string(static_cast<long long>(std::ceil(neededSeconds)));
    const std::string seconds = std::to_string(std::llround(budget));
    return (given ? "--budget=" + seconds : "the default budget of " + seconds + " s") +
           " cannot pay for the figures here: they need about " + fits + " s of timing (" + what +
           "), which this run takes; --budget=" + fits + " or more plans within it";
}

// On success value is a view into argument's characters and lasts only as long as they do; on
// false it is left as it was. "--budget=" alone matches with an empty value, which wholeNumber
// refuses.
bool flagValue(std::string_view flag, std::string_view argument, std::string_view& value) {
    if (!argument.starts_with(flag)) {
        return false;
    }
    value = argument.substr(flag.size());
    return true;
}

void setOutput(std::string output) { currentOutput = std::move(output); }

std::string doorLine(std::string_view message) {
    return std::string(currentProgram) + ": " + std::string(message);
}

const char* programName() { return currentProgram; }

int runDoor(const Door& door, int argc, char** argv,
            const std::function<int(const std::vector<std::string>&)>& body) {
    currentProgram = door.program;
    // With argc 0, starting at argv + 1 would give a range whose end lies before its start.
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    bool help = !arguments.empty() && isHelp(arguments[0]);
    for (const std::string& argument : arguments) {
        help = help || (door.libraryHelp != nullptr && isHelp(argument));
    }
    // Stays 0 on the help path, so help passes through the same output check at the end.
    int status = 0;
    if (help) {
        printHelp(door);
    } else {
        platform::catchInterrupts();
        try {
            status = body(arguments);
            platform::throwIfInterrupted();
        } catch (const platform::Interrupted& interrupted) {
            std::cout.flush();
            std::fflush(stdout);
            const std::string unchanged =
                currentOutput.empty() ? "nothing written" : currentOutput + " unchanged";
            std::fprintf(stderr, "%s\n", doorLine("interrupted: " + unchanged).c_str());
            return platform::interruptedStatus(interrupted.signal);
        } catch (const UsageError& error) {
            std::fprintf(stderr, "%s\n", doorLine(error.what()).c_str());
            return USAGE_STATUS;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", doorLine(error.what()).c_str());
            return FAILURE_STATUS;
        }
    }
    // A body that failed has said why; one that succeeded has not yet had its output
    // checked.
    std::string reason;
    if (status == 0 && !outputWritten(reason)) {
        std::fprintf(stderr, "%s\n",
                     doorLine("cannot write to standard output: " + reason).c_str());
        return FAILURE_STATUS;
    }
    return status;
}

}  // namespace harness
