/*
 * Draws the inputs a sort is checked on, runs the sort over them, and turns the text of that run
 * back into one finding. The running side prints a line before each call and a verdict at the end;
 * the reading side takes the last case line as the place and the last other line as the verdict,
 * so a run cut short still names its case. Cases travel between the two by index alone, so both
 * must hold the same list in the same order. An input is drawn again from its shape, size and seed
 * whenever it is needed, which lets a failing one be written out afterwards.
 */
#include "own/check.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>

#include "algorithms/sorts.h"
#include "harness/input_file.h"
#include "harness/inputs.h"
#include "own/build.h"
#include "platform/fault_guard.h"
#include "platform/guarded_ints.h"
#include "sorts/shapes.h"

namespace own {

namespace {

// A difference such as 1 - INT32_MIN does not fit in int32_t, so these keys upset a sort that
// compares by subtracting. With eight of them, an input of nine or more values must repeat one.
constexpr std::int32_t EXTREME_KEYS[] = {INT32_MIN, INT32_MIN + 1, -2,       -1, 0,
                                         1,         INT32_MAX - 1, INT32_MAX};

const char* edgeName(platform::GuardedInts::Edge edge) {
    return edge == platform::GuardedInts::Edge::after ? "after" : "before";
}

std::vector<std::int32_t> sortedCopy(std::vector<std::int32_t> values) {
    std::sort(values.begin(), values.end());
    return values;
}

// The result must have room for as many values as expected holds. For an empty input nothing is
// read, so a null result is fine there.
bool holdsSorted(const std::vector<std::int32_t>& expected, const std::int32_t* result) {
    return std::equal(expected.begin(), expected.end(), result);
}

// Takes the values by copy, made before the clock starts, so the caller's input stays unsorted and
// the copying is not timed.
double secondsOf(void (*sort)(std::int32_t*, std::int32_t), std::vector<std::int32_t> values) {
    const auto start = std::chrono::steady_clock::now();
    sort(values.data(), static_cast<std::int32_t>(values.size()));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Flushes each line, because a crash in the next call would lose whatever was still buffered and,
// with it, which case was running.
void say(std::FILE* out, const std::string& line) {
    std::fputs((line + "\n").c_str(), out);
    std::fflush(out);
}

// The counting element's check: right order and, where declared, stability. The comparisons
// it counted go to comparisons.
const char* countedFault(const SortbenchOwnEntry& entry, const std::vector<std::int32_t>& input,
                         const std::vector<std::int32_t>& expected, std::int64_t& comparisons) {
    comparisons = 0;
    std::vector<CountedKey> keys(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        // The tag is the key's place in the input, and each key points at the one shared counter.
        keys[i] = {input[i], static_cast<std::int32_t>(i), &comparisons};
    }
    entry.counted(keys.data(), static_cast<std::int32_t>(keys.size()));
    std::vector<std::int32_t> resultKeys;
    std::vector<bool> seen(keys.size(), false);
    for (const CountedKey& key : keys) {
        // A tag must be in range, not met before, and still carry the key it started with. As many
        // distinct tags as keys then means that the result is a rearrangement of the input, so a
        // lost or doubled element is caught here and reported as "wrong".
        if (key.tag < 0 || static_cast<std::size_t>(key.tag) >= keys.size() ||
            seen[static_cast<std::size_t>(key.tag)] ||
            input[static_cast<std::size_t>(key.tag)] != key.key) {
            return "wrong";
        }
        seen[static_cast<std::size_t>(key.tag)] = true;
        resultKeys.push_back(key.key);
    }
    if (!holdsSorted(expected, resultKeys.data())) {
        return "wrong";
    }
    // The keys are known to be in order by now, so equal ones are adjacent and comparing
    // neighbours is enough. Input 5, 5 has tags 0, 1; a result with tags 1, 0 is unstable.
    if (entry.declaresStable != 0) {
        for (std::size_t i = 1; i < keys.size(); ++i) {
            if (keys[i].key == keys[i - 1].key && keys[i].tag < keys[i - 1].tag) {
                return "unstable";
            }
        }
    }
    return nullptr;
}

// The index counts elements from the array's start. With n = 5, index 5 is "one past the end", 6
// is "past the end" and -1 is "before the start".
std::string indexName(long index, std::int32_t n) {
    if (index < 0) {
        return "a[" + std::to_string(index) + "], before the start";
    }
    return "a[" + std::to_string(index) + "], " +
           (index == n ? std::string("one past the end") : std::string("past the end"));
}

}  // namespace

std::vector<Case> checkGrid(std::int32_t largest) {
    std::vector<std::string> shapes;
    for (const Shape shape : ALL_SHAPES) {
        shapes.emplace_back(shapeName(shape));
    }
    shapes.emplace_back("extremes");
    std::vector<Case> cases;
    for (const std::int32_t n : CHECK_SIZES) {
        // Stopping at the first size that is too large relies on CHECK_SIZES being in ascending
        // order.
        if (n > largest) {
            break;
        }
        // Size 1025 still gets seeds 1, 2 and 3, while 4096 gets seed 1 alone.
        for (std::uint32_t seed = 1; seed <= (n <= SMALL_CASE_N ? SMALL_SEEDS : 1U); ++seed) {
            for (const std::string& shape : shapes) {
                cases.push_back({shape, n, seed, {}});
            }
        }
    }
    return cases;
}

std::vector<std::int32_t> inputOf(const Case& c) {
    if (c.shape == "file") {
        return c.values;
    }
    std::vector<std::int32_t> values(static_cast<std::size_t>(c.n));
    std::uint32_t state = c.seed;
    if (c.shape == "extremes") {
        // The generator is seeded from the case alone, so the same build draws the same keys each
        // time. The standard leaves the distribution's algorithm to the library, so another
        // standard library may draw others.
        std::mt19937 draw(c.seed);
        std::uniform_int_distribution<std::size_t> pick(0, std::size(EXTREME_KEYS) - 1);
        for (std::int32_t& value : values) {
            value = EXTREME_KEYS[pick(draw)];
        }
        return values;
    }
    const std::optional<Shape> shape = shapeNamed(c.shape);
    if (!shape) {
        throw Error("no shape is called '" + c.shape + "'");
    }
    fillInput(*shape, values.data(), c.n, state);
    return values;
}

int runChecks(const SortbenchOwnEntry& entry, const std::vector<Case>& cases, std::FILE* out) {
    // The handlers get the descriptor rather than the stream, so what they write does not pass
    // through the stream's buffer.
    platform::installFaultHandlers(fileno(out));
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const std::vector<std::int32_t> input = inputOf(cases[k]);
        const std::vector<std::int32_t> expected = sortedCopy(input);
        // The bound follows the machine's speed and the input: where insertion sort takes 0.2 s,
        // each run of this case may take 100 * 0.2 + 1 = 21 s.
        const double bound = BOUND_FACTOR * secondsOf(insertSort, input) + BOUND_SECONDS;
        for (const auto edge :
             {platform::GuardedInts::Edge::after, platform::GuardedInts::Edge::before}) {
            // A fresh array for each edge, filled again from input, since the run before has
            // sorted its own.
            platform::GuardedInts array(input.size(), edge);
            std::copy(input.begin(), input.end(), array.data());
            platform::watchArray(array.data(), array.guardFirst(), array.guardEnd());
            // Printed before the timer is armed, so that a fault or timeout line always follows
            // the case it belongs to.
            say(out, "case " + std::to_string(k) + " " + edgeName(edge));
            platform::armTimer(bound);
            entry.sort(array.data(), static_cast<std::int32_t>(input.size()));
            platform::disarmTimer();
            platform::watchArray(nullptr, nullptr, nullptr);
            if (!holdsSorted(expected, array.data())) {
                // Sorting the bad result tells the two failures apart. For input 2, 1, 1, a result
                // of 2, 1, 1 is "wrong", as it sorts to what was expected, and 1, 2, 2 is "lost".
                const std::vector<std::int32_t> result =
                    sortedCopy({array.data(), array.data() + input.size()});
                say(out, (holdsSorted(expected, result.data()) ? "wrong " : "lost ") +
                             std::to_string(k));
                return 1;
            }
        }
        if (entry.counted != nullptr) {
            say(out, "case " + std::to_string(k) + " counted");
            platform::armTimer(bound);
            std::int64_t comparisons = 0;
            const char* fault = countedFault(entry, input, expected, comparisons);
            platform::disarmTimer();
            if (fault != nullptr) {
                say(out, std::string(fault) + " " + std::to_string(k));
                return 1;
            }
            if (cases[k].shape == "file") {
                say(out, "comparisons " + std::to_string(k) + " " + std::to_string(comparisons));
            }
        }
    }
    say(out, "passed " + std::to_string(cases.size()));
    return 0;
}

Finding readChecks(const std::string& output, bool ended, const std::string& reason,
                   const std::vector<Case>& cases) {
    Finding finding;
    std::istringstream lines(output);
    std::string word;
    long current = -1;
    std::string edge;
    std::string last;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        in >> word;
        if (word == "case") {
            in >> current >> edge;
        } else if (word == "comparisons") {
            long k = 0;
            in >> k >> finding.comparisons;
        } else {
            // Progress and count lines are set aside above, so this ends as the verdict, or stays
            // empty if the child wrote none.
            last = line;
        }
    }
    const auto at = [&](long k) {
        // The finding points into the caller's cases, which must outlive it. An index outside
        // them, such as the -1 of a run that started no case, gives null.
        finding.failed = k >= 0 && static_cast<std::size_t>(k) < cases.size()
                             ? &cases[static_cast<std::size_t>(k)]
                             : nullptr;
    };
    std::istringstream in(last);
    std::string kind;
    in >> kind;
    // Tested before how the process ended, because a child that cannot load the sort also exits
    // with a failure status.
    if (kind == "error") {
        finding.error = last.substr(std::string("error ").size());
        return finding;
    }
    // A "passed" line does not count alone: if the process then ended badly, the case falls
    // through to the last branch below.
    if (ended && kind == "passed") {
        return finding;
    }
    at(current);
    const std::int32_t n = finding.failed != nullptr ? finding.failed->n : 0;
    const std::string where = edge == "counted" ? " on the counting element" : "";
    if (kind == "wrong") {
        finding.line = "leaves the values out of ascending order" + where;
    } else if (kind == "lost") {
        finding.line = "does not leave the values it was given (some lost, some repeated)";
    } else if (kind == "unstable") {
        finding.line = "declares itself stable (is_stable) but reorders equal keys";
    } else if (kind == "fault") {
        std::string access;
        long index = 0;
        in >> access >> index;
        // The trailing comma is for the caller, which appends the case: "writes a[5], one past the
        // end, on random, n = 5, seed 1".
        finding.line = (access == "write"  ? "writes "
                        : access == "read" ? "reads "
                                           : "touches ") +
                       indexName(index, n) + ",";
    } else if (kind == "signal") {
        int signal = 0;
        in >> signal;
        finding.line = "crashes (" + signalName(signal) + ")" + where;
    } else if (kind == "timeout") {
        finding.line = "runs past its bound (" + std::to_string(static_cast<int>(BOUND_FACTOR)) +
                       " times insertion sort's time on the input, plus " +
                       std::to_string(static_cast<int>(BOUND_SECONDS)) + " s)" + where;
    } else {
        finding.line = "ends its check process abnormally (" + reason + ")";
    }
    return finding;
}

