// Where a command builds, and how it takes each sort it is given: a file as it is, or
// git:REV:PATH, a file at a commit, read with git show and written into the work folder.

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <system_error>

#include "own/tool.h"
#include "platform/process.h"

namespace own {

namespace fs = std::filesystem;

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
        if (error) {
            throw Error("cannot make a folder to build in, in " + base.string() + ": " +
                        error.message());
        }
    }
    throw Error("cannot make a folder of a fresh name to build in, in " + base.string());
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

}  // namespace own
