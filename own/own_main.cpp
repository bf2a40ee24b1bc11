// sortbench-own: a user's own sort, checked, placed among the classics and compared with
// another version of itself (docs/own.md). Every sort is built by the project's compiler
// and flags into a shared library (own/build.h), or taken as the library given, and runs
// only in processes of this program's own: the check (own/check.h) and the timed rounds
// (own/rounds.h). On any failure it writes one line on standard error and exits 1 (2 for
// a wrong command line), and leaves every earlier report and baseline as it was.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "own/adversary.h"
#include "own/check.h"
#include "own/tool.h"
#include "platform/process.h"
#include "reporting/text.h"

namespace own {

namespace fs = std::filesystem;

namespace {

constexpr const char* PROGRAM = "sortbench-own";

constexpr const char* USAGE =
    "usage: sortbench-own check SORT [--input=FILE] [--failures=DIR] [SORT OPTIONS]\n"
    "       sortbench-own place SORT --report=OUTDIR [--save-baseline=NAME] [SORT OPTIONS]\n"
    "       sortbench-own compare BEFORE AFTER [--margin=M] [--passes=P] [--layouts=K]\n"
    "                     [--processes=Q] [--budget=S] [--report=OUTDIR]\n"
    "                     [--compiler-before=CXX] [--compiler-after=CXX] [SORT OPTIONS]\n"
    "       sortbench-own compare SORT --aa | --baseline=NAME [--across] [...]\n"
    "SORT is a C source (.c), a C++ source (.cc, .cpp, .cxx), a shared library (.so) or\n"
    "git:REV:PATH, a file at a commit. SORT OPTIONS: --entry=NAME (default: the file's stem),\n"
    "--name=NAME, --template (a C++ template entry), --compiler=CXX.\n"
    "check runs the sort on the grid of inputs on guarded arrays, in a process of its own,\n"
    "and names the first failure and the file its input was written to (in DIR, default\n"
    "sortbench-own-failures); it then drives a template entry with the adversary, and names\n"
    "the worst case found and the file of its input. place times it on the data set among\n"
    "the classics and on every shape of input, and writes the report folder OUTDIR. compare\n"
    "times two versions in P passes (default 10), each of K pairs of code layouts linked\n"
    "afresh (default 4), Q processes per pair (default 6), within about S seconds of rounds\n"
    "(default 60), and calls the change slower, faster, no difference or undecided against\n"
    "the margin (default: what identical builds show here). --aa compares one sort with\n"
    "itself, each in its own layouts.\n"
    "Baselines are kept in --baselines=DIR (default sortbench-baselines).\n";

struct Usage {
    std::string message;
};

int wholeNumber(std::string_view flag, std::string_view text, int lowest, int highest) {
    int value = 0;
    bool ok = !text.empty() && text.size() <= 6;
    for (const char c : text) {
        ok = ok && c >= '0' && c <= '9';
        value = ok ? value * 10 + (c - '0') : value;
    }
    if (!ok || value < lowest || value > highest) {
        throw Usage{std::string(flag) + " takes a whole number from " + std::to_string(lowest) +
                    " to " + std::to_string(highest) + " (got '" + std::string(text) + "')"};
    }
    return value;
}

bool isBaselineName(const std::string& name) {
    if (name.empty() || name.size() > 100 || name[0] == '.') {
        return false;
    }
    for (const char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-' || c == '.')) {
            return false;
        }
    }
    return true;
}

Options parse(int argc, char** argv) {
    Options o;
    if (argc < 2) {
        throw Usage{"no command: check, place or compare"};
    }
    o.command = argv[1];
    if (o.command == "--help" || o.command == "-h") {
        std::fputs(USAGE, stdout);
        std::exit(0);
    }
    if (o.command != "check" && o.command != "place" && o.command != "compare") {
        throw Usage{"unknown command '" + o.command + "' (check, place or compare)"};
    }
    for (int i = 2; i < argc; ++i) {
        const std::string_view a = argv[i];
        const auto value = [&](std::string_view flag) {
            return std::string(a.substr(flag.size()));
        };
        if (a.starts_with("--entry=")) {
            o.entry = value("--entry=");
        } else if (a.starts_with("--name=")) {
            o.name = value("--name=");
        } else if (a == "--template") {
            o.isTemplate = true;
        } else if (a.starts_with("--compiler=")) {
            o.compiler = value("--compiler=");
        } else if (a.starts_with("--compiler-before=")) {
            o.compilerBefore = value("--compiler-before=");
        } else if (a.starts_with("--compiler-after=")) {
            o.compilerAfter = value("--compiler-after=");
        } else if (a.starts_with("--failures=")) {
            o.failures = value("--failures=");
        } else if (a.starts_with("--input=")) {
            o.input = value("--input=");
        } else if (a.starts_with("--report=")) {
            o.report = value("--report=");
        } else if (a.starts_with("--baselines=")) {
            o.baselines = value("--baselines=");
        } else if (a.starts_with("--save-baseline=")) {
            o.saveBaseline = value("--save-baseline=");
            if (!isBaselineName(o.saveBaseline)) {
                throw Usage{"a baseline's name is letters, digits, '_', '-' and '.' (got '" +
                            o.saveBaseline + "')"};
            }
        } else if (a.starts_with("--baseline=")) {
            o.baseline = value("--baseline=");
            if (!isBaselineName(o.baseline)) {
                throw Usage{"a baseline's name is letters, digits, '_', '-' and '.' (got '" +
                            o.baseline + "')"};
            }
        } else if (a == "--across") {
            o.across = true;
        } else if (a == "--aa") {
            o.aa = true;
        } else if (a.starts_with("--layouts=")) {
            o.layouts = wholeNumber("--layouts", value("--layouts="), 2, 64);
        } else if (a.starts_with("--passes=")) {
            o.passes = wholeNumber("--passes", value("--passes="), 5, 100);
        } else if (a.starts_with("--processes=")) {
            o.processes = wholeNumber("--processes", value("--processes="), 1, 100);
        } else if (a.starts_with("--budget=")) {
            o.budget = wholeNumber("--budget", value("--budget="), 1, 100000);
        } else if (a.starts_with("--margin=")) {
            const std::string text = value("--margin=");
            char* end = nullptr;
            o.margin = std::strtod(text.c_str(), &end);
            if (text.empty() || *end != '\0' || !(o.margin >= 0.0 && o.margin < 1.0)) {
                throw Usage{"--margin takes a share from 0 to below 1, such as 0.02 (got '" + text +
                            "')"};
            }
        } else if (a.starts_with("-")) {
            throw Usage{"unknown option '" + std::string(a) + "'"};
        } else {
            o.files.emplace_back(a);
        }
    }
    const std::size_t wanted = o.command == "compare" && !o.aa && o.baseline.empty() ? 2 : 1;
    if (o.files.size() != wanted) {
        throw Usage{o.command + " takes " + (wanted == 2 ? "two sorts" : "one sort") + " (got " +
                    std::to_string(o.files.size()) + ")"};
    }
    if (o.command == "place" && o.report.empty()) {
        throw Usage{"place writes a report folder: name it with --report=OUTDIR"};
    }
    return o;
}

// The child of a check: loads the library and runs the grid, or the one input.
int childCheck(const std::vector<std::string>& arguments) {
    SortRecipe recipe;
    recipe.kind = Kind::cxx;
    std::string library;
    std::string input;
    for (const std::string& a : arguments) {
        if (a.starts_with("--symbol=")) {
            recipe.kind = Kind::library;
            recipe.symbol = a.substr(9);
        } else if (a.starts_with("--input=")) {
            input = a.substr(8);
        } else {
            library = a;
        }
    }
    std::unique_ptr<LoadedSort> sort;
    try {
        sort = loadSort(recipe, library);
    } catch (const Error& error) {
        std::printf("error %s\n", error.what());
        return 1;
    }
    const std::vector<Case> cases = input.empty()
                                        ? checkGrid(CHECK_SIZES[std::size(CHECK_SIZES) - 1])
                                        : std::vector<Case>{readInput(input)};
    return runChecks(sort->entry, cases, stdout);
}

int checkCommand(const Options& options) {
    const WorkFolder work;
    const SortRecipe recipe =
        recipeFor(options, options.files[0], options.compiler, options.name, work);
    std::size_t cases = 0;
    std::int64_t comparisons = -1;
    const std::string library = checkSort(options, recipe, work, &cases, &comparisons);
    std::printf(
        "%s passes its check: %zu inputs, each on an array guarded after its end and "
        "before its start%s\n",
        recipe.name.c_str(), cases, recipe.isTemplate ? ", and on the counting element" : "");
    if (comparisons >= 0) {
        // A replay of one input, such as the worst one the adversary found: its count.
        std::printf("%s makes %s comparisons on the input of %s, counted by the counting element\n",
                    recipe.name.c_str(), report::grouped(static_cast<double>(comparisons)).c_str(),
                    options.input.c_str());
    }
    // One input is what it is: the grid's check alone asks what the adversary can do.
    if (options.input.empty()) {
        const std::string line = recipe.isTemplate ? driveSort(options, recipe, library).line
                                                   : adversaryNeedsTemplate(recipe);
        std::printf("%s\n", line.c_str());
    }
    return 0;
}

}  // namespace

