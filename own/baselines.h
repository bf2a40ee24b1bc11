#pragma once

// Baselines: a version of a sort kept in a folder (--baselines, default
// sortbench-baselines/) as NAME.json, with its source (a library beside it as NAME.so), its
// entry and compiler, its time on the data set and the machine it was timed on; and built
// again from there for a comparison, on the same machine alone unless --across.

#include <memory>
#include <string>

#include "own/tool.h"
#include "reporting/file.h"

namespace own {

// The CPU, the compiler's version and the flags, as a baseline records them.
Json machineOf(const SortRecipe& recipe);

// The recipe as a report names the version: its name, file, entry and compiler.
Json recipeJson(const SortRecipe& recipe);

// A baseline to be saved under options.saveBaseline. Its files are made aside at once, so
// that a folder that cannot take them is named (with the permission problem) before
// anything runs; save() alone puts them in place, so that a run that fails or is
// interrupted leaves an earlier baseline of that name as it was, and no file behind.
class BaselineSaver {
  public:
    BaselineSaver(const Options& options, SortRecipe recipe);
    ~BaselineSaver();
    BaselineSaver(const BaselineSaver&) = delete;
    BaselineSaver& operator=(const BaselineSaver&) = delete;

    // Writes the baseline with the version's time on the data set, or throws.
    void save(const Json& time);

  private:
    const Options& options_;
    SortRecipe recipe_;
    std::string madeFolder_;  // the folder, where this run made it
    std::unique_ptr<report::AsideFile> library_;
    std::unique_ptr<report::AsideFile> json_;
    bool saved_ = false;
};

// The baseline options.baseline's version, its source written into work and its recipe
// made, once its machine is this one's (or --across); saved gets its JSON. Throws an Error
// in one line.
SortRecipe baselineRecipe(const Options& options, const SortRecipe& current, const WorkFolder& work,
                          Json& saved);

}  // namespace own
