// The check as the commands run it: the sort's first layout built and loaded in a child
// process of the tool (own/check.h), which runs the grid or one input and says how each
// case ended; the parent reads that into one line, and writes the input that failed to the
// failures' folder.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "harness/door.h"
#include "own/adversary.h"
#include "own/check.h"
#include "own/tool.h"
#include "platform/process.h"
#include "reporting/text.h"

namespace own {

namespace fs = std::filesystem;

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
                // The fault is named whether or not its input could be kept.
                try {
                    line += "; the input is in " +
                            writeInput(*finding.failed, options.failures, recipe.name);
                } catch (const Error& error) {
                    line += "; its input could not be written: " + std::string(error.what());
                }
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

int checkCommand(const Options& options) {
    // Where the input that shows a failure goes, the one thing a check writes.
    harness::setOutput(options.failures);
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

}  // namespace own
