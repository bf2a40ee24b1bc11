/*
 * Turns sortbench-own's argument list into Options and prints its help, both from one static table
 * of flags. parse settles the command first, because each flag's bits are tested against it, then
 * hands every flag's value to that flag's setter, which stores it in Options or throws. Rules that
 * span several arguments, such as how many sorts are wanted, wait until all of them are read, so
 * files and flags may come in any order. usageText walks the same table in its own order and
 * starts a heading wherever the set of commands changes.
 */
#include "own/command_line.h"

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string_view>

#include "harness/door.h"

namespace own {

namespace {

using harness::UsageError;

// The commands a flag belongs to.
enum Commands : unsigned { CHECK = 1, PLACE = 2, COMPARE = 4, ALL = CHECK | PLACE | COMPARE };

// Takes exactly one command bit: whatever is neither CHECK nor PLACE comes out as "compare", so a
// combined mask such as PLACE | COMPARE would be misnamed. listOf splits a mask into its bits for
// this reason.
const char* commandName(unsigned command) {
    return command == CHECK ? "check" : command == PLACE ? "place" : "compare";
}

// One row of the table. The rows are brace-initialised by position, so a field added or moved here
// changes every row of flags().
struct Flag {
    const char* name;   // "--budget"
    const char* value;  // "SECONDS", or nullptr for a flag without a value
    // A mask of Commands bits. It must not be 0, since listOf reads the first name it collects
    // without looking whether there is one.
    unsigned commands;
    // An owned string rather than a literal, because several helps are joined at run time from
    // default values and budget constants.
    std::string help;
    // Called by parse once for each time the flag appears, so a repeated flag keeps its last
    // value. A flag without a value gets an empty view, which its setter ignores.
    std::function<void(Options&, std::string_view)> set;
};

// Drops the fraction through the cast, because std::to_string on a double prints six decimals:
// 90.0 gives "90" here, not "90.000000".
std::string number(double value) { return std::to_string(static_cast<long long>(value)); }

// Both bounds are ints and included, so a number that wholeNumber accepts within them fits the
// narrowing cast.
int whole(std::string_view flag, std::string_view text, int lowest, int highest) {
    return static_cast<int>(harness::wholeNumber(flag, text, lowest, highest));
}

// Every flag, in the order the help lists them. The defaults are Options' own.
const std::vector<Flag>& flags() {
    // Must stand before the table, whose help strings read these defaults while it is built on the
    // first call. A default changed in Options then shows in the help by itself, whereas limits
    // such as 5 to 100 are written twice, in the words and in the setter, and have to change
    // together.
    static const Options defaults;
    static const std::vector<Flag> table = {
        {"--entry", "NAME", ALL,
         "the sort's entry: a function, or with --template a type (default: the file's stem)",
         [](Options& o, std::string_view v) { o.entry = v; }},
        {"--name", "NAME", ALL, "the sort's name in the results (default: its entry's)",
         [](Options& o, std::string_view v) { o.name = v; }},
        {"--template", nullptr, ALL,
         "the entry is a C++ template over the element type, checked and timed on every"
         " element type of the types study too",
         [](Options& o, std::string_view) { o.isTemplate = true; }},
        {"--compiler", "CXX", ALL,
         "the C++ compiler that builds a source (default: the project's own, with its"
         " Release flags)",
         [](Options& o, std::string_view v) { o.compiler = v; }},
        {"--failures", "DIR", ALL,
         "where the check writes the input that shows a failure (default " + defaults.failures +
             ")",
         [](Options& o, std::string_view v) { o.failures = v; }},
        {"--input", "FILE", CHECK,
         "checks the sort on this one input alone (whitespace-separated integers, '#' starts"
         " a comment), such as a file the check wrote",
         [](Options& o, std::string_view v) { o.input = v; }},
        {"--report", "OUTDIR", PLACE | COMPARE,
         "the report folder, replaced whole once every file of it is written (needed by place)",
         [](Options& o, std::string_view v) { o.report = v; }},
        {"--budget", "SECONDS", PLACE | COMPARE,
         "how long the timing takes, in whole seconds from 1 to " +
             number(harness::MAX_BUDGET_SECONDS) + " (default " +
             number(harness::PLACE_BUDGET_SECONDS) + " for place, " +
             number(harness::COMPARE_BUDGET_SECONDS) +
             " for compare); one "
             "that cannot pay for the figures is named before the timing starts, with the one "
             "that can",
         [](Options& o, std::string_view v) {
             o.budget = static_cast<double>(harness::budgetSeconds("--budget", v));
             // Keeps a budget the user typed apart from a default: without it parse would
             // overwrite the value with the command's default, and compareCommand passes it on for
             // the wording of a budget that falls short.
             o.budgetGiven = true;
         }},
        {"--save-baseline", "NAME", PLACE | COMPARE,
         "keeps the sort (compare: the later version) as the baseline NAME",
         [](Options& o, std::string_view v) {
             o.saveBaseline = harness::fileName("--save-baseline", v);
         }},
        {"--baselines", "DIR", PLACE | COMPARE,
         "where baselines are kept (default " + defaults.baselines + ")",
         [](Options& o, std::string_view v) { o.baselines = v; }},
        {"--baseline", "NAME", COMPARE, "compares SORT with the baseline NAME, built again",
         [](Options& o, std::string_view v) { o.baseline = harness::fileName("--baseline", v); }},
        {"--across", nullptr, COMPARE,
         "compares with a baseline saved on another CPU, compiler or flags",
         [](Options& o, std::string_view) { o.across = true; }},
        {"--aa", nullptr, COMPARE, "compares SORT with itself, each in layouts of its own",
         [](Options& o, std::string_view) { o.aa = true; }},
        {"--passes", "P", COMPARE,
         "passes, 5 to 100 (default " + std::to_string(defaults.passes) + ")",
         [](Options& o, std::string_view v) { o.passes = whole("--passes", v, 5, 100); }},
        {"--layouts", "K", COMPARE,
         "pairs of code layouts per pass, linked afresh, 2 to 64 (default " +
             std::to_string(defaults.layouts) + ")",
         [](Options& o, std::string_view v) { o.layouts = whole("--layouts", v, 2, 64); }},
        {"--processes", "Q", COMPARE,
         "processes per pair of layouts, 1 to 100 (default " + std::to_string(defaults.processes) +
             ")",
         [](Options& o, std::string_view v) { o.processes = whole("--processes", v, 1, 100); }},
        {"--margin", "M", COMPARE,
         "the share a change must pass to count, from 0 to below 1, such as 0.02 (default:"
         " what identical builds show here, at least 1 %)",
         [](Options& o, std::string_view v) {
             // strtod needs a terminated string, which a string_view does not promise, hence the
             // copy.
             const std::string text(v);
             char* end = nullptr;
             o.margin = std::strtod(text.c_str(), &end);
             // Empty text needs a test of its own, since strtod then stops at the terminator just
             // as it does after a full number. The range is written as a negated "inside" test so
             // that "nan" fails too: every comparison with NaN is false. So 0 and 0.02 pass, while
             // 1, -0.1 and "2%" are refused.
             if (text.empty() || *end != '\0' || !(o.margin >= 0.0 && o.margin < 1.0)) {
                 throw UsageError("--margin takes a share from 0 to below 1, such as 0.02 (got '" +
                                  text + "')");
             }
         }},
        {"--compiler-before", "CXX", COMPARE, "the compiler of BEFORE alone",
         [](Options& o, std::string_view v) { o.compilerBefore = v; }},
        {"--compiler-after", "CXX", COMPARE, "the compiler of AFTER alone",
         [](Options& o, std::string_view v) { o.compilerAfter = v; }},
    };
    // The table lives until the program ends, so parse may keep a pointer to one of its rows.
    return table;
}

// "place and compare": the commands of a flag, as the help and the errors name them.
std::string listOf(unsigned commands) {
    // The full mask gets a phrase of its own, so the loops below meet one or two commands.
    if (commands == ALL) {
        return "every command";
    }
    std::vector<std::string> names;
    // Names follow the order of this list, not of the bits in the caller's expression: PLACE |
    // COMPARE, which is 6, skips check and gives "place and compare".
    for (const unsigned command : {CHECK, PLACE, COMPARE}) {
        if ((commands & command) != 0) {
            names.emplace_back(commandName(command));
        }
    }
    std::string text = names[0];
    for (std::size_t k = 1; k < names.size(); ++k) {
        // The last name is joined with "and", any earlier one with a comma.
        text += (k + 1 == names.size() ? " and " : ", ") + names[k];
    }
    return text;
}

// The help of a flag: its name and value, and its words wrapped into a column beside.
std::string flagHelp(const Flag& flag) {
    // Help words start at this offset on each line, and WIDTH counts the whole line from its left
    // edge, the indent included.
    constexpr std::size_t COLUMN = 24;
    constexpr std::size_t WIDTH = 92;
    std::string text =
        std::string("  ") + flag.name + (flag.value ? "=" : "") + (flag.value ? flag.value : "");
    std::size_t lineStart = 0;
    // A name that reaches the column moves its help to the next line. This also keeps the
    // subtraction below from wrapping round, as its operands are unsigned. "
    // --compiler-before=CXX" has 23 characters and still fits, with one space of padding.
    if (text.size() >= COLUMN) {
        text += "\n";
        lineStart = text.size();
    }
    text += std::string(COLUMN - (text.size() - lineStart), ' ');
    // Reading word by word drops the spacing of the literals, so where a help string is broken in
    // the table does not matter.
    std::istringstream words(flag.help);
    bool first = true;
    for (std::string word; words >> word; first = false) {
        // The 1 is the space before the word. On a line of 80 characters a word of 11 makes 92 and
        // stays, and one of 12 makes 93 and wraps. After a wrap the padding already separates, so
        // no space is added.
        if (text.size() - lineStart + 1 + word.size() > WIDTH) {
            text += "\n";
            lineStart = text.size();
            text += std::string(COLUMN, ' ');
        } else if (!first) {
            text += " ";
        }
        text += word;
    }
    return text + "\n";
}

}  // namespace

std::string usageText() {
    std::string text =
        "usage: sortbench-own check SORT [--input=FILE] [--failures=DIR] [SORT FLAGS]\n"
        "       sortbench-own place SORT --report=OUTDIR [--budget=SECONDS]\n"
        "                     [--save-baseline=NAME] [SORT FLAGS]\n"
        "       sortbench-own compare BEFORE AFTER [--report=OUTDIR] [--budget=SECONDS]\n"
        "                     [--margin=M] [--passes=P] [--layouts=K] [--processes=Q]\n"
        "                     [--compiler-before=CXX] [--compiler-after=CXX] [SORT FLAGS]\n"
        "       sortbench-own compare SORT --aa | --baseline=NAME [--across] [...]\n"
        "Asks a sort of yours what the project asks of its five classics (docs/own.md).\n"
        "  check    runs SORT on every input of a grid of sizes and shapes, on arrays guarded\n"
        "           before and after, in a process of its own, and names the first failure in\n"
        "           one line; then, with --template, drives it with the adversary from 2^8 to\n"
        "           2^14 keys and names the worst case found and the file of its input\n"
        "           (docs/adversary.md). Takes a few seconds.\n"
        "  place    checks SORT, then times it beside the five classics and std::sort on the\n"
        "           data set and on every shape of input (and, with --template, on every\n"
        "           element type), and writes the folder OUTDIR: own.md, own.json, and\n"
        "           scaling.png with its scaling.gp and scaling.dat. Its timing takes up to\n"
        "           --budget seconds (default " +
        number(harness::PLACE_BUDGET_SECONDS) +
        "), less where every figure is complete sooner.\n"
        "  compare  checks both versions, times them in pairs of code layouts linked afresh,\n"
        "           and calls AFTER slower, faster, no difference or undecided against a\n"
        "           margin; --report=OUTDIR writes compare.md, compare.json, and compare.png\n"
        "           with its compare.gp and compare.dat. Its timing takes about --budget\n"
        "           seconds (default " +
        number(harness::COMPARE_BUDGET_SECONDS) +
        "), after the checks and the links.\n"
        "place and compare print their page (own.md, compare.md) on standard output. Each\n"
        "command builds in a folder under TMPDIR that it removes, and writes the input that\n"
        "fails a check to --failures=DIR. Where a budget cannot pay for the figures, one\n"
        "line says so before the timing, with the budget that can. A run longer than about\n"
        "10 s says on standard error how far it is and the time left. A failure is one line\n"
        "on standard error and status 1 (2 for a wrong command line); an interruption\n"
        "(Ctrl-C) ends every process it started, leaves every report and baseline as it\n"
        "was, and exits with status 130.\n"
        "SORT is a C source (.c), a C++ source (.cc, .cpp, .cxx), a shared library (.so) or\n"
        "git:REV:PATH, a source as committed. SORT FLAGS are the flags of every command.\n"
        "";
    // No flag has an empty mask, so the first row always opens a heading.
    unsigned group = 0;
    for (const Flag& flag : flags()) {
        // Only a change from the row before is noticed, so flags with the same commands must stay
        // side by side in the table, or their heading is printed twice.
        if (flag.commands != group) {
            group = flag.commands;
            text += "\nFlags of " + listOf(group) + ":\n";
        }
        text += flagHelp(flag);
    }
    return text;
}

Options parse(const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        throw UsageError("no command: check, place or compare (--help says what each does)");
    }
    Options o;
    o.command = arguments[0];
    // 0 stands for "no command matched", which is free because every command is a nonzero bit.
    unsigned command = 0;
    for (const unsigned c : {CHECK, PLACE, COMPARE}) {
        command = o.command == commandName(c) ? c : command;
    }
    if (command == 0) {
        throw UsageError("unknown command '" + o.command + "' (check, place or compare)");
    }
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view a = arguments[i];
        // Whatever does not begin with a dash is a sort, kept in the order given: compareCommand
        // takes the first as BEFORE and the last as AFTER. A path that begins with a dash has to
        // be written as "./-name".
        if (!a.starts_with("-")) {
            o.files.emplace_back(a);
            continue;
        }
        // Cuts at the first '=' alone, so "--failures=a=b" sets the value "a=b". Without any '='
        // find returns npos and the whole argument is the name.
        const std::string_view name = a.substr(0, a.find('='));
        const Flag* found = nullptr;
        for (const Flag& flag : flags()) {
            found = name == flag.name ? &flag : found;
        }
        if (found == nullptr) {
            throw UsageError("unknown flag '" + std::string(a) + "' (--help lists the flags)");
        }
        // Refused rather than ignored, so that a flag without effect on the command is not taken
        // for one that worked.
        if ((found->commands & command) == 0) {
            throw UsageError(std::string(found->name) + " is a flag of " + listOf(found->commands) +
                             ", not of " + o.command);
        }
        // The name is shorter than the argument exactly when there is an '='. "--entry=" therefore
        // counts as having a value, an empty one, and it is up to the setter to accept it.
        const bool hasValue = name.size() < a.size();
        if (found->value != nullptr && !hasValue) {
            throw UsageError(std::string(found->name) + " takes a value: " + found->name + "=" +
                             found->value);
        }
        if (found->value == nullptr && hasValue) {
            throw UsageError(std::string(found->name) + " takes no value (got '" + std::string(a) +
                             "')");
        }
        found->set(o, hasValue ? a.substr(name.size() + 1) : std::string_view());
    }
    // Known only after the loop, since --aa or --baseline may follow the files. Both supply the
    // second version themselves, so compare then wants one sort, as check and place do.
    const std::size_t wanted = command == COMPARE && !o.aa && o.baseline.empty() ? 2 : 1;
    if (o.files.size() != wanted) {
        throw UsageError(o.command + " takes " + (wanted == 2 ? "two sorts" : "one sort") +
                         " (got " + std::to_string(o.files.size()) + ")");
    }
    if (command == PLACE && o.report.empty()) {
        throw UsageError("place writes a report folder: name it with --report=OUTDIR");
    }
    // The default depends on the command, so it is filled in here and not in Options. budgetGiven
    // stays false, so later messages can still tell that nobody asked for this figure.
    if (!o.budgetGiven) {
        o.budget = static_cast<double>(command == PLACE ? harness::PLACE_BUDGET_SECONDS
                                                        : harness::COMPARE_BUDGET_SECONDS);
    }
    return o;
}

}  // namespace own