WorkFolder::WorkFolder() {
    std::random_device seed;
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = base / ("sortbench-own-" + std::to_string(seed()));
        std::error_code error;
        if (fs::create_directory(candidate, error)) {
            path_ = candidate.string();
            return;
        }
    }
    throw Error("cannot make a folder to build in under " + base.string());
}

WorkFolder::~WorkFolder() {
    std::error_code error;
    fs::remove_all(path_, error);
}

SortRecipe recipeFor(const Options& options, const std::string& file, const std::string& compiler,
                     const std::string& name, const WorkFolder& work) {
    const std::string& chosen = compiler.empty() ? options.compiler : compiler;
    if (!file.starts_with("git:")) {
        return recipeOf(file, options.entry, name, options.isTemplate, chosen);
    }
    // git:REV:PATH: the file as committed, taken with git show and no shell; a revision
    // may not look like an option.
    const std::size_t colon = file.find(':', 4);
    const std::string rev = file.substr(4, colon == std::string::npos ? 0 : colon - 4);
    const std::string path = colon == std::string::npos ? "" : file.substr(colon + 1);
    if (rev.empty() || rev[0] == '-' || path.empty()) {
        throw Error("a file at a commit is git:REV:PATH (got '" + file + "')");
    }
    const std::string git = platform::findProgram("git");
    if (git.empty()) {
        throw Error("git is not on PATH, so " + file + " cannot be read");
    }
    std::string text;
    std::string reason;
    if (!platform::runProgram({git, "show", rev + ":" + path}, text, reason)) {
        throw Error("cannot read " + file + ": " + reason);
    }
    const fs::path folder =
        fs::path(work.path()) / ("at-" + std::to_string(std::hash<std::string>{}(rev)));
    fs::create_directories(folder);
    const fs::path copy = folder / fs::path(path).filename();
    writeWhole(copy.string(), text);
    SortRecipe recipe = recipeOf(copy.string(), options.entry, name, options.isTemplate, chosen);
    recipe.file = file;
    recipe.source = copy.string();
    return recipe;
}