// The numbers are those of Linux on x86 and ARM, where 7 is SIGBUS.
std::string signalName(int signal) {
    switch (signal) {
        case 4:
            return "SIGILL";
        case 5:
            return "SIGTRAP";
        case 6:
            return "SIGABRT";
        case 7:
            return "SIGBUS";
        case 8:
            return "SIGFPE";
        case 11:
            return "SIGSEGV";
        default:
            return "signal " + std::to_string(signal);
    }
}

std::string caseName(const Case& c) {
    if (c.shape == "file") {
        return "the input file, n = " + std::to_string(c.n);
    }
    return c.shape + ", n = " + std::to_string(c.n) + ", seed " + std::to_string(c.seed);
}

std::string writeInput(const Case& c, const std::string& folder, const std::string& sortName) {
    namespace fs = std::filesystem;
    // With an error code, a folder that already exists is no error, and a real failure becomes an
    // Error naming the folder.
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        throw Error("cannot make " + folder + ": " + error.message());
    }
    const std::string name = sortName + "-" + c.shape + "-" + std::to_string(c.n) + "-" +
                             std::to_string(c.seed) + ".txt";
    const fs::path path = fs::path(folder) / name;
    const std::string comment = "sortbench-own input: shape " + c.shape + ", n " +
                                std::to_string(c.n) + ", seed " + std::to_string(c.seed);
    writeWhole(path.string(), inputFileText(comment, inputOf(c)));
    return path.string();
}

Case readInput(const std::string& path) {
    // The shape "file" makes inputOf return the stored values instead of drawing any; the seed is
    // unused.
    Case c{"file", 0, 0, {}};
    try {
        c.values = readInputFile(path);
    } catch (const InputFileError& error) {
        throw Error(error.what());
    }
    c.n = static_cast<std::int32_t>(c.values.size());
    return c;
}

}  // namespace own