std::string checkSort(const Options& options, const SortRecipe& recipe, const WorkFolder& work,
                      std::size_t* cases, std::int64_t* comparisons) {
    const std::string library =
        buildLibraries(recipe, {0}, (fs::path(work.path()) / recipe.name).string())[0];
    std::vector<std::string> arguments = {options.self, "--child-check", library};
    if (recipe.kind == Kind::library) {
        arguments.push_back("--symbol=" + recipe.symbol);
    }
    std::vector<Case> grid;
    if (!options.input.empty()) {
        grid = {readInput(options.input)};
        arguments.push_back("--input=" + fs::absolute(options.input).string());
    } else {
        grid = checkGrid(CHECK_SIZES[std::size(CHECK_SIZES) - 1]);
    }
    std::string output;
    std::string reason;
    const bool ended = platform::runProgram(arguments, output, reason);
    const Finding finding = readChecks(output, ended, reason, grid);
    if (!finding.error.empty()) {
        throw Error(finding.error);
    }
    if (!finding.line.empty()) {
        std::string line = recipe.name + " fails its check: it " + finding.line;
        if (finding.failed != nullptr) {
            line += " on " + caseName(*finding.failed);
            if (finding.failed->shape != "file") {
                line += "; the input is in " +
                        writeInput(*finding.failed, options.failures, recipe.name);
            }
        }
        throw Error(line);
    }
    if (cases != nullptr) {
        *cases = grid.size();
    }
    if (comparisons != nullptr) {
        *comparisons = finding.comparisons;
    }
    return library;
}

}  // namespace own

int main(int argc, char** argv) {
    using namespace own;
    try {
        if (argc >= 2 && std::string_view(argv[1]) == "--child-check") {
            return childCheck(std::vector<std::string>(argv + 2, argv + argc));
        }
        if (argc >= 2 && std::string_view(argv[1]) == "--child-sweep") {
            return childSweep(std::vector<std::string>(argv + 2, argv + argc));
        }
        if (argc >= 2 && std::string_view(argv[1]) == "--child-types") {
            return childTypes(std::vector<std::string>(argv + 2, argv + argc));
        }
        if (argc >= 2 && std::string_view(argv[1]) == "--child-adversary") {
            return childAdversary(std::vector<std::string>(argv + 2, argv + argc));
        }
        if (argc >= 2 && std::string_view(argv[1]) == "--child-rounds") {
            return childRounds(std::vector<std::string>(argv + 2, argv + argc));
        }
        Options options = parse(argc, argv);
        options.self = platform::ownExecutable(argv[0]);
        if (options.command == "check") {
            return checkCommand(options);
        }
        if (options.command == "compare") {
            return compareCommand(options);
        }
        return placeCommand(options);
    } catch (const Usage& usage) {
        std::fprintf(stderr, "%s: %s\n", PROGRAM, usage.message.c_str());
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", PROGRAM, error.what());
        return 1;
    }
}
